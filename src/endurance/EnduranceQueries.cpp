/*
 * Runs SQL on the student table with the connection handed in: one update by id, and two reads
 * whose rows become records through data::studentFromRow.
 */
#include "endurance/EnduranceQueries.h"

#include "data/sql/Database.h"

namespace zoz::endurance {

bool setStudentPhotoPath(data::Database &db, qint64 studentId, const QString &path)
{
    return db.update(QStringLiteral("student"), {{QStringLiteral("photo_path"), path}},
                     QStringLiteral("id = ?"), {studentId}) > 0;
}

QList<data::StudentRecord> studentsOfClassAnyForm(data::Database &db, qint64 classroomId)
{
    // The id is bound as a number and as text, so for class 7 both 7 and '7' match. The cast puts
    // numero 9 before 10, which text order would reverse.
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

QList<CycleRunner> runnersOfCycle(data::Database &db, qint64 cycleId)
{
    // The left join keeps a runner whose class row is missing, with an empty level, and IN lists a
    // student once however many runs he has.
    const auto rows = db.query(
        QStringLiteral("SELECT s.*, cl.level AS run_class_level FROM student s LEFT JOIN classroom cl ON "
                       "cl.id = CAST(s.classroom_id AS INTEGER) WHERE s.id IN (SELECT student_id FROM "
                       "course_duree_eval WHERE cycle_id = ?) ORDER BY s.id"),
        {cycleId});
    QList<CycleRunner> out;
    for (const auto &row : rows)
        out.append({data::studentFromRow(row), row.value(QStringLiteral("run_class_level")).toString()});
    return out;
}

} // namespace zoz::endurance
