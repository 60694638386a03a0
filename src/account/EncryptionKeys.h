#pragma once

#include <QByteArray>
#include <QString>

namespace zoz::account::keys {

// SHA-256 of the cloud key prefix followed by userId (already trimmed and lower-cased).
QByteArray userKeyFor(const QString &normalizedUserId);
// SHA-256 of the backup master text: the same on every computer and for every account.
QByteArray backupKey();

} // namespace zoz::account::keys
