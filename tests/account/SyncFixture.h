/*
 * Lets tests drive the sync service against a local server with time, network and storage under
 * their control. ManualTimer fires when a test moves the clock, and TestStorage passes calls on to
 * the real storage unless told to fail or hold them. SyncFixture joins both to a database and a
 * signed-in client; its cloud helpers use that client directly, so they bypass the faults and
 * counters. The server has to be started before setUp, and tearDown takes the service down before
 * the client it uses.
 */
#pragma once

#include "account/CloudStorage.h"
#include "account/DatabaseBackupService.h"
#include "account/EncryptionService.h"
#include "account/PushTimer.h"
#include "account/SyncService.h"
#include "app/bus/AppRefreshBus.h"
#include "backend/Await.h"
#include "backend/LocalServer.h"
#include "data/RepoFixture.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QTest>

#include <functional>
#include <memory>

namespace synctest {

using zoz::platform::backend::BackendClient;
using zoz::platform::backend::BackendError;
using zoz::platform::backend::UploadOptions;

inline const QString kThisDevice = QStringLiteral("pc-ecole");

// A push timer driven by hand on the program's clock.
class ManualTimer final : public zoz::account::PushTimer
{
public:
    // A new start replaces the pending shot and its deadline, so at most one is waiting. With a
    // delay of 5000, advancing by 4000 does nothing and a further 1000 reaches the deadline and
    // fires.
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        m_deadline = zoz::platform::Clock::nowMs() + delay.count();
        m_fire = std::move(fire);
    }
    void cancel() override { m_fire = nullptr; }
    // The callback itself is the pending state, which is why cancel and advance both have to clear
    // it.
    bool isPending() const override { return bool(m_fire); }

    // Moves the clock on by ms; a shot that falls due fires.
    void advance(qint64 ms)
    {
        const qint64 now = zoz::platform::Clock::nowMs() + ms;
        zoz::platform::Clock::setFixed(QDateTime::fromMSecsSinceEpoch(now));
        if (m_fire && now >= m_deadline) {
            // The shot is taken out and cleared before it runs, so a callback that calls start
            // again keeps its new shot. Clearing it afterwards would wipe that one.
            auto fire = std::move(m_fire);
            m_fire = nullptr;
            fire();
        }
    }

private:
    qint64 m_deadline = 0;
    std::function<void()> m_fire;
};

// The real storage of a test client, with faults and a gate on the encrypted copy's upload or
// download.
class TestStorage final : public zoz::account::CloudStorage
{
public:
    // Holds the plain pointer, so the client must outlive this storage.
    explicit TestStorage(BackendClient *client)
        : CloudStorage([client] { return client; })
    {}

    // A fault stays on until the test turns it off; it is not used up by the first failure.
    bool failListing = false;
    bool failMetaDownload = false;
    bool failMetaUpload = false;
    bool failBackupUpload = false;
    bool failPreviousUpload = false; // the copy a manual push keeps
    bool holdTransfers = false;      // the encrypted copy's upload or download waits for release()
    // Uploads of the current copy that got past the fault check, held ones included;
    // encryptedUploads also counts those that fail.
    int backupUploads = 0;
    // What went through this computer of the encrypted copies (current and previous), and the
    // copies made on the server.
    int encryptedUploads = 0;
    int encryptedDownloads = 0;
    qint64 encryptedBytesUp = 0;
    int serverCopies = 0;

    QFuture<void> upload(const QString &path, const QByteArray &bytes, const UploadOptions &options) override
    {
        if (path.endsWith(QStringLiteral("sync_meta.json")) && failMetaUpload)
            return failed<void>();
        // Counted ahead of the faults, so these figures cover attempts. The ending matches the
        // current and the previous copy.
        if (path.endsWith(QStringLiteral(".enc"))) {
            ++encryptedUploads;
            encryptedBytesUp += bytes.size();
        }
        if (path.endsWith(QStringLiteral("zozidore_backup.prev.enc")) && failPreviousUpload)
            return failed<void>();
        if (path.endsWith(QStringLiteral("zozidore_backup.enc")) && failBackupUpload)
            return failed<void>();
        // The name with ".prev.enc" does not end in "zozidore_backup.enc", so the previous copy
        // goes straight through even while transfers are held.
        if (!path.endsWith(QStringLiteral("zozidore_backup.enc")))
            return CloudStorage::upload(path, bytes, options);
        ++backupUploads;
        if (!holdTransfers)
            return CloudStorage::upload(path, bytes, options);
        // Shared because QPromise can't be copied, while a std::function needs a copyable closure.
        // The closure keeps its own path and bytes, as the caller's references may be gone by the
        // time of release.
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        m_held.append([this, promise, path, bytes, options] {
            forward(CloudStorage::upload(path, bytes, options), promise);
        });
        return promise->future();
    }
    QFuture<QByteArray> download(const QString &path) override
    {
        if (path.endsWith(QStringLiteral("sync_meta.json")) && failMetaDownload)
            return failed<QByteArray>();
        if (path.endsWith(QStringLiteral(".enc")))
            ++encryptedDownloads;
        // Only the current copy waits; sync_meta.json and the previous copy download at once.
        if (!holdTransfers || !path.endsWith(QStringLiteral("zozidore_backup.enc")))
            return CloudStorage::download(path);
        auto promise = std::make_shared<QPromise<QByteArray>>();
        promise->start();
        m_held.append([this, promise, path] { forward(CloudStorage::download(path), promise); });
        return promise->future();
    }
    QFuture<QList<zoz::platform::backend::StorageObject>> list(const QString &folder) override
    {
        if (failListing)
            return failed<QList<zoz::platform::backend::StorageObject>>();
        return CloudStorage::list(folder);
    }

    QFuture<void> copy(const QString &from, const QString &to) override
    {
        ++serverCopies;
        // The same flag covers this route and the upload one, so keeping the previous copy fails
        // whichever way it is made.
        if (to.endsWith(QStringLiteral("zozidore_backup.prev.enc")) && failPreviousUpload)
            return failed<void>();
        return CloudStorage::copy(from, to);
    }

    int held() const { return int(m_held.size()); }
    // Ends the hold first, so transfers started by the released ones run directly. The list is
    // moved out before the walk, so a hold set again meanwhile fills a new list.
    void release()
    {
        holdTransfers = false;
        const auto held = std::move(m_held);
        m_held.clear();
        for (const auto &go : held)
            go();
    }

private:
    // Gives a future that has already finished with an offline error, so the caller meets the
    // failure without the server being asked.
    template <typename T> static QFuture<T> failed()
    {
        QPromise<T> promise;
        promise.start();
        promise.setException(
            BackendError(BackendError::Kind::Offline, QStringLiteral("réseau coupé (test)")));
        promise.finish();
        return promise.future();
    }
    template <typename T> static void forward(QFuture<T> from, std::shared_ptr<QPromise<T>> to)
    {
        // Taking the future rather than its value makes the continuation run after a failure too.
        // waitForFinished rethrows the error, which is passed on, and finish follows in both cases
        // so the waiting side never hangs.
        from.then([to](QFuture<T> done) {
            try {
                done.waitForFinished();
                if constexpr (!std::is_void_v<T>)
                    to->addResult(done.result());
            } catch (...) {
                to->setException(std::current_exception());
            }
            to->finish();
        });
    }

    // Transfers not yet begun, in the order they were asked for; release runs them in that order.
    QList<std::function<void()>> m_held;
};

// A database, a signed-in teacher with a cloud folder of their own, and a sync service over both.
class SyncFixture
{
public:
    // Members are destroyed in reverse order, so the service goes before the client, database and
    // server it works with.
    zoz::testkit::LocalServer server;
    RepoFixture fx;
    std::unique_ptr<BackendClient> client;
    // Both are owned by the service through its platform, so they are valid only as long as that
    // service lives.
    TestStorage *storage = nullptr;
    ManualTimer *timer = nullptr;
    std::unique_ptr<zoz::account::SyncService> sync;
    // Read at each query of the service, so a test can cut the network in the middle of a run.
    bool network = true;
    QString email; // of the signed-up teacher; the password is "motdepasse"

    bool startServer() { return server.start(); }

    // metadata: sent with the sign-up.
    void setUp(const QVariantMap &metadata = {})
    {
        fx.setUp();
        network = true;
        // Counts across all fixtures of the program, so each setUp signs up a new teacher with an
        // empty cloud folder, even on a server that kept running.
        static int users = 0;
        client = server.newClient(QStringLiteral("sb-sync-%1").arg(++users));
        email = QStringLiteral("prof%1@ecole.ma").arg(users);
        zoz::testkit::valueOf(client->signUp(email, QStringLiteral("motdepasse"), metadata));
        makeService();
    }
    // Can be called again for a new service on the same database and account: faults, counters and
    // timer start afresh, while network keeps its value.
    void makeService()
    {
        auto ownStorage = std::make_unique<TestStorage>(client.get());
        auto ownTimer = std::make_unique<ManualTimer>();
        storage = ownStorage.get();
        timer = ownTimer.get();
        zoz::account::SyncService::Platform platform;
        platform.storage = std::move(ownStorage);
        platform.timer = std::move(ownTimer);
        platform.hasNetwork = [this] { return network; };
        platform.machineId = [] { return kThisDevice; };
        sync = std::make_unique<zoz::account::SyncService>(std::move(platform));
    }
    void tearDown()
    {
        // Held transfers would keep the service busy for good, so they are let go before the wait.
        // The service is then reset ahead of the client that its storage points to.
        if (storage)
            storage->release();
        if (sync)
            QTRY_VERIFY(!sync->isBusy());
        sync.reset();
        client.reset();
        fx.tearDown();
    }

    QString userId() const { return client->currentUser()->id; }
    zoz::data::Database &db() { return fx.db(); }

    QStringList localClasses()
    {
        QStringList names;
        for (const auto &row : db().query(QStringLiteral("SELECT name FROM classroom ORDER BY name")))
            names << row.value(QStringLiteral("name")).toString();
        return names;
    }

    // The bytes of a database holding these classes (built in the live file, then undone).
    QByteArray databaseWith(const QStringList &classes)
    {
        QList<qint64> ids;
        for (const QString &name : classes)
            ids << fx.addClass(name);
        // Moves the write-ahead log into the main file; without it the bytes read next could lack
        // the classes just added. Classes already in the live database are part of the bytes as
        // well.
        db().execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QFile file(zoz::data::DatabaseHelper::instance().getDatabasePath());
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // Deletes by id, so an earlier class of the same name survives.
        for (qint64 id : ids)
            db().execute(QStringLiteral("DELETE FROM classroom WHERE id = ?"), {id});
        return bytes;
    }

    // Replaces an existing object, so a test can seed the same name repeatedly.
    void upload(const QString &name, const QByteArray &bytes)
    {
        UploadOptions options;
        options.upsert = true;
        zoz::testkit::valueOf(
            client->upload(QStringLiteral("teacher_backups"), userId() + u'/' + name, bytes, options));
    }

    // Another device's push, as it lies in the cloud; no device: no sync_meta.json.
    void seedCloud(const QStringList &classes, const QString &device = {}, qint64 updatedAtMs = 0)
    {
        // Encrypted for the signed-in teacher, since the service reads it back with the same user
        // id.
        upload(QStringLiteral("zozidore_backup.enc"),
               zoz::account::EncryptionService::instance().encryptForUser(databaseWith(classes), userId()));
        if (!device.isEmpty())
            upload(QStringLiteral("sync_meta.json"),
                   QJsonDocument(QJsonObject{{QStringLiteral("device_id"), device},
                                             {QStringLiteral("updated_at_ms"), updatedAtMs}})
                       .toJson(QJsonDocument::Compact));
    }

    // The classes of the cloud copy (or of another object of the folder); nullopt when there is none.
    // The cloud copy's class names; a missing copy reads as one name that no test expects.
    QStringList cloudClassNames()
    {
        return cloudClasses().value_or(QStringList{QStringLiteral("(pas de copie)")});
    }

    // Any failed download gives nullopt. The copy is decrypted into a scratch file beside the live
    // database, which stays untouched.
    std::optional<QStringList> cloudClasses(const QString &object = QStringLiteral("zozidore_backup.enc"))
    {
        auto download = client->download(QStringLiteral("teacher_backups"), userId() + u'/' + object);
        if (zoz::testkit::failureOf(download))
            return std::nullopt;
        const QByteArray plain =
            zoz::account::EncryptionService::instance().decryptForUser(download.result(), userId());
        const QString scratch =
            zoz::data::DatabaseHelper::instance().getDatabasePath() + QStringLiteral(".cloud");
        QFile::remove(scratch);
        QFile out(scratch);
        out.open(QIODevice::WriteOnly);
        out.write(plain);
        // Closed before the database opens it, so that buffered bytes have reached the file.
        out.close();
        auto copy = zoz::data::Database::open(scratch);
        QStringList names;
        for (const auto &row : copy->query(QStringLiteral("SELECT name FROM classroom ORDER BY name")))
            names << row.value(QStringLiteral("name")).toString();
        copy->close();
        return names;
    }

    // Text that is not valid JSON gives an empty object, distinct from the nullopt of a failed
    // download.
    std::optional<QJsonObject> cloudMeta()
    {
        auto download = client->download(QStringLiteral("teacher_backups"), userId() + u"/sync_meta.json");
        if (zoz::testkit::failureOf(download))
            return std::nullopt;
        return QJsonDocument::fromJson(download.result()).object();
    }

    // Rethrows the error of a failed sync, so tests of failures must expect an exception here.
    template <typename T> T result(QFuture<T> future)
    {
        if (!zoz::testkit::await(future, 30000))
            QTest::qFail("the sync did not finish", __FILE__, __LINE__);
        return future.result();
    }
};

} // namespace synctest
