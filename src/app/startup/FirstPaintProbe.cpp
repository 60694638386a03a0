#include "app/startup/FirstPaintProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWindow>

#include <cstdio>

namespace zoz::app {

namespace {

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

QMainWindow *mainWindowOf(QObject *object)
{
    if (object->isWidgetType())
        return qobject_cast<QMainWindow *>(static_cast<QWidget *>(object)->window());
    return nullptr;
}

} // namespace

FirstPaintProbe::FirstPaintProbe(QObject *parent)
    : QObject(parent)
{}

void FirstPaintProbe::installIfAsked()
{
    if (qEnvironmentVariableIsEmpty("ZOZIDORE_EXIT_AT_FIRST_PAINT") || !QCoreApplication::instance())
        return;
    auto *probe = new FirstPaintProbe(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(probe);
}

bool FirstPaintProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (m_done)
        return false;
    if (m_inFrame) {
        // Inside a frame: note what it paints.
        if (event->type() == QEvent::Paint) {
            if (QMainWindow *window = mainWindowOf(watched)) {
                m_paintedWindow = true;
                QWidget *screen = window->centralWidget();
                auto *widget = static_cast<QWidget *>(watched);
                m_paintedScreen |= screen && (widget == screen || screen->isAncestorOf(widget));
            }
        }
        return false;
    }
    // A frame is painted whole while a window handles an expose or an update request: handle it
    // here, then say what it painted.
    if (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest)
        return false;
    m_inFrame = true;
    m_paintedWindow = m_paintedScreen = false;
    watched->event(event);
    m_inFrame = false;
    if (m_paintedWindow && !m_framePainted) {
        m_framePainted = true;
        say("first-paint\n");
    }
    if (m_paintedScreen) {
        m_done = true;
        say("screen-paint\n");
        QCoreApplication::exit(0);
    }
    return true;
}

} // namespace zoz::app
