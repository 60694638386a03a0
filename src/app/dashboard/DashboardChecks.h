#pragma once

#include "app/dashboard/DashboardServices.h"
#include "app/ports/CloudSyncPort.h"
#include "app/router/ShellContext.h"

#include <QObject>
#include <QPointer>

#include <QDialog>

namespace zoz::app::dashboard {

class DashboardNotifier;

// Preference that remembers who last signed in on this computer.
inline const QString kLastLoggedUserIdKey = QStringLiteral("last_logged_user_id");

// The home screen's background steps, run once after its first frame and, for the automatic
// sync, again whenever the program comes back to the foreground. Each step catches its own
// errors and stops as soon as the screen is gone.
class DashboardChecks : public QObject
{
    Q_OBJECT
public:
    DashboardChecks(QWidget *host, ShellContext context, DashboardServices services,
                    DashboardNotifier *notifier, QObject *parent = nullptr);

    // Starts every step in order; none waits for the previous one.
    void runAfterFirstFrame();

    void checkOnboarding();
    void checkAutoRestoreIfEmpty();
    void runAutoSync();
    void showAnnouncements();
    void startGuidedTourIfNeeded();

    // The restore progress dialog while a restore runs (tests).
    QDialog *restoreDialog() const { return m_restoreDialog; }

private:
    void onApplicationStateChanged(Qt::ApplicationState state);
    void restore(const SessionUser &user);

    QPointer<QWidget> m_host;
    ShellContext m_context;
    DashboardServices m_services;
    DashboardNotifier *m_notifier;
    QPointer<QDialog> m_restoreDialog;
    Qt::ApplicationState m_lastState;
};

} // namespace zoz::app::dashboard
