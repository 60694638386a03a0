#pragma once

#include <QMap>

#include <optional>

namespace zoz::data {
class Database;
}

namespace zoz::diagnostic {

// The reads of the diagnostic screen that no repository holds. Each throws on failure.

// Student id -> stored athletics diagnostic performance of the cycle (the last row wins).
QMap<qint64, double> diagnosticPerformances(data::Database &db, qint64 cycleId);
// The student's first stored performance of the cycle.
std::optional<double> diagnosticPerformanceOf(data::Database &db, qint64 cycleId, qint64 studentId);

} // namespace zoz::diagnostic
