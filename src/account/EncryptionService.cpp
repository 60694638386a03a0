/*
 * Encrypts and decrypts under a key derived again on each call. encryptForUser gets the key from
 * userKey and lets encryptWithKey put the vector in front; decryptForUser cuts the payload at that
 * same place. The one piece of state is the source of the current user's id.
 */
#include "account/EncryptionService.h"

#include "account/AccountError.h"
#include "account/EncryptionKeys.h"
#include "account/SignedInUser.h"
#include "platform/backend/BackendClient.h"
#include "platform/crypto/Crypto.h"

namespace zoz::account {

namespace crypto = platform::crypto;

EncryptionService &EncryptionService::instance()
{
    static EncryptionService service;
    return service;
}

EncryptionService::EncryptionService(UserIdSource currentUserId)
    : m_currentUserId(currentUserId ? std::move(currentUserId) : UserIdSource([] {
        // Asked at each call, so the key follows a change of session.
        const auto user = signedInUserOf(platform::backend::BackendClient::instance());
        return user ? user->id : QString();
    }))
{}

QByteArray EncryptionService::userKey(const QString &userId) const
{
    QString id = userId.trimmed();
    if (id.isEmpty())
        id = m_currentUserId().trimmed();
    if (id.isEmpty())
        throw AccountError(QStringLiteral("Aucun utilisateur connecté : clé de chiffrement indisponible."));
    // Lower-casing makes "Abc" and "abc" share one key.
    return keys::userKeyFor(id.toLower());
}

QByteArray EncryptionService::backupKey()
{
    return keys::backupKey();
}

QByteArray EncryptionService::encryptForUser(const QByteArray &plain, const QString &userId) const
{
    return encryptWithKey(userKey(userId), plain);
}

QByteArray EncryptionService::decryptForUser(const QByteArray &payload, const QString &userId) const
{
    // 32 is the 16-byte vector plus one cipher block, which padding yields even for empty data.
    // The check must precede first() and sliced(), which need that many bytes.
    if (payload.size() < kMinimumPayloadBytes)
        throw AccountError(QStringLiteral("Payload chiffré trop court ou invalide."));
    const QByteArray key = userKey(userId);
    return decryptWithKey(key, payload.first(kIvBytes), payload.sliced(kIvBytes));
}

QByteArray EncryptionService::encryptWithKey(const QByteArray &key, const QByteArray &plain)
{
    const QByteArray iv = crypto::randomBytes(kIvBytes);
    return iv + crypto::aes256CbcEncrypt(key, iv, plain);
}

QByteArray EncryptionService::decryptWithKey(const QByteArray &key, const QByteArray &iv,
                                             const QByteArray &cipher)
{
    return crypto::aes256CbcDecrypt(key, iv, cipher);
}

} // namespace zoz::account
