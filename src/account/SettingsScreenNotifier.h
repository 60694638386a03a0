#pragma once

#include "account/LocalData.h"
#include "app/widgets/SnackBarRules.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoz::account {

class SyncService;

struct SettingsScreenState
{
    bool isBackingUp = false;
    bool isSyncing = false;
    bool isRestoringCloud = false;
    bool hasPreviousCloudCopy = false;   // a manual push kept the copy it replaced
    std::optional<QDateTime> lastSyncAt; // local time
    QString version = QStringLiteral("1.0.1");
};

// The settings screen's actions: local archives, the cloud copy, the time of the last sync.
// Each flag guards only its own buttons; the sync service still refuses a second transfer.
class SettingsScreenNotifier : public QObject
{
    Q_OBJECT
public:
    // Without a sync service or a local database it works with the program's own.
    explicit SettingsScreenNotifier(SyncService *sync = nullptr, const LocalData &local = LocalData(),
                                    QObject *parent = nullptr);

    const SettingsScreenState &state() const { return m_state; }
    // The last sync and the version, read when the screen opens.
    void load();

    void createBackup();
    // False, with the message, when the picked file is not an archive of ours.
    bool acceptPickedFile(const QString &file);
    void restoreFromFile(const QString &file);
    // "Sauvegarder maintenant": asks first (confirmEmptyPush) when an empty local database would
    // replace a cloud copy holding classes; pushNow() is the push itself.
    void syncNow();
    void pushNow();
    void restoreFromCloud();
    void restorePreviousCloudCopy();
    // The safety archives this account's data left on this computer, newest first.
    QStringList safetyArchives() const;

    // "dd/MM HH:mm" of the last sync in local time; empty before the first.
    QString lastSyncText() const;

Q_SIGNALS:
    void changed();
    void message(const QString &text, app::SnackTone tone);
    void backupCreated(const QString &path);
    // The cloud copy holds classes (-1: a copy that could not be read) and the local database none.
    void confirmEmptyPush(int cloudClasses);
    // A cloud restore succeeded: the screen goes to "/".
    void cloudRestored();

private:
    template <typename F> void update(F change);
    void probePreviousCloudCopy();
    void restoreCloudObject(bool previous);

    SyncService *m_sync;
    LocalData m_local;
    SettingsScreenState m_state;
};

} // namespace zoz::account
