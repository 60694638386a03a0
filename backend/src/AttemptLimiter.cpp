/*
 * Counts failed sign-ins per key and locks a key that reaches the limit. Callers ask lockedFor
 * first, then call recordFailure or reset according to the outcome. One mutex guards the table
 * across these calls.
 */
#include "AttemptLimiter.h"

namespace zoz::server {

namespace {
// Failures older than this no longer count towards a lock.
constexpr qint64 kForgetSeconds = 15 * 60;
constexpr int kPruneAbove = 10000;
} // namespace

qint64 AttemptLimiter::lockedFor(const QString &key, qint64 nowSeconds)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return 0;
    if (it->lockedUntil > nowSeconds)
        return it->lockedUntil - nowSeconds;
    if (it->lockedUntil != 0) {
        // The lock is over: the count starts again.
        m_entries.erase(it);
    }
    return 0;
}

void AttemptLimiter::recordFailure(const QString &key, qint64 nowSeconds)
{
    std::lock_guard lock(m_mutex);
    if (m_entries.size() > kPruneAbove)
        prune(nowSeconds);
    Entry &entry = m_entries[key];
    // The gap runs from the latest failure, so failures 14 minutes apart keep adding up.
    if (nowSeconds - entry.lastFailure > kForgetSeconds)
        entry.failures = 0;
    entry.lastFailure = nowSeconds;
    // With a limit of 5, a fifth failure at second 1000 locks the key until 1060.
    if (++entry.failures >= m_maxFailures)
        entry.lockedUntil = nowSeconds + kLockSeconds;
}

void AttemptLimiter::reset(const QString &key)
{
    std::lock_guard lock(m_mutex);
    m_entries.remove(key);
}

// The caller already holds m_mutex.
void AttemptLimiter::prune(qint64 nowSeconds)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->lockedUntil <= nowSeconds && nowSeconds - it->lastFailure > kForgetSeconds)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

} // namespace zoz::server
