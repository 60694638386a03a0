/*
 * Runs its read and its write on the connection the caller passes, so both join a transaction
 * already open there.
 */
#include "data/repositories/Measurements.h"

#include "data/sql/Database.h"

namespace zoz::data {

int writeLatestMeasurement(Database &db, qint64 studentId, const QVariantMap &values)
{
    const QVariant latest = db.scalar(
        QStringLiteral("SELECT MAX(id) FROM student_anthropometry WHERE student_id = ?"), {studentId});
    // MAX(id) gives one NULL row when the student has no measurement, so null here means insert.
    if (!latest.isNull())
        return db.update(QStringLiteral("student_anthropometry"), values, QStringLiteral("id = ?"), {latest});
    Row row = values;
    row.insert(QStringLiteral("student_id"), studentId);
    return db.insert(QStringLiteral("student_anthropometry"), row) > 0 ? 1 : 0;
}

} // namespace zoz::data
