/*
 * Counts, per client address, the different e-mails with recent failures, and locks the address
 * when there are too many. A caller asks lockedFor before the password work, then reports the
 * outcome with recordFailure or recordSuccess. One mutex guards the table across these calls, and
 * the caller supplies the time.
 */
#include "AddressLimiter.h"

namespace zoz::server {

namespace {
constexpr int kPruneAbove = 10000;
} // namespace

qint64 AddressLimiter::lockedFor(const QString &address, qint64 nowSeconds)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(address);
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

void AddressLimiter::recordFailure(const QString &address, const QString &email, qint64 nowSeconds)
{
    std::lock_guard lock(m_mutex);
    if (m_entries.size() > kPruneAbove)
        prune(nowSeconds);
    Entry &entry = m_entries[address];
    for (auto it = entry.lastFailureByEmail.begin(); it != entry.lastFailureByEmail.end();) {
        if (nowSeconds - it.value() > kForgetSeconds)
            it = entry.lastFailureByEmail.erase(it);
        else
            ++it;
    }
    // An e-mail already listed only gets a newer time, so ten failures on one account count once.
    // With a limit of 20, a twentieth e-mail at second 1000 locks until 1060.
    entry.lastFailureByEmail.insert(email, nowSeconds);
    if (entry.lastFailureByEmail.size() >= m_maxAccounts)
        entry.lockedUntil = nowSeconds + kLockSeconds;
}

void AddressLimiter::recordSuccess(const QString &address, const QString &email)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(address);
    if (it == m_entries.end() || it->lockedUntil != 0)
        return;
    it->lastFailureByEmail.remove(email);
    if (it->lastFailureByEmail.isEmpty())
        m_entries.erase(it);
}

// recordFailure calls this with m_mutex held; locking it again here would deadlock.
void AddressLimiter::prune(qint64 nowSeconds)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        bool stale = it->lockedUntil <= nowSeconds;
        for (const qint64 last : std::as_const(it->lastFailureByEmail))
            stale = stale && nowSeconds - last > kForgetSeconds;
        if (stale)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

} // namespace zoz::server
