// SyncService's manual push preview and the previous copy it keeps.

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
#include "platform/async/Async.h"

#include <QPromise>

namespace zoz::account {

using namespace syncparts;

// ---------------------------------------------------------------- "Sauvegarder maintenant"

// The classes of an encrypted copy, read on the database worker.
QFuture<std::optional<int>> SyncService::classesOfCopy(const QByteArray &encrypted,
                                                       const QString &userId) const
{
    // Pointers are copied to locals so that the worker's lambda does not capture this object.
    const EncryptionService *encryption = m_encryption;
    data::DatabaseHelper *helper = m_local.helper;
    return m_local.worker->submit([encrypted, userId, encryption, helper]() -> std::optional<int> {
        QByteArray plain;
        // A copy that cannot be decrypted has an unknown number of classes, not zero. The
        // difference matters to keepPreviousCopy(), which skips the server copy only for a known
        // zero.
        try {
            plain = encryption->decryptForUser(encrypted, userId);
        } catch (const std::exception &e) {
            log(QStringLiteral("Copie Cloud illisible (") + errorText(e) + u')');
            return std::nullopt;
        }
        // The count needs a real file, so it gets a scratch path of its own beside the live
        // database.
        return classCountOf(plain, helper->getDatabasePath() + QStringLiteral(".cloud_preview"));
    });
}

// Finds out whether the copy exists and how many classes it holds. Existing with nullopt means it
// is there but could not be counted; an exception means that even its existence is unsure. The
// metadata is asked first because that avoids the download.
QFuture<SyncService::StoredCopy> SyncService::cloudCopyClasses(const QString &userId)
{
    auto promise = std::make_shared<QPromise<StoredCopy>>();
    promise->start();
    const auto answer = [promise](const StoredCopy &stored) {
        promise->addResult(stored);
        promise->finish();
    };
    // The error is passed on, not turned into a result, because the callers differ: the preview
    // assumes a copy exists, while keepPreviousCopy() stops the push.
    const auto fail = [promise](const std::exception_ptr &e) {
        promise->setException(e);
        promise->finish();
    };
    const QString object = userId + u'/' + kBackupObject;
    // Only a copy whose metadata does not count its classes comes down to be counted.
    const auto countDownloaded = [this, answer, fail, object, userId] {
        platform::whenDone(
            m_storage->download(object), this,
            [this, answer, fail, userId](const QByteArray &encrypted) {
                platform::whenDone(
                    classesOfCopy(encrypted, userId), this,
                    [answer](std::optional<int> classes) {
                        answer(StoredCopy{true, classes});
                    },
                    fail);
            },
            [answer, fail](const std::exception_ptr &e) {
                if (isNotFound(e))
                    answer(StoredCopy{false, std::nullopt});
                else
                    fail(e);
            });
    };
    platform::whenDone(
        m_storage->metadata(object), this,
        [answer, countDownloaded](const QVariantMap &metadata) {
            // An entry that is absent or not a number leaves ok false, and a negative number is
            // refused as well; both lead to the download. "3" gives 3 classes and "0" a known
            // zero, with no download.
            bool ok = false;
            const int classes = metadata.value(kClassesEntry).toString().toInt(&ok);
            if (ok && classes >= 0)
                answer(StoredCopy{true, classes});
            else
                countDownloaded();
        },
        [answer, countDownloaded](const std::exception_ptr &e) {
            // Only "not found" settles the matter. After another metadata error the download is
            // still tried, as it may succeed on its own.
            if (isNotFound(e))
                answer(StoredCopy{false, std::nullopt});
            else
                countDownloaded();
        });
    return promise->future();
}

// Tells the caller, before a manual push, whether an empty local database is about to replace a
// cloud copy. The default preview is returned when there is no user, no network or the database
// has data.
QFuture<SyncService::ManualPushPreview> SyncService::previewManualPush()
{
    const auto user = signedInUser();
    if (!user || !hasNetwork())
        return platform::readyFuture(ManualPushPreview{});
    auto promise = std::make_shared<QPromise<ManualPushPreview>>();
    promise->start();
    const auto answer = [promise](const ManualPushPreview &preview) {
        promise->addResult(preview);
        promise->finish();
    };
    const QString userId = user->id;
    platform::whenDone(
        isLocalDatabaseEmpty(), this,
        [this, answer, userId](bool empty) {
            // Local data ends the preview here, without a request to the cloud.
            if (!empty) {
                answer(ManualPushPreview{});
                return;
            }
            platform::whenDone(
                cloudCopyClasses(userId), this,
                [answer](const StoredCopy &stored) {
                    answer(ManualPushPreview{true, stored.exists, stored.classes});
                },
                [answer](const std::exception_ptr &) {
                    // When the cloud cannot be asked, the preview claims a copy of unknown size,
                    // so the user is not told that nothing is at stake.
                    answer(ManualPushPreview{true, true, {}});
                });
        },
        [answer](const std::exception_ptr &) {
            // If the emptiness test itself fails, the database is presented as empty and the copy
            // as existing, again the cautious reading.
            answer(ManualPushPreview{true, true, {}});
        });
    return promise->future();
}

// False means that no previous copy was seen: none in the folder, nobody signed in, or a listing
// that failed. The listing is enough; the object is not downloaded.
QFuture<bool> SyncService::hasPreviousCloudCopy()
{
    const auto user = signedInUser();
    if (!user)
        return platform::readyFuture(false);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    platform::whenDone(
        m_storage->list(user->id), this,
        [promise](const QList<platform::backend::StorageObject> &entries) {
            bool found = false;
            for (const auto &entry : entries)
                found = found || entry.name == kPreviousObject;
            promise->addResult(found);
            promise->finish();
        },
        [promise](const std::exception_ptr &) {
            promise->addResult(false);
            promise->finish();
        });
    return promise->future();
}

QFuture<SyncResult> SyncService::restorePreviousCloudCopy()
{
    // The continuation is brought back to this object because it calls notifyLocalMutation(). A
    // failed restore passes through unchanged and is not marked as a local change. Without that
    // mark after a success, the next decision could take the wrong copy still in the cloud for the
    // newer data and restore it again.
    return platform::onContext(restoreObject(kPreviousObject), this).then([this](const SyncResult &result) {
        // The restored data is now newer than the copy it undoes.
        if (result.success)
            notifyLocalMutation();
        return result;
    });
}

} // namespace zoz::account
