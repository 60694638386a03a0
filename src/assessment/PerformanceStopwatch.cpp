/*
 * Computes elapsed time by subtracting a stored first reading of a millisecond clock from a later
 * one, and offers a text helper that inserts a colon into a typed time. While running, each
 * request for the time reads the clock again; once stopped, it returns the difference that stop()
 * froze.
 */
#include "assessment/PerformanceStopwatch.h"

#include "platform/text/DecimalFormat.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

namespace zoz::assessment {

PerformanceStopwatch::PerformanceStopwatch(MonotonicMs clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_ticker(new QTimer(this))
{
    // Without a clock from the caller, the lambda shares ownership of a QElapsedTimer, which so
    // lives as long as m_clock or a copy of it.
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
    m_ticker->setInterval(30);
    connect(m_ticker, &QTimer::timeout, this, &PerformanceStopwatch::ticked);
}

void PerformanceStopwatch::start()
{
    m_ticker->stop();
    m_elapsedMs = 0;
    m_startedAt = m_clock();
    m_running = true;
    m_ticker->start();
}

void PerformanceStopwatch::stop()
{
    // The test keeps a second stop() from replacing the frozen time with a later reading.
    if (m_running)
        m_elapsedMs = m_clock() - m_startedAt;
    m_ticker->stop();
    m_running = false;
}

void PerformanceStopwatch::reset()
{
    m_ticker->stop();
    m_running = false;
    m_elapsedMs = 0;
}

double PerformanceStopwatch::elapsedSeconds() const
{
    const qint64 ms = m_running ? m_clock() - m_startedAt : m_elapsedMs;
    return double(ms) / 1000.0;
}

QString PerformanceStopwatch::elapsedText() const
{
    return platform::formatFixed(elapsedSeconds(), 2);
}

PerformanceStopwatch::Edit PerformanceStopwatch::insertColon(const QString &text, int selectionStart,
                                                             int selectionEnd)
{
    const int length = int(text.size());
    int start = selectionStart;
    int end = selectionEnd;
    // A position outside the text falls back to appending: "12" with -1 and -1 gives "12:" and
    // caret 3.
    if (start < 0 || end < 0 || start > length || end > length) {
        start = length;
        end = length;
    }
    if (start > end)
        std::swap(start, end);
    return {text.left(start) + u':' + text.mid(end), start + 1};
}

} // namespace zoz::assessment
