#pragma once

#include <QtGlobal>

#include <functional>

namespace zoz::endurance {

// The stopwatch of a live wave: it adds up the time it ran between start and stop. Time comes
// from a monotonic source of milliseconds (a QElapsedTimer unless a test gives its own), never
// from counting ticks, so a late tick never shifts a time.
class WaveClock
{
public:
    using Source = std::function<qint64()>;

    explicit WaveClock(Source source = {});

    void start();
    void stop();
    void reset(); // stopped at zero
    bool isRunning() const { return m_running; }
    qint64 elapsedMs() const;
    // Whole milliseconds over 1000.
    double elapsedSeconds() const { return double(elapsedMs()) / 1000.0; }

private:
    Source m_source;
    qint64 m_accumulated = 0;
    qint64 m_startedAt = 0;
    bool m_running = false;
};

} // namespace zoz::endurance
