/*
 * Hashing derives a digest with scrypt and joins it, its salt and its cost parameters with "$";
 * verification splits that text and derives again with the parameters found there. A malformed
 * stored text makes verify return false before any derivation is run.
 */
#include "PasswordHasher.h"

#include "Crypto.h"

#include <QStringList>

namespace zoz::server {

namespace {
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Parameters read from a stored hash are bounded, so a damaged row cannot ask for gigabytes.
constexpr quint64 kMaxCostN = 1u << 20;
constexpr quint64 kMaxR = 32;
constexpr quint64 kMaxP = 16;
const QString kScheme = QStringLiteral("scrypt");
} // namespace

namespace {
// The field order must match the indexes verify reads. The base64url alphabet has no "$", so
// splitting gives back exactly six parts.
QString storedText(const QByteArray &salt, const QByteArray &derived)
{
    return QStringList{kScheme,
                       QString::number(PasswordHasher::kCostN),
                       QString::number(PasswordHasher::kBlockSizeR),
                       QString::number(PasswordHasher::kParallelP),
                       QString::fromLatin1(crypto::base64Url(salt)),
                       QString::fromLatin1(crypto::base64Url(derived))}
        .join(u'$');
}
} // namespace

QString PasswordHasher::hash(const QString &password)
{
    // A fresh salt for each call makes two hashes of the same password differ.
    const QByteArray salt = crypto::randomBytes(kSaltBytes);
    return storedText(salt,
                      crypto::scrypt(password.toUtf8(), salt, kCostN, kBlockSizeR, kParallelP, kHashBytes));
}

// Built on the first call and kept until the process ends, so the returned reference stays valid.
const QString &PasswordHasher::dummyHash()
{
    // Random bytes stand for the digest: no password derives to them, and none needs computing.
    static const QString dummy = storedText(crypto::randomBytes(kSaltBytes), crypto::randomBytes(kHashBytes));
    return dummy;
}

bool PasswordHasher::verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 6 || parts.at(0) != kScheme)
        return false;
    bool okN = false;
    bool okR = false;
    bool okP = false;
    const quint64 n = parts.at(1).toULongLong(&okN);
    const quint64 r = parts.at(2).toULongLong(&okR);
    const quint64 p = parts.at(3).toULongLong(&okP);
    // These bounds must be checked before scrypt runs, since N and r set its memory and p
    // multiplies its work.
    if (!okN || !okR || !okP || n < 2 || n > kMaxCostN || r < 1 || r > kMaxR || p < 1 || p > kMaxP)
        return false;
    bool saltOk = false;
    bool hashOk = false;
    const QByteArray salt = crypto::fromBase64Url(parts.at(4).toLatin1(), &saltOk);
    const QByteArray expected = crypto::fromBase64Url(parts.at(5).toLatin1(), &hashOk);
    if (!saltOk || !hashOk || expected.isEmpty())
        return false;
    // The digest length comes from the stored text, as the cost does, so hashes made under other
    // constants still verify.
    const QByteArray derived = crypto::scrypt(password.toUtf8(), salt, n, r, p, int(expected.size()));
    return crypto::constantTimeEquals(derived, expected);
}

} // namespace zoz::server
