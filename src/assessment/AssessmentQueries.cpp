/*
 * Reads what the evaluation screens need about a class, through the hub's repositories or directly
 * from the database. readEvaluationClass resolves the cycle first, stops on an error, then
 * renumbers the students where needed before listing them, so this read can also write.
 * readCycleCriterionRows falls back on the bank's criteria, and withoutIds prepares such rows to
 * be stored for the cycle.
 */
#include "assessment/AssessmentQueries.h"

#include "data/RepositoryHub.h"
#include "data/repositories/AttendanceRepository.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CriteriaRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/SchoolYearRepository.h"
#include "data/repositories/StudentNumbering.h"
#include "data/sql/Database.h"
#include "domain/school/SchoolLevel.h"

namespace zoz::assessment {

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

// Without an active school year the resolution gets no year id and an empty list, leaving the
// route's cycle as the only candidate passed in.
cycles::CycleResolution resolveCycle(data::RepositoryHub &hub, qint64 classroomId,
                                     std::optional<qint64> routeCycleId)
{
    std::optional<data::Cycle> route;
    if (routeCycleId)
        route = hub.cycleRepository()->getCycleById(*routeCycleId);
    const auto year = hub.schoolYearRepository()->getActiveSchoolYear();
    const QList<data::Cycle> yearCycles =
        year ? hub.cycleRepository()->getCyclesBySchoolYear(year->id) : QList<data::Cycle>();
    return cycles::resolveClassCycle(classroomId, year ? std::optional<qint64>(year->id) : std::nullopt,
                                     route, yearCycles);
}

EvaluationClass readEvaluationClass(data::RepositoryHub &hub, qint64 classroomId,
                                    std::optional<qint64> routeCycleId, Renumbering renumbering)
{
    EvaluationClass out;
    const cycles::CycleResolution resolved = resolveCycle(hub, classroomId, routeCycleId);
    out.cycle = resolved.cycle;
    // The screen is the route's class: another class's cycle is not shown under its name.
    if (resolved.error) {
        out.error = *resolved.error;
        return out;
    }
    out.classroom = hub.classroomRepository()->getClassroomById(classroomId);
    if (!out.classroom) {
        out.error = QStringLiteral("Classe introuvable.");
        return out;
    }
    out.level = data::levelOrTc(out.classroom->level);

    std::shared_ptr<data::Database> db = hub.cycleRepository()->database();
    // Has to come before the students are listed, so that the records carry their new numbers. The
    // renumbered flag is set only when the check found a need.
    if (renumbering == Renumbering::always) {
        data::renumberClassStudents(*db, classroomId);
    } else if (data::classNumbersNeedRenumbering(*db, classroomId)) {
        data::renumberClassStudents(*db, classroomId);
        out.renumbered = true;
    }
    for (const data::StudentRecord &s : data::classStudentsInOrder(*db, classroomId)) {
        if (!s.isExempted)
            out.students.append(s);
    }
    if (out.cycle)
        out.attendanceCodes =
            hub.attendanceRepository()->getCycleAttendanceStatesByDate(out.cycle->id, classroomId);
    return out;
}

CycleCriterionRows readCycleCriterionRows(data::RepositoryHub &hub, qint64 cycleId, const QString &level,
                                          const QString &sportName)
{
    CycleCriterionRows out;
    out.rows = hub.criteriaRepository()->getCycleCriteria(cycleId, level);
    // fromBank says where the rows were looked for, not that there are some: it is true with an
    // empty list when the bank has none either.
    if (out.rows.isEmpty()) {
        out.rows = hub.criteriaRepository()->getCommonCriteria(level, sportName);
        out.fromBank = true;
    }
    return out;
}

// Works on its own copy, so the caller's rows keep their ids and can still be shown.
QList<QVariantMap> withoutIds(QList<QVariantMap> rows)
{
    for (QVariantMap &row : rows) {
        row.remove(QStringLiteral("id"));
        QVariantList subs = row.value(QStringLiteral("sub_criteria")).toList();
        for (QVariant &sub : subs) {
            // toMap returns a copy, so the changed map is assigned back to the element. A
            // sub-criterion with id 40 and criterion_id 12 loses both, as 12 names the bank's
            // criterion.
            QVariantMap m = sub.toMap();
            m.remove(QStringLiteral("id"));
            m.remove(QStringLiteral("criterion_id"));
            sub = m;
        }
        row.insert(QStringLiteral("sub_criteria"), subs);
    }
    return rows;
}

} // namespace zoz::assessment
