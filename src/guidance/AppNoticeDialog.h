#pragma once

#include "domain/guidance/AppNotice.h"

#include <QDialog>
#include <QFuture>

class QPushButton;

namespace zoz::platform {
class Launcher;
}

namespace zoz::guidance {

class AppUpdateService;

// An announcement or an update notice. "Fermer" / "Plus tard" answers it (an announcement is
// then seen; an update waits for the next run); the action button opens its https page. A forced
// notice has no such button, but Escape or the window's close button always closes it: a
// remote row never locks the program.
class AppNoticeDialog : public QDialog
{
    Q_OBJECT
public:
    // Null service or launcher: the program's own.
    AppNoticeDialog(const AppNotice &notice, AppUpdateService *service = nullptr,
                    platform::Launcher *launcher = nullptr, QWidget *parent = nullptr);

    void onAction();
    void onLater();

    const AppNotice &notice() const { return m_notice; }
    // Null for a forced notice.
    QPushButton *laterButton() const { return m_later; }
    QPushButton *actionButton() const { return m_action; }

private:
    void markSeen();

    AppNotice m_notice;
    AppUpdateService *m_service;
    platform::Launcher *m_launcher;
    QPushButton *m_later = nullptr;
    QPushButton *m_action;
};

// Shows the dialog over context's window; completes when it closes.
QFuture<void> showNoticeDialog(QWidget *context, const AppNotice &notice, AppUpdateService *service = nullptr,
                               platform::Launcher *launcher = nullptr);

} // namespace zoz::guidance
