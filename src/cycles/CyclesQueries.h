#pragma once

#include "domain/cycles/AttendanceRegister.h"
#include "domain/school/Cycle.h"

#include <QMap>
#include <QString>

#include <optional>

namespace zoz::data {
class Database;
}

namespace zoz::cycles {

// The reads of the roll call and the sessions screens. Each throws data::SqlError on failure.

// The class's own first cycle (lowest number, then id), or none.
std::optional<data::Cycle> firstClassCycle(data::Database &db, qint64 classroomId);
// The school year's first cycle shared by every class, or none.
std::optional<data::Cycle> firstSharedCycle(data::Database &db, qint64 schoolYearId);
// The roll-call rows of one session of the cycle for the class's students: "total" and one
// count per state code (an empty code counts as "P"). Empty when none.
QMap<QString, int> sessionAttendanceCounts(data::Database &db, qint64 sessionId, qint64 cycleId,
                                           qint64 classroomId);

// The cycle of a session, 0 when the session is unknown or has none.
qint64 sessionCycleId(data::Database &db, qint64 sessionId);
// The sessions of the cycle by number, then id; a session without date has an empty one.
QList<RegisterSession> registerSessions(data::Database &db, qint64 cycleId);
// Every state of the cycle's sessions for the class's students (a row without code is "P").
QHash<qint64, QHash<qint64, QString>> registerStates(data::Database &db, qint64 cycleId, qint64 classroomId);

} // namespace zoz::cycles
