#pragma once

#include "domain/school/StudentRecord.h"

#include <QList>
#include <QMap>

namespace zoz::data {
class Database;
}

namespace zoz::assessment {

// The reads of the summative screen that no repository holds. Each throws on failure.

// The class's students (classroom_id stored as a number or as its text) in class order; a
// student without a number gets his position in that order.
QList<data::StudentRecord> summativeClassStudents(data::Database &db, qint64 classroomId);

// Student id -> stored athletics performance of the cycle (the last row of a student wins).
QMap<qint64, double> storedPerformances(data::Database &db, qint64 cycleId);

} // namespace zoz::assessment
