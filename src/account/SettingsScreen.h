#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"

#include <QAbstractButton>
#include <QDialog>

#include <functional>

class QLabel;

namespace zoz::platform {
class Launcher;
}

namespace zoz::app {
class Spinner;
}

namespace zoz::account {

class SettingsScreenNotifier;
class SyncService;

// One action row of a settings card: icon, title, subtitle, and an arrow or a spinner.
class SettingsTile : public QAbstractButton
{
    Q_OBJECT
public:
    SettingsTile(const QString &title, const QString &subtitle, const QPixmap &icon, const QColor &color,
                 QWidget *parent = nullptr);
    void setBusy(bool busy);
    QString title() const { return text(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QLabel *m_arrow;
    app::Spinner *m_spinner;
};

// "Sauvegarde Créée": where the archive was written, and the way to share it.
class BackupCreatedDialog : public QDialog
{
    Q_OBJECT
public:
    // Without a launcher the archive goes to the system's share.
    BackupCreatedDialog(const QString &path, QWidget *parent = nullptr,
                        platform::Launcher *launcher = nullptr);
    QPushButton *shareButton() const { return m_share; }

private:
    platform::Launcher *m_launcher;
    QPushButton *m_share;
};

// "/settings": support, sign-out, local archives, the cloud copy and facts of the installation.
class SettingsScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    struct Services
    {
        SyncService *sync = nullptr;                      // default: the program's service
        std::function<void(QWidget *anchor)> openSupport; // the support contact sheet; none: no card action
        // Picks one ".epsbackup" file; an empty text when cancelled. Default: the file dialog.
        std::function<QString(QWidget *parent)> pickBackupFile;
    };

    SettingsScreen(const app::ShellContext &context, Services services, QWidget *parent = nullptr);

    SettingsScreenNotifier *notifier() const { return m_notifier; }
    SettingsTile *tile(const QString &title) const;
    QLabel *lastSyncLabel() const { return m_lastSync; }

    // The signed-in account's safety archives first, when there are any; else a file to pick.
    void restoreFromFile();
    void restoreFromCloud();
    void restorePreviousCloudCopy();
    void signOut();

private:
    void render();
    void showBackupCreated(const QString &path);
    void pickFileAndRestore();
    void confirmRestore(const QString &file);
    void confirmEmptyPush(int cloudClasses);

    app::ShellContext m_context;
    Services m_services;
    SettingsScreenNotifier *m_notifier;
    QList<SettingsTile *> m_tiles;
    SettingsTile *m_backup = nullptr;
    SettingsTile *m_push = nullptr;
    SettingsTile *m_cloudRestore = nullptr;
    SettingsTile *m_previousRestore = nullptr;
    QLabel *m_lastSync = nullptr;
    QLabel *m_version = nullptr;
};

} // namespace zoz::account
