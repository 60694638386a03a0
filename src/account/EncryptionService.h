#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace zoz::account {

// Encrypts the database for the signed-in user's cloud folder, and archives with the one
// application key. AES-256-CBC with PKCS#7 padding under a fresh random 16-byte vector; a payload
// is the vector followed by the ciphertext. Failures throw (AccountError for the format and the
// missing user, platform::crypto::CryptoError for the cipher); the callers turn them into their
// own messages.
class EncryptionService
{
public:
    static constexpr int kIvBytes = 16;
    static constexpr int kMinimumPayloadBytes = 32;

    // The id of the current session's user; empty when nobody is signed in.
    using UserIdSource = std::function<QString()>;

    static EncryptionService &instance();
    // Without a source the service asks the hosted-backend client.
    explicit EncryptionService(UserIdSource currentUserId = {});

    // SHA-256 of the cloud key prefix and the id, trimmed and lower-cased; a blank id falls back
    // to the signed-in user's.
    QByteArray userKey(const QString &userId) const;
    static QByteArray backupKey();

    QByteArray encryptForUser(const QByteArray &plain, const QString &userId) const;
    QByteArray decryptForUser(const QByteArray &payload, const QString &userId) const;

    // The cipher itself: vector + ciphertext under key, and back.
    static QByteArray encryptWithKey(const QByteArray &key, const QByteArray &plain);
    static QByteArray decryptWithKey(const QByteArray &key, const QByteArray &iv, const QByteArray &cipher);

private:
    UserIdSource m_currentUserId;
};

} // namespace zoz::account
