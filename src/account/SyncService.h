#pragma once

#include "account/CloudStorage.h"
#include "account/LocalData.h"
#include "account/PushTimer.h"
#include "account/SignedInUser.h"
#include "account/SyncTypes.h"
#include "app/ports/CloudSyncPort.h"
#include "app/ports/LocalMutationPort.h"

#include <QDateTime>
#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zoz::account {

class EncryptionService;

// Keeps an encrypted copy of the local database in the signed-in user's cloud folder: the
// markers of the last local write and the last sync, the debounced push after each save, the
// automatic decision between push, restore and nothing, and the push and the restore.
//
// Everything runs on the UI thread; file and SQL work goes to the database worker. One busy flag
// serialises every transfer. Nothing throws: results are SyncResult and SyncResolution values,
// the reasons go to the log. Its members live in a file a job: SyncService.cpp (markers and
// transfers), SyncServicePush.cpp, SyncServiceRestore.cpp, SyncServicePreviousCopy.cpp,
// SyncServiceCloudCopy.cpp and SyncServiceDecision.cpp.
class SyncService : public QObject, public app::CloudSyncPort, public app::LocalMutationPort
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPushDelay{2000};

    // What the service needs of the platform; each one left empty takes the real one.
    struct Platform
    {
        std::unique_ptr<CloudStorage> storage;
        std::unique_ptr<PushTimer> timer;
        std::function<bool()> hasNetwork;
        std::function<QString()> machineId;
    };

    static SyncService &instance();
    // The local database and the encryption left out are the program's own.
    explicit SyncService(Platform platform = {}, const LocalData &local = LocalData(),
                         EncryptionService *encryption = nullptr, QObject *parent = nullptr);
    ~SyncService() override;

    // --- local writes and markers
    // Every save path calls it after a successful write; never awaited.
    void notifyLocalMutation() override;
    void scheduleBackgroundPush();
    void markLocalWrite(std::optional<QDateTime> at = std::nullopt);
    void recordSuccessfulSync(const QDateTime &time, const QString &deviceId = {});
    qint64 getLastLocalWriteMs() const;
    qint64 getLastSyncMs() const;
    std::optional<QDateTime> getLastCloudSyncDate() const;
    QFuture<QString> getDeviceId();
    bool hasNetwork() const;
    // True when the database holds nothing of the teacher's (also when it cannot be read).
    QFuture<bool> isLocalDatabaseEmpty() override;
    std::optional<SignedInUser> signedInUser() const;
    std::optional<app::SessionUser> currentUser() const override;

    // --- transfers
    QFuture<SyncResult> pushToCloud(bool forceUpload = false, bool allowEmpty = false);
    QFuture<app::SyncResult> restoreFromCloud() override;
    // The same, with the service's own result.
    QFuture<SyncResult> restoreTransfer();
    QFuture<SyncResolution> smartAutoSync() override;

    // --- "Sauvegarder maintenant"
    // What a manual push would replace.
    struct ManualPushPreview
    {
        bool localEmpty = false;
        bool cloudCopy = false;          // a copy exists, or it could not be looked for
        std::optional<int> cloudClasses; // its classes, when it could be read
    };
    QFuture<ManualPushPreview> previewManualPush();
    // The forced push of the settings screen; the copy it replaces is kept first as
    // "zozidore_backup.prev.enc" (one kept; a copy without any class never replaces it).
    QFuture<SyncResult> pushManually();
    QFuture<bool> hasPreviousCloudCopy();
    // Installs the kept previous copy; the restored data then goes up as the current copy.
    QFuture<SyncResult> restorePreviousCloudCopy();

    // --- the cloud copy
    QFuture<bool> hasCloudBackup() override;
    QFuture<bool> isOwnEmptyCloudCopy() override;
    QFuture<std::optional<QDateTime>> getCloudBackupUpdatedAt();
    QFuture<std::optional<QJsonObject>> readSyncMeta();

    // The account is leaving this computer (sign-out): the pending push is dropped, and a
    // transfer still running stops before it touches the database file or the cloud copy again.
    void endAccountSession();

    bool isBusy() const { return m_busy; }
    bool isPushPending() const;

    // What a cloud query found: known false when the backend could not be asked.
    struct CloudCopy
    {
        bool known = false;
        std::optional<QDateTime> updatedAt;
        QString error;
    };
    struct SyncMeta
    {
        bool known = false;
        std::optional<QJsonObject> meta;
        QString error;
    };
    QFuture<CloudCopy> probeCloudBackup();
    QFuture<SyncMeta> probeSyncMeta();

Q_SIGNALS:
    // A transfer finished (tests and screens that show the busy state).
    void transferFinished();

private:
    struct Transfer;
    using TransferPtr = std::shared_ptr<Transfer>;
    struct Decision;
    using DecisionPtr = std::shared_ptr<Decision>;

    TransferPtr beginTransfer();
    void finishTransfer(const TransferPtr &op, const SyncResult &result);
    bool interrupted(const TransferPtr &op) const;

    // The push, one step after the other; every failure ends in failPush.
    QFuture<SyncResult> startPush(bool forceUpload, bool allowEmpty, bool keepPrevious);
    void guardEmptyDatabase(const TransferPtr &op);
    void guardExistingCopy(const TransferPtr &op);
    void readEncryptedCopy(const TransferPtr &op);
    void keepPreviousCopy(const TransferPtr &op, const QByteArray &payload);
    void uploadCopy(const TransferPtr &op, const QByteArray &payload);
    void uploadCopyAs(const TransferPtr &op, const QByteArray &payload, const QString &deviceId);
    void uploadMeta(const TransferPtr &op, const QString &deviceId, qint64 t);
    void recordPush(const TransferPtr &op, const QString &deviceId, qint64 t);
    // Ends the push with the French message, after its one log line when it has one.
    void failPush(const TransferPtr &op, const QString &message, const QString &logLine = {});
    // What failed with an error: "Erreur lors de la synchronisation : " and the error.
    void failPush(const TransferPtr &op, const std::exception_ptr &error);
    // False, and the push ended, when the account left meanwhile.
    bool stillSignedIn(const TransferPtr &op);

    QFuture<SyncResult> restoreObject(const QString &object);
    void restoreDownloaded(const TransferPtr &op, const QByteArray &encrypted);
    void restoreInstalled(const TransferPtr &op);
    void fireBackgroundPush();

    void decide(const DecisionPtr &d);
    void decideWithTimes(const DecisionPtr &d);
    void decidePush(const DecisionPtr &d, bool allowEmpty);
    void decideRestore(const DecisionPtr &d);
    void restoreUnlessEmptyCopy(const DecisionPtr &d);
    // The classes of an encrypted copy; nullopt when it cannot be read.
    QFuture<std::optional<int>> classesOfCopy(const QByteArray &encrypted, const QString &userId) const;
    // Whether the cloud copy exists and its classes: its metadata's count, or, for a copy without
    // one, the count of the copy downloaded (no count when it cannot be read). A failed download
    // other than "not found" fails the future.
    struct StoredCopy
    {
        bool exists = true;
        std::optional<int> classes;
    };
    QFuture<StoredCopy> cloudCopyClasses(const QString &userId);
    // Whether the cloud copy holds any of the teacher's data; nullopt when it cannot be read.
    QFuture<std::optional<bool>> probeCloudCopyContent();

    std::unique_ptr<CloudStorage> m_storage;
    std::unique_ptr<PushTimer> m_timer;
    LocalData m_local;
    EncryptionService *m_encryption;
    std::function<bool()> m_hasNetwork;
    std::function<QString()> m_machineId;
    bool m_busy = false;
    // A shot of the push timer that found a transfer running: pushed when it ends.
    bool m_pushWanted = false;
    // Saves seen so far; a push that sees it move while it runs pushes again after.
    quint64 m_mutations = 0;
    // Moved by endAccountSession; read on the database worker too.
    std::shared_ptr<std::atomic<quint64>> m_session;
    QString m_deviceId;
};

} // namespace zoz::account
