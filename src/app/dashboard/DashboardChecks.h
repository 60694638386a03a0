#pragma once

#include "app/dashboard/DashboardServices.h"
#include "app/ports/CloudSyncPort.h"
#include "app/router/ShellContext.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <QDialog>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::app::dashboard {

class DashboardNotifier;

// Preference that remembers who last signed in on this computer.
inline const QString kLastLoggedUserIdKey = QStringLiteral("last_logged_user_id");

// Shown once per run when no keychain keeps the sign-in on this system.
inline const QString kSignInNeededText =
    QStringLiteral("Vos données sont bien sur cet ordinateur. Ce système ne conserve pas les mots de passe : "
                   "connectez-vous à nouveau pour reprendre la synchronisation cloud.");

// The home screen's background steps, run once after its first frame and, for the automatic
// sync, again whenever the program comes back to the foreground. Each step catches its own
// errors and stops as soon as the screen is gone.
class DashboardChecks : public QObject
{
    Q_OBJECT
public:
    // Without a hub, the purge on a change of account works on the program's database.
    DashboardChecks(QWidget *host, ShellContext context, DashboardServices services,
                    DashboardNotifier *notifier, data::RepositoryHub *hub = nullptr,
                    QObject *parent = nullptr);

    // Starts every step in order; only the automatic sync waits, for the restore check.
    void runAfterFirstFrame();

    void checkOnboarding();
    // Completes when the check has ended, after the restore it started if any.
    QFuture<void> checkAutoRestoreIfEmpty();
    // Completes when the sync's outcome has been handled (its message is shown after a reload).
    QFuture<void> runAutoSync();
    void showAnnouncements();
    void startGuidedTourIfNeeded();

    // The restore progress dialog while a restore runs (tests).
    QDialog *restoreDialog() const { return m_restoreDialog; }

private:
    void onApplicationStateChanged(Qt::ApplicationState state);
    QFuture<void> restore(const SessionUser &user);

    QPointer<QWidget> m_host;
    ShellContext m_context;
    DashboardServices m_services;
    DashboardNotifier *m_notifier;
    data::RepositoryHub *m_hub;
    QPointer<QDialog> m_restoreDialog;
    Qt::ApplicationState m_lastState;
    bool m_restoreCheckRunning = false;
};

} // namespace zoz::app::dashboard
