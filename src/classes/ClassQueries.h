#pragma once

#include "domain/marks/StudentCycleGrade.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::data {
class Database;
struct Cycle;
} // namespace zoz::data

namespace zoz::classes {

struct NamedClass;

// The reads the class forms run before a write. Each throws data::SqlError on failure.

// Every weekly slot of every class of the active school year that is not archived, with the
// keys id, classroom_id, day_of_week, start_time, end_time and classroom_name.
QList<QVariantMap> activeScheduleRows(data::Database &db);

// The colour of every class of the active school year that is not archived: color_hex, else
// color, else none.
QList<std::optional<QString>> usedClassColors(data::Database &db);

// Students marked exempted that belong to a class (every school year, archived classes too).
qint64 exemptedStudentCount(data::Database &db);

// Every class of every school year with its archived flag, for the one name rule.
QList<NamedClass> namedClasses(data::Database &db);

// The cycles of the class and the cycles of its school year that belong to no class, by number
// then id; a missing number or semester is 1, a missing sport "" and a missing type "collective".
QList<data::Cycle> hubCycles(data::Database &db, qint64 classroomId, qint64 schoolYearId);

// What is stored of one student's marks in one cycle (motor part, conceptual part, the class's
// level, the sport family), deductions left at 0; none when the cycle does not exist. The first
// stored row is read; a summative mark whose criterion is not collective counts as individual.
std::optional<marks::StudentCycleMarks> studentCycleMarks(data::Database &db, qint64 classroomId,
                                                          qint64 cycleId, qint64 studentId);

} // namespace zoz::classes
