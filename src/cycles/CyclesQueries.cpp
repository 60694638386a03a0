#include "cycles/CyclesQueries.h"

#include "data/sql/Database.h"
#include "domain/school/RowReaders.h"

namespace zoz::cycles {

namespace {

std::optional<data::Cycle> firstCycle(data::Database &db, const QString &where, const data::Args &args)
{
    const data::Rows rows = db.query(QStringLiteral("SELECT * FROM cycle WHERE ") + where +
                                         QStringLiteral(" ORDER BY cycle_number ASC, id ASC LIMIT 1"),
                                     args);
    if (rows.isEmpty())
        return std::nullopt;
    return data::Cycle::fromRow(rows.first());
}

} // namespace

std::optional<data::Cycle> firstClassCycle(data::Database &db, qint64 classroomId)
{
    return firstCycle(db, QStringLiteral("classroom_id = ?"), {classroomId});
}

std::optional<data::Cycle> firstSharedCycle(data::Database &db, qint64 schoolYearId)
{
    return firstCycle(db, QStringLiteral("school_year_id = ? AND classroom_id IS NULL"), {schoolYearId});
}

QMap<QString, int> sessionAttendanceCounts(data::Database &db, qint64 sessionId, qint64 cycleId,
                                           qint64 classroomId)
{
    QMap<QString, int> counts;
    const data::Rows rows = db.query(
        QStringLiteral("SELECT COALESCE(NULLIF(a.state_code, ''), 'P') AS code, COUNT(*) AS n "
                       "FROM attendance a JOIN session s ON s.id = a.session_id "
                       "JOIN student st ON st.id = a.student_id "
                       "WHERE a.session_id = ? AND s.cycle_id = ? AND CAST(st.classroom_id AS INTEGER) = ? "
                       "GROUP BY code"),
        {sessionId, cycleId, classroomId});
    int total = 0;
    for (const data::Row &row : rows) {
        const int n = int(data::rows::tolerantInt(row.value(QStringLiteral("n"))));
        counts.insert(data::rows::tolerantText(row.value(QStringLiteral("code"))), n);
        total += n;
    }
    if (total > 0)
        counts.insert(QStringLiteral("total"), total);
    return counts;
}

} // namespace zoz::cycles
