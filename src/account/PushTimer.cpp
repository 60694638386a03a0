/*
 * Pairs one stored callback with a single-shot QTimer, so that starting, cancelling and firing
 * change both together.
 */
#include "account/PushTimer.h"

#include <QTimer>

namespace zoz::account {

QtPushTimer::QtPushTimer(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Taken first: the shot may start the next one.
        auto fire = std::move(m_fire);
        m_fire = nullptr;
        if (fire)
            fire();
    });
}

void QtPushTimer::start(std::chrono::milliseconds delay, std::function<void()> fire)
{
    m_fire = std::move(fire);
    // Starting a running QTimer restarts its countdown: start(500 ms) repeated after 300 ms fires
    // once, at 800 ms, with the second callback.
    m_timer->start(delay);
}

void QtPushTimer::cancel()
{
    m_timer->stop();
    m_fire = nullptr;
}

bool QtPushTimer::isPending() const
{
    return m_timer->isActive();
}

} // namespace zoz::account
