#include "account/SyncService.h"

#include "account/AccountError.h"
#include "account/AccountProfileRules.h"
#include "account/AccountQueries.h"
#include "platform/async/Async.h"
#include "account/CloudStorage.h"
#include "account/DatabaseBackupService.h"
#include "account/DatabaseContent.h"
#include "account/EmailMask.h"
#include "account/EncryptionService.h"
#include "account/PushTimer.h"
#include "app/bus/AppRefreshBus.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "data/sql/DbWorker.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/SecureStore.h"
#include "platform/backend/BackendError.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkInformation>
#include <QPromise>
#include <QSysInfo>

#include <chrono>

namespace zoz::account {

using data::DatabaseHelper;
using platform::Clock;
using platform::Log;
using platform::Preferences;
using platform::backend::BackendError;

namespace {

const QString kLastLocalWrite = QStringLiteral("zozidore_last_local_write_ms");
const QString kExplicitMutation = QStringLiteral("zozidore_has_explicit_mutation");
const QString kLastSyncMs = QStringLiteral("zozidore_last_sync_epoch_ms");
const QString kLastCloudSync = QStringLiteral("zozidore_last_cloud_sync");
const QString kLastSyncDevice = QStringLiteral("zozidore_last_sync_device_id");
const QString kDeviceIdEntry = QStringLiteral("zozidore_device_id");
const QString kBackupObject = QStringLiteral("zozidore_backup.enc");
const QString kMetaObject = QStringLiteral("sync_meta.json");
const QString kPreviousObject = QStringLiteral("zozidore_backup.prev.enc");
// The copy's metadata entry that counts its classes.
const QString kClassesEntry = QStringLiteral("classes");

const QString kInterrupted = QStringLiteral("Synchronisation interrompue : le compte a été déconnecté.");

void log(const QString &text)
{
    Log::line(QStringLiteral("SyncService: ") + text);
}

void logDecision(const QString &text)
{
    Log::line(QStringLiteral("SyncService [smartAutoSync]: ") + text);
}

SyncResult failure(const QString &message)
{
    return syncFailure(message);
}

bool realHasNetwork()
{
    // Without a connectivity backend nothing can be told: the backend calls then decide.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    auto *info = QNetworkInformation::instance();
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QString realMachineId()
{
    return QString::fromUtf8(QSysInfo::machineUniqueId()).trimmed();
}

std::optional<QDateTime> parseTime(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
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
    return bytes.size() >= 16 && bytes.first(16).startsWith("SQLite format 3");
}

bool isNotFound(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const BackendError &b) {
        return b.kind() == BackendError::Kind::NotFound;
    } catch (...) {
    }
    return false;
}

// The first 16 bytes, one character per byte.
QString headerText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.first(std::min<qsizetype>(16, bytes.size())));
}

} // namespace

QString toText(SyncResolution resolution)
{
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

// One push or restore: its promise and what it learnt on the way.
struct SyncService::Transfer
{
    std::shared_ptr<QPromise<SyncResult>> promise = std::make_shared<QPromise<SyncResult>>();
    quint64 session = 0;
    quint64 mutationsAtStart = 0;
    qint64 startMs = 0;
    bool isPush = true;
    bool forceUpload = false;
    bool allowEmpty = false;
    bool keepPrevious = false;
    SignedInUser user;
    std::optional<int> classes; // of the copy being pushed, when they could be counted
};

// One automatic decision and its inputs.
struct SyncService::Decision
{
    std::shared_ptr<QPromise<SyncResolution>> promise = std::make_shared<QPromise<SyncResolution>>();
    QString localDevice;
    std::optional<QString> remoteDevice;
    std::optional<qint64> remoteMs;
    quint64 session = 0;
    qint64 lastSync = 0;
    qint64 lastWrite = 0;
    bool explicitMutation = false;

    void answer(SyncResolution r)
    {
        promise->addResult(r);
        promise->finish();
    }
};

SyncService &SyncService::instance()
{
    static SyncService service;
    return service;
}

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
        if (!deviceId.isEmpty())
            Preferences::setString(kLastSyncDevice, deviceId);
    } catch (const std::exception &e) {
        log(QStringLiteral("Erreur recordSuccessfulSync (") + errorText(e) + u')');
    }
}

qint64 SyncService::getLastLocalWriteMs() const
{
    try {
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
    if (!m_deviceId.isEmpty())
        return platform::readyFuture(m_deviceId);
    return platform::onContext(platform::SecureStore::read(kDeviceIdEntry), this)
        .then([this](const QString &stored) {
            if (!stored.trimmed().isEmpty()) {
                m_deviceId = stored;
                return stored;
            }
            QString id;
            try {
                id = m_machineId();
            } catch (...) {
            }
            if (id.trimmed().isEmpty()) {
                const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
                id = QStringLiteral("zozidore_dev_") + QString::number(Clock::nowMs()) + u'_' +
                     QString::number(micros % 1000);
            }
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
    try {
        return m_hasNetwork();
    } catch (const std::exception &e) {
        log(QStringLiteral("Erreur vérification réseau (") + errorText(e) + u')');
        return false;
    }
}

QFuture<bool> SyncService::isLocalDatabaseEmpty()
{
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
    m_session->fetch_add(1);
    m_timer->cancel();
    m_pushWanted = false;
}

// ---------------------------------------------------------------- transfers

SyncService::TransferPtr SyncService::beginTransfer()
{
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
    return m_session->load() != op->session;
}

void SyncService::finishTransfer(const TransferPtr &op, const SyncResult &result)
{
    m_busy = false;
    op->promise->addResult(result);
    op->promise->finish();
    const bool savedMeanwhile = op->isPush && m_mutations != op->mutationsAtStart;
    const bool again = (m_pushWanted || savedMeanwhile) && op->isPush && !interrupted(op);
    m_pushWanted = false;
    if (again) {
        log(QStringLiteral(
            "Des modifications ont été enregistrées pendant le transfert : nouveau push programmé."));
        scheduleBackgroundPush();
    }
    Q_EMIT transferFinished();
}

QFuture<SyncResult> SyncService::pushToCloud(bool forceUpload, bool allowEmpty)
{
    return startPush(forceUpload, allowEmpty, false);
}

QFuture<SyncResult> SyncService::pushManually()
{
    return startPush(true, false, true);
}

// ---------------------------------------------------------------- the push, step by step

QFuture<SyncResult> SyncService::startPush(bool forceUpload, bool allowEmpty, bool keepPrevious)
{
    if (m_busy)
        return platform::readyFuture(failure(QStringLiteral("Synchronisation déjà en cours.")));
    auto op = beginTransfer();
    op->forceUpload = forceUpload;
    op->allowEmpty = allowEmpty;
    op->keepPrevious = keepPrevious;
    QFuture<SyncResult> future = op->promise->future();
    if (!hasNetwork()) {
        failPush(op, QStringLiteral("Aucune connexion Internet disponible."));
        return future;
    }
    const auto user = signedInUser();
    if (!user) {
        failPush(op, QStringLiteral("Aucun utilisateur connecté pour la synchronisation cloud."),
                 QStringLiteral("Mode invité ou utilisateur non connecté. Auto-sync ignoré."));
        return future;
    }
    op->user = *user;
    guardEmptyDatabase(op);
    return future;
}

// An empty database is never uploaded over an existing copy, unless a flag or a save says so.
void SyncService::guardEmptyDatabase(const TransferPtr &op)
{
    if (op->forceUpload || op->allowEmpty || Preferences::getBool(kExplicitMutation, false)) {
        readEncryptedCopy(op);
        return;
    }
    platform::whenDone(
        isLocalDatabaseEmpty(), this,
        [this, op](bool empty) { empty ? guardExistingCopy(op) : readEncryptedCopy(op); },
        [this, op](const std::exception_ptr &e) { failPush(op, e); });
}

// A copy that cannot be looked for counts as existing.
void SyncService::guardExistingCopy(const TransferPtr &op)
{
    platform::whenDone(
        probeCloudBackup(), this,
        [this, op](const CloudCopy &copy) {
            if (copy.known && !copy.updatedAt) {
                readEncryptedCopy(op);
            } else if (copy.known) {
                failPush(op,
                         QStringLiteral("Protection anti-écrasement : la base locale est vide alors "
                                        "qu'une sauvegarde Cloud existe."),
                         QStringLiteral("⛔ PROTECTION ANTI-ÉCRASEMENT DÉCLENCHÉE: Base locale vide (0 "
                                        "classe) alors qu'une sauvegarde Cloud existe. Auto-sync bloqué."));
            } else {
                failPush(op,
                         QStringLiteral("Protection anti-écrasement : impossible de vérifier la "
                                        "sauvegarde Cloud (") +
                             copy.error + QStringLiteral(")."),
                         QStringLiteral("⛔ Base locale vide et sauvegarde Cloud impossible à vérifier (") +
                             copy.error + QStringLiteral("). Auto-sync bloqué."));
            }
        },
        [this, op](const std::exception_ptr &e) { failPush(op, e); });
}

void SyncService::readEncryptedCopy(const TransferPtr &op)
{
    const QString userId = op->user.id;
    const auto session = m_session;
    const quint64 expected = op->session;
    data::DatabaseHelper *helper = m_local.helper;
    const EncryptionService *encryption = m_encryption;
    // Checkpoint, read and encrypt in one turn of the worker: no statement runs in between, and
    // a purge queued after a sign-out finds this push already stopped.
    struct ReadCopy
    {
        QByteArray payload;
        std::optional<int> classes;
    };
    auto work =
        m_local.worker->submit([userId, session, expected, helper, encryption]() -> std::optional<ReadCopy> {
            if (session->load() != expected)
                throw AccountError(kInterrupted);
            try {
                helper->checkpoint();
            } catch (const std::exception &e) {
                log(QStringLiteral("Avertissement checkpoint SQLite (") + errorText(e) + u')');
            }
            const QString path = helper->getDatabasePath();
            if (!QFileInfo(path).isFile())
                return std::nullopt;
            ReadCopy copy{encryption->encryptForUser(helper->database()->fileBytes(), userId), std::nullopt};
            try {
                copy.classes = classroomCount(*helper->database());
            } catch (const std::exception &e) {
                log(QStringLiteral("Classes de la base locale non comptées (") + errorText(e) + u')');
            }
            return copy;
        });
    platform::whenDone(
        work, this,
        [this, op](const std::optional<ReadCopy> &copy) {
            if (!copy) {
                failPush(op, QStringLiteral("La base de données locale n'a pas encore été initialisée."));
                return;
            }
            op->classes = copy->classes;
            if (op->keepPrevious)
                keepPreviousCopy(op, copy->payload);
            else
                uploadCopy(op, copy->payload);
        },
        [this, op](const std::exception_ptr &e) { failPush(op, e); });
}

// Before a manual push replaces the cloud copy, that copy becomes the previous one, unless it
// holds no class (a wrong push twice in a row must not lose the copy kept by the first). The copy
// is made on the server; its classes come from its metadata, and only a copy without that count
// is downloaded to count them.
void SyncService::keepPreviousCopy(const TransferPtr &op, const QByteArray &payload)
{
    const QString folder = op->user.id + u'/';
    const auto fail = [this, op](const std::exception_ptr &e) {
        const QString error = errorText(e);
        failPush(op, QStringLiteral("Impossible de conserver la copie Cloud précédente : ") + error,
                 QStringLiteral("Échec de la conservation de la copie Cloud précédente (") + error + u')');
    };
    const auto next = [this, op, payload] { uploadCopy(op, payload); };
    const auto keep = [this, op, next, folder, fail](std::optional<int> classes) {
        if (!stillSignedIn(op))
            return;
        if (classes && *classes == 0) {
            log(QStringLiteral("Copie Cloud sans classe : la copie précédente reste telle quelle."));
            next();
            return;
        }
        platform::whenDone(
            m_storage->copy(folder + kBackupObject, folder + kPreviousObject), this,
            [next] {
                log(QStringLiteral("Copie Cloud précédente conservée (") + kPreviousObject + u')');
                next();
            },
            [next, fail](const std::exception_ptr &e) {
                // Gone since it was counted: nothing to keep.
                if (isNotFound(e))
                    next();
                else
                    fail(e);
            });
    };
    platform::whenDone(
        cloudCopyClasses(op->user.id), this,
        [this, op, next, keep](const StoredCopy &stored) {
            if (!stillSignedIn(op))
                return;
            if (stored.exists)
                keep(stored.classes);
            else
                next();
        },
        fail);
}

void SyncService::uploadCopy(const TransferPtr &op, const QByteArray &payload)
{
    platform::whenDone(
        getDeviceId(), this,
        [this, op, payload](const QString &deviceId) { uploadCopyAs(op, payload, deviceId); },
        [this, op](const std::exception_ptr &e) { failPush(op, e); });
}

void SyncService::uploadCopyAs(const TransferPtr &op, const QByteArray &payload, const QString &deviceId)
{
    if (!stillSignedIn(op))
        return;
    const qint64 t = Clock::nowMs();
    platform::backend::UploadOptions options;
    options.contentType = QStringLiteral("application/octet-stream");
    options.cacheControl = QStringLiteral("3600");
    options.upsert = true;
    options.metadata = {{QStringLiteral("device_id"), deviceId},
                        {QStringLiteral("local_ts"), QString::number(t)}};
    if (op->classes)
        options.metadata.insert(kClassesEntry, QString::number(*op->classes));
    platform::whenDone(
        m_storage->upload(op->user.id + u'/' + kBackupObject, payload, options), this,
        [this, op, deviceId, t] { uploadMeta(op, deviceId, t); },
        [this, op](const std::exception_ptr &e) { failPush(op, e); });
}

// A copy without its meta file still counts: the next decision takes the object's date.
void SyncService::uploadMeta(const TransferPtr &op, const QString &deviceId, qint64 t)
{
    if (!stillSignedIn(op))
        return;
    const QJsonObject meta{{QStringLiteral("device_id"), deviceId}, {QStringLiteral("updated_at_ms"), t}};
    platform::backend::UploadOptions options;
    options.contentType = QStringLiteral("application/json");
    options.cacheControl = QStringLiteral("3600");
    options.upsert = true;
    platform::whenDone(
        m_storage->upload(op->user.id + u'/' + kMetaObject,
                          QJsonDocument(meta).toJson(QJsonDocument::Compact), options),
        this, [this, op, deviceId, t] { recordPush(op, deviceId, t); },
        [this, op, deviceId, t](const std::exception_ptr &e) {
            log(QStringLiteral("Avertissement upload sync_meta.json (") + errorText(e) + u')');
            recordPush(op, deviceId, t);
        });
}

void SyncService::recordPush(const TransferPtr &op, const QString &deviceId, qint64 t)
{
    if (!stillSignedIn(op))
        return;
    if (m_mutations == op->mutationsAtStart) {
        // 5 s after T, so the local-write marker set when the push started is older than it.
        recordSuccessfulSync(utcAt(t + 5000), deviceId);
        Preferences::setBool(kExplicitMutation, false);
    } else {
        // A save landed while the copy was read or sent: it may not be in the copy, so the
        // markers keep it newer than this sync and the save flag stays.
        recordSuccessfulSync(utcAt(op->startMs - 1), deviceId);
    }
    log(QStringLiteral("✅ Synchronisation cloud chiffrée réussie (") + Log::digest(op->user.id) + u'/' +
        kBackupObject + QStringLiteral(", device: ") + deviceId + u')');
    finishTransfer(op, syncSuccess(QStringLiteral("Synchronisation cloud terminée avec succès."), utcAt(t)));
}

void SyncService::failPush(const TransferPtr &op, const QString &message, const QString &logLine)
{
    if (!logLine.isEmpty())
        log(logLine);
    finishTransfer(op, failure(message));
}

void SyncService::failPush(const TransferPtr &op, const std::exception_ptr &error)
{
    const QString text = errorText(error);
    failPush(op, QStringLiteral("Erreur lors de la synchronisation : ") + text,
             QStringLiteral("Échec de la synchronisation cloud (") + text + u')');
}

bool SyncService::stillSignedIn(const TransferPtr &op)
{
    if (!interrupted(op))
        return true;
    failPush(op, kInterrupted);
    return false;
}

// ---------------------------------------------------------------- the restore

QFuture<app::SyncResult> SyncService::restoreFromCloud()
{
    return restoreTransfer().then([](const SyncResult &result) { return app::SyncResult(result); });
}

std::optional<app::SessionUser> SyncService::currentUser() const
{
    const auto user = signedInUser();
    if (!user)
        return std::nullopt;
    return app::SessionUser{user->id,
                            user->email.isEmpty() ? std::nullopt : std::optional<QString>(user->email)};
}

QFuture<SyncResult> SyncService::restoreTransfer()
{
    return restoreObject(kBackupObject);
}

QFuture<SyncResult> SyncService::restoreObject(const QString &object)
{
    if (m_busy)
        return platform::readyFuture(failure(QStringLiteral("Une opération est déjà en cours.")));
    auto op = beginTransfer();
    op->isPush = false;
    QFuture<SyncResult> future = op->promise->future();
    if (!hasNetwork()) {
        finishTransfer(op, failure(QStringLiteral("Connexion Internet requise pour la restauration cloud.")));
        return future;
    }
    const auto user = signedInUser();
    if (!user) {
        finishTransfer(
            op, failure(QStringLiteral(
                    "Veuillez vous connecter avec votre compte pour restaurer vos sauvegardes cloud.")));
        return future;
    }
    op->user = *user;
    const QString path = op->user.id + u'/' + object;
    log(QStringLiteral("[1/10] Début du téléchargement de ") + Log::digest(op->user.id) + u'/' + object +
        QStringLiteral(" depuis le bucket \"") + QLatin1String(CloudStorage::kBucket) +
        QStringLiteral("\"..."));
    platform::whenDone(
        m_storage->download(path), this,
        [this, op](const QByteArray &bytes) { restoreDownloaded(op, bytes); },
        [this, op](const std::exception_ptr &e) {
            const QString error = errorText(e);
            log(QStringLiteral("❌ Erreur téléchargement storage (") + error + u')');
            finishTransfer(
                op, failure(QStringLiteral("Erreur lors du téléchargement de la sauvegarde distante : ") +
                            error));
        });
    return future;
}

void SyncService::restoreDownloaded(const TransferPtr &op, const QByteArray &encrypted)
{
    log(QStringLiteral("[2/10] Taille du buffer chiffré téléchargé : ") + QString::number(encrypted.size()) +
        QStringLiteral(" octets."));
    if (encrypted.isEmpty()) {
        log(QStringLiteral("❌ Archive distante vide (0 octet)."));
        finishTransfer(op,
                       failure(QStringLiteral("L'archive de sauvegarde sur le serveur est vide (0 octet).")));
        return;
    }
    log(QStringLiteral("[3/10] Déchiffrement AES-256-CBC via EncryptionService (clé utilisateur: ") +
        Log::digest(op->user.id) + QStringLiteral(")..."));
    QByteArray plain;
    try {
        plain = m_encryption->decryptForUser(encrypted, op->user.id);
    } catch (const std::exception &e) {
        log(QStringLiteral("❌ Erreur lors du déchiffrement de l'archive (") + errorText(e) + u')');
        finishTransfer(
            op, failure(QStringLiteral("Échec du déchiffrement de la sauvegarde cloud (clé invalide ou "
                                       "données corrompues : ") +
                        errorText(e) + QStringLiteral(").")));
        return;
    }
    log(QStringLiteral("✅ Déchiffrement réussi : ") + QString::number(plain.size()) +
        QStringLiteral(" octets déchiffrés."));
    log(QStringLiteral("[4/10] Vérification de l'en-tête binaire SQLite..."));
    if (plain.size() < 16) {
        log(QStringLiteral("❌ Données déchiffrées trop courtes (") + QString::number(plain.size()) +
            QStringLiteral(" octets)."));
        finishTransfer(
            op, failure(QStringLiteral("Données déchiffrées corrompues ou incomplètes (< 16 octets).")));
        return;
    }
    if (!startsWithSqliteHeader(plain)) {
        const QString header = headerText(plain);
        log(QStringLiteral("❌ En-tête SQLite invalide : \"") + header + u'"');
        finishTransfer(op,
                       failure(QStringLiteral("Clé de déchiffrement incorrecte ou archive corrompue (en-tête "
                                              "SQLite invalide : \"") +
                               header + QStringLiteral("\").")));
        return;
    }
    log(QStringLiteral("✅ En-tête SQLite format 3 validé avec succès."));

    const QString dbPath = m_local.helper->getDatabasePath();
    const auto session = m_session;
    const quint64 expected = op->session;
    log(QStringLiteral("[5/10] Fermeture explicite de la base de données active..."));
    log(QStringLiteral("[6/10] Écriture des ") + QString::number(plain.size()) +
        QStringLiteral(" octets dans SQLite (chemin: ") + dbPath + QStringLiteral(")..."));
    // Closing and installing in one turn of the worker, after a last look at the session: a
    // sign-out that began meanwhile never finds another copy installed after its purge.
    auto install = m_local.worker->submit([plain, session, expected, local = m_local] {
        if (session->load() != expected)
            throw AccountError(kInterrupted);
        local.helper->close();
        return DatabaseBackupService(local).restoreFromBytesNow(plain, true);
    });
    platform::whenDone(
        install, this,
        [this, op](bool) {
            log(QStringLiteral("✅ Écriture fichier native terminée avec succès."));
            restoreInstalled(op);
        },
        [this, op](const std::exception_ptr &e) {
            const QString error = errorText(e);
            log(QStringLiteral("Erreur lors de la restauration cloud (") + error + u')');
            // The previous file is in place: the program keeps working on it.
            platform::whenDone(
                m_local.hub->reinitialize(), this,
                [this, op, error] {
                    finishTransfer(op, failure(QStringLiteral("Erreur lors de la restauration : ") + error));
                },
                [this, op, error](const std::exception_ptr &) {
                    finishTransfer(op, failure(QStringLiteral("Erreur lors de la restauration : ") + error));
                });
        });
}

void SyncService::restoreInstalled(const TransferPtr &op)
{
    log(QStringLiteral("[7/10] Réouverture forcée de la base SQLite..."));
    const AccountProfile profile = accountProfileOf(op->user);
    auto reopen = m_local.worker->submit([helper = m_local.helper] { helper->database(); });
    platform::whenDone(
        reopen, this,
        [this, op, profile] {
            log(QStringLiteral("✅ Base SQLite rouverte."));
            log(QStringLiteral("[8/10] Réinitialisation des dépôts de données en mémoire..."));
            platform::whenDone(
                m_local.hub->reinitialize(), this,
                [this, op, profile] {
                    log(QStringLiteral("✅ Dépôts réinitialisés."));
                    log(QStringLiteral("[9/10] Réinjection du profil professeur dans SQLite..."));
                    auto write = m_local.worker->submit([profile, helper = m_local.helper] {
                        writeAccountProfile(*helper->database(), profile);
                    });
                    const auto finish = [this, op] {
                        log(QStringLiteral(
                            "[10/10] Émission du signal AppRefreshBus.notifyDataRestored()..."));
                        recordSuccessfulSync(utcAt(Clock::nowMs()));
                        m_local.bus->notifyDataRestored();
                        log(QStringLiteral("🎉 Restauration cloud terminée à 100 % avec succès !"));
                        finishTransfer(op, syncSuccess(QStringLiteral("Vos données ont été restaurées avec "
                                                                      "succès depuis le Cloud !")));
                    };
                    platform::whenDone(
                        write, this,
                        [op, finish] {
                            log(QStringLiteral("✅ Profil professeur (") + maskEmail(op->user.email) +
                                QStringLiteral(") réinjecté avec succès dans SQLite."));
                            finish();
                        },
                        [finish](const std::exception_ptr &e) {
                            log(QStringLiteral("Avertissement réinjection profil professeur (") +
                                errorText(e) + u')');
                            finish();
                        });
                },
                [this, op](const std::exception_ptr &e) {
                    log(QStringLiteral("Erreur lors de la restauration cloud (") + errorText(e) + u')');
                    finishTransfer(
                        op, failure(QStringLiteral("Erreur lors de la restauration : ") + errorText(e)));
                });
        },
        [this, op](const std::exception_ptr &e) {
            log(QStringLiteral("Erreur lors de la restauration cloud (") + errorText(e) + u')');
            finishTransfer(op, failure(QStringLiteral("Erreur lors de la restauration : ") + errorText(e)));
        });
}

// ---------------------------------------------------------------- "Sauvegarder maintenant"

// The classes of an encrypted copy, read on the database worker.
QFuture<std::optional<int>> SyncService::classesOfCopy(const QByteArray &encrypted,
                                                       const QString &userId) const
{
    const EncryptionService *encryption = m_encryption;
    data::DatabaseHelper *helper = m_local.helper;
    return m_local.worker->submit([encrypted, userId, encryption, helper]() -> std::optional<int> {
        QByteArray plain;
        try {
            plain = encryption->decryptForUser(encrypted, userId);
        } catch (const std::exception &e) {
            log(QStringLiteral("Copie Cloud illisible (") + errorText(e) + u')');
            return std::nullopt;
        }
        return classCountOf(plain, helper->getDatabasePath() + QStringLiteral(".cloud_preview"));
    });
}

QFuture<SyncService::StoredCopy> SyncService::cloudCopyClasses(const QString &userId)
{
    auto promise = std::make_shared<QPromise<StoredCopy>>();
    promise->start();
    const auto answer = [promise](const StoredCopy &stored) {
        promise->addResult(stored);
        promise->finish();
    };
    const auto fail = [promise](const std::exception_ptr &e) {
        promise->setException(e);
        promise->finish();
    };
    const QString object = userId + u'/' + kBackupObject;
    // Only a copy whose metadata does not count its classes comes down to be counted.
    const auto countDownloaded = [this, answer, fail, object, userId] {
        platform::whenDone(
            m_storage->download(object), this,
            [this, answer, fail, userId](const QByteArray &encrypted) {
                platform::whenDone(
                    classesOfCopy(encrypted, userId), this,
                    [answer](std::optional<int> classes) {
                        answer(StoredCopy{true, classes});
                    },
                    fail);
            },
            [answer, fail](const std::exception_ptr &e) {
                if (isNotFound(e))
                    answer(StoredCopy{false, std::nullopt});
                else
                    fail(e);
            });
    };
    platform::whenDone(
        m_storage->metadata(object), this,
        [answer, countDownloaded](const QVariantMap &metadata) {
            bool ok = false;
            const int classes = metadata.value(kClassesEntry).toString().toInt(&ok);
            if (ok && classes >= 0)
                answer(StoredCopy{true, classes});
            else
                countDownloaded();
        },
        [answer, countDownloaded](const std::exception_ptr &e) {
            if (isNotFound(e))
                answer(StoredCopy{false, std::nullopt});
            else
                countDownloaded();
        });
    return promise->future();
}

QFuture<SyncService::ManualPushPreview> SyncService::previewManualPush()
{
    const auto user = signedInUser();
    if (!user || !hasNetwork())
        return platform::readyFuture(ManualPushPreview{});
    auto promise = std::make_shared<QPromise<ManualPushPreview>>();
    promise->start();
    const auto answer = [promise](const ManualPushPreview &preview) {
        promise->addResult(preview);
        promise->finish();
    };
    const QString userId = user->id;
    platform::whenDone(
        isLocalDatabaseEmpty(), this,
        [this, answer, userId](bool empty) {
            if (!empty) {
                answer(ManualPushPreview{});
                return;
            }
            platform::whenDone(
                cloudCopyClasses(userId), this,
                [answer](const StoredCopy &stored) {
                    answer(ManualPushPreview{true, stored.exists, stored.classes});
                },
                [answer](const std::exception_ptr &) {
                    answer(ManualPushPreview{true, true, {}});
                });
        },
        [answer](const std::exception_ptr &) {
            answer(ManualPushPreview{true, true, {}});
        });
    return promise->future();
}

QFuture<bool> SyncService::hasPreviousCloudCopy()
{
    const auto user = signedInUser();
    if (!user)
        return platform::readyFuture(false);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    platform::whenDone(
        m_storage->list(user->id), this,
        [promise](const QList<platform::backend::StorageObject> &entries) {
            bool found = false;
            for (const auto &entry : entries)
                found = found || entry.name == kPreviousObject;
            promise->addResult(found);
            promise->finish();
        },
        [promise](const std::exception_ptr &) {
            promise->addResult(false);
            promise->finish();
        });
    return promise->future();
}

QFuture<SyncResult> SyncService::restorePreviousCloudCopy()
{
    return platform::onContext(restoreObject(kPreviousObject), this).then([this](const SyncResult &result) {
        // The restored data is now newer than the copy it undoes.
        if (result.success)
            notifyLocalMutation();
        return result;
    });
}

// ---------------------------------------------------------------- the cloud copy

QFuture<SyncService::CloudCopy> SyncService::probeCloudBackup()
{
    const auto user = signedInUser();
    if (!user)
        return platform::readyFuture(CloudCopy{true, std::nullopt, {}});
    auto promise = std::make_shared<QPromise<CloudCopy>>();
    promise->start();
    platform::whenDone(
        m_storage->list(user->id), this,
        [promise](const QList<platform::backend::StorageObject> &entries) {
            CloudCopy copy{true, std::nullopt, {}};
            for (const auto &entry : entries) {
                if (entry.name != kBackupObject)
                    continue;
                if (!entry.updatedAt.isEmpty())
                    copy.updatedAt = parseTime(entry.updatedAt);
                else if (!entry.createdAt.isEmpty())
                    copy.updatedAt = parseTime(entry.createdAt);
                else
                    copy.updatedAt = utcAt(Clock::nowMs());
                break;
            }
            promise->addResult(copy);
            promise->finish();
        },
        [promise](const std::exception_ptr &e) {
            log(QStringLiteral("Erreur getCloudBackupUpdatedAt (") + errorText(e) + u')');
            promise->addResult(CloudCopy{false, std::nullopt, errorText(e)});
            promise->finish();
        });
    return promise->future();
}

QFuture<std::optional<QDateTime>> SyncService::getCloudBackupUpdatedAt()
{
    return probeCloudBackup().then([](const CloudCopy &copy) { return copy.updatedAt; });
}

QFuture<bool> SyncService::hasCloudBackup()
{
    return probeCloudBackup().then([](const CloudCopy &copy) { return copy.updatedAt.has_value(); });
}

QFuture<SyncService::SyncMeta> SyncService::probeSyncMeta()
{
    const auto user = signedInUser();
    if (!user)
        return platform::readyFuture(SyncMeta{true, std::nullopt, {}});
    auto promise = std::make_shared<QPromise<SyncMeta>>();
    promise->start();
    platform::whenDone(
        m_storage->download(user->id + u'/' + kMetaObject), this,
        [promise](const QByteArray &bytes) {
            SyncMeta meta{true, std::nullopt, {}};
            if (!bytes.isEmpty()) {
                QJsonParseError error{};
                const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
                if (error.error == QJsonParseError::NoError && doc.isObject())
                    meta.meta = doc.object();
            }
            promise->addResult(meta);
            promise->finish();
        },
        [promise](const std::exception_ptr &e) {
            log(QStringLiteral("sync_meta.json non trouvé (") + errorText(e) + u')');
            bool missing = false;
            try {
                std::rethrow_exception(e);
            } catch (const BackendError &b) {
                missing = b.kind() == BackendError::Kind::NotFound;
            } catch (...) {
            }
            promise->addResult(SyncMeta{missing, std::nullopt, errorText(e)});
            promise->finish();
        });
    return promise->future();
}

QFuture<std::optional<QJsonObject>> SyncService::readSyncMeta()
{
    return probeSyncMeta().then([](const SyncMeta &meta) { return meta.meta; });
}

// ---------------------------------------------------------------- the automatic decision

QFuture<SyncResolution> SyncService::smartAutoSync()
{
    if (!hasNetwork())
        return platform::readyFuture(SyncResolution::offlineOrError);
    if (!signedInUser()) {
        logDecision(QStringLiteral("Utilisateur non connecté."));
        return platform::readyFuture(SyncResolution::offlineOrError);
    }
    auto d = std::make_shared<Decision>();
    d->promise->start();
    d->session = m_session->load();
    QFuture<SyncResolution> future = d->promise->future();
    const auto fail = [d](const std::exception_ptr &e) {
        logDecision(QStringLiteral("Erreur (") + errorText(e) + u')');
        d->answer(SyncResolution::offlineOrError);
    };
    platform::whenDone(
        getDeviceId(), this,
        [this, d, fail](const QString &local) {
            d->localDevice = local;
            platform::whenDone(
                probeSyncMeta(), this,
                [this, d](const SyncMeta &meta) {
                    if (!meta.known) {
                        // Neither a missing file nor an answer: nothing is decided on a guess.
                        logDecision(QStringLiteral("Erreur (") + meta.error + u')');
                        d->answer(SyncResolution::offlineOrError);
                        return;
                    }
                    if (meta.meta) {
                        const QJsonValue device = meta.meta->value(QStringLiteral("device_id"));
                        if (!device.isUndefined() && !device.isNull())
                            d->remoteDevice = device.toVariant().toString();
                        const QJsonValue at = meta.meta->value(QStringLiteral("updated_at_ms"));
                        if (at.isDouble())
                            d->remoteMs = qint64(at.toDouble());
                    }
                    decide(d);
                },
                fail);
        },
        fail);
    return future;
}

void SyncService::decide(const DecisionPtr &d)
{
    if (d->remoteMs) {
        decideWithTimes(d);
        return;
    }
    platform::whenDone(
        probeCloudBackup(), this,
        [this, d](const CloudCopy &copy) {
            if (!copy.known) {
                // A failed listing is not an empty folder: pushing now could replace the copy.
                logDecision(QStringLiteral("Erreur (") + copy.error + u')');
                d->answer(SyncResolution::offlineOrError);
                return;
            }
            if (!copy.updatedAt) {
                logDecision(QStringLiteral("Cas A — Aucune archive distante. Push vers le Cloud."));
                decidePush(d, false);
                return;
            }
            d->remoteMs = copy.updatedAt->toMSecsSinceEpoch();
            decideWithTimes(d);
        },
        [d](const std::exception_ptr &e) {
            logDecision(QStringLiteral("Erreur (") + errorText(e) + u')');
            d->answer(SyncResolution::offlineOrError);
        });
}

void SyncService::decideWithTimes(const DecisionPtr &d)
{
    d->lastSync = getLastSyncMs();
    d->lastWrite = getLastLocalWriteMs();
    d->explicitMutation = Preferences::getBool(kExplicitMutation, false);
    platform::whenDone(
        isLocalDatabaseEmpty(), this,
        [this, d](bool empty) {
            const qint64 s = d->lastSync;
            const qint64 w = d->lastWrite;
            const qint64 r = *d->remoteMs;
            if (d->remoteDevice && *d->remoteDevice == d->localDevice) {
                if (empty && d->explicitMutation) {
                    logDecision(
                        QStringLiteral("Règle 1 — Suppression volontaire de la dernière classe. Push."));
                    decidePush(d, true);
                } else if (empty) {
                    restoreUnlessEmptyCopy(d);
                } else if (w > s) {
                    logDecision(QStringLiteral("Règle 1 — Même appareil avec modif locale plus récente (") +
                                QString::number(w) + QStringLiteral(" > ") + QString::number(s) +
                                QStringLiteral("). Push vers Cloud."));
                    decidePush(d, false);
                } else {
                    logDecision(QStringLiteral("Règle 1 — Même appareil, données locales déjà à jour."));
                    d->answer(SyncResolution::upToDate);
                }
                return;
            }
            if (!empty && r < w) {
                logDecision(QStringLiteral("Règle 2 — Écriture locale plus récente (") + QString::number(w) +
                            QStringLiteral(" > ") + QString::number(r) +
                            QStringLiteral("). Push vers le Cloud."));
                decidePush(d, false);
            } else if (!empty && r == w) {
                logDecision(QStringLiteral("Données déjà à jour."));
                d->answer(SyncResolution::upToDate);
            } else {
                logDecision(QStringLiteral("Règle 2 — Backup Cloud plus récent (") + QString::number(r) +
                            QStringLiteral(" > ") + QString::number(w) +
                            QStringLiteral(") ou base vide. Restauration automatique sans clic."));
                decideRestore(d);
            }
        },
        [d](const std::exception_ptr &e) {
            logDecision(QStringLiteral("Erreur (") + errorText(e) + u')');
            d->answer(SyncResolution::offlineOrError);
        });
}

void SyncService::decidePush(const DecisionPtr &d, bool allowEmpty)
{
    if (m_session->load() != d->session) {
        logDecision(QStringLiteral("Erreur (") + kInterrupted + u')');
        d->answer(SyncResolution::offlineOrError);
        return;
    }
    platform::whenDone(
        pushToCloud(false, allowEmpty), this,
        [d](const SyncResult &result) {
            d->answer(result.success ? SyncResolution::pushedToCloud : SyncResolution::offlineOrError);
        },
        [d](const std::exception_ptr &e) {
            logDecision(QStringLiteral("Erreur (") + errorText(e) + u')');
            d->answer(SyncResolution::offlineOrError);
        });
}

void SyncService::decideRestore(const DecisionPtr &d)
{
    if (m_session->load() != d->session) {
        logDecision(QStringLiteral("Erreur (") + kInterrupted + u')');
        d->answer(SyncResolution::offlineOrError);
        return;
    }
    platform::whenDone(
        restoreTransfer(), this,
        [this, d](const SyncResult &result) {
            if (!result.success) {
                d->answer(SyncResolution::offlineOrError);
                return;
            }
            recordSuccessfulSync(utcAt(*d->remoteMs), d->remoteDevice.value_or(QString()));
            markLocalWrite(utcAt(*d->remoteMs));
            m_local.bus->notifyDataRestored();
            const bool otherDevice = d->remoteDevice && *d->remoteDevice != d->localDevice;
            d->answer(otherDevice ? SyncResolution::autoPulledFromCloud
                                  : SyncResolution::autoRestoredFromCloud);
        },
        [d](const std::exception_ptr &e) {
            logDecision(QStringLiteral("Erreur (") + errorText(e) + u')');
            d->answer(SyncResolution::offlineOrError);
        });
}

// ---------------------------------------------------------------- this device's own copy

void SyncService::restoreUnlessEmptyCopy(const DecisionPtr &d)
{
    // This device's copy over an empty database without a save: the file was lost, or the copy
    // is the empty database this device has just pushed (a first sign-up), which is the same
    // data and is left alone.
    platform::whenDone(
        probeCloudCopyContent(), this,
        [this, d](const std::optional<bool> &holdsData) {
            if (holdsData && !*holdsData) {
                logDecision(QStringLiteral(
                    "Règle 1 — Base locale vide et copie Cloud de cet appareil sans données. Rien à "
                    "restaurer."));
                d->answer(SyncResolution::upToDate);
                return;
            }
            logDecision(QStringLiteral("Règle 1 — Base locale vide sans mutation explicite. Restauration."));
            decideRestore(d);
        },
        [d](const std::exception_ptr &e) {
            logDecision(QStringLiteral("Erreur (") + errorText(e) + u')');
            d->answer(SyncResolution::offlineOrError);
        });
}

QFuture<bool> SyncService::isOwnEmptyCloudCopy()
{
    if (!signedInUser())
        return platform::readyFuture(false);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    const auto answer = [promise](bool own) {
        promise->addResult(own);
        promise->finish();
    };
    const auto fail = [answer](const std::exception_ptr &e) {
        log(QStringLiteral("Erreur isOwnEmptyCloudCopy (") + errorText(e) + u')');
        answer(false);
    };
    platform::whenDone(
        getDeviceId(), this,
        [this, answer, fail](const QString &local) {
            platform::whenDone(
                probeSyncMeta(), this,
                [this, answer, fail, local](const SyncMeta &meta) {
                    const QJsonValue device =
                        meta.meta ? meta.meta->value(QStringLiteral("device_id")) : QJsonValue();
                    if (device.isUndefined() || device.isNull() || device.toVariant().toString() != local) {
                        answer(false);
                        return;
                    }
                    platform::whenDone(
                        probeCloudCopyContent(), this,
                        [answer](const std::optional<bool> &holdsData) { answer(holdsData && !*holdsData); },
                        fail);
                },
                fail);
        },
        fail);
    return promise->future();
}

QFuture<std::optional<bool>> SyncService::probeCloudCopyContent()
{
    const auto user = signedInUser();
    if (!user)
        return platform::readyFuture(std::optional<bool>());
    const QString userId = user->id;
    const QString scratch = m_local.helper->getDatabasePath() + QStringLiteral(".cloud_probe");
    return platform::onContext(m_storage->download(userId + u'/' + kBackupObject), this)
        .then([userId, scratch, worker = m_local.worker,
               encryption = m_encryption](const QByteArray &encrypted) {
            // Read in a file of its own on the worker; the live database is not touched.
            return worker->submit([encrypted, userId, scratch, encryption]() -> std::optional<bool> {
                const QByteArray plain = encryption->decryptForUser(encrypted, userId);
                if (!startsWithSqliteHeader(plain))
                    return std::nullopt;
                const auto removeScratch = [&scratch] {
                    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
                        QFile::remove(scratch + QLatin1String(suffix));
                };
                removeScratch();
                QFile out(scratch);
                if (!out.open(QIODevice::WriteOnly) || out.write(plain) != plain.size())
                    throw AccountError(out.errorString());
                out.close();
                std::optional<bool> holds;
                try {
                    auto copy = data::Database::open(scratch);
                    holds = holdsTeacherData(*copy);
                    copy->close();
                } catch (const std::exception &e) {
                    log(QStringLiteral("Copie Cloud illisible (") + errorText(e) + u')');
                }
                removeScratch();
                return holds;
            });
        })
        .onFailed([](const std::exception &e) {
            log(QStringLiteral("Lecture de la copie Cloud impossible (") + errorText(e) + u')');
            return std::optional<bool>();
        });
}

} // namespace zoz::account
