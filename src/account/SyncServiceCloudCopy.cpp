// SyncService's questions about the cloud copy.

#include "account/SyncService.h"
#include "account/SyncServiceParts.h"

#include "account/AccountError.h"
#include "account/AccountQueries.h"
#include "account/CloudStorage.h"
#include "account/DatabaseBackupService.h"
#include "account/DatabaseContent.h"
#include "account/EncryptionService.h"
#include "data/DatabaseHelper.h"
#include "data/sql/Database.h"
#include "data/sql/DbWorker.h"
#include "platform/Clock.h"
#include "platform/async/Async.h"
#include "platform/backend/BackendError.h"

#include <QFile>
#include <QJsonDocument>
#include <QPromise>

namespace zoz::account {

using platform::Clock;
using platform::backend::BackendError;
using namespace syncparts;

// ---------------------------------------------------------------- the cloud copy

QFuture<SyncService::CloudCopy> SyncService::probeCloudBackup()
{
    // With nobody signed in the answer is known and has no date, the same as an account without a
    // copy. Callers that must tell the two apart check the user first, as smartAutoSync() does.
    const auto user = signedInUser();
    if (!user)
        return platform::readyFuture(CloudCopy{true, std::nullopt, {}});
    auto promise = std::make_shared<QPromise<CloudCopy>>();
    promise->start();
    // Both callbacks finish the promise, and a listing that fails becomes a normal result with
    // known = false and the error text. Callers such as decide() therefore have to look at known
    // before they read a missing date as "no copy".
    platform::whenDone(
        m_storage->list(user->id), this,
        [promise](const QList<platform::backend::StorageObject> &entries) {
            CloudCopy copy{true, std::nullopt, {}};
            for (const auto &entry : entries) {
                if (entry.name != kBackupObject)
                    continue;
                // The update time wins over the creation time. An entry that has neither gets the
                // present time, because hasCloudBackup() and guardExistingCopy() detect a copy by
                // its date: without one, a listed copy would pass for a missing one.
                if (!entry.updatedAt.isEmpty())
                    copy.updatedAt = parseTime(entry.updatedAt);
                else if (!entry.createdAt.isEmpty())
                    copy.updatedAt = parseTime(entry.createdAt);
                else
                    copy.updatedAt = utcAt(Clock::nowMs());
                break;
            }
            promise->addResult(copy);
            promise->finish();
        },
        [promise](const std::exception_ptr &e) {
            log(QStringLiteral("Erreur getCloudBackupUpdatedAt (") + errorText(e) + u')');
            promise->addResult(CloudCopy{false, std::nullopt, errorText(e)});
            promise->finish();
        });
    return promise->future();
}

QFuture<std::optional<QDateTime>> SyncService::getCloudBackupUpdatedAt()
{
    // Only the date is passed on, so a failed listing and an absent copy both come out as nullopt.
    // Code that could overwrite the copy must use probeCloudBackup() and its known field instead.
    return probeCloudBackup().then([](const CloudCopy &copy) { return copy.updatedAt; });
}

QFuture<bool> SyncService::hasCloudBackup()
{
    // False also covers a listing that failed, not just a folder without the copy.
    return probeCloudBackup().then([](const CloudCopy &copy) { return copy.updatedAt.has_value(); });
}

// Three outcomes: known with an object, known without one (signed out, file absent, or content
// that is not a JSON object), and not known (another failure). The second lets decide() fall back
// on the date of the copy itself; the third stops the decision.
QFuture<SyncService::SyncMeta> SyncService::probeSyncMeta()
{
    const auto user = signedInUser();
    if (!user)
        return platform::readyFuture(SyncMeta{true, std::nullopt, {}});
    auto promise = std::make_shared<QPromise<SyncMeta>>();
    promise->start();
    platform::whenDone(
        m_storage->download(user->id + u'/' + kMetaObject), this,
        [promise](const QByteArray &bytes) {
            SyncMeta meta{true, std::nullopt, {}};
            // Empty or malformed content is not an error here: meta stays nullopt while known
            // stays true, as if the file were absent.
            if (!bytes.isEmpty()) {
                QJsonParseError error{};
                const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
                if (error.error == QJsonParseError::NoError && doc.isObject())
                    meta.meta = doc.object();
            }
            promise->addResult(meta);
            promise->finish();
        },
        [promise](const std::exception_ptr &e) {
            log(QStringLiteral("sync_meta.json non trouvé (") + errorText(e) + u')');
            bool missing = false;
            // An exception_ptr can only be examined by rethrowing it. NotFound is a real answer,
            // so it sets known to true; other errors leave missing false and the metadata unknown.
            try {
                std::rethrow_exception(e);
            } catch (const BackendError &b) {
                missing = b.kind() == BackendError::Kind::NotFound;
            } catch (...) {
            }
            promise->addResult(SyncMeta{missing, std::nullopt, errorText(e)});
            promise->finish();
        });
    return promise->future();
}

QFuture<std::optional<QJsonObject>> SyncService::readSyncMeta()
{
    // Unknown and absent metadata both give nullopt here; probeSyncMeta() keeps them apart.
    return probeSyncMeta().then([](const SyncMeta &meta) { return meta.meta; });
}

// ---------------------------------------------------------------- this device's own copy

QFuture<bool> SyncService::isOwnEmptyCloudCopy()
{
    // True needs three facts in turn: this device's id, the same id in the metadata, and a copy
    // read and found without data. The costly download of the copy comes last and is skipped when
    // the ids differ.
    if (!signedInUser())
        return platform::readyFuture(false);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    const auto answer = [promise](bool own) {
        promise->addResult(own);
        promise->finish();
    };
    // Shared by the three nested steps. A failure answers false, so doubt is never reported as an
    // empty copy.
    const auto fail = [answer](const std::exception_ptr &e) {
        log(QStringLiteral("Erreur isOwnEmptyCloudCopy (") + errorText(e) + u')');
        answer(false);
    };
    platform::whenDone(
        getDeviceId(), this,
        [this, answer, fail](const QString &local) {
            platform::whenDone(
                probeSyncMeta(), this,
                [this, answer, fail, local](const SyncMeta &meta) {
                    // Absent metadata gives a null QJsonValue and a missing key an undefined one;
                    // both count as another device's copy. Going through QVariant lets an id
                    // stored as a number be compared as text.
                    const QJsonValue device =
                        meta.meta ? meta.meta->value(QStringLiteral("device_id")) : QJsonValue();
                    if (device.isUndefined() || device.isNull() || device.toVariant().toString() != local) {
                        answer(false);
                        return;
                    }
                    // The answer is true only for an explicit false from the probe; nullopt, a
                    // copy that could not be judged, gives false.
                    platform::whenDone(
                        probeCloudCopyContent(), this,
                        [answer](const std::optional<bool> &holdsData) { answer(holdsData && !*holdsData); },
                        fail);
                },
                fail);
        },
        fail);
    return promise->future();
}

// Tells whether the cloud copy holds data: true or false once it has been opened, nullopt when
// nobody is signed in or it could not be downloaded, decrypted or read. The callers treat nullopt
// differently: isOwnEmptyCloudCopy() answers false, while restoreUnlessEmptyCopy() goes on to
// restore.
QFuture<std::optional<bool>> SyncService::probeCloudCopyContent()
{
    const auto user = signedInUser();
    if (!user)
        return platform::readyFuture(std::optional<bool>());
    const QString userId = user->id;
    // The scratch file sits beside the live database under its own suffix, which differs from the
    // one classesOfCopy() uses, so the two readers do not share a file.
    const QString scratch = m_local.helper->getDatabasePath() + QStringLiteral(".cloud_probe");
    return platform::onContext(m_storage->download(userId + u'/' + kBackupObject), this)
        .then([userId, scratch, worker = m_local.worker,
               encryption = m_encryption](const QByteArray &encrypted) {
            // Read in a file of its own on the worker; the live database is not touched.
            return worker->submit([encrypted, userId, scratch, encryption]() -> std::optional<bool> {
                const QByteArray plain = encryption->decryptForUser(encrypted, userId);
                // Bytes without the SQLite header are given up here, before anything is written to
                // disk.
                if (!startsWithSqliteHeader(plain))
                    return std::nullopt;
                // SQLite can keep -wal, -shm and -journal files next to a database, so they are
                // removed along with it.
                const auto removeScratch = [&scratch] {
                    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
                        QFile::remove(scratch + QLatin1String(suffix));
                };
                // Leftovers of an earlier run go first: SQLite could otherwise apply an old -wal
                // or -journal to the file about to be written.
                removeScratch();
                QFile out(scratch);
                // A short write counts as a failure too, since a truncated database would give a
                // wrong answer. The exception reaches onFailed below and becomes nullopt.
                if (!out.open(QIODevice::WriteOnly) || out.write(plain) != plain.size())
                    throw AccountError(out.errorString());
                out.close();
                std::optional<bool> holds;
                // A copy that does not open or cannot be queried leaves holds at nullopt, and
                // control still reaches the clean-up below.
                try {
                    auto copy = data::Database::open(scratch);
                    holds = holdsTeacherData(*copy);
                    copy->close();
                } catch (const std::exception &e) {
                    log(QStringLiteral("Copie Cloud illisible (") + errorText(e) + u')');
                }
                removeScratch();
                return holds;
            });
        })
        .onFailed([](const std::exception &e) {
            log(QStringLiteral("Lecture de la copie Cloud impossible (") + errorText(e) + u')');
            return std::optional<bool>();
        });
}

} // namespace zoz::account
