#pragma once

// What the files of SyncService share; included by them alone.

#include "account/SyncService.h"

#include <QByteArray>
#include <QDateTime>
#include <QPromise>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace zoz::account {

namespace syncparts {

inline const QString kExplicitMutation = QStringLiteral("zozidore_has_explicit_mutation");
inline const QString kBackupObject = QStringLiteral("zozidore_backup.enc");
inline const QString kMetaObject = QStringLiteral("sync_meta.json");
inline const QString kPreviousObject = QStringLiteral("zozidore_backup.prev.enc");
// The copy's metadata entry that counts its classes.
inline const QString kClassesEntry = QStringLiteral("classes");

inline const QString kInterrupted =
    QStringLiteral("Synchronisation interrompue : le compte a été déconnecté.");

// One line of the log, after "SyncService: ".
void log(const QString &text);
SyncResult failure(const QString &message);
std::optional<QDateTime> parseTime(const QString &text);
QDateTime utcAt(qint64 ms);
bool startsWithSqliteHeader(const QByteArray &bytes);
// The backend answered that the object is not there.
bool isNotFound(const std::exception_ptr &e);

} // namespace syncparts

// One push or restore: its promise and what it learnt on the way.
struct SyncService::Transfer
{
    std::shared_ptr<QPromise<SyncResult>> promise = std::make_shared<QPromise<SyncResult>>();
    quint64 session = 0;
    quint64 mutationsAtStart = 0;
    qint64 startMs = 0;
    bool isPush = true;
    bool forceUpload = false;
    bool allowEmpty = false;
    bool keepPrevious = false;
    SignedInUser user;
    std::optional<int> classes; // of the copy being pushed, when they could be counted
};

} // namespace zoz::account
