#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace zoz::data {

class Database;
class CycleRepository;
class ClassroomLookupRepository;

// The process-wide owner of the database file "zozidore.db": where it lies, the one-time copy of
// an older file, the open with its set-up, the one cached connection, closing and purging.
class DatabaseHelper
{
public:
    static DatabaseHelper &instance();

    // Makes SQLite ready and the database worker running; idempotent.
    static void initDatabaseFactory();

    // The open connection, opened at first use. Throws SqlError (DatabaseFileError for a file
    // that is not a usable database, is read-only or cannot be written in its folder; the file
    // is then left untouched).
    std::shared_ptr<Database> database();

    QString databaseFilePath();
    QString getDatabasePath();
    QString resolveDatabaseFilePath();
    void migrateLegacyDatabaseFile(const QString &newPath, const QString &folder);
    std::shared_ptr<Database> openDatabase();

    void close();
    int deleteRows(const QString &table, const QString &where, const QVariantList &whereArgs);
    void purgeAllUserData();
    // Writes the journal back into the file, so the file alone holds every write (before it is
    // read or copied whole). Throws SqlError.
    void checkpoint();
    qint64 getActiveSchoolYearId();

    // Set by every open; reading them before the first open is a programming error.
    std::shared_ptr<CycleRepository> cycleRepository() const;
    std::shared_ptr<ClassroomLookupRepository> classroomLookupRepository() const;

    // Called with the database path before the file is emptied, so a copy can be kept.
    void setBeforeDestructiveChange(std::function<void(const QString &path)> hook);
    // Before a change that deletes the teacher's rows: writes the journal back into the file, then
    // hands the file to the hook above (the safety archive), when one is set. Runs on the worker,
    // outside any transaction; throws when either step fails, so the caller deletes nothing.
    void beforeDestructiveChange();
    // Replaces file deletion (tests simulate a file held by another process).
    void setFileRemover(std::function<bool(const QString &path)> remover);
    // Replaces Database::open (tests open the file read-only, as SQLite does for a
    // write-protected file).
    void setOpener(std::function<std::shared_ptr<Database>(const QString &path)> opener);
    // Closes and forgets everything (tests).
    void reset();

private:
    DatabaseHelper();
    ~DatabaseHelper();
    QString resolvePath(bool allowLegacyCopy);
    std::shared_ptr<Database> openAt(const QString &path);
    void wireRepositories(const std::shared_ptr<Database> &db);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zoz::data
