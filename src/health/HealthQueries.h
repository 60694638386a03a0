#pragma once

#include <QString>

#include <optional>

namespace zoz::data {
class Database;
}

namespace zoz::health {

// The result_value of the student's newest shuttle-run result (newest measured_date, then the
// larger id), or none. Throws on a database error.
std::optional<double> newestShuttleResult(data::Database &db, qint64 studentId);
// Sets or clears student.photo_path; false when no such student. Throws on a database error.
bool setStudentPhotoPath(data::Database &db, qint64 studentId, const std::optional<QString> &path);

} // namespace zoz::health
