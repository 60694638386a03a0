#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace zoz::app {

// Limits how often an action may be attempted: a minimum interval between attempts and a
// lock-out after repeated failures. Process-wide, in memory only; times come from a monotonic
// clock, so changing the system clock neither lifts nor stretches a lock.
class AttemptThrottle
{
public:
    static constexpr int kLockoutFailures = 5;
    static constexpr int kLockoutSeconds = 30;

    // True when the last accepted attempt (or failure) is at least minimumInterval ago; only an
    // accepted attempt moves the reference time.
    static bool tryAcquire(const QString &action, std::chrono::milliseconds minimumInterval);
    static void recordFailure(const QString &action);
    // Seconds left of the lock that starts with the fifth failure; 0 when not locked. An expired
    // lock sets the failure count back to 0.
    static int remainingLockoutSeconds(const QString &action);
    static void reset(const QString &action);

    // Tests: a manual clock in milliseconds (null restores the real one) and a clean state.
    static void setClockForTests(std::function<qint64()> nowMs);
    static void clearForTests();
};

} // namespace zoz::app
