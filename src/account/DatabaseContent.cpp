/*
 * Answers questions about what a database contains: whether there is teacher data to lose, whether
 * the expected tables are there and how many classes it has. The first two work on a connection
 * the caller has opened; the class count starts from bytes and opens its own scratch file.
 */
#include "account/DatabaseContent.h"

#include "account/AccountQueries.h"
#include "data/repositories/ProfessorRepository.h"
#include "data/sql/Database.h"
#include "data/sql/SqlError.h"

#include <QFile>
#include <QSaveFile>

namespace zoz::account {

namespace {

const QStringList &teacherTables()
{
    static const QStringList tables{
        QStringLiteral("classroom"),      QStringLiteral("student"),          QStringLiteral("cycle"),
        QStringLiteral("class_schedule"), QStringLiteral("ass_student_pool"), QStringLiteral("ass_team")};
    return tables;
}

} // namespace

bool holdsTeacherData(data::Database &db, bool countProfile)
{
    const bool teacherRows = rowCountOf(db, teacherTables()) > 0;
    // Without countProfile the && stops before the profile is read at all.
    const bool profile =
        countProfile && data::ProfessorRepository::readProfile(db, data::ProfessorRepository::Check::Lenient);
    return teacherRows || profile;
}

const QStringList &requiredTables()
{
    static const QStringList tables{QStringLiteral("school_year"), QStringLiteral("classroom"),
                                    QStringLiteral("student"),     QStringLiteral("cycle"),
                                    QStringLiteral("session"),     QStringLiteral("attendance")};
    return tables;
}

// Keeps the order of requiredTables(), so a message that joins the names reads the same each time.
QStringList missingRequiredTables(data::Database &db)
{
    QStringList missing;
    for (const QString &table : requiredTables()) {
        if (!hasTable(db, table))
            missing << table;
    }
    return missing;
}

std::optional<int> classCountOf(const QByteArray &database, const QString &scratchPath)
{
    const auto removeScratch = [&scratchPath] {
        // The empty suffix stands for the scratch file itself, the others for SQLite's side files.
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(scratchPath + QLatin1String(suffix));
    };
    // A side file left from an earlier run could be taken by SQLite as part of the new database.
    removeScratch();
    if (!database.startsWith("SQLite format 3"))
        return std::nullopt;
    QSaveFile file(scratchPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(database) != database.size() || !file.commit())
        return std::nullopt;
    std::optional<int> count;
    try {
        auto db = data::Database::open(scratchPath);
        try {
            count = classroomCount(*db);
        } catch (const data::SqlError &) {
        }
        db->close();
    } catch (const data::SqlError &) {
    }
    removeScratch();
    return count;
}

} // namespace zoz::account
