/*
 * Turns the live database into encrypted archives and puts an archive, or raw SQLite bytes, back
 * in its place. A restore goes from the bytes, decrypted if need be, to a candidate file, which is
 * checked before the live file is archived, closed and replaced; a failure on the way deletes the
 * candidate and reaches the caller as an exception. The asynchronous methods queue the blocking
 * ones on the database worker, and these use runSync for the steps that touch the live file.
 * Safety archives are kept apart in one folder per account and pruned by age.
 */
#include "account/DatabaseBackupService.h"

#include "account/AccountError.h"
#include "account/DatabaseContent.h"
#include "account/EncryptionService.h"
#include "data/DatabaseCandidate.h"
#include "data/DatabaseHelper.h"
#include "data/DatabaseReplacement.h"
#include "data/sql/Database.h"
#include "data/sql/DbWorker.h"
#include "data/sql/SqlError.h"
#include "platform/Clock.h"
#include "platform/KnownFolders.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace zoz::account {

using data::DatabaseHelper;
using platform::Log;

namespace {

constexpr QByteArrayView kSqliteHeader("SQLite format 3");
const QString kSafetyPrefix = QStringLiteral("securite_avant_remplacement_");
const QString kArchiveSuffix = QStringLiteral(".epsbackup");
const QString kBackupPrefix = QStringLiteral("zozidore_backup_");
// The account whose data the database file holds.
const QString kLastUser = QStringLiteral("last_logged_user_id");

// The execute bit is what lets the owner enter a folder on Unix systems; files do without it.
constexpr QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;

// The id is hashed, so characters that a file name cannot hold do no harm and the id does not show
// on disk. The first 16 hexadecimal digits, 8 bytes of the digest, make the name. A blank id
// counts as none, but other ids are hashed untrimmed, so the same id must be passed in the same
// form each time to find its folder again.
QString safetyFolderName(const QString &accountId)
{
    if (accountId.trimmed().isEmpty())
        return QStringLiteral("sans_compte");
    return QStringLiteral("compte_") +
           QString::fromLatin1(
               QCryptographicHash::hash(accountId.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// Compares the 15 visible characters; the sixteenth byte of the header, a NUL in SQLite files,
// must be there but is not compared.
bool startsWithSqliteHeader(QByteArrayView bytes)
{
    return bytes.size() >= 16 && bytes.first(16).startsWith(kSqliteHeader);
}

// Accepts a whole archive or just its beginning. The length is capped because first() must not
// reach past the end; fewer than 25 bytes simply compare unequal.
bool signatureMatches(QByteArrayView head)
{
    return QString::fromUtf8(
               head.first(std::min<qsizetype>(head.size(), DatabaseBackupService::kSignatureBytes))) ==
           QLatin1String(DatabaseBackupService::kSignature);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AccountError(QStringLiteral("Lecture impossible de ") + path + QStringLiteral(" (") +
                           file.errorString() + u')');
    return file.readAll();
}

// Written whole to a temporary file and renamed into place.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AccountError(QStringLiteral("Écriture impossible de ") + path + QStringLiteral(" (") +
                           file.errorString() + u')');
}

void removeIfPresent(const QString &path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

// Opens the candidate on a connection of its own: the integrity check, the program's tables, then
// nothing but the program's own schema and readable texts.
void checkCandidate(const QString &candidate)
{
    QString result;
    QStringList missing;
    // Holds the message for the user when the file is refused for its content; empty means no
    // objection.
    std::optional<QString> refused;
    std::shared_ptr<data::Database> db;
    try {
        db = data::Database::open(candidate);
        result = data::candidate::integrityCheck(*db);
        // Each check runs only if the one before it passed, so a damaged file is not searched for
        // tables and the error names the first cause.
        if (result == u"ok")
            missing = missingRequiredTables(*db);
        if (result == u"ok" && missing.isEmpty())
            refused = data::candidate::refusal(*db);
        db->close();
    } catch (const data::SqlError &e) {
        // db is still null when open itself threw. The SQLite message then takes the place of
        // "ok", so the failure is reported below as a failed integrity check.
        if (db)
            db->close();
        result = e.message();
    }
    // Comes after the close and before the verdicts are thrown, so SQLite's side files go whether
    // the candidate is accepted or refused.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        removeIfPresent(candidate + QLatin1String(suffix));
    if (result != u"ok")
        throw AccountError(QStringLiteral("Échec de vérification d'intégrité SQLite (") + result +
                           QStringLiteral(")."));
    if (!missing.isEmpty())
        throw AccountError(
            QStringLiteral("Fichier invalide : la base de données ne contient pas les tables de "
                           "ZozidORE (") +
            missing.join(QStringLiteral(", ")) + QStringLiteral(")."));
    if (refused)
        throw AccountError(*refused);
}

QStringList safetyNames(const QDir &dir)
{
    QStringList names = dir.entryList({kSafetyPrefix + u'*' + kArchiveSuffix}, QDir::Files, QDir::Name);
    // The stamp sorts by time; a "_2" after a same-moment name sorts after it, as it should.
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

// The stamp goes down to milliseconds; if that name is taken, "_2", "_3" and so on are tried until
// one is free.
QString safetyArchiveName(const QDir &dir)
{
    const QString stamp = platform::Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
    QString name = kSafetyPrefix + stamp + kArchiveSuffix;
    for (int n = 2; dir.exists(name); ++n)
        name = kSafetyPrefix + stamp + u'_' + QString::number(n) + kArchiveSuffix;
    return name;
}

// Relies on the newest-first order of safetyNames: with seven archives, indexes 5 and 6, the two
// oldest, are deleted. A file that cannot be removed is tried again at the next pruning.
void pruneSafetyArchives(const QDir &dir)
{
    const QStringList names = safetyNames(dir);
    for (qsizetype i = DatabaseBackupService::kSafetyArchivesKept; i < names.size(); ++i)
        QFile::remove(dir.filePath(names.at(i)));
}

} // namespace

// Keeps the two pointers without owning them; the worker and the helper must outlive the service,
// its copies and any work still queued.
DatabaseBackupService::DatabaseBackupService(const LocalData &local)
    : m_worker(local.worker)
    , m_helper(local.helper)
{}

void DatabaseBackupService::checkpoint() const
{
    try {
        m_helper->checkpoint();
    } catch (const std::exception &) {
        // A file that cannot be opened is still copied as it lies on disk.
    }
}

// Must run on the database worker. Gives true or throws; there is no false result. The order
// matters: up to the helper's close the live file keeps its content, so a bad candidate or a
// safety archive that cannot be written leaves the user's data in place.
bool DatabaseBackupService::restoreDatabase(const QByteArray &database) const
{
    const QString path = m_helper->getDatabasePath();
    const QString candidate = data::replacement::candidatePath(path);
    // A candidate left over from an interrupted restore must not be mistaken for the new one.
    removeIfPresent(candidate);
    writeWhole(candidate, database);
    try {
        checkCandidate(candidate);
        // On a first start there may be no live file yet, and then there is nothing to archive.
        if (QFile::exists(path)) {
            checkpoint();
            writeSafetyArchive(path);
        }
        // Our own connection has to let go of the file first: it would otherwise go on with the
        // old content, and Windows can refuse to replace a file that is open.
        m_helper->close();
        try {
            data::replacement::install(candidate, path);
        } catch (const std::runtime_error &e) {
            // The technical cause goes to the log, while the user gets a French message naming the
            // database.
            Log::line(QStringLiteral("DatabaseBackupService: ") + QString::fromUtf8(e.what()));
            throw AccountError(QStringLiteral("Remplacement impossible de la base de données ") + path);
        }
    } catch (...) {
        // Catches whatever was thrown, from the checks, the safety archive or the replacement, so
        // no unencrypted candidate is knowingly left on disk.
        removeIfPresent(candidate);
        throw;
    }
    return true;
}

// The factory is set up on the calling thread before the work is queued. The template can be
// defined here because it is private and its callers are all below.
template <typename F> auto DatabaseBackupService::onWorker(F work) const
{
    DatabaseHelper::initDatabaseFactory();
    return m_worker->submit(std::move(work));
}

QString DatabaseBackupService::backupDirectory()
{
    const QString documents = platform::KnownFolders::documents();
    // Without a documents folder the current directory serves; safetyArchivesOf and
    // removeSafetyArchivesOf repeat this choice and must stay in step with it.
    const QString base = documents.isEmpty() ? QDir::currentPath() : documents;
    const QString folder = QDir(base).filePath(QStringLiteral("ZozidORE/backups"));
    if (!QDir().mkpath(folder))
        throw AccountError(QStringLiteral("Impossible de créer le dossier ") + folder);
    return folder;
}

QString DatabaseBackupService::safetyDirectory(const QString &accountId)
{
    const QString folder = QDir(backupDirectory()).filePath(safetyFolderName(accountId));
    if (!QDir().mkpath(folder))
        throw AccountError(QStringLiteral("Impossible de créer le dossier ") + folder);
    // A refused permission change is logged but does not stop the backup: an archive with wider
    // permissions is preferred to none.
    if (!QFile::setPermissions(folder, kOwnerFolder))
        Log::line(
            QStringLiteral("DatabaseBackupService: Permissions du dossier de sécurité non appliquées."));
    return folder;
}

// Builds the path itself instead of calling safetyDirectory, so that merely listing creates no
// folder; a missing folder gives an empty list.
QStringList DatabaseBackupService::safetyArchivesOf(const QString &accountId)
{
    const QString documents = platform::KnownFolders::documents();
    const QDir dir(QDir(documents.isEmpty() ? QDir::currentPath() : documents)
                       .filePath(QStringLiteral("ZozidORE/backups/") + safetyFolderName(accountId)));
    QStringList paths;
    for (const QString &name : safetyNames(dir))
        paths << dir.filePath(name);
    return paths;
}

bool DatabaseBackupService::removeSafetyArchivesOf(const QString &accountId)
{
    bool removed = true;
    // The removal stands before && so that one failure does not keep the remaining archives from
    // being tried.
    for (const QString &path : safetyArchivesOf(accountId))
        removed = QFile::remove(path) && removed;
    const QString documents = platform::KnownFolders::documents();
    // rmdir takes an empty folder only, so an archive that could not be deleted, or some other
    // file, keeps the folder in place.
    QDir(QDir(documents.isEmpty() ? QDir::currentPath() : documents)
             .filePath(QStringLiteral("ZozidORE/backups")))
        .rmdir(safetyFolderName(accountId));
    Log::line(removed
                  ? QStringLiteral("DatabaseBackupService: Copies de sécurité du compte supprimées.")
                  : QStringLiteral("DatabaseBackupService: Suppression incomplète des copies de sécurité."));
    return removed;
}

// A quick look at the size and the first 25 bytes; nothing is decrypted, so a true result does not
// promise that the archive can be restored. An unreadable file is logged and counts as no backup.
bool DatabaseBackupService::hasBackupSignature(const QString &file)
{
    QFile f(file);
    if (!f.exists() || f.size() < kMinimumArchiveBytes)
        return false;
    if (!f.open(QIODevice::ReadOnly)) {
        Log::line(QStringLiteral("Erreur vérification en-tête .epsbackup : ") + f.errorString());
        return false;
    }
    return signatureMatches(f.read(kSignatureBytes));
}

bool DatabaseBackupService::hasSqliteHeader(const QString &file)
{
    QFile f(file);
    // A file of 99 bytes is turned down without being opened; one of 100 goes on to the header
    // check.
    if (!f.exists() || f.size() <= 99)
        return false;
    if (!f.open(QIODevice::ReadOnly)) {
        Log::line(QStringLiteral("Erreur vérification en-tête SQLite : ") + f.errorString());
        return false;
    }
    return startsWithSqliteHeader(f.read(16));
}

// The length is given explicitly to leave out the NUL that ends kSignature. The encrypted part
// must begin with its vector, since openArchive cuts it off from there.
QByteArray DatabaseBackupService::buildArchive(const QByteArray &database)
{
    return QByteArray(kSignature, kSignatureBytes) +
           EncryptionService::encryptWithKey(EncryptionService::backupKey(), database);
}

QByteArray DatabaseBackupService::openArchive(const QByteArray &archive)
{
    // Also guards the slices below: from 57 bytes on, the 25 of the signature, the 16 of the
    // vector and one cipher block of 16 are present.
    if (archive.size() < kMinimumArchiveBytes)
        throw AccountError(QStringLiteral("Fichier de sauvegarde trop court ou corrompu."));
    if (!signatureMatches(archive))
        throw AccountError(QStringLiteral(
            "Fichier invalide : signature de sauvegarde ZozidORE (.epsbackup) introuvable ou corrompue."));
    const QByteArray plain = EncryptionService::decryptWithKey(
        EncryptionService::backupKey(), archive.sliced(kSignatureBytes, EncryptionService::kIvBytes),
        archive.sliced(kSignatureBytes + EncryptionService::kIvBytes));
    // Decryption can succeed and still yield something else, so the result must look like a
    // database before it is given out.
    if (!startsWithSqliteHeader(plain))
        throw AccountError(QStringLiteral(
            "Archive corrompue : la base de données déchiffrée n'est pas un fichier SQLite valide."));
    return plain;
}

// Capturing this is enough because runSync blocks until the work is done. createBackupFile reaches
// it from the worker itself, so runSync must also work when called there.
QString DatabaseBackupService::createBackupFileNow() const
{
    return m_worker->runSync([this] {
        const QString path = m_helper->getDatabasePath();
        checkpoint();
        if (!QFileInfo(path).isFile())
            throw AccountError(QStringLiteral("La base de données active n'a pas encore été initialisée."));
        // Reads and encrypts everything in memory before a name is chosen, so a failure here
        // leaves no file behind.
        const QByteArray archive = buildArchive(m_helper->database()->fileBytes());
        const QDir dir(backupDirectory());
        // Two archives of one second both stay: the later takes the next free "_n".
        const QString stamp =
            kBackupPrefix + platform::Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
        QString name = stamp + kArchiveSuffix;
        for (int n = 2; dir.exists(name); ++n)
            name = stamp + u'_' + QString::number(n) + kArchiveSuffix;
        const QString target = dir.filePath(name);
        writeWhole(target, archive);
        if (!QFile::setPermissions(target, kOwnerFile))
            Log::line(QStringLiteral("DatabaseBackupService: Permissions de l'archive non appliquées."));
        return target;
    });
}

bool DatabaseBackupService::restoreFromFileNow(const QString &file) const
{
    if (!QFileInfo(file).isFile())
        throw AccountError(QStringLiteral("Fichier de sauvegarde introuvable."));
    // The name is tested without regard to case, and the header catches a database that was
    // renamed. openArchive would turn a raw database away too, for want of the signature, but this
    // message tells the user why.
    if (file.toLower().endsWith(QStringLiteral(".db")) || hasSqliteHeader(file))
        throw AccountError(
            QStringLiteral("Restauration refusée : les fichiers SQLite bruts (.db) non chiffrés ne sont pas "
                           "autorisés. Seules "
                           "les archives chiffrées officielles (.epsbackup) peuvent être restaurées."));
    return restoreFromBytesNow(readAll(file), false);
}

// With raw set, bytes is the database itself, otherwise an encrypted archive. Both ways end in
// restoreDatabase, so raw bytes skip the decryption but not the candidate checks. Decryption takes
// place on the calling thread; the replacement alone is handed to runSync.
bool DatabaseBackupService::restoreFromBytesNow(const QByteArray &bytes, bool raw) const
{
    QByteArray database;
    if (raw) {
        if (bytes.size() < 16)
            throw AccountError(QStringLiteral("Données trop courtes."));
        if (!startsWithSqliteHeader(bytes))
            throw AccountError(QStringLiteral(
                "Fichier invalide : les données ne correspondent pas à une base de données SQLite valide."));
        database = bytes;
    } else {
        database = openArchive(bytes);
    }
    return m_worker->runSync([&] { return restoreDatabase(database); });
}

// The work holds a copy of the service: the caller's may be gone when it runs.
QFuture<QString> DatabaseBackupService::createBackupFile() const
{
    return onWorker([service = *this] { return service.createBackupFileNow(); });
}

QFuture<bool> DatabaseBackupService::restoreFromFile(const QString &file) const
{
    return onWorker([service = *this, file] { return service.restoreFromFileNow(file); });
}

QFuture<bool> DatabaseBackupService::restoreFromBytes(const QByteArray &bytes, bool raw) const
{
    return onWorker([service = *this, bytes, raw] { return service.restoreFromBytesNow(bytes, raw); });
}

QFuture<bool> DatabaseBackupService::restoreRawDatabaseBytes(const QByteArray &bytes) const
{
    return restoreFromBytes(bytes, true);
}

// Errs towards keeping: the copy is skipped only for a missing or empty file, or when the database
// was read and clearly holds neither teacher rows nor a profile. Any SQLite error leads to a copy.
QString DatabaseBackupService::writeSafetyArchive(const QString &databasePath)
{
    if (!QFileInfo(databasePath).isFile() || QFileInfo(databasePath).size() == 0)
        return {};
    bool keep = true;
    // Read through SQLite while the file may be open: see Database::fileBytes.
    QByteArray bytes;
    try {
        auto db = data::Database::open(databasePath);
        try {
            keep = holdsTeacherData(*db, true);
        } catch (const data::SqlError &) {
            // Unreadable as ours: kept all the same.
        }
        if (keep)
            bytes = db->fileBytes();
        db->close();
    } catch (const data::SqlError &) {
    }
    if (!keep)
        return {};
    // SQLite could not supply the content, so the file is archived byte for byte as it lies on
    // disk.
    if (bytes.isEmpty())
        bytes = readAll(databasePath);
    const QDir dir(safetyDirectory(platform::Preferences::getString(kLastUser)));
    const QString target = dir.filePath(safetyArchiveName(dir));
    writeWhole(target, buildArchive(bytes));
    if (!QFile::setPermissions(target, kOwnerFile))
        Log::line(
            QStringLiteral("DatabaseBackupService: Permissions de l'archive de sécurité non appliquées."));
    // Pruned after the new archive is written, so a failed write costs none of the older ones.
    pruneSafetyArchives(dir);
    Log::line(QStringLiteral("DatabaseBackupService: Archive de sécurité écrite (") +
              QFileInfo(target).fileName() + u')');
    return target;
}

// The hook captures nothing, so it stays valid after this service is gone. An exception from
// writeSafetyArchive passes through it to the helper.
void DatabaseBackupService::installSafetyHook() const
{
    DatabaseHelper::initDatabaseFactory();
    m_helper->setBeforeDestructiveChange([](const QString &path) { writeSafetyArchive(path); });
}

} // namespace zoz::account
