/*
 * Reads stored athletics performances of one cycle, for the whole class or for one student. Both
 * reads order by id, so which of several rows counts is fixed.
 */
#include "diagnostic/DiagnosticQueries.h"

#include "data/sql/Database.h"

namespace zoz::diagnostic {

// Rows come in id order and insert overwrites, so values 12.5 then 13.0 for one student leave
// 13.0.
QMap<qint64, double> diagnosticPerformances(data::Database &db, qint64 cycleId)
{
    QMap<qint64, double> out;
    for (const data::Row &row :
         db.query(QStringLiteral("SELECT student_id, performance_value FROM athletics_diagnostic_eval WHERE "
                                 "cycle_id = ? AND student_id IS NOT NULL AND performance_value IS NOT NULL "
                                 "ORDER BY id"),
                  {cycleId}))
        out.insert(row.value(QStringLiteral("student_id")).toLongLong(),
                   row.value(QStringLiteral("performance_value")).toDouble());
    return out;
}

// LIMIT 1 looks at the lowest id alone: no row, or a NULL there, gives nullopt.
std::optional<double> diagnosticPerformanceOf(data::Database &db, qint64 cycleId, qint64 studentId)
{
    const data::Rows rows = db.query(
        QStringLiteral("SELECT performance_value FROM athletics_diagnostic_eval WHERE cycle_id = ? AND "
                       "student_id = ? ORDER BY id LIMIT 1"),
        {cycleId, studentId});
    if (rows.isEmpty() || rows.first().value(QStringLiteral("performance_value")).isNull())
        return std::nullopt;
    return rows.first().value(QStringLiteral("performance_value")).toDouble();
}

} // namespace zoz::diagnostic
