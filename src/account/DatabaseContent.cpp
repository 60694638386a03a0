#include "account/DatabaseContent.h"

#include "data/sql/Database.h"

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

} // namespace zoz::account
