/*
 * Measures running time by adding each completed stretch to m_accumulated at stop(); elapsedMs()
 * adds the open stretch without storing it, so reading never disturbs the clock.
 */
#include "domain/endurance/WaveClock.h"

#include <QElapsedTimer>

#include <memory>

namespace zoz::endurance {

WaveClock::WaveClock(Source source)
    : m_source(std::move(source))
{
    if (!m_source) {
        // The lambda shares ownership of the timer, which therefore lives as long as the source
        // does.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_source = [timer] { return timer->elapsed(); };
    }
}

void WaveClock::start()
{
    // A second start would move m_startedAt and lose the stretch already running.
    if (m_running)
        return;
    m_startedAt = m_source();
    m_running = true;
}

void WaveClock::stop()
{
    if (!m_running)
        return;
    m_accumulated += m_source() - m_startedAt;
    m_running = false;
}

void WaveClock::reset()
{
    m_accumulated = 0;
    m_running = false;
}

qint64 WaveClock::elapsedMs() const
{
    return m_running ? m_accumulated + (m_source() - m_startedAt) : m_accumulated;
}

} // namespace zoz::endurance
