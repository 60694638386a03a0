#pragma once

class QColor;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace zoz::app {

class AppRouter;

// "T.S" in the app bar of the main screens: the timetable tab of the professor screen.
QToolButton *timetableBarButton(AppRouter *router);

// A body that shows a spinner (page 0) until the screen turns to its content (page 1).
QStackedWidget *loadingStack(QWidget *content);
// The same body with its spinner page only, made inside parent: the content, built inside the
// stack, is added as page 1 (a widget tree built where it stays is styled once, not again when
// it moves).
QStackedWidget *loadingStackIn(QWidget *parent);
// A page with a centred spinner of the given colour, named "Chargement" for screen readers.
QWidget *loadingPage(const QColor &color, QWidget *parent);

// A scrolling page on the page colour whose column is at most maxWidth wide and centred.
struct ScrollPage
{
    QScrollArea *scroll = nullptr;
    QWidget *column = nullptr;
    QVBoxLayout *layout = nullptr;
};
ScrollPage scrollPage(int maxWidth, QWidget *parent = nullptr);

} // namespace zoz::app
