/*
 * Reads students, existing results and photo paths straight from the database with bound
 * parameters. The two lookups after classStudents() run one query per student and return only
 * those for whom something was found.
 */
#include "live_tests/LiveTestsQueries.h"

#include "data/sql/Database.h"

namespace zoz::livetests {

// Numbers are compared as integers and blank ones count as 99999: "10", "" and "9" come out as 9,
// 10, blank. Equal numbers are ordered by name.
QList<data::StudentRecord> classStudents(data::Database &db, qint64 classroomId)
{
    // classroom_id is stored as an integer or as text, depending on who wrote the row.
    const auto rows =
        db.query(QStringLiteral("SELECT * FROM student WHERE classroom_id = ? OR classroom_id = ? "
                                "ORDER BY CASE WHEN numero IS NULL OR TRIM(numero) = '' THEN 99999 "
                                "ELSE CAST(numero AS INTEGER) END, name"),
                 {classroomId, QString::number(classroomId)});
    QList<data::StudentRecord> out;
    for (const auto &row : rows)
        out.append(data::studentFromRow(row));
    return out;
}

QSet<qint64> studentsWithResult(data::Database &db, const QList<data::StudentRecord> &students,
                                const QString &testCode)
{
    QSet<qint64> out;
    for (const data::StudentRecord &s : students) {
        // Without an id no result row can be matched, and s.id must hold a value before it is
        // dereferenced below.
        if (!s.id)
            continue;
        const QVariant id = db.scalar(
            QStringLiteral(
                "SELECT id FROM student_test_results WHERE student_id = ? AND test_code = ? LIMIT 1"),
            {*s.id, testCode});
        if (!id.isNull())
            out.insert(*s.id);
    }
    return out;
}

QHash<qint64, QString> photoPaths(data::Database &db, const QList<qint64> &studentIds)
{
    QHash<qint64, QString> out;
    for (qint64 id : studentIds) {
        const QVariant path = db.scalar(QStringLiteral("SELECT photo_path FROM student WHERE id = ?"), {id});
        // A path of spaces counts as none, but a kept path is returned untrimmed, as stored.
        if (!path.isNull() && !path.toString().trimmed().isEmpty())
            out.insert(id, path.toString());
    }
    return out;
}

} // namespace zoz::livetests
