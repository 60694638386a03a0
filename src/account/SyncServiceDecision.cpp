// SyncService's automatic decision between push, restore and nothing.

#include "account/SyncService.h"
#include "account/SyncServiceParts.h"

#include "account/AccountError.h"
#include "account/DatabaseBackupService.h"
#include "account/DatabaseContent.h"
#include "app/bus/AppRefreshBus.h"
#include "data/sql/Database.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/async/Async.h"

#include <QPromise>

namespace zoz::account {

using platform::Log;
using platform::Preferences;
using namespace syncparts;

namespace {

// The tag sets these lines apart from those written by log(), so the rule that led to a push or
// restore can be found in the log.
void logDecision(const QString &text)
{
    Log::line(QStringLiteral("SyncService [smartAutoSync]: ") + text);
}

} // namespace

// One automatic decision and its inputs.
struct SyncService::Decision
{
    // The decision is held by shared pointer in the callbacks, so its promise outlives
    // smartAutoSync(). Each path has to end in answer(), or the caller's future stays unfinished.
    std::shared_ptr<QPromise<SyncResolution>> promise = std::make_shared<QPromise<SyncResolution>>();
    QString localDevice;
    // Stays nullopt when the metadata is absent or names no device; the copy is then handled as
    // one from elsewhere.
    std::optional<QString> remoteDevice;
    // Time of the cloud copy: from the metadata if it is there, otherwise from the stored object.
    // It must be set before decideWithTimes() or decideRestore(), which read it unchecked.
    std::optional<qint64> remoteMs;
    // Value of the session counter when the decision began, compared again just before a push or
    // restore.
    quint64 session = 0;
    qint64 lastSync = 0;
    qint64 lastWrite = 0;
    bool explicitMutation = false;

    void answer(SyncResolution r)
    {
        promise->addResult(r);
        promise->finish();
    }
};

// ---------------------------------------------------------------- the automatic decision

QFuture<SyncResolution> SyncService::smartAutoSync()
{
    // Being offline or signed out answers at once, before a promise exists or a request is sent.
    if (!hasNetwork())
        return platform::readyFuture(SyncResolution::offlineOrError);
    if (!signedInUser()) {
        logDecision(QStringLiteral("Utilisateur non connecté."));
        return platform::readyFuture(SyncResolution::offlineOrError);
    }
    auto d = std::make_shared<Decision>();
    d->promise->start();
    // Read before the first asynchronous step, so a change of session during the probes is
    // noticed. If the counter was 7 here and is 8 in decidePush(), the decision ends in
    // offlineOrError and nothing is sent.
    d->session = m_session->load();
    QFuture<SyncResolution> future = d->promise->future();
    // Serves the two lookups below. An error there ends the decision without moving data in either
    // direction.
    const auto fail = [d](const std::exception_ptr &e) {
        logDecision(QStringLiteral("Erreur (") + errorText(e) + u')');
        d->answer(SyncResolution::offlineOrError);
    };
    platform::whenDone(
        getDeviceId(), this,
        [this, d, fail](const QString &local) {
            d->localDevice = local;
            platform::whenDone(
                probeSyncMeta(), this,
                [this, d](const SyncMeta &meta) {
                    // A metadata file that does not exist arrives with known = true and passes
                    // this test; only a lookup that failed stops here.
                    if (!meta.known) {
                        // Neither a missing file nor an answer: nothing is decided on a guess.
                        logDecision(QStringLiteral("Erreur (") + meta.error + u')');
                        d->answer(SyncResolution::offlineOrError);
                        return;
                    }
                    if (meta.meta) {
                        // A null or missing id leaves remoteDevice unset, so it cannot be taken
                        // for a match with the local id.
                        const QJsonValue device = meta.meta->value(QStringLiteral("device_id"));
                        if (!device.isUndefined() && !device.isNull())
                            d->remoteDevice = device.toVariant().toString();
                        // JSON numbers are doubles, which hold present-day millisecond times
                        // (about 1.7e12, well under 2^53) exactly. A value of another type is
                        // ignored, and decide() then takes the object's date.
                        const QJsonValue at = meta.meta->value(QStringLiteral("updated_at_ms"));
                        if (at.isDouble())
                            d->remoteMs = qint64(at.toDouble());
                    }
                    decide(d);
                },
                fail);
        },
        fail);
    return future;
}

// Makes sure there is a remote time before times are compared. The metadata's time is preferred
// and saves a listing; without it the copy's own date is looked up.
void SyncService::decide(const DecisionPtr &d)
{
    if (d->remoteMs) {
        decideWithTimes(d);
        return;
    }
    platform::whenDone(
        probeCloudBackup(), this,
        [this, d](const CloudCopy &copy) {
            if (!copy.known) {
                // A failed listing is not an empty folder: pushing now could replace the copy.
                logDecision(QStringLiteral("Erreur (") + copy.error + u')');
                d->answer(SyncResolution::offlineOrError);
                return;
            }
            if (!copy.updatedAt) {
                logDecision(QStringLiteral("Cas A — Aucune archive distante. Push vers le Cloud."));
                // allowEmpty stays false because it is not needed: for an empty database
                // guardEmptyDatabase() looks for a copy again, and lets the push through if there
                // is still none.
                decidePush(d, false);
                return;
            }
            d->remoteMs = copy.updatedAt->toMSecsSinceEpoch();
            decideWithTimes(d);
        },
        [d](const std::exception_ptr &e) {
            logDecision(QStringLiteral("Erreur (") + errorText(e) + u')');
            d->answer(SyncResolution::offlineOrError);
        });
}

// Needs remoteMs. Local times and the save flag are read here, after the remote answers, so a save
// made during those lookups is taken into account.
void SyncService::decideWithTimes(const DecisionPtr &d)
{
    d->lastSync = getLastSyncMs();
    d->lastWrite = getLastLocalWriteMs();
    d->explicitMutation = Preferences::getBool(kExplicitMutation, false);
    platform::whenDone(
        isLocalDatabaseEmpty(), this,
        [this, d](bool empty) {
            const qint64 s = d->lastSync;
            const qint64 w = d->lastWrite;
            const qint64 r = *d->remoteMs;
            // On the same device the local write is measured against the last sync, not against
            // the copy's time. With s = 1000, a write at w = 1500 is pushed, while w = 900 or w =
            // 1000 is up to date.
            if (d->remoteDevice && *d->remoteDevice == d->localDevice) {
                // An empty database has two readings. With the save flag set the user emptied it,
                // and the empty state is pushed; without the flag the data may be lost, and the
                // copy is examined before a restore.
                if (empty && d->explicitMutation) {
                    logDecision(
                        QStringLiteral("Règle 1 — Suppression volontaire de la dernière classe. Push."));
                    // allowEmpty = true takes the push past guardEmptyDatabase(), which would
                    // otherwise refuse to put an empty database over the existing copy.
                    decidePush(d, true);
                } else if (empty) {
                    restoreUnlessEmptyCopy(d);
                } else if (w > s) {
                    logDecision(QStringLiteral("Règle 1 — Même appareil avec modif locale plus récente (") +
                                QString::number(w) + QStringLiteral(" > ") + QString::number(s) +
                                QStringLiteral("). Push vers Cloud."));
                    decidePush(d, false);
                } else {
                    logDecision(QStringLiteral("Règle 1 — Même appareil, données locales déjà à jour."));
                    d->answer(SyncResolution::upToDate);
                }
                return;
            }
            // For a copy from another or an unnamed device the later time wins. With r = 1000, w =
            // 1500 pushes, w = 1000 changes nothing and w = 800 restores. An empty database goes
            // to the restore whatever the times are.
            if (!empty && r < w) {
                logDecision(QStringLiteral("Règle 2 — Écriture locale plus récente (") + QString::number(w) +
                            QStringLiteral(" > ") + QString::number(r) +
                            QStringLiteral("). Push vers le Cloud."));
                decidePush(d, false);
            } else if (!empty && r == w) {
                logDecision(QStringLiteral("Données déjà à jour."));
                d->answer(SyncResolution::upToDate);
            } else {
                logDecision(QStringLiteral("Règle 2 — Backup Cloud plus récent (") + QString::number(r) +
                            QStringLiteral(" > ") + QString::number(w) +
                            QStringLiteral(") ou base vide. Restauration automatique sans clic."));
                decideRestore(d);
            }
        },
        [d](const std::exception_ptr &e) {
            logDecision(QStringLiteral("Erreur (") + errorText(e) + u')');
            d->answer(SyncResolution::offlineOrError);
        });
}

void SyncService::decidePush(const DecisionPtr &d, bool allowEmpty)
{
    // The probes took time, and the account may have changed since. Checking right before the push
    // keeps a decision made for one session from acting in another.
    if (m_session->load() != d->session) {
        logDecision(QStringLiteral("Erreur (") + kInterrupted + u')');
        d->answer(SyncResolution::offlineOrError);
        return;
    }
    platform::whenDone(
        pushToCloud(false, allowEmpty), this,
        [d](const SyncResult &result) {
            // A refused or failed push arrives here as a normal result with success = false, for
            // instance when another transfer is running; it is not an exception.
            d->answer(result.success ? SyncResolution::pushedToCloud : SyncResolution::offlineOrError);
        },
        [d](const std::exception_ptr &e) {
            logDecision(QStringLiteral("Erreur (") + errorText(e) + u')');
            d->answer(SyncResolution::offlineOrError);
        });
}

void SyncService::decideRestore(const DecisionPtr &d)
{
    // The same check as in decidePush(), made before the local database can be replaced by a copy
    // chosen for an earlier session.
    if (m_session->load() != d->session) {
        logDecision(QStringLiteral("Erreur (") + kInterrupted + u')');
        d->answer(SyncResolution::offlineOrError);
        return;
    }
    platform::whenDone(
        restoreTransfer(), this,
        [this, d](const SyncResult &result) {
            // Without success no marker moves, so the next decision starts from the same local
            // times.
            if (!result.success) {
                d->answer(SyncResolution::offlineOrError);
                return;
            }
            // Both calls get the copy's own time instead of the present one. A restore is not a
            // new edit: dated now, it would look newer than the copy it came from and be pushed
            // back as a local change.
            recordSuccessfulSync(utcAt(*d->remoteMs), d->remoteDevice.value_or(QString()));
            markLocalWrite(utcAt(*d->remoteMs));
            // Sent after the markers are updated, so a listener that reads them finds the times of
            // the restored data.
            m_local.bus->notifyDataRestored();
            // Only a known and different device counts as a pull. A copy without a device id is
            // reported as restored.
            const bool otherDevice = d->remoteDevice && *d->remoteDevice != d->localDevice;
            d->answer(otherDevice ? SyncResolution::autoPulledFromCloud
                                  : SyncResolution::autoRestoredFromCloud);
        },
        [d](const std::exception_ptr &e) {
            logDecision(QStringLiteral("Erreur (") + errorText(e) + u')');
            d->answer(SyncResolution::offlineOrError);
        });
}

void SyncService::restoreUnlessEmptyCopy(const DecisionPtr &d)
{
    // This device's copy over an empty database without a save: the file was lost, or the copy
    // is the empty database this device has just pushed (a first sign-up), which is the same
    // data and is left alone.
    platform::whenDone(
        probeCloudCopyContent(), this,
        [this, d](const std::optional<bool> &holdsData) {
            // Only a copy read and found without data stops the restore. When the probe gives
            // nullopt the restore is still tried, as it is for a copy with data.
            if (holdsData && !*holdsData) {
                logDecision(QStringLiteral(
                    "Règle 1 — Base locale vide et copie Cloud de cet appareil sans données. Rien à "
                    "restaurer."));
                d->answer(SyncResolution::upToDate);
                return;
            }
            logDecision(QStringLiteral("Règle 1 — Base locale vide sans mutation explicite. Restauration."));
            decideRestore(d);
        },
        [d](const std::exception_ptr &e) {
            logDecision(QStringLiteral("Erreur (") + errorText(e) + u')');
            d->answer(SyncResolution::offlineOrError);
        });
}

} // namespace zoz::account
