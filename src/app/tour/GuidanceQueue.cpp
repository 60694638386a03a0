/*
 * Gives each window one queue, kept as its direct child so that of() finds it again and it dies
 * with the window. request runs open at once or appends to m_waiting. While a guidance shows,
 * event filters on it and its owner lead to endTurn, which posts runNext for the oldest waiting
 * request.
 */
#include "app/tour/GuidanceQueue.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace zoz::app {

GuidanceQueue::GuidanceQueue(QWidget *window)
    : QObject(window)
{
    setObjectName(QStringLiteral("zozGuidanceQueue"));
}

GuidanceQueue *GuidanceQueue::of(QWidget *widget)
{
    QWidget *window = widget->window();
    if (auto *queue = window->findChild<GuidanceQueue *>(QString(), Qt::FindDirectChildrenOnly))
        return queue;
    return new GuidanceQueue(window);
}

void GuidanceQueue::request(QWidget *owner, std::function<QWidget *()> open)
{
    Request next{owner, std::move(open)};
    if (m_current) {
        next.waited = true;
        m_waiting.append(std::move(next));
        return;
    }
    run(std::move(next));
}

void GuidanceQueue::run(Request request)
{
    // A request that waited is for a screen still shown; one made now runs whatever its owner.
    if (!request.owner || (request.waited && !request.owner->isVisible())) {
        runNext();
        return;
    }
    QWidget *shown = request.open ? request.open() : nullptr;
    if (!shown) {
        runNext();
        return;
    }
    m_current = shown;
    m_owner = request.owner;
    shown->installEventFilter(this);
    m_owner->installEventFilter(this);
    connect(shown, &QObject::destroyed, this, &GuidanceQueue::endTurn, Qt::UniqueConnection);
    connect(m_owner, &QObject::destroyed, this, [this] {
        if (m_current)
            m_current->close();
        endTurn();
    });
}

bool GuidanceQueue::eventFilter(QObject *watched, QEvent *event)
{
    // Spontaneous hides come from the window system, as when the window is minimised, and do not
    // end the turn.
    if (event->type() == QEvent::Hide && !event->spontaneous()) {
        if (watched == m_current) {
            endTurn();
        } else if (watched == m_owner && m_current) {
            QPointer<QWidget> shown = m_current;
            shown->close();
            // Closing normally hides the widget, which re-enters this filter and ends the turn;
            // one that refused to close is still current, so its turn ends here.
            if (shown == m_current)
                endTurn();
        }
    }
    return QObject::eventFilter(watched, event);
}

void GuidanceQueue::endTurn()
{
    // Unhooked so that a dialog destroyed some time after its hide cannot end the turn of the
    // guidance that follows it.
    if (m_current) {
        m_current->removeEventFilter(this);
        disconnect(m_current, nullptr, this, nullptr);
    }
    if (m_owner) {
        m_owner->removeEventFilter(this);
        disconnect(m_owner, nullptr, this, nullptr);
    }
    m_current = nullptr;
    m_owner = nullptr;
    // The next one after the last has gone from the screen.
    if (!m_waiting.isEmpty())
        QTimer::singleShot(0, this, &GuidanceQueue::runNext);
}

void GuidanceQueue::runNext()
{
    // endTurn can run twice for one guidance, and a new request may start before the posted call,
    // so a call that finds one showing leaves the list alone.
    if (m_current || m_waiting.isEmpty())
        return;
    run(m_waiting.takeFirst());
}

} // namespace zoz::app
