#pragma once

#include <QString>

#include <optional>

namespace zoz::data {
class Database;
}

namespace zoz::health {

struct ShuttleResult
{
    double value = 0;
    QString measuredDate;
};

// The student's newest shuttle-run result (newest measured_date, then the larger id), or none.
// Throws on a database error.
std::optional<ShuttleResult> newestShuttleResult(data::Database &db, qint64 studentId);
// Sets or clears student.photo_path; false when no such student. Throws on a database error.
bool setStudentPhotoPath(data::Database &db, qint64 studentId, const std::optional<QString> &path);

} // namespace zoz::health
