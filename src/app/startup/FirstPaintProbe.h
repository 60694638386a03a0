#pragma once

#include <QObject>

namespace zoz::app {

// For the start-up benchmark: with ZOZIDORE_EXIT_AT_FIRST_PAINT set, the program writes
// "first-paint" on its standard output once a main window has painted its first frame, then
// "screen-paint" once the window's central widget (the first screen) has painted, and leaves.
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
    bool m_paintedScreen = false;
    bool m_framePainted = false; // by any frame so far
    bool m_done = false;
};

} // namespace zoz::app
