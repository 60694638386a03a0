/*
 * Reads cycles, sessions and attendance rows with SQL and turns them into the values that the roll
 * call and session screens work with. The functions keep no state: the caller passes the open
 * database and the ids, and nothing is written. Attendance is reached through the session and the
 * student, so rows are limited to one cycle and one class at once.
 */
#include "cycles/CyclesQueries.h"

#include "data/sql/Database.h"
#include "domain/school/RowReaders.h"

namespace zoz::cycles {

namespace {

// The where text is pasted into the SQL, so it must be a fixed fragment; values go through args,
// in the order of its question marks. The id settles equal numbers: of cycle 2 with id 4 and two
// cycles 1 with ids 9 and 7, the one with id 7 is returned.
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

// A shared cycle is one whose classroom_id is NULL, so a cycle belonging to a single class is not
// picked here.
std::optional<data::Cycle> firstSharedCycle(data::Database &db, qint64 schoolYearId)
{
    return firstCycle(db, QStringLiteral("school_year_id = ? AND classroom_id IS NULL"), {schoolYearId});
}

// NULLIF turns an empty code into NULL and COALESCE turns NULL into 'P', so all three are counted
// together: 20 rows 'P', 3 empty and 2 'A' give P = 23, A = 2 and total = 25. The cast lets a
// class id stored as text match the number. A session of another cycle gives no rows.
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
    // "total" is left out when there are no rows, so the map is truly empty for a session without
    // a roll call.
    if (total > 0)
        counts.insert(QStringLiteral("total"), total);
    return counts;
}

qint64 sessionCycleId(data::Database &db, qint64 sessionId)
{
    const data::Rows rows =
        db.query(QStringLiteral("SELECT cycle_id FROM session WHERE id = ? LIMIT 1"), {sessionId});
    return rows.isEmpty() ? 0 : data::rows::tolerantInt(rows.first().value(QStringLiteral("cycle_id")));
}

QList<RegisterSession> registerSessions(data::Database &db, qint64 cycleId)
{
    QList<RegisterSession> out;
    const data::Rows rows =
        db.query(QStringLiteral("SELECT id, session_number, date FROM session WHERE cycle_id = ? "
                                "ORDER BY session_number ASC, id ASC"),
                 {cycleId});
    for (const data::Row &row : rows) {
        RegisterSession s;
        s.id = data::rows::tolerantInt(row.value(QStringLiteral("id")));
        const QVariant number = row.value(QStringLiteral("session_number"));
        // A NULL number is not converted, so the field keeps its default and is not passed off as
        // a stored number.
        if (!number.isNull())
            s.number = int(data::rows::tolerantInt(number));
        s.date = data::rows::tolerantText(row.value(QStringLiteral("date")));
        out.append(s);
    }
    return out;
}

// The outer key is the student and the inner one the session: out[student][session] is the code. A
// student without a row has no entry, so look up with value(). If a pair had two rows, the later
// one read would replace the other.
QHash<qint64, QHash<qint64, QString>> registerStates(data::Database &db, qint64 cycleId, qint64 classroomId)
{
    QHash<qint64, QHash<qint64, QString>> out;
    const data::Rows rows =
        db.query(QStringLiteral("SELECT a.student_id, a.session_id, COALESCE(a.state_code, 'P') AS code "
                                "FROM attendance a JOIN session s ON s.id = a.session_id "
                                "JOIN student st ON st.id = a.student_id "
                                "WHERE s.cycle_id = ? AND CAST(st.classroom_id AS INTEGER) = ?"),
                 {cycleId, classroomId});
    for (const data::Row &row : rows) {
        out[data::rows::tolerantInt(row.value(QStringLiteral("student_id")))].insert(
            data::rows::tolerantInt(row.value(QStringLiteral("session_id"))),
            data::rows::tolerantText(row.value(QStringLiteral("code"))));
    }
    return out;
}

} // namespace zoz::cycles
