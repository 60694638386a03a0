// SyncService's push, step by step.

#include "account/SyncService.h"
#include "account/SyncServiceParts.h"

#include "account/AccountError.h"
#include "account/AccountQueries.h"
#include "account/CloudStorage.h"
#include "account/DatabaseBackupService.h"
#include "account/EncryptionService.h"
#include "data/DatabaseHelper.h"
#include "data/sql/Database.h"
#include "data/sql/DbWorker.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/async/Async.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace zoz::account {

using platform::Clock;
using platform::Log;
using platform::Preferences;
using namespace syncparts;

// Leaves the previous copy as it is: only pushManually() asks to keep one, so automatic pushes do
// not push out the copy saved by a manual one.
QFuture<SyncResult> SyncService::pushToCloud(bool forceUpload, bool allowEmpty)
{
    return startPush(forceUpload, allowEmpty, false);
}

// The force flag skips the check for an empty database, since the user asked for this push. In its
// place keepPrevious saves the copy about to be replaced.
QFuture<SyncResult> SyncService::pushManually()
{
    return startPush(true, false, true);
}

// ---------------------------------------------------------------- the push, step by step

QFuture<SyncResult> SyncService::startPush(bool forceUpload, bool allowEmpty, bool keepPrevious)
{
    // Tested before beginTransfer(), so a refused call leaves the running transfer alone.
    if (m_busy)
        return platform::readyFuture(failure(QStringLiteral("Synchronisation déjà en cours.")));
    auto op = beginTransfer();
    op->forceUpload = forceUpload;
    op->allowEmpty = allowEmpty;
    op->keepPrevious = keepPrevious;
    // Taken before the checks below, because failPush() may finish the operation at once. The
    // caller then gets a future that already holds its result.
    QFuture<SyncResult> future = op->promise->future();
    if (!hasNetwork()) {
        failPush(op, QStringLiteral("Aucune connexion Internet disponible."));
        return future;
    }
    const auto user = signedInUser();
    if (!user) {
        failPush(op, QStringLiteral("Aucun utilisateur connecté pour la synchronisation cloud."),
                 QStringLiteral("Mode invité ou utilisateur non connecté. Auto-sync ignoré."));
        return future;
    }
    // The account is fixed here for the whole push. Later steps build paths and encrypt with
    // op->user, and do not ask again who is signed in.
    op->user = *user;
    guardEmptyDatabase(op);
    return future;
}

// An empty database is never uploaded over an existing copy, unless a flag or a save says so.
void SyncService::guardEmptyDatabase(const TransferPtr &op)
{
    // The save flag counts as consent: emptying the database by hand sets an intention that must
    // reach the cloud. Otherwise emptiness is tested first, and only an empty database costs a
    // look at the cloud.
    if (op->forceUpload || op->allowEmpty || Preferences::getBool(kExplicitMutation, false)) {
        readEncryptedCopy(op);
        return;
    }
    platform::whenDone(
        isLocalDatabaseEmpty(), this,
        [this, op](bool empty) { empty ? guardExistingCopy(op) : readEncryptedCopy(op); },
        [this, op](const std::exception_ptr &e) { failPush(op, e); });
}

// A copy that cannot be looked for counts as existing.
void SyncService::guardExistingCopy(const TransferPtr &op)
{
    platform::whenDone(
        probeCloudBackup(), this,
        [this, op](const CloudCopy &copy) {
            // An upload needs a positive "no copy": the listing succeeded and found none. A found
            // copy and a failed listing both stop the push, with different messages.
            if (copy.known && !copy.updatedAt) {
                readEncryptedCopy(op);
            } else if (copy.known) {
                failPush(op,
                         QStringLiteral("Protection anti-écrasement : la base locale est vide alors "
                                        "qu'une sauvegarde Cloud existe."),
                         QStringLiteral("⛔ PROTECTION ANTI-ÉCRASEMENT DÉCLENCHÉE: Base locale vide (0 "
                                        "classe) alors qu'une sauvegarde Cloud existe. Auto-sync bloqué."));
            } else {
                failPush(op,
                         QStringLiteral("Protection anti-écrasement : impossible de vérifier la "
                                        "sauvegarde Cloud (") +
                             copy.error + QStringLiteral(")."),
                         QStringLiteral("⛔ Base locale vide et sauvegarde Cloud impossible à vérifier (") +
                             copy.error + QStringLiteral("). Auto-sync bloqué."));
            }
        },
        [this, op](const std::exception_ptr &e) { failPush(op, e); });
}

void SyncService::readEncryptedCopy(const TransferPtr &op)
{
    // The worker gets copies of what it needs. The session counter is shared, so the lambda sees
    // its value at the moment it runs, not when it was queued.
    const QString userId = op->user.id;
    const auto session = m_session;
    const quint64 expected = op->session;
    data::DatabaseHelper *helper = m_local.helper;
    const EncryptionService *encryption = m_encryption;
    // Checkpoint, read and encrypt in one turn of the worker: no statement runs in between, and
    // a purge queued after a sign-out finds this push already stopped.
    struct ReadCopy
    {
        QByteArray payload;
        std::optional<int> classes;
    };
    auto work =
        m_local.worker->submit([userId, session, expected, helper, encryption]() -> std::optional<ReadCopy> {
            // The job may have waited in the queue through a sign-out. Throwing here stops it
            // before the database of another session is read and encrypted for this user.
            if (session->load() != expected)
                throw AccountError(kInterrupted);
            // A checkpoint moves the pages held in SQLite's -wal file into the main file. If it
            // fails, the push only logs a warning and carries on.
            try {
                helper->checkpoint();
            } catch (const std::exception &e) {
                log(QStringLiteral("Avertissement checkpoint SQLite (") + errorText(e) + u')');
            }
            const QString path = helper->getDatabasePath();
            // A missing file becomes nullopt, which the callback turns into a message of its own
            // in place of a general error.
            if (!QFileInfo(path).isFile())
                return std::nullopt;
            ReadCopy copy{encryption->encryptForUser(helper->database()->fileBytes(), userId), std::nullopt};
            // The count is a convenience and must not stop a backup. Without it the upload carries
            // no class entry, and cloudCopyClasses() later downloads the copy to count.
            try {
                copy.classes = classroomCount(*helper->database());
            } catch (const std::exception &e) {
                log(QStringLiteral("Classes de la base locale non comptées (") + errorText(e) + u')');
            }
            return copy;
        });
    platform::whenDone(
        work, this,
        [this, op](const std::optional<ReadCopy> &copy) {
            if (!copy) {
                failPush(op, QStringLiteral("La base de données locale n'a pas encore été initialisée."));
                return;
            }
            // Kept on the operation because uploadCopyAs() needs it several asynchronous steps
            // later, for the object's metadata.
            op->classes = copy->classes;
            if (op->keepPrevious)
                keepPreviousCopy(op, copy->payload);
            else
                uploadCopy(op, copy->payload);
        },
        [this, op](const std::exception_ptr &e) { failPush(op, e); });
}

// Before a manual push replaces the cloud copy, that copy becomes the previous one, unless it
// holds no class (a wrong push twice in a row must not lose the copy kept by the first). The copy
// is made on the server; its classes come from its metadata, and only a copy without that count
// is downloaded to count them.
void SyncService::keepPreviousCopy(const TransferPtr &op, const QByteArray &payload)
{
    const QString folder = op->user.id + u'/';
    // Failing to keep the old copy ends the push, so the cloud copy is not replaced while its
    // content has no second place.
    const auto fail = [this, op](const std::exception_ptr &e) {
        const QString error = errorText(e);
        failPush(op, QStringLiteral("Impossible de conserver la copie Cloud précédente : ") + error,
                 QStringLiteral("Échec de la conservation de la copie Cloud précédente (") + error + u')');
    };
    // The upload comes after the server copy has finished. Started together, the two could store
    // the new content under the previous name.
    const auto next = [this, op, payload] { uploadCopy(op, payload); };
    const auto keep = [this, op, next, folder, fail](std::optional<int> classes) {
        if (!stillSignedIn(op))
            return;
        // Only a known zero skips the copy; an unknown count is kept. Example: a cloud copy of 12
        // classes is replaced by an empty one, and the 12 become the previous copy. A second empty
        // push finds 0 here and leaves those 12 in place.
        if (classes && *classes == 0) {
            log(QStringLiteral("Copie Cloud sans classe : la copie précédente reste telle quelle."));
            next();
            return;
        }
        platform::whenDone(
            m_storage->copy(folder + kBackupObject, folder + kPreviousObject), this,
            [next] {
                log(QStringLiteral("Copie Cloud précédente conservée (") + kPreviousObject + u')');
                next();
            },
            [next, fail](const std::exception_ptr &e) {
                // Gone since it was counted: nothing to keep.
                if (isNotFound(e))
                    next();
                else
                    fail(e);
            });
    };
    platform::whenDone(
        cloudCopyClasses(op->user.id), this,
        [this, op, next, keep](const StoredCopy &stored) {
            // Counting may have included a download, so the session is checked again before acting
            // on the result. With no copy in the cloud there is nothing to keep and the upload
            // starts directly.
            if (!stillSignedIn(op))
                return;
            if (stored.exists)
                keep(stored.classes);
            else
                next();
        },
        fail);
}

// The device id is fetched before the upload because both the object's metadata and the meta file
// carry it. A push without an id fails here, before anything is sent.
void SyncService::uploadCopy(const TransferPtr &op, const QByteArray &payload)
{
    platform::whenDone(
        getDeviceId(), this,
        [this, op, payload](const QString &deviceId) { uploadCopyAs(op, payload, deviceId); },
        [this, op](const std::exception_ptr &e) { failPush(op, e); });
}

void SyncService::uploadCopyAs(const TransferPtr &op, const QByteArray &payload, const QString &deviceId)
{
    if (!stillSignedIn(op))
        return;
    // One time for the whole push: it goes into the object's metadata, the meta file and the local
    // record, so that later comparisons start from the same value.
    const qint64 t = Clock::nowMs();
    platform::backend::UploadOptions options;
    options.contentType = QStringLiteral("application/octet-stream");
    options.cacheControl = QStringLiteral("3600");
    // Replaces the object of an earlier push, which has the same name.
    options.upsert = true;
    options.metadata = {{QStringLiteral("device_id"), deviceId},
                        {QStringLiteral("local_ts"), QString::number(t)}};
    // An unknown count is left out and not written as 0, since a zero would make
    // keepPreviousCopy() treat the copy as not worth keeping.
    if (op->classes)
        options.metadata.insert(kClassesEntry, QString::number(*op->classes));
    // The copy goes up first and its meta file second. In the other order, a failed upload would
    // leave metadata announcing a copy that never arrived.
    platform::whenDone(
        m_storage->upload(op->user.id + u'/' + kBackupObject, payload, options), this,
        [this, op, deviceId, t] { uploadMeta(op, deviceId, t); },
        [this, op](const std::exception_ptr &e) { failPush(op, e); });
}

// A copy without its meta file still counts: the next decision takes the object's date.
void SyncService::uploadMeta(const TransferPtr &op, const QString &deviceId, qint64 t)
{
    // The copy is already stored at this point; a sign-out now stops the meta file and the local
    // markers, and the push is reported as interrupted.
    if (!stillSignedIn(op))
        return;
    // The time is written as a JSON number because smartAutoSync() ignores other types. The device
    // id decides there whether the same-device rule applies.
    const QJsonObject meta{{QStringLiteral("device_id"), deviceId}, {QStringLiteral("updated_at_ms"), t}};
    platform::backend::UploadOptions options;
    options.contentType = QStringLiteral("application/json");
    options.cacheControl = QStringLiteral("3600");
    options.upsert = true;
    platform::whenDone(
        m_storage->upload(op->user.id + u'/' + kMetaObject,
                          QJsonDocument(meta).toJson(QJsonDocument::Compact), options),
        this, [this, op, deviceId, t] { recordPush(op, deviceId, t); },
        [this, op, deviceId, t](const std::exception_ptr &e) {
            // Only logged: the push goes on to its record and is reported as a success.
            log(QStringLiteral("Avertissement upload sync_meta.json (") + errorText(e) + u')');
            recordPush(op, deviceId, t);
        });
}

void SyncService::recordPush(const TransferPtr &op, const QString &deviceId, qint64 t)
{
    if (!stillSignedIn(op))
        return;
    // Compares the mutation counter with its value at the start. Unchanged, a push with t = 20000
    // records 25000. Changed, with startMs = 10000, it records 9999, so a save made at 10400 is
    // still later than the sync and the same-device rule pushes again.
    if (m_mutations == op->mutationsAtStart) {
        // 5 s after T, so the local-write marker set when the push started is older than it.
        recordSuccessfulSync(utcAt(t + 5000), deviceId);
        Preferences::setBool(kExplicitMutation, false);
    } else {
        // A save landed while the copy was read or sent: it may not be in the copy, so the
        // markers keep it newer than this sync and the save flag stays.
        recordSuccessfulSync(utcAt(op->startMs - 1), deviceId);
    }
    // The log gets a digest in place of the user id.
    log(QStringLiteral("✅ Synchronisation cloud chiffrée réussie (") + Log::digest(op->user.id) + u'/' +
        kBackupObject + QStringLiteral(", device: ") + deviceId + u')');
    // The result carries t itself, not the shifted time given to the sync marker. A save made
    // during the push does not change the success, as the copy did reach the cloud.
    finishTransfer(op, syncSuccess(QStringLiteral("Synchronisation cloud terminée avec succès."), utcAt(t)));
}

// Ends the operation with a failed result, not an exception, so callers handle one kind of
// outcome. The message goes to the caller; logLine is a separate text for the log, and without it
// nothing is logged here.
void SyncService::failPush(const TransferPtr &op, const QString &message, const QString &logLine)
{
    if (!logLine.isEmpty())
        log(logLine);
    finishTransfer(op, failure(message));
}

// Turns an exception from one of the steps into the same failed result, with the error text in
// both the message and the log.
void SyncService::failPush(const TransferPtr &op, const std::exception_ptr &error)
{
    const QString text = errorText(error);
    failPush(op, QStringLiteral("Erreur lors de la synchronisation : ") + text,
             QStringLiteral("Échec de la synchronisation cloud (") + text + u')');
}

// Has a side effect: when the transfer is interrupted it also ends the push with a failure. A
// caller that gets false must return at once and not finish the operation a second time.
bool SyncService::stillSignedIn(const TransferPtr &op)
{
    if (!interrupted(op))
        return true;
    failPush(op, kInterrupted);
    return false;
}

} // namespace zoz::account
