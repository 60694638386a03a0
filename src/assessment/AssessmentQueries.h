#pragma once

#include "domain/school/StudentRecord.h"

#include <QList>
#include <QMap>

namespace zoz::data {
class Database;
}

namespace zoz::assessment {

// The reads of the summative screen that no repository holds. Each throws on failure.

// Student id -> stored athletics performance of the cycle (the last row of a student wins).
QMap<qint64, double> storedPerformances(data::Database &db, qint64 cycleId);

} // namespace zoz::assessment
