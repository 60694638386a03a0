/*
 * Runs the settings screen's actions as asynchronous jobs on the sync and backup services and
 * reports how they end through signals. The screen state is one value, replaced as a whole by
 * update(), which then emits changed(). A busy flag is raised before its job starts and lowered
 * again on success as well as on failure, so every new way out of a job has to lower it too. When
 * a job fails with an error, its technical text is logged and a French sentence goes out through
 * message().
 */
#include "account/SettingsScreenNotifier.h"

#include "account/AccountError.h"
#include "platform/async/Async.h"
#include "account/DatabaseBackupService.h"
#include "account/SyncService.h"
#include "app/bus/AppRefreshBus.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/DbWorker.h"
#include "platform/Log.h"

#include <QCoreApplication>

namespace zoz::account {

using app::SnackTone;

namespace {

// The French text of a failure for the snack bar; the technical one goes to the log.
QString failureText(const std::exception_ptr &e, const QString &step, const QString &fallback)
{
    // The step only labels the log line: "sauvegarde" gives "SettingsScreen: Erreur sauvegarde
    // (...)".
    platform::Log::line(QStringLiteral("SettingsScreen: Erreur ") + step + QStringLiteral(" (") +
                        errorText(e) + u')');
    return userMessage(e, fallback);
}

} // namespace

// After construction m_sync is never null. A service passed in is not owned: nothing here deletes
// it, so it has to outlive this object.
SettingsScreenNotifier::SettingsScreenNotifier(SyncService *sync, const LocalData &local, QObject *parent)
    : QObject(parent)
    , m_sync(sync ? sync : &SyncService::instance())
    , m_local(local)
{}

// The change is applied to a copy and stored before the signal, so a slot that reads state() sees
// all the fields of one change together. Each call emits changed(), even when no value differs.
template <typename F> void SettingsScreenNotifier::update(F change)
{
    auto next = m_state;
    change(next);
    m_state = next;
    Q_EMIT changed();
}

void SettingsScreenNotifier::load()
{
    const QString version = QCoreApplication::applicationVersion();
    update([&](SettingsScreenState &s) {
        s.lastSyncAt = m_sync->getLastCloudSyncDate();
        // An application without a version keeps the state's default text.
        if (!version.isEmpty())
            s.version = version;
    });
    // The answer comes later, so opening the screen emits changed() now and once more when the
    // cloud has replied.
    probePreviousCloudCopy();
}

void SettingsScreenNotifier::probePreviousCloudCopy()
{
    // A failed query leaves the flag at its last value and shows no message, since the user did
    // not ask for this check.
    platform::whenDone(
        m_sync->hasPreviousCloudCopy(), this,
        [this](bool found) { update([found](SettingsScreenState &s) { s.hasPreviousCloudCopy = found; }); },
        [](const std::exception_ptr &) {});
}

QString SettingsScreenNotifier::lastSyncText() const
{
    // A sync on 5 March at 14:07 local time gives "05/03 14:07".
    return m_state.lastSyncAt ? m_state.lastSyncAt->toLocalTime().toString(QStringLiteral("dd/MM HH:mm"))
                              : QString();
}

void SettingsScreenNotifier::createBackup()
{
    if (m_state.isBackingUp)
        return;
    update([](SettingsScreenState &s) { s.isBackingUp = true; });
    platform::whenDone(
        DatabaseBackupService(m_local).createBackupFile(), this,
        [this](const QString &path) {
            // The path is announced while isBackingUp is still raised; the flag falls once the
            // directly connected slots have returned.
            Q_EMIT backupCreated(path);
            update([](SettingsScreenState &s) { s.isBackingUp = false; });
        },
        [this](const std::exception_ptr &e) {
            Q_EMIT message(QStringLiteral("Erreur de sauvegarde : ") +
                               failureText(e, QStringLiteral("sauvegarde"),
                                           QStringLiteral("l'archive n'a pas pu être écrite.")),
                           SnackTone::error);
            update([](SettingsScreenState &s) { s.isBackingUp = false; });
        });
}

QStringList SettingsScreenNotifier::safetyArchives() const
{
    // Signed out, the lookup is made with an empty id.
    const auto user = m_sync->signedInUser();
    return DatabaseBackupService::safetyArchivesOf(user ? user->id : QString());
}

bool SettingsScreenNotifier::acceptPickedFile(const QString &file)
{
    // On refusal the message has already been sent from here, so the caller only has to stop.
    if (DatabaseBackupService::hasBackupSignature(file))
        return true;
    Q_EMIT message(
        QStringLiteral("Fichier invalide : le fichier choisi n'est pas une archive de base EPS valide "
                       "(.epsbackup)."),
        SnackTone::error);
    return false;
}

void SettingsScreenNotifier::restoreFromFile(const QString &file)
{
    // Shared by the three steps below: whichever of them fails, the chain stops there and the user
    // gets the same message.
    const auto fail = [this](const std::exception_ptr &e) {
        Q_EMIT message(QStringLiteral("Erreur de restauration : ") +
                           failureText(e, QStringLiteral("restauration"),
                                       QStringLiteral("l'archive n'a pas pu être restaurée.")),
                       SnackTone::error);
    };
    platform::whenDone(
        DatabaseBackupService(m_local).restoreFromFile(file), this,
        [this, fail](bool) {
            // The order matters: the archive is put in place, the database is opened on the
            // worker, the repositories are reinitialised, and only then are listeners told to
            // reload. Notifying earlier would let screens read through repositories not yet set up
            // for the restored data. The task captures the helper rather than this because it runs
            // on the database worker.
            auto reopen = m_local.worker->submit([helper = m_local.helper] { helper->database(); });
            platform::whenDone(
                reopen, this,
                [this, fail] {
                    platform::whenDone(
                        m_local.hub->reinitialize(), this,
                        [this] {
                            m_local.bus->notifyDataRestored();
                            Q_EMIT message(
                                QStringLiteral("✅ Base de données restaurée avec succès ! Les données "
                                               "sont à jour."),
                                SnackTone::success);
                        },
                        fail);
                },
                fail);
        },
        fail);
}

void SettingsScreenNotifier::syncNow()
{
    if (m_state.isSyncing || m_state.isRestoringCloud)
        return;
    // Raised already for the preview, so a second press cannot start another one while the cloud
    // is being asked. A preview that fails goes on to the push without a question.
    update([](SettingsScreenState &s) { s.isSyncing = true; });
    platform::whenDone(
        m_sync->previewManualPush(), this,
        [this](const SyncService::ManualPushPreview &preview) {
            // An unknown count is treated like a copy with classes. With an empty local database,
            // a copy of 3 classes or of unknown content asks first, while a copy of 0 classes or
            // no copy at all is pushed directly.
            const bool wouldErase = preview.localEmpty && preview.cloudCopy &&
                                    (!preview.cloudClasses || *preview.cloudClasses > 0);
            if (!wouldErase) {
                pushNow();
                return;
            }
            // Lowered before the question, so that declining it leaves the actions usable;
            // pushNow() raises it again on acceptance.
            update([](SettingsScreenState &s) { s.isSyncing = false; });
            Q_EMIT confirmEmptyPush(preview.cloudClasses.value_or(-1));
        },
        [this](const std::exception_ptr &) { pushNow(); });
}

void SettingsScreenNotifier::pushNow()
{
    // isSyncing is not tested here, because syncNow() arrives with that flag already raised;
    // testing it would stop every push that comes from there.
    if (m_state.isRestoringCloud)
        return;
    update([](SettingsScreenState &s) { s.isSyncing = true; });
    platform::whenDone(
        m_sync->pushManually(), this,
        [this](const SyncResult &result) {
            if (result.success) {
                // The service's own time is preferred; the current time stands in when the result
                // carries none.
                const QDateTime at = result.syncedAt.value_or(QDateTime::currentDateTimeUtc()).toLocalTime();
                update([&](SettingsScreenState &s) { s.lastSyncAt = at; });
                Q_EMIT message(QStringLiteral("✅ ") + result.message, SnackTone::success);
            } else {
                Q_EMIT message(QStringLiteral("⚠️ ") + result.message, SnackTone::warning);
            }
            update([](SettingsScreenState &s) { s.isSyncing = false; });
            // A push may have kept the copy it replaced, so the offer to restore a previous copy
            // is looked up again, after a refused push as well.
            probePreviousCloudCopy();
        },
        [this](const std::exception_ptr &e) {
            Q_EMIT message(QStringLiteral("Erreur synchronisation cloud : ") +
                               failureText(e, QStringLiteral("synchronisation cloud"),
                                           QStringLiteral("la synchronisation n'a pas pu aboutir.")),
                           SnackTone::error);
            update([](SettingsScreenState &s) { s.isSyncing = false; });
        });
}

void SettingsScreenNotifier::restoreFromCloud()
{
    restoreCloudObject(false);
}

void SettingsScreenNotifier::restorePreviousCloudCopy()
{
    restoreCloudObject(true);
}

void SettingsScreenNotifier::restoreCloudObject(bool previous)
{
    // Push and cloud restore exclude each other, as both work on the same database and cloud copy.
    if (m_state.isSyncing || m_state.isRestoringCloud)
        return;
    update([](SettingsScreenState &s) { s.isRestoringCloud = true; });
    // Both branches must yield the same future type, so the service's own result is converted to
    // the port's app::SyncResult.
    auto restoring =
        previous
            ? m_sync->restorePreviousCloudCopy().then([](const SyncResult &r) { return app::SyncResult(r); })
            : m_sync->restoreFromCloud();
    platform::whenDone(
        restoring, this,
        [this](const app::SyncResult &result) {
            // The flag falls before cloudRestored(), because that signal makes the screen navigate
            // away.
            update([](SettingsScreenState &s) { s.isRestoringCloud = false; });
            if (result.success) {
                Q_EMIT message(QStringLiteral("✅ ") + result.message, SnackTone::success);
                Q_EMIT cloudRestored();
            } else {
                Q_EMIT message(QStringLiteral("⚠️ ") + result.message, SnackTone::error);
            }
        },
        [this](const std::exception_ptr &e) {
            update([](SettingsScreenState &s) { s.isRestoringCloud = false; });
            Q_EMIT message(QStringLiteral("Erreur restauration cloud : ") +
                               failureText(e, QStringLiteral("restauration cloud"),
                                           QStringLiteral("la restauration n'a pas pu aboutir.")),
                           SnackTone::error);
        });
}

} // namespace zoz::account
