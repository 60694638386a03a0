#include "assessment/AssessmentQueries.h"

#include "data/repositories/StudentNumbering.h"
#include "data/sql/Database.h"

namespace zoz::assessment {

QList<data::StudentRecord> summativeClassStudents(data::Database &db, qint64 classroomId)
{
    const data::Rows rows = db.query(QStringLiteral("SELECT * FROM student WHERE classroom_id = ? OR "
                                                    "classroom_id = ? ORDER BY ") +
                                         data::kClassOrderByNumero + QStringLiteral(", name"),
                                     {classroomId, QString::number(classroomId)});
    QList<data::StudentRecord> students;
    for (const data::Row &row : rows) {
        data::StudentRecord s = data::studentFromRow(row);
        if (s.numero.value_or(QString()).trimmed().isEmpty())
            s.numero = QString::number(students.size() + 1);
        else
            s.numero = s.numero->trimmed();
        if (!s.gender)
            s.gender = QStringLiteral("M");
        students.append(s);
    }
    return students;
}

QMap<qint64, double> storedPerformances(data::Database &db, qint64 cycleId)
{
    QMap<qint64, double> out;
    for (const data::Row &row : db.query(
             QStringLiteral("SELECT student_id, performance_value FROM athletics_eval WHERE cycle_id = ? "
                            "AND student_id IS NOT NULL AND performance_value IS NOT NULL ORDER BY id"),
             {cycleId}))
        out.insert(row.value(QStringLiteral("student_id")).toLongLong(),
                   row.value(QStringLiteral("performance_value")).toDouble());
    return out;
}

} // namespace zoz::assessment
