/*
 * Runs the home screen's background steps: the onboarding check, the restore of a cloud copy into
 * an empty database, the automatic sync, notices and the guided tour. Each step starts a future
 * and handles its result in a continuation tied to this object, testing the guarded host pointer
 * before it shows anything. The restore check and the sync must not overlap, so the first sync is
 * chained to the end of the check, and a flag holds back the one a return to the foreground would
 * start. After data came from the cloud, the notifier reloads before the success message appears.
 */
#include "app/dashboard/DashboardChecks.h"

#include "app/dashboard/DashboardNotifier.h"
#include "app/ports/AccountPort.h"
#include "app/ports/CloudSyncPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "platform/Preferences.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPromise>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::app::dashboard {

using namespace std::chrono_literals;

namespace {

void logRestoreError(const QString &error)
{
    platform::Log::line(QStringLiteral("Dashboard: Erreur _checkAutoRestoreIfEmpty (") + error + u')');
}

// Log lines never carry a whole e-mail address.
QString maskedEmail(const std::optional<QString> &email)
{
    const QString text = email.value_or(QString());
    const qsizetype at = text.indexOf(u'@');
    // The at sign is missing (-1) or comes first (0), so there is no leading letter to show and
    // the whole text is hidden. For "abc@x" it is at 3 and the result is "a***@x".
    if (at < 1)
        return QStringLiteral("***");
    return text.left(1) + QStringLiteral("***") + text.mid(at);
}

// Covers the window while the cloud copy replaces the local data; the user cannot close it.
class RestoreProgressDialog : public QDialog
{
public:
    RestoreProgressDialog(QWidget *parent, const QString &email)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setModal(true);
        setWindowTitle(QStringLiteral("Restauration"));
        setAccessibleName(QStringLiteral("Restauration de vos données cloud en cours..."));
        setMinimumWidth(380);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(28, 28, 28, 28);
        layout->setSpacing(0);
        layout->addWidget(new Spinner(colors::accent, 36, this), 0, Qt::AlignHCenter);
        layout->addSpacing(20);
        auto *title = new QLabel(QStringLiteral("Restauration de vos données cloud en cours..."), this);
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        title->setAlignment(Qt::AlignCenter);
        title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
        layout->addWidget(title);
        layout->addSpacing(8);
        auto *text =
            new QLabel(QStringLiteral("Récupération de vos classes, élèves et notes depuis votre compte (") +
                           email + QStringLiteral(")."),
                       this);
        // The account's e-mail address is part of this text, so it is shown as plain text and
        // never read as markup.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(colors::inkMuted.name()));
        layout->addWidget(text);
    }

protected:
    // The restore closes the window with done(), which does not go through reject(), so this
    // override blocks only the user.
    void reject() override {} // neither Escape nor the window's close button
};

} // namespace

// The application state is read here so that the first change signal is compared with the real
// starting state. A screen built while the program is already active does not take a repeated
// active signal for a return to the foreground.
DashboardChecks::DashboardChecks(QWidget *host, ShellContext context, DashboardServices services,
                                 DashboardNotifier *notifier, data::RepositoryHub *hub, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_context(std::move(context))
    , m_services(std::move(services))
    , m_notifier(notifier)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
    , m_lastState(QGuiApplication::applicationState())
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &DashboardChecks::onApplicationStateChanged);
}

void DashboardChecks::runAfterFirstFrame()
{
    checkOnboarding();
    // The sync waits for the restore check: both would replace the database, and the one that
    // came second would be refused as busy.
    platform::onContext(checkAutoRestoreIfEmpty(), this).then([this] { runAutoSync(); });
    showAnnouncements();
    startGuidedTourIfNeeded();
    // The promotion is an optional service: an empty function means there is nothing to show.
    if (m_host && m_services.showStorePromoPopup)
        m_services.showStorePromoPopup(m_host, m_context);
}

void DashboardChecks::onApplicationStateChanged(Qt::ApplicationState state)
{
    // Back to the foreground: sync once more after the next frame (a restore check still
    // running syncs when it ends).
    if (state == Qt::ApplicationActive && m_lastState != Qt::ApplicationActive)
        QTimer::singleShot(0, this, [this] {
            // The flag is read when the timer fires, not when the state changed, so a restore
            // check that began in between still holds this sync back.
            if (!m_restoreCheckRunning)
                runAutoSync();
        });
    m_lastState = state;
}

void DashboardChecks::checkOnboarding()
{
    AccountPort *account = m_context.account;
    if (!account)
        return;
    // Declared outside the try because an error can come at two moments: thrown by the call
    // itself, caught here, or stored in the future and rethrown by result() in the continuation,
    // which needs its own try.
    QFuture<bool> check;
    try {
        check = account->checkOnboardingCompleted();
    } catch (...) {
        return;
    }
    platform::onContext(check, this).then([this, account](QFuture<bool> f) {
        try {
            // A finished check that answers false sends the user to the sign-in route and ends the
            // step, so the mark and the notice below are reached only after a true answer.
            if (!f.result()) {
                if (m_host && m_context.router)
                    m_context.router->go(QStringLiteral("/auth"));
                return;
            }
            // The check can answer true while the account's own flag is still unset; the flag is
            // then brought in line.
            if (!account->onboardingCompleted())
                account->markOnboardingCompleted();
            if (account->takeSignInNeededNotice() && m_host)
                SnackBar::show(m_host, kSignInNeededText, {.duration = 8s, .background = colors::warning});
        } catch (...) {
            // the step ends silently
        }
    });
}

// Works as a chain: find the signed-in user, purge if the stored user differs, store the new id,
// ask whether the local database is empty, ask whether a cloud backup exists, rule out this
// computer's own empty copy, then restore. Without a sync service or a user it returns a finished
// future and never raises the running flag.
QFuture<void> DashboardChecks::checkAutoRestoreIfEmpty()
{
    CloudSyncPort *sync = m_services.sync;
    if (!sync)
        return platform::readyFuture();
    std::optional<SessionUser> user;
    try {
        user = sync->currentUser();
    } catch (const std::exception &e) {
        logRestoreError(platform::errorText(e));
        return platform::readyFuture();
    }
    // Without an id there is nothing to compare with the stored one, so neither the purge nor the
    // preference is touched.
    if (!user || user->id.isEmpty())
        return platform::readyFuture();

    // Settled once on every path, after a restore it started has ended.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_restoreCheckRunning = true;
    // Every path that ends the check must call this exactly once. A path that forgot it would
    // leave the flag raised, so later returns to the foreground would not sync, and the sync
    // chained in runAfterFirstFrame would never start. The flag is lowered before the promise
    // finishes, so whoever waits on the future finds it already cleared.
    const auto done = [this, promise] {
        m_restoreCheckRunning = false;
        promise->finish();
    };
    const auto restoreUnlessSameData = [this, sync, user = *user, done](bool purged) {
        // After a purge the question of whose copy it is does not arise: the local data was just
        // removed for a change of account, so the backup is restored at once.
        if (purged) {
            platform::onContext(restore(user), this).then(done);
            return;
        }
        // A copy this computer pushed of the same empty database brings nothing back.
        platform::onContext(sync->isOwnEmptyCloudCopy(), this).then([this, user, done](QFuture<bool> own) {
            try {
                if (own.result()) {
                    platform::Log::line(QStringLiteral(
                        "Dashboard: Sauvegarde distante issue de cet appareil, sans données : rien à "
                        "restaurer."));
                    done();
                    return;
                }
            } catch (const std::exception &e) {
                // A failed comparison is only logged and falls through to the restore: not knowing
                // where the copy came from counts as having something to bring back.
                logRestoreError(platform::errorText(e));
            }
            if (!m_host) {
                done();
                return;
            }
            platform::onContext(restore(user), this).then(done);
        });
    };
    const auto afterPurge = [this, sync, user = *user, done, restoreUnlessSameData](bool purged) {
        // The id is stored only once the database belongs to this user. After a failed purge this
        // line is not reached, so the old id stays and the next check sees the change of account
        // again.
        platform::Preferences::setString(kLastLoggedUserIdKey, user.id);
        sync->isLocalDatabaseEmpty().then(
            this, [this, sync, purged, done, restoreUnlessSameData](QFuture<bool> f) {
                try {
                    // After a purge the chain goes on even if the database does not report itself
                    // empty. The result is read first, though, so a failed query ends the check in
                    // both cases.
                    if (!(f.result() || purged) || !m_host) {
                        done();
                        return;
                    }
                    platform::onContext(sync->hasCloudBackup(), this)
                        .then([this, purged, done, restoreUnlessSameData](QFuture<bool> g) {
                            // This continuation runs after the enclosing try has been left, so
                            // errors from the backup query have to be caught here for done() to be
                            // reached.
                            try {
                                if (g.result() && m_host) {
                                    restoreUnlessSameData(purged);
                                    return;
                                }
                            } catch (const std::exception &e) {
                                logRestoreError(platform::errorText(e));
                            }
                            done();
                        });
                } catch (const std::exception &e) {
                    logRestoreError(platform::errorText(e));
                    done();
                }
            });
    };

    const QString stored = platform::Preferences::getString(kLastLoggedUserIdKey);
    // With no stored id, nothing shows that the local data belongs to another account, so it is
    // kept and simply taken over by this user. The same id as last time needs no purge either.
    if (stored.isEmpty() || stored == user->id) {
        afterPurge(false);
        return promise->future();
    }
    platform::Log::line(QStringLiteral("Dashboard: Changement d'utilisateur détecté (") +
                        platform::Log::digest(stored) + QStringLiteral(" -> ") +
                        platform::Log::digest(user->id) + QStringLiteral("). Purge préventive..."));
    // Another account's data never stays under this one. The purge archives the file first.
    platform::onContext(m_hub->run([](data::RepositoryHub &hub) { hub.databaseHelper().purgeAllUserData(); }),
                        this)
        .then([hub = m_hub](QFuture<void> f) {
            // A purge that failed throws here, so the hub is not reinitialized and the last step
            // ends the check without storing the new id.
            f.waitForFinished(); // rethrows a failed purge
            return hub->reinitialize();
        })
        .then([afterPurge, done](QFuture<void> f) {
            try {
                f.waitForFinished();
            } catch (const std::exception &e) {
                logRestoreError(platform::errorText(e)); // the preference stays as it was
                done();
                return;
            }
            afterPurge(true);
        });
    return promise->future();
}

// Shows the progress window, starts the cloud restore and reports its outcome. Errors are handled
// inside, so the caller's done() follows either way. The returned future does not wait for the
// dashboard reload that a successful restore starts.
QFuture<void> DashboardChecks::restore(const SessionUser &user)
{
    platform::Log::line(QStringLiteral("Dashboard: Sauvegarde distante détectée pour ") +
                        maskedEmail(user.email) + QStringLiteral(" -> Restauration..."));
    m_restoreDialog = new RestoreProgressDialog(m_host, user.email.value_or(QString()));
    // The window deletes itself when closed or goes with its parent. The guarded pointer then
    // turns null, which is why it is tested before each done().
    m_restoreDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_restoreDialog->open();
    QFuture<SyncResult> restoring;
    try {
        restoring = m_services.sync->restoreFromCloud();
    } catch (const std::exception &e) {
        // The restore never started, so no continuation will close the window; it has to be closed
        // here or it would stay open, as the user cannot dismiss it.
        logRestoreError(platform::errorText(e));
        if (m_restoreDialog)
            m_restoreDialog->done(QDialog::Accepted);
        return platform::readyFuture();
    }
    return platform::onContext(restoring, this).then([this](QFuture<SyncResult> f) {
        SyncResult result;
        try {
            result = f.result();
        } catch (const std::exception &e) {
            logRestoreError(platform::errorText(e));
            // An exception is turned into an ordinary failed result, so both kinds of failure
            // share the closing of the window and the error message below.
            result = {false, QStringLiteral("La restauration n'a pas pu aboutir.")};
        }
        if (!m_host)
            return; // the dialog went with the screen
        if (m_restoreDialog)
            m_restoreDialog->done(QDialog::Accepted);
        if (!result.success) {
            SnackBar::show(m_host, QStringLiteral("⚠️ Échec de la restauration : ") + result.message,
                           {.duration = 5s, .background = colors::error});
            return;
        }
        // The message waits for the reload, so the restored classes are on the screen's state
        // before the user reads that they are back.
        platform::onContext(m_notifier->loadDashboardData(), this).then([this] {
            if (m_host)
                SnackBar::show(m_host, QStringLiteral("✅ Vos données cloud ont été restaurées avec succès !"),
                               {.duration = 4s, .background = colors::success});
        });
    });
}

// Failures of any kind go to the log only, as the user did not ask for this sync. A pull or a
// restore reloads the dashboard and shows a message, a push is just logged, and every other
// outcome passes without a trace.
QFuture<void> DashboardChecks::runAutoSync()
{
    CloudSyncPort *sync = m_services.sync;
    if (!sync)
        return platform::readyFuture();
    const auto silent = [](const QString &error) {
        platform::Log::line(QStringLiteral("Dashboard: Synchronisation cloud automatique silencieuse (") +
                            error + u')');
    };
    QFuture<SyncResolution> syncing;
    try {
        syncing = sync->smartAutoSync();
    } catch (const std::exception &e) {
        silent(platform::errorText(e));
        return platform::readyFuture();
    }
    return platform::onContext(syncing, this).then([this, silent](QFuture<SyncResolution> f) {
        SyncResolution resolution;
        try {
            resolution = f.result();
        } catch (const std::exception &e) {
            silent(platform::errorText(e));
            return;
        }
        if (!m_host)
            return;
        if (resolution == SyncResolution::autoPulledFromCloud ||
            resolution == SyncResolution::autoRestoredFromCloud) {
            platform::Log::line(
                QStringLiteral("Dashboard: Données restaurées automatiquement depuis le Cloud."));
            // Another device is named only when the copy came from one.
            const QString text =
                resolution == SyncResolution::autoPulledFromCloud
                    ? QStringLiteral("✅ Synchronisation automatique : données mises à jour depuis "
                                     "votre autre appareil.")
                    : QStringLiteral("✅ Vos données cloud ont été restaurées avec succès !");
            // The text is copied into the continuation because it is a local that is gone by the
            // time the reload ends.
            platform::onContext(m_notifier->loadDashboardData(), this).then([this, text] {
                if (m_host)
                    SnackBar::show(m_host, text, {.duration = 3s, .background = colors::success});
            });
        } else if (resolution == SyncResolution::pushedToCloud) {
            platform::Log::line(
                QStringLiteral("Dashboard: Synchronisation cloud automatique (Push) réussie."));
        }
    });
}

void DashboardChecks::showAnnouncements()
{
    // Both services are needed: one fetches the notice, the other shows it.
    if (!m_services.fetchNotice || !m_services.showNotice)
        return;
    try {
        platform::onContext(m_services.fetchNotice(), this).then([this](QFuture<std::optional<AppNotice>> f) {
            try {
                const std::optional<AppNotice> notice = f.result();
                if (!notice || !m_host)
                    return;
                // Only update notices are held back by the closed version. With "2.1" closed, a
                // notice for "2.1" is skipped and one for "2.2" is shown, while an announcement is
                // shown whatever was closed.
                if (!notice->isAnnouncement() && m_services.closedUpdateVersion &&
                    m_services.closedUpdateVersion() == notice->latestVersion)
                    return; // this update notice was closed during this run
                // The last argument is false for a forced update and true for any other notice.
                m_services.showNotice(m_host, *notice, !notice->forceUpdate);
            } catch (...) {
            }
        });
    } catch (...) {
    }
}

void DashboardChecks::startGuidedTourIfNeeded()
{
    GuidancePort *guidance = m_context.guidance;
    if (!guidance)
        return;
    try {
        // The tour starts only if it is pending and the screen still exists when the answer
        // arrives. The inner try catches a failed answer or start, the outer one a call that
        // throws at once.
        platform::onContext(guidance->isTourPending(), this).then([this, guidance](QFuture<bool> f) {
            try {
                if (f.result() && m_host)
                    guidance->startTour(m_host);
            } catch (...) {
            }
        });
    } catch (...) {
    }
}

} // namespace zoz::app::dashboard
