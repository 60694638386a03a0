/*
 * Puts an empty main window on screen and freezes it after its first frame while start-up goes on.
 * showFirstWindow creates the window, sets the palette, attaches the hold and only then shows it,
 * because the hold must be filtering before the first paint arrives. The hold is a child of the
 * window and ends through release(), whichever trigger comes first.
 */
#include "app/startup/FirstFrame.h"

#include "app/theme/AppColors.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPalette>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace zoz::app {

std::unique_ptr<QMainWindow> createFirstWindow()
{
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("ZozidORE"));
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QSize size = initialWindowSize(available);
    // The minimum may not exceed the start size, or a small screen's window would be forced larger
    // than its free area.
    window->setMinimumSize(std::min(960, size.width()), std::min(640, size.height()));
    window->resize(size);
    if (available.isValid())
        window->move(available.topLeft() + QPoint((available.width() - size.width()) / 2, 0));
    return window;
}

QSize initialWindowSize(const QRect &available)
{
    // Room for the frame and title bar the system draws around the window.
    constexpr int kFrameWidth = 16;
    constexpr int kTitleHeight = 40;
    const QSize wanted(1280, 820);
    if (!available.isValid())
        return wanted;
    // A free area of 1366 x 728 gives 1280 x 688: the width is capped, the height loses the 40 for
    // the title bar.
    return {std::clamp(available.width() - kFrameWidth, 320, wanted.width()),
            std::clamp(available.height() - kTitleHeight, 240, wanted.height())};
}

void applyFirstFramePalette()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, colors::page);
    QApplication::setPalette(palette);
}

ShownFirstWindow showFirstWindow(std::chrono::milliseconds holdLimit)
{
    ShownFirstWindow shown{createFirstWindow()};
    applyFirstFramePalette();
    shown.hold = new FirstFrameHold(shown.window.get(), holdLimit);
    shown.window->show();
    return shown;
}

FirstFrameHold::FirstFrameHold(QWidget *window, std::chrono::milliseconds limit)
    : QObject(window)
    , m_window(window)
    , m_limit(limit)
{
    window->installEventFilter(this);
}

FirstFrameHold::~FirstFrameHold()
{
    release();
}

bool FirstFrameHold::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_held) {
        m_held = true;
        // The filter runs before the window handles this paint, and returning false lets it
        // through, so this frame is still drawn and later ones are held back.
        m_window->setUpdatesEnabled(false);
        QTimer::singleShot(m_limit, this, [this] { release(); });
    } else if (event->type() == QEvent::Resize && m_held) {
        release();
    }
    return false;
}

void FirstFrameHold::release()
{
    // Empty once released or once the window is gone, so the timer firing after a resize, or the
    // destructor, changes nothing.
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    // Re-enabling updates makes Qt repaint the window; a hold that never saw a paint has nothing
    // to undo.
    if (m_held)
        m_window->setUpdatesEnabled(true);
    m_window = nullptr;
}

} // namespace zoz::app
