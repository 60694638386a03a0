#pragma once

#include <QString>

namespace zoz::data {
class Database;
}

namespace zoz::endurance {

// The writes of the endurance sheets outside the repositories. Each throws on failure.

// The student's stored photo becomes path; false when no student has that id.
bool setStudentPhotoPath(data::Database &db, qint64 studentId, const QString &path);

} // namespace zoz::endurance
