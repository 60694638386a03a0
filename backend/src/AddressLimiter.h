#pragma once

#include <QHash>
#include <QString>

#include <mutex>

namespace zoz::server {

// Bounds the accounts one client address may try: after failures on maxAccounts different
// e-mails (within kForgetSeconds) the address refuses sign-in for kLockSeconds. A teacher who
// mistypes her own password many times adds one account, however often, so a school's teachers
// behind one address are not locked out by one of them; a success takes that e-mail's failures
// off the address's count and no other's.
class AddressLimiter
{
public:
    static constexpr qint64 kLockSeconds = 60;
    static constexpr qint64 kForgetSeconds = 15 * 60;

    explicit AddressLimiter(int maxAccounts)
        : m_maxAccounts(maxAccounts)
    {}

    // Seconds until a locked address may try again; 0 when it may try now.
    qint64 lockedFor(const QString &address, qint64 nowSeconds);
    void recordFailure(const QString &address, const QString &email, qint64 nowSeconds);
    void recordSuccess(const QString &address, const QString &email);

private:
    struct Entry
    {
        QHash<QString, qint64> lastFailureByEmail;
        qint64 lockedUntil = 0;
    };
    void prune(qint64 nowSeconds);

    const int m_maxAccounts;
    std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
};

} // namespace zoz::server
