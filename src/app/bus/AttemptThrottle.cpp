/*
 * Keeps two things per action name in one process-wide record: how many failures were counted and
 * when the last accepted attempt or failure happened. The interval check and the lock measure from
 * that same time, so a failure restarts both. tryAcquire does not look at the failure count, so
 * the lock only holds for callers that also ask remainingLockoutSeconds.
 */
#include "app/bus/AttemptThrottle.h"

#include <QElapsedTimer>
#include <QHash>

namespace zoz::app {

namespace {

struct State
{
    QHash<QString, int> failureCounts;
    QHash<QString, qint64> lastAttemptAt; // monotonic milliseconds
    std::function<qint64()> clock;
};

State &state()
{
    static State s;
    return s;
}

qint64 nowMs()
{
    if (state().clock)
        return state().clock();
    // Times count from the first call, so only differences between two of them mean anything.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

bool AttemptThrottle::tryAcquire(const QString &action, std::chrono::milliseconds minimumInterval)
{
    const qint64 now = nowMs();
    const auto last = state().lastAttemptAt.constFind(action);
    if (last != state().lastAttemptAt.constEnd() && now - *last < minimumInterval.count())
        return false;
    state().lastAttemptAt.insert(action, now);
    return true;
}

void AttemptThrottle::recordFailure(const QString &action)
{
    state().failureCounts[action] += 1;
    state().lastAttemptAt.insert(action, nowMs());
}

int AttemptThrottle::remainingLockoutSeconds(const QString &action)
{
    if (state().failureCounts.value(action, 0) < kLockoutFailures)
        return 0;
    const auto last = state().lastAttemptAt.constFind(action);
    if (last == state().lastAttemptAt.constEnd())
        return 0;
    // The division drops the remainder, so the wait is rounded up: 29,999 ms after the last
    // failure counts as 29 s and leaves 1, and at 30,000 ms the lock is over.
    const qint64 elapsedSeconds = (nowMs() - *last) / 1000;
    if (elapsedSeconds < kLockoutSeconds)
        return int(kLockoutSeconds - elapsedSeconds);
    state().failureCounts.insert(action, 0);
    return 0;
}

void AttemptThrottle::reset(const QString &action)
{
    state().failureCounts.remove(action);
    state().lastAttemptAt.remove(action);
}

void AttemptThrottle::setClockForTests(std::function<qint64()> nowMs)
{
    state().clock = std::move(nowMs);
}

void AttemptThrottle::clearForTests()
{
    state().failureCounts.clear();
    state().lastAttemptAt.clear();
}

} // namespace zoz::app
