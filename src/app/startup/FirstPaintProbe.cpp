#include "app/startup/FirstPaintProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QStackedWidget>
#include <QWindow>

#include <algorithm>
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

// A spinner still turning: the screen waits for its data.
bool showsSpinner(const QWidget *screen)
{
    const auto widgets = screen->findChildren<QWidget *>();
    return std::any_of(widgets.begin(), widgets.end(),
                       [](const QWidget *w) { return w->inherits("zoz::app::Spinner") && w->isVisible(); });
}

// The accessible name of the page a stack of pages shows on top.
QByteArray pageName(QWidget *screen)
{
    const auto *stack = qobject_cast<QStackedWidget *>(screen);
    const QWidget *page = stack ? stack->currentWidget() : nullptr;
    return page ? page->accessibleName().toUtf8() : QByteArray();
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
                if (screen && (widget == screen || screen->isAncestorOf(widget)))
                    m_screen = screen;
            }
        }
        return false;
    }
    // A frame is painted whole while a window handles an expose or an update request: handle it
    // here, then say what it painted.
    if (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest)
        return false;
    m_inFrame = true;
    m_paintedWindow = false;
    m_screen = nullptr;
    watched->event(event);
    m_inFrame = false;
    if (m_paintedWindow && !m_framePainted) {
        m_framePainted = true;
        say("first-paint\n");
    }
    if (m_screen && !showsSpinner(m_screen)) {
        m_done = true;
        const QByteArray name = pageName(m_screen);
        const QByteArray line = name.isEmpty() ? QByteArray("screen-paint\n") : "screen-paint " + name + '\n';
        say(line.constData());
        QCoreApplication::exit(0);
    }
    return true;
}

} // namespace zoz::app
