#include "account/DatabaseContent.h"

#include "data/sql/Database.h"
#include "data/sql/SqlError.h"

#include <QFile>
#include <QSaveFile>

namespace zoz::account {

namespace {

const char *const kTeacherTables[] = {"classroom",      "student",          "cycle",
                                      "class_schedule", "ass_student_pool", "ass_team"};

} // namespace

bool holdsTeacherData(data::Database &db, bool countProfile)
{
    QStringList counts;
    for (const char *table : kTeacherTables)
        counts << QStringLiteral("(SELECT COUNT(*) FROM %1)").arg(QLatin1String(table));
    if (countProfile)
        counts << QStringLiteral("(SELECT COUNT(*) FROM professor_profile)");
    return db.scalar(QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + ")) +
                     QStringLiteral(" AS cnt"))
               .toLongLong() > 0;
}

const QStringList &requiredTables()
{
    static const QStringList tables{QStringLiteral("school_year"), QStringLiteral("classroom"),
                                    QStringLiteral("student"),     QStringLiteral("cycle"),
                                    QStringLiteral("session"),     QStringLiteral("attendance")};
    return tables;
}

QStringList missingRequiredTables(data::Database &db)
{
    QStringList missing;
    for (const QString &table : requiredTables()) {
        const auto found = db.scalar(
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
        if (found.toLongLong() == 0)
            missing << table;
    }
    return missing;
}

std::optional<int> classCountOf(const QByteArray &database, const QString &scratchPath)
{
    const auto removeScratch = [&scratchPath] {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(scratchPath + QLatin1String(suffix));
    };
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
            count = db->scalar(QStringLiteral("SELECT count(*) FROM classroom")).toInt();
        } catch (const data::SqlError &) {
        }
        db->close();
    } catch (const data::SqlError &) {
    }
    removeScratch();
    return count;
}

} // namespace zoz::account
