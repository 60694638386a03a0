#include "account/EncryptionKeys.h"

#include "platform/crypto/Crypto.h"

// The texts arrive as compile definitions of this file alone, so they stay out of every header
// and never leave this translation unit in clear.
#if !defined(ZOZ_CLOUD_KEY_PREFIX) || !defined(ZOZ_BACKUP_MASTER_TEXT)
#error "ZOZ_CLOUD_KEY_PREFIX and ZOZ_BACKUP_MASTER_TEXT must be given by the build"
#endif

namespace zoz::account::keys {

namespace {

constexpr char kCloudKeyPrefix[] = ZOZ_CLOUD_KEY_PREFIX;
constexpr char kBackupMasterText[] = ZOZ_BACKUP_MASTER_TEXT;
static_assert(sizeof kCloudKeyPrefix - 1 == 23, "the cloud key prefix is 23 characters");
static_assert(sizeof kBackupMasterText - 1 == 30, "the backup master text is 30 characters");

} // namespace

QByteArray userKeyFor(const QString &normalizedUserId)
{
    QByteArray text(kCloudKeyPrefix);
    text.append(normalizedUserId.toUtf8());
    return platform::crypto::sha256(text);
}

QByteArray backupKey()
{
    return platform::crypto::sha256(QByteArray(kBackupMasterText));
}

} // namespace zoz::account::keys
