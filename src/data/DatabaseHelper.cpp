/*
 * Finds the database file, opens it behind a row of checks, and keeps one shared connection for
 * the whole process. A first call to database() resolves the path, which may finish an interrupted
 * restore or copy an older file in, then openAt() checks the file, switches it to WAL and runs the
 * set-up, and the repositories are rebuilt on the result. The cached connection is set and dropped
 * on the database worker, and runSync() is entered again from inside itself, so nested calls must
 * run in place. Purging deletes the files, falls back to emptying tables, then reopens through the
 * same openAt().
 */
#include "data/DatabaseHelper.h"

#include "data/DatabaseCandidate.h"
#include "data/DatabaseReplacement.h"
#include "data/DatabaseSetup.h"
#include "data/DependentTables.h"
#include "data/repositories/ClassroomLookupRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/sql/Database.h"
#include "data/sql/DbWorker.h"
#include "data/sql/SqlError.h"
#include "platform/KnownFolders.h"
#include "platform/Log.h"
#include "platform/OwnerOnly.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sqlite3.h>

namespace zoz::data {

using platform::KnownFolders;
using platform::Log;

namespace {

const QString kFileName = QStringLiteral("zozidore.db");
// In WAL mode the -wal file can hold committed pages that are not yet in the main file, so the
// companions have to travel with it in a copy.
const char *const kCompanions[] = {"-wal", "-shm"};

// Gives -1 for a missing path or a folder and 0 for an empty file; callers test for <= 0 to treat
// both as "no database here yet".
qint64 fileLength(const QString &path)
{
    QFileInfo info(path);
    return info.exists() && info.isFile() ? info.size() : -1;
}

// A non-empty file must start with the SQLite header; anything else is left alone.
void checkHeader(const QString &path)
{
    QFile f(path);
    // An absent or zero-length file passes, because SQLite opens it as a new, empty database.
    if (!f.exists() || f.size() == 0)
        return;
    if (!f.open(QIODevice::ReadOnly))
        throw DatabaseFileError(path, QStringLiteral("cannot be read"), DatabaseFileError::Kind::NotWritable);
    const QByteArray head = f.read(16);
    // The length 16 is given explicitly because the header ends in a NUL byte: 15 visible
    // characters plus that byte. A file shorter than 16 bytes yields a shorter head and is refused
    // too.
    if (head != QByteArray("SQLite format 3\0", 16))
        throw DatabaseFileError(path, QStringLiteral("not a SQLite database"));
}

// Copies src to dst through a temporary file, so a failed copy leaves no half file behind.
bool copyWhole(const QString &src, const QString &dst, QString *error)
{
    const QString tmp = dst + QStringLiteral(".part");
    // QFile::copy never overwrites, so a .part left by an earlier interrupted copy would make this
    // one fail.
    QFile::remove(tmp);
    QFile in(src);
    if (!QFile::copy(src, tmp)) {
        *error = in.errorString().isEmpty() ? QStringLiteral("copy failed") : in.errorString();
        return false;
    }
    // QFile::rename does not overwrite either, so the old target goes first, and only once the
    // full copy exists beside it.
    if (QFile::exists(dst) && !QFile::remove(dst)) {
        QFile::remove(tmp);
        *error = QStringLiteral("cannot replace ") + dst;
        return false;
    }
    if (!QFile::rename(tmp, dst)) {
        QFile::remove(tmp);
        *error = QStringLiteral("cannot rename into ") + dst;
        return false;
    }
    return true;
}

using Kind = DatabaseFileError::Kind;

// quick_check also reports rows that break a CHECK or NOT NULL rule: those are values, which the
// set-up brings to their stored forms, not damage. What remains is a damaged page or index.
QString structuralDamage(Database &db)
{
    db.execute(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    Rows rows;
    try {
        rows = db.query(QStringLiteral("PRAGMA quick_check(100)"));
    } catch (...) {
        db.execute(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
        throw;
    }
    db.execute(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
    QStringList damage;
    for (const Row &row : std::as_const(rows)) {
        const QString line = row.isEmpty() ? QString() : row.first().toString();
        if (line == u"ok" || line.startsWith(u"NULL value in ") ||
            line.startsWith(u"CHECK constraint failed"))
            continue;
        damage.append(line);
    }
    return damage.join(QStringLiteral("; "));
}

// The file error a failed statement stands for, when it is about the file itself.
std::optional<DatabaseFileError> fileErrorFor(const QString &path, const SqlError &e)
{
    // The low byte of an SQLite result is its primary code, so extended codes fall into the same
    // cases: SQLITE_IOERR_READ is 266 (0x10A), and 0x10A & 0xff is 10, SQLITE_IOERR.
    switch (e.code() & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return DatabaseFileError(path, e.message(), Kind::Unreadable);
    // A write-protected file itself is found at the open; a refused write after it comes from
    // the folder or the companion files.
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR:
    case SQLITE_AUTH:
        return DatabaseFileError(path, e.message(), Kind::NotWritable);
    default:
        // Other failures, such as a busy database or a broken constraint, say nothing about the
        // file; the caller decides what to throw for them.
        return std::nullopt;
    }
}

} // namespace

struct DatabaseHelper::Impl
{
    // Null before the first open and after close(); database() opens again whenever it is null.
    std::shared_ptr<Database> connection;
    // Both repositories are replaced at each wiring and cleared only by reset(), not by close(). A
    // pointer fetched before a reopen still refers to the object built for the earlier open, so
    // fetch it again.
    std::shared_ptr<CycleRepository> cycles;
    std::shared_ptr<ClassroomLookupRepository> lookup;
    std::function<void(const QString &)> beforeDestructive;
    std::function<bool(const QString &)> remover;
    std::function<std::shared_ptr<Database>(const QString &)> opener;
};

DatabaseHelper &DatabaseHelper::instance()
{
    static DatabaseHelper helper;
    return helper;
}

DatabaseHelper::DatabaseHelper()
    : d(std::make_unique<Impl>())
{}

DatabaseHelper::~DatabaseHelper() = default;

void DatabaseHelper::initDatabaseFactory()
{
    // The initialiser of a function-local static runs once, even when several threads arrive
    // together; later calls only read the flag.
    static const bool ready = [] {
        sqlite3_initialize();
        DbWorker::instance();
        return true;
    }();
    (void)ready;
}

QString DatabaseHelper::databaseFilePath()
{
    return resolveDatabaseFilePath();
}

QString DatabaseHelper::getDatabasePath()
{
    return resolveDatabaseFilePath();
}

QString DatabaseHelper::resolveDatabaseFilePath()
{
    return resolvePath(true);
}

// More than a lookup: it creates the folder, may put back the files of an interrupted restore and,
// when allowed, copies an older database in. The public path getters pass true, so asking for the
// path can already change the disk.
QString DatabaseHelper::resolvePath(bool allowLegacyCopy)
{
    QString folder;
    if (KnownFolders::isTestRun()) {
        folder = KnownFolders::applicationSupport();
        if (folder.isEmpty())
            folder = KnownFolders::databases();
        if (folder.isEmpty())
            folder = QDir::currentPath();
    } else if (const QString appData = KnownFolders::appData(); !appData.isEmpty()) {
        folder = QDir(appData).filePath(QStringLiteral("ZozidORE"));
    } else {
        folder = KnownFolders::applicationSupport();
        if (folder.isEmpty())
            folder = QDir::currentPath();
    }
    // The program's own folder is its user's alone; a working folder it falls back to is not ours.
    const bool ownFolder = folder != QDir::currentPath();
    if (ownFolder ? !platform::makeOwnerOnlyFolder(folder) : !QDir().mkpath(folder))
        throw SqlError(QStringLiteral("cannot create the folder ") + folder);
    const QString path = QDir(folder).filePath(kFileName);
    // An interrupted restore's files come first: a new or copied file must never take their place.
    if (fileLength(path) <= 0) {
        if (auto notice = replacement::recoverInterruptedRestore(path))
            replacement::keepStartNotice(*notice);
    }
    // The length is read again because the recovery above may just have put a file in place, which
    // an older copy must not replace.
    if (allowLegacyCopy && fileLength(path) <= 0)
        migrateLegacyDatabaseFile(path, folder);
    return path;
}

// Tries the application support folder, then the databases folder, and stops at the first file
// that copies whole and passes the check. A failure is logged and the next candidate tried; it is
// not thrown.
void DatabaseHelper::migrateLegacyDatabaseFile(const QString &newPath, const QString &folder)
{
    // Only the program's own folders: a file in the working folder is never taken for ours.
    QStringList candidates;
    if (const QString support = KnownFolders::applicationSupport(); !support.isEmpty())
        candidates << QDir(support).filePath(kFileName);
    if (const QString dbs = KnownFolders::databases(); !dbs.isEmpty())
        candidates << QDir(dbs).filePath(kFileName);

    const QString target = QFileInfo(newPath).absoluteFilePath();
    for (const QString &candidate : std::as_const(candidates)) {
        // In a test run the target folder can itself be the application support folder, so a
        // candidate may be the target; copying it onto itself would delete it first.
        if (QFileInfo(candidate).absoluteFilePath() == target || fileLength(candidate) <= 0)
            continue;
        QString error;
        bool ok = copyWhole(candidate, newPath, &error);
        for (const char *suffix : kCompanions) {
            if (!ok)
                break;
            const QString from = candidate + QLatin1String(suffix);
            const QString to = newPath + QLatin1String(suffix);
            if (QFile::exists(to)) {
                // A companion of another file must never be applied to the copy: set it aside.
                QFile::rename(to, to + QStringLiteral(".stale-") +
                                      QString::number(QDateTime::currentMSecsSinceEpoch()));
            }
            // A missing companion is no error: a cleanly closed database usually has none.
            if (QFile::exists(from))
                ok = copyWhole(from, to, &error);
        }
        if (ok) {
            // The check runs on the copy, never on the source, because the set-up it includes
            // changes the file it is given.
            if (const auto refused = data::candidate::fileRefusal(newPath)) {
                error = *refused;
                ok = false;
                // A refused copy is removed with its companions, so the next candidate, or a fresh
                // database, starts from an empty place.
                for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                    QFile::remove(newPath + suffix);
            }
        }
        if (!ok) {
            Log::line(QStringLiteral("DatabaseHelper: Erreur migration ") + candidate +
                      QStringLiteral(" : ") + error);
            continue;
        }
        Log::line(QStringLiteral("DatabaseHelper: Migration transparente de ") + candidate +
                  QStringLiteral(" vers ") + newPath + QStringLiteral(" réussie."));
        return;
    }
}

// The order matters: header, open, owner-only modes, then the read-only checks, and only after
// them the first write. A refused file is closed here, since the caller never receives the
// connection.
std::shared_ptr<Database> DatabaseHelper::openAt(const QString &path)
{
    checkHeader(path);
    std::shared_ptr<Database> db;
    try {
        db = d->opener ? d->opener(path) : Database::open(path);
    } catch (const SqlError &e) {
        // At the open itself any failure counts as a file error: a code without a mapping becomes
        // NotWritable rather than a bare SqlError.
        throw fileErrorFor(path, e).value_or(DatabaseFileError(path, e.message(), Kind::NotWritable));
    }
    // Before the journal files exist: SQLite gives them the modes of the database file.
    platform::keepToOwner(path);
    for (const char *suffix : kCompanions) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            platform::keepToOwner(path + QLatin1String(suffix));
    }
    try {
        DbWorker::instance().runSync([&] {
            if (db->isReadOnly())
                throw DatabaseFileError(path, QStringLiteral("opened read-only"), Kind::ReadOnly);
            if (const QString damage = structuralDamage(*db); !damage.isEmpty())
                throw DatabaseFileError(path, QStringLiteral("damaged (") + damage + u')');
            // Read before anything is written: a file of another program stays as it was.
            if (const auto foreign = candidate::foreignLiveFile(*db))
                throw DatabaseFileError(path, *foreign, Kind::Unreadable);
            // A write lock, taken before any change: a folder where the companion files cannot
            // be written lets the file open and read, and refuses every save.
            db->transaction([](Database &) {});
            // SQLite cannot change to WAL inside a transaction, so this stands after the empty one
            // has ended. The mode is stored in the file.
            db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
            setup::bringUpToDate(*db);
        });
    } catch (const DatabaseFileError &) {
        db->close();
        throw;
    } catch (const SqlError &e) {
        db->close();
        if (auto fileError = fileErrorFor(path, e))
            throw *fileError;
        throw;
    } catch (...) {
        db->close();
        throw;
    }
    return db;
}

// Returns a new connection that is not cached and wires no repositories; the caller has to close
// it. Shared use goes through database().
std::shared_ptr<Database> DatabaseHelper::openDatabase()
{
    initDatabaseFactory();
    return openAt(resolveDatabaseFilePath());
}

std::shared_ptr<Database> DatabaseHelper::database()
{
    initDatabaseFactory();
    // Runs on the worker, so two first accesses from two threads open once and share the result.
    return DbWorker::instance().runSync([this] {
        if (d->connection)
            return d->connection;
        auto db = openDatabase();
        // Stored only after a successful open: when openDatabase() throws, the connection stays
        // null and the next call tries again.
        d->connection = db;
        wireRepositories(db);
        return db;
    });
}

void DatabaseHelper::wireRepositories(const std::shared_ptr<Database> &db)
{
    d->cycles = std::make_shared<CycleRepository>(db);
    d->lookup = std::make_shared<ClassroomLookupRepository>(*this);
}

std::shared_ptr<CycleRepository> DatabaseHelper::cycleRepository() const
{
    // The assertion stops debug builds; in release builds it compiles to nothing, and the throw
    // below takes over.
    Q_ASSERT_X(d->cycles, "DatabaseHelper", "cycleRepository read before the first open");
    if (!d->cycles)
        throw SqlError(QStringLiteral("cycleRepository read before the first open"));
    return d->cycles;
}

std::shared_ptr<ClassroomLookupRepository> DatabaseHelper::classroomLookupRepository() const
{
    Q_ASSERT_X(d->lookup, "DatabaseHelper", "classroomLookupRepository read before the first open");
    if (!d->lookup)
        throw SqlError(QStringLiteral("classroomLookupRepository read before the first open"));
    return d->lookup;
}

// Does nothing when no connection is open. The next database() call goes through the full open and
// its checks again.
void DatabaseHelper::close()
{
    DbWorker::instance().runSync([this] {
        if (!d->connection)
            return;
        d->connection->close();
        d->connection.reset();
    });
}

int DatabaseHelper::deleteRows(const QString &table, const QString &where, const QVariantList &whereArgs)
{
    return database()->remove(table, where, whereArgs);
}

// Hands the file to the hook, deletes it with its companions, and reopens an empty database. When
// deletion fails, it empties the tables by SQL instead. Either way the repositories are wired anew
// at the end.
void DatabaseHelper::purgeAllUserData()
{
    DbWorker::instance().runSync([this] {
        Log::line(QStringLiteral("DatabaseHelper: Purge complète des données utilisateur..."));
        // No older file may be copied in here: a purge would otherwise bring back data just before
        // deleting it, or hand the hook a file the user was not using.
        const QString path = resolvePath(false);
        if (d->beforeDestructive && fileLength(path) > 0) {
            if (d->connection)
                d->connection->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            // If the hook throws, the purge ends here, with the connection still open and no file
            // deleted.
            d->beforeDestructive(path);
        }
        const auto remove = [this](const QString &file) {
            // An absent file counts as removed, so a missing companion does not trigger the SQL
            // fallback.
            if (!QFile::exists(file))
                return true;
            return d->remover ? d->remover(file) : QFile::remove(file);
        };
        QString failure;
        try {
            // Closed before deleting, because Windows refuses to delete a file that SQLite still
            // holds open.
            if (d->connection)
                d->connection->close();
            // The main file goes first: when it cannot be deleted, the loop stops with its
            // companions still beside it, and the SQL fallback opens a complete set.
            for (const QString &suffix :
                 {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
                if (!remove(path + suffix)) {
                    failure = QStringLiteral("cannot delete ") + path + suffix;
                    break;
                }
            }
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        // Dropped before the reopen, so that if openAt() throws, database() does not hand out a
        // closed connection.
        d->connection.reset();
        if (failure.isEmpty()) {
            Log::line(QStringLiteral("DatabaseHelper: Base de données ") + path +
                      QStringLiteral(" supprimée avec succès."));
        } else {
            Log::line(QStringLiteral("DatabaseHelper: Avertissement deleteDatabase (") + failure +
                      QStringLiteral("). Purge SQL de secours..."));
            try {
                // A connection of its own for the fallback, closed before the final open below.
                auto db = openAt(path);
                db->transaction([](Database &tx) {
                    // Children before their parents, so no row waits on a cascade; then the
                    // teacher's tables that hang on no class.
                    QStringList tables = dependents::tablesUnderClassroom();
                    tables << QStringLiteral("classroom") << QStringLiteral("professor_profile")
                           << QStringLiteral("ass_team") << QStringLiteral("ass_student_pool");
                    for (const QString &table : std::as_const(tables)) {
                        try {
                            tx.execute(QStringLiteral("DELETE FROM ") + table);
                        } catch (const SqlError &) {
                        }
                    }
                });
                db->close();
            } catch (const std::exception &e) {
                Log::line(QStringLiteral("DatabaseHelper: Erreur purge SQL (") + QString::fromUtf8(e.what()) +
                          u')');
            }
        }
        // After a deletion this creates the file and its tables afresh; after the fallback it
        // reopens the emptied one. It calls openAt() directly, so no older file is looked for.
        auto db = openAt(path);
        d->connection = db;
        wireRepositories(db);
        Log::line(QStringLiteral("DatabaseHelper: Base de données locale réinitialisée à blanc."));
    });
}

void DatabaseHelper::checkpoint()
{
    database()->execute(QStringLiteral("PRAGMA wal_checkpoint(FULL)"));
}

qint64 DatabaseHelper::getActiveSchoolYearId()
{
    auto db = database();
    return setup::ensureActiveSchoolYear(*db);
}

void DatabaseHelper::setBeforeDestructiveChange(std::function<void(const QString &)> hook)
{
    // Stored on the worker, so the hook is not swapped while a purge there is using it. runSync()
    // waits for the result, which is what makes capturing the parameter by reference valid.
    DbWorker::instance().runSync([&] { d->beforeDestructive = std::move(hook); });
}

void DatabaseHelper::beforeDestructiveChange()
{
    DbWorker::instance().runSync([this] {
        auto db = database();
        // Rows of an unfinished transaction would be absent from the copy, and SQLite refuses a
        // checkpoint while its own connection is writing.
        if (db->inTransaction())
            throw SqlError(QStringLiteral("safety copy asked inside a transaction"));
        // A checkpoint that could not write every frame back would leave the copy short.
        const Rows result = db->query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (!result.isEmpty() && result.first().value(QStringLiteral("busy")).toInt() != 0)
            throw SqlError(QStringLiteral("checkpoint blocked before the safety copy"));
        if (d->beforeDestructive)
            d->beforeDestructive(db->path());
    });
}

void DatabaseHelper::setFileRemover(std::function<bool(const QString &)> remover)
{
    // Only purgeAllUserData() uses the remover; one that returns false sends the purge into its
    // SQL fallback.
    DbWorker::instance().runSync([&] { d->remover = std::move(remover); });
}

void DatabaseHelper::setOpener(std::function<std::shared_ptr<Database>(const QString &)> opener)
{
    // Takes effect at the next openAt(); a connection already cached stays in use until it is
    // closed.
    DbWorker::instance().runSync([&] { d->opener = std::move(opener); });
}

void DatabaseHelper::reset()
{
    DbWorker::instance().runSync([this] {
        if (d->connection)
            d->connection->close();
        d->connection.reset();
        // With the repositories gone, their getters throw again until the next open, as in a fresh
        // process. The hooks are cleared too, so one test's replacements do not reach the next.
        d->cycles.reset();
        d->lookup.reset();
        d->remover = nullptr;
        d->beforeDestructive = nullptr;
        d->opener = nullptr;
    });
}

} // namespace zoz::data
