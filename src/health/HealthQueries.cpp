/*
 * Reads and writes the student data that the medical record needs beyond its own row: the newest
 * shuttle-run result and the photo path. Both functions work directly on the database they are
 * given and keep no state.
 */
#include "health/HealthQueries.h"

#include "data/sql/Database.h"

namespace zoz::health {

std::optional<ShuttleResult> newestShuttleResult(data::Database &db, qint64 studentId)
{
    // The LEFT JOIN keeps results whose test_code has no row in physical_tests; coalesce turns
    // their missing name into '' so that the LIKE tests work on text.
    const data::Rows rows = db.query(
        QStringLiteral(
            "SELECT r.result_value, r.test_code, r.measured_date FROM student_test_results r "
            "LEFT JOIN physical_tests t ON t.test_code = r.test_code "
            "WHERE r.student_id = ? AND (r.test_code IN ('END_SHUTTLE_20M', 'END_LUC_LEGER', "
            "'VMA_LUC_LEGER', 'VMA') OR lower(r.test_code) LIKE '%luc%' "
            "OR lower(r.test_code) LIKE '%navette%' OR lower(coalesce(t.test_name, '')) LIKE '%luc%' "
            "OR lower(coalesce(t.test_name, '')) LIKE '%navette%') "
            "ORDER BY r.measured_date DESC, r.id DESC LIMIT 1"),
        {studentId});
    if (rows.isEmpty())
        return std::nullopt;
    // Only the newest row is fetched, so a NULL or non-numeric value there yields none and no
    // older result is tried.
    const QVariant value = rows.first().value(QStringLiteral("result_value"));
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (value.isNull() || !ok)
        return std::nullopt;
    return ShuttleResult{v, rows.first().value(QStringLiteral("measured_date")).toString()};
}

bool setStudentPhotoPath(data::Database &db, qint64 studentId, const std::optional<QString> &path)
{
    // An empty QVariant binds as SQL NULL, which is how an absent path clears the column.
    return db.update(QStringLiteral("student"),
                     {{QStringLiteral("photo_path"), path ? QVariant(*path) : QVariant()}},
                     QStringLiteral("id = ?"), {studentId}) > 0;
}

} // namespace zoz::health
