#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

class QMainWindow;
class QRect;
class QSize;
class QWidget;

namespace zoz::app {

// What the window's first frame needs, and no more: the launcher builds it before the program's
// code is loaded, from these sources alone and Qt Widgets.

// How long the empty window's first frame is held at most while the start goes on.
inline constexpr std::chrono::milliseconds kFirstFrameHoldLimit{1500};

// The empty main window titled "ZozidORE", at its start-up size, centred at the top of the free
// area, without its icon.
std::unique_ptr<QMainWindow> createFirstWindow();

// 1280 x 820, or less on a screen whose free area (without task bars) is smaller, frame included.
QSize initialWindowSize(const QRect &available);

// The page colour of the theme, for the empty window's first frame.
void applyFirstFramePalette();

struct ShownFirstWindow
{
    std::unique_ptr<QMainWindow> window;
    QObject *hold = nullptr; // a FirstFrameHold on the window
};

// The empty window as the program starts: in the page colour, held from its first frame for at
// most `holdLimit`, and shown.
ShownFirstWindow showFirstWindow(std::chrono::milliseconds holdLimit);

// Holds the window still from its first frame until its first screen, for at most `limit`: Qt
// would paint it again for its show, its palette and the fonts, each time the same empty page, and
// on X11 each such frame first waits until the server has put the previous one on screen. A
// resize, the limit (a slow start, an onboarding check waiting on the network) or the end of the
// hold (deleting it) paints it again.
class FirstFrameHold : public QObject
{
public:
    FirstFrameHold(QWidget *window, std::chrono::milliseconds limit);
    ~FirstFrameHold() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void release();

    QPointer<QWidget> m_window;
    std::chrono::milliseconds m_limit;
    bool m_held = false;
};

} // namespace zoz::app
