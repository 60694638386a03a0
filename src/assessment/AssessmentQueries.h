#pragma once

#include "domain/cycles/CycleResolution.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QMap>

#include <optional>

namespace zoz::data {
class Database;
class RepositoryHub;
} // namespace zoz::data

namespace zoz::assessment {

// The reads of the summative screen that no repository holds. Each throws on failure.

// Student id -> stored athletics performance of the cycle (the last row of a student wins).
QMap<qint64, double> storedPerformances(data::Database &db, qint64 cycleId);

// The cycle an evaluation screen of the class opens (cycles::resolveClassCycle over the route's
// cycle and the active school year's cycles).
cycles::CycleResolution resolveCycle(data::RepositoryHub &hub, qint64 classroomId,
                                     std::optional<qint64> routeCycleId);

} // namespace zoz::assessment
