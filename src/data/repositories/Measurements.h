#pragma once

#include <QVariantMap>

namespace zoz::data {

class Database;

// Writes a student's measurement into his latest row of student_anthropometry (the highest id,
// the one every screen shows), or into a new row when he has none. Returns the rows written.
int writeLatestMeasurement(Database &db, qint64 studentId, const QVariantMap &values);

} // namespace zoz::data
