#pragma once

#include <QHash>
#include <QString>

#include <mutex>

namespace zoz::server {

// Bounds failed sign-ins per key: after maxFailures failures in a row the key refuses sign-in for
// kLockSeconds, whatever the password. A success clears the count.
class AttemptLimiter
{
public:
    static constexpr int kMaxFailures = 5;
    static constexpr qint64 kLockSeconds = 60;

    explicit AttemptLimiter(int maxFailures = kMaxFailures)
        : m_maxFailures(maxFailures)
    {}

    // Seconds until a locked key may try again; 0 when it may try now.
    qint64 lockedFor(const QString &key, qint64 nowSeconds);
    void recordFailure(const QString &key, qint64 nowSeconds);
    void reset(const QString &key);

private:
    struct Entry
    {
        int failures = 0;
        qint64 lockedUntil = 0;
        qint64 lastFailure = 0;
    };
    void prune(qint64 nowSeconds);

    const int m_maxFailures;
    std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
};

} // namespace zoz::server
