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
// A page with a centred spinner of the given colour, named "Chargement" for screen readers.
QWidget *loadingPage(const QColor &color, QWidget *parent);

// A scrolling page on the page colour whose column is at most maxWidth wide and centred.
struct ScrollPage
{
    QScrollArea *scroll = nullptr;
    QWidget *column = nullptr;
    QVBoxLayout *layout = nullptr;
};
ScrollPage scrollPage(int maxWidth);

} // namespace zoz::app
