#pragma once

#include <QObject>

class QWidget;

namespace zoz::app {

// For the start-up benchmark: with ZOZIDORE_EXIT_AT_FIRST_PAINT set, the program writes
// "first-paint" on its standard output once a main window has painted its first frame, then
// "screen-paint" and the name of the page shown once the window's central widget (the first
// screen) has painted without a spinner (its data is there), and leaves.
// Without the variable nothing is installed.
class FirstPaintProbe : public QObject
{
    Q_OBJECT
public:
    static void installIfAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FirstPaintProbe(QObject *parent);

    bool m_inFrame = false;
    bool m_paintedWindow = false; // by the frame being handled
    QWidget *m_screen = nullptr;  // the first screen, when the frame being handled painted it
    bool m_framePainted = false;  // by any frame so far
    bool m_done = false;
};

} // namespace zoz::app
