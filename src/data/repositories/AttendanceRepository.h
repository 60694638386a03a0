#pragma once

#include "domain/school/AttendanceRecord.h"
#include "domain/school/CycleAttendanceSummary.h"

#include <QList>
#include <QMap>

#include <memory>

namespace zoz::data {

class Database;

// The roll calls of table attendance, on the connection it was built with. Failures are logged
// and give the neutral result.
class AttendanceRepository
{
public:
    explicit AttendanceRepository(std::shared_ptr<Database> db);

    QList<AttendanceRecord> getSessionAttendance(qint64 sessionId);
    // Student id -> state code of the class's students on today's sheet, else on the latest
    // sheet of the cycle that holds a row of one of them.
    QMap<qint64, QString> getCycleAttendanceStatesByDate(qint64 cycleId, qint64 classroomId);
    // Student id -> summed deductions of the cycle.
    QMap<qint64, double> getCycleStudentPenalties(qint64 cycleId);
    // The roll call of one session, keyed by student id: a null state is "P", a missing deduction
    // 0, a missing or null note NULL. Students of the state map only. All rows or none: false
    // when any row was refused.
    bool saveSessionAttendance(qint64 sessionId, const QMap<qint64, QString> &notes,
                               const QMap<qint64, double> &deductions, const QMap<qint64, QString> &states);
    // The row id, -1 on failure.
    qint64 upsertAttendance(qint64 sessionId, qint64 studentId, const QString &stateCode, const QString &note,
                            double deduction);
    // One summary per cycle of the class (and any other cycle the student has roll calls in),
    // by ascending cycle number.
    QList<CycleAttendanceSummary> getStudentAttendanceSummaries(qint64 classroomId, qint64 studentId);

private:
    std::shared_ptr<Database> m_db;
};

// The one row of a student in a session, inserted or updated; throws on failure.
qint64 upsertAttendanceRow(Database &db, qint64 sessionId, qint64 studentId, const QString &stateCode,
                           const QString &note, double deduction);

} // namespace zoz::data
