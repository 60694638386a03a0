// SyncService's construction, the local writes and their markers, the device, and the transfer
// that push and restore share.

#include "account/SyncService.h"
#include "account/SyncServiceParts.h"

#include "account/DatabaseContent.h"
#include "account/AccountError.h"
#include "account/CloudStorage.h"
#include "account/EncryptionService.h"
#include "account/PushTimer.h"
#include "data/DatabaseHelper.h"
#include "data/sql/Database.h"
#include "data/sql/DbWorker.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/SecureStore.h"
#include "platform/async/Async.h"
#include "platform/backend/BackendError.h"

#include <QFileInfo>
#include <QNetworkInformation>
#include <QSysInfo>
#include <chrono>

namespace zoz::account {

using data::DatabaseHelper;
using platform::Clock;
using platform::Log;
using platform::Preferences;
using platform::backend::BackendError;
using namespace syncparts;

namespace {

// Keys of values kept between runs, so renaming one loses what is already stored under it. The two
// sync keys hold the same moment, as epoch milliseconds and as ISO text; the device id entry
// belongs to the secure store, not to the preferences.
const QString kLastLocalWrite = QStringLiteral("zozidore_last_local_write_ms");
const QString kLastSyncMs = QStringLiteral("zozidore_last_sync_epoch_ms");
const QString kLastCloudSync = QStringLiteral("zozidore_last_cloud_sync");
const QString kLastSyncDevice = QStringLiteral("zozidore_last_sync_device_id");
const QString kDeviceIdEntry = QStringLiteral("zozidore_device_id");

bool realHasNetwork()
{
    // Without a connectivity backend nothing can be told: the backend calls then decide.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    auto *info = QNetworkInformation::instance();
    // Only a definite "Disconnected" counts as offline. Unknown or merely local reachability still
    // lets the transfer try.
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QString realMachineId()
{
    return QString::fromUtf8(QSysInfo::machineUniqueId()).trimmed();
}

} // namespace

namespace syncparts {

void log(const QString &text)
{
    Log::line(QStringLiteral("SyncService: ") + text);
}

SyncResult failure(const QString &message)
{
    return syncFailure(message);
}

std::optional<QDateTime> parseTime(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // The form with milliseconds is tried first, then plain ISO. Blank and unreadable texts both
    // give nullopt, so callers cannot tell them apart.
    QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

QDateTime utcAt(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

bool startsWithSqliteHeader(const QByteArray &bytes)
{
    // An SQLite file opens with these 15 characters and a zero byte. The size test must come
    // first, because first(16) requires at least 16 bytes.
    return bytes.size() >= 16 && bytes.first(16).startsWith("SQLite format 3");
}

bool isNotFound(const std::exception_ptr &e)
{
    // Rethrowing is the way to learn the type behind an exception_ptr. An error of any other type
    // is not "not found".
    try {
        std::rethrow_exception(e);
    } catch (const BackendError &b) {
        return b.kind() == BackendError::Kind::NotFound;
    } catch (...) {
    }
    return false;
}

} // namespace syncparts

QString toText(SyncResolution resolution)
{
    // There is no default case, so compilers that check enum switches can point out a value added
    // later.
    switch (resolution) {
    case SyncResolution::upToDate:
        return QStringLiteral("SyncResolution.upToDate");
    case SyncResolution::autoPulledFromCloud:
        return QStringLiteral("SyncResolution.autoPulledFromCloud");
    case SyncResolution::offlineOrError:
        return QStringLiteral("SyncResolution.offlineOrError");
    case SyncResolution::pushedToCloud:
        return QStringLiteral("SyncResolution.pushedToCloud");
    case SyncResolution::autoRestoredFromCloud:
        return QStringLiteral("SyncResolution.autoRestoredFromCloud");
    }
    return {};
}

SyncService &SyncService::instance()
{
    // Created at the first call and kept until the program exits.
    static SyncService service;
    return service;
}

// Each part left empty is replaced on its own, so a test can swap the timer and keep the rest. The
// session counter is shared so that a task on the database worker can hold it.
SyncService::SyncService(Platform platform, const LocalData &local, EncryptionService *encryption,
                         QObject *parent)
    : QObject(parent)
    , m_storage(platform.storage ? std::move(platform.storage) : std::make_unique<CloudStorage>())
    , m_timer(platform.timer ? std::move(platform.timer) : std::make_unique<QtPushTimer>())
    , m_local(local)
    , m_encryption(encryption ? encryption : &EncryptionService::instance())
    , m_hasNetwork(platform.hasNetwork ? std::move(platform.hasNetwork)
                                       : std::function<bool()>(realHasNetwork))
    , m_machineId(platform.machineId ? std::move(platform.machineId)
                                     : std::function<QString()>(realMachineId))
    , m_session(std::make_shared<std::atomic<quint64>>(0))
{}

SyncService::~SyncService() = default;

// ---------------------------------------------------------------- local writes and markers

void SyncService::notifyLocalMutation()
{
    // Counted before the preferences are touched: even when writing the markers throws,
    // finishTransfer() sees the save, and the push is still scheduled below.
    ++m_mutations;
    try {
        Preferences::setInt(kLastLocalWrite, Clock::nowMs());
        Preferences::setBool(kExplicitMutation, true);
    } catch (const std::exception &e) {
        log(QStringLiteral("Erreur notifyLocalMutation (") + errorText(e) + u')');
    }
    scheduleBackgroundPush();
}

void SyncService::scheduleBackgroundPush()
{
    m_timer->start(kPushDelay, [this] { fireBackgroundPush(); });
}

bool SyncService::isPushPending() const
{
    return m_timer->isPending();
}

void SyncService::fireBackgroundPush()
{
    log(QStringLiteral("Déclenchement automatique de scheduleBackgroundPush..."));
    if (m_busy) {
        // Refusing it would leave the save out of the cloud until the next automatic sync.
        m_pushWanted = true;
        log(QStringLiteral("Transfert en cours : le push suivra sa fin."));
        return;
    }
    // The last-write marker moves to the moment the timer fires, which is later than the save
    // itself.
    markLocalWrite();
    platform::whenDone(
        pushToCloud(), this,
        [](const SyncResult &result) {
            log(QStringLiteral("Fin scheduleBackgroundPush (succès: ") +
                (result.success ? u"true" : u"false") + QStringLiteral(", message: ") + result.message +
                u')');
        },
        [](const std::exception_ptr &error) {
            log(QStringLiteral("Erreur dans scheduleBackgroundPush (") + errorText(error) + u')');
        });
}

void SyncService::markLocalWrite(std::optional<QDateTime> at)
{
    Preferences::setInt(kLastLocalWrite, at ? at->toMSecsSinceEpoch() : Clock::nowMs());
}

void SyncService::recordSuccessfulSync(const QDateTime &time, const QString &deviceId)
{
    try {
        Preferences::setInt(kLastSyncMs, time.toMSecsSinceEpoch());
        Preferences::setString(kLastCloudSync, time.toString(Qt::ISODateWithMs));
        // Without a device id the previously stored one stays.
        if (!deviceId.isEmpty())
            Preferences::setString(kLastSyncDevice, deviceId);
    } catch (const std::exception &e) {
        log(QStringLiteral("Erreur recordSuccessfulSync (") + errorText(e) + u')');
    }
}

qint64 SyncService::getLastLocalWriteMs() const
{
    try {
        // Without a marker, the modification time of the database file stands in. 0 means no trace
        // of a local write, or that looking for one threw.
        const qint64 stored = Preferences::getInt(kLastLocalWrite, 0);
        if (stored >= 1)
            return stored;
        const QFileInfo file(m_local.helper->getDatabasePath());
        if (file.exists())
            return file.lastModified().toMSecsSinceEpoch();
    } catch (const std::exception &) {
    }
    return 0;
}

qint64 SyncService::getLastSyncMs() const
{
    // The millisecond marker wins and the ISO text is only read when that is missing:
    // "1970-01-01T00:00:01.500Z" gives 1500. 0 means no known sync, which getLastCloudSyncDate()
    // turns into nullopt.
    const qint64 stored = Preferences::getInt(kLastSyncMs, 0);
    if (stored > 0)
        return stored;
    const auto parsed = parseTime(Preferences::getString(kLastCloudSync));
    return parsed ? parsed->toMSecsSinceEpoch() : 0;
}

std::optional<QDateTime> SyncService::getLastCloudSyncDate() const
{
    const qint64 ms = getLastSyncMs();
    if (ms > 0)
        return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    return std::nullopt;
}

QFuture<QString> SyncService::getDeviceId()
{
    // The id is looked for in memory, then in the secure store, then from the machine, and is made
    // up last. Once found it stays the same for the whole run.
    if (!m_deviceId.isEmpty())
        return platform::readyFuture(m_deviceId);
    // The continuation writes m_deviceId, hence the read is tied to this object's context.
    return platform::onContext(platform::SecureStore::read(kDeviceIdEntry), this)
        .then([this](const QString &stored) {
            if (!stored.trimmed().isEmpty()) {
                m_deviceId = stored;
                return stored;
            }
            QString id;
            // A machine id that throws is treated like an empty one.
            try {
                id = m_machineId();
            } catch (...) {
            }
            if (id.trimmed().isEmpty()) {
                // The microsecond remainder makes two ids made in the same millisecond unlikely to
                // match: a clock at 5000 ms and 1234567 µs give "zozidore_dev_5000_567".
                const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
                id = QStringLiteral("zozidore_dev_") + QString::number(Clock::nowMs()) + u'_' +
                     QString::number(micros % 1000);
            }
            // Stored so that the next run finds the same id. The write is not waited for; this run
            // uses the one in memory.
            platform::SecureStore::write(kDeviceIdEntry, id);
            m_deviceId = id;
            return id;
        })
        .onFailed([this] {
            // The store did not answer: an identifier for this run only.
            if (m_deviceId.isEmpty())
                m_deviceId =
                    QStringLiteral("zozidore_dev_") + QString::number(Clock::nowMs()) + QStringLiteral("_0");
            return m_deviceId;
        });
}

bool SyncService::hasNetwork() const
{
    // A check that throws counts as offline.
    try {
        return m_hasNetwork();
    } catch (const std::exception &e) {
        log(QStringLiteral("Erreur vérification réseau (") + errorText(e) + u')');
        return false;
    }
}

QFuture<bool> SyncService::isLocalDatabaseEmpty()
{
    // Done on the calling thread, before the worker opens the database.
    DatabaseHelper::initDatabaseFactory();
    return m_local.worker->submit([helper = m_local.helper] {
        try {
            return !holdsTeacherData(*helper->database());
        } catch (const std::exception &e) {
            log(QStringLiteral("isLocalDatabaseEmpty error (") + errorText(e) + u')');
            return true;
        }
    });
}

std::optional<SignedInUser> SyncService::signedInUser() const
{
    return m_storage->currentUser();
}

void SyncService::endAccountSession()
{
    // The counter moves first, so a running transfer finds itself interrupted at its next check.
    // Cancelling the timer and clearing the wanted push keep the departing account's saves from
    // starting another one.
    m_session->fetch_add(1);
    m_timer->cancel();
    m_pushWanted = false;
}

std::optional<app::SessionUser> SyncService::currentUser() const
{
    // A user without an email is still signed in; the port then gets nullopt instead of an empty
    // text.
    const auto user = signedInUser();
    if (!user)
        return std::nullopt;
    return app::SessionUser{user->id,
                            user->email.isEmpty() ? std::nullopt : std::optional<QString>(user->email)};
}

// ---------------------------------------------------------------- transfers

SyncService::TransferPtr SyncService::beginTransfer()
{
    // m_busy is not tested here: the caller must have made sure that no transfer is running. The
    // session and the save counter are noted at the start, so that interrupted() and
    // finishTransfer() can tell what changed meanwhile.
    m_busy = true;
    auto op = std::make_shared<Transfer>();
    op->promise->start();
    op->session = m_session->load();
    op->mutationsAtStart = m_mutations;
    op->startMs = Clock::nowMs();
    return op;
}

bool SyncService::interrupted(const TransferPtr &op) const
{
    // Signing in again, even with the same account, does not revive an older transfer, since the
    // counter only goes up.
    return m_session->load() != op->session;
}

void SyncService::finishTransfer(const TransferPtr &op, const SyncResult &result)
{
    // Released before the promise finishes, because a continuation may run right then and start
    // the next transfer.
    m_busy = false;
    op->promise->addResult(result);
    op->promise->finish();
    // The uploaded copy may lack a save made while it ran: a push that started at 4 saves and ends
    // at 5 schedules another.
    const bool savedMeanwhile = op->isPush && m_mutations != op->mutationsAtStart;
    // Only a push whose session still stands leads to another one. A restore clears the wanted
    // push without scheduling it.
    const bool again = (m_pushWanted || savedMeanwhile) && op->isPush && !interrupted(op);
    m_pushWanted = false;
    if (again) {
        log(QStringLiteral(
            "Des modifications ont été enregistrées pendant le transfert : nouveau push programmé."));
        scheduleBackgroundPush();
    }
    // Emitted last, when the flags are settled and any new push is already scheduled.
    Q_EMIT transferFinished();
}

} // namespace zoz::account
