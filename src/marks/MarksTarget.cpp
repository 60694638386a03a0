/*
 * Turns a route into the cycle, class and student list of a marks screen. The steps depend on each
 * other: the cycle is settled first because it can change the class, and the class must be final
 * before its students are renumbered and read. An error about the cycle does not end the work, so
 * the class and students are still filled in beside it.
 */
#include "marks/MarksTarget.h"

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/SchoolYearRepository.h"
#include "data/repositories/StudentNumbering.h"
#include "marks/MarksQueries.h"

namespace zoz::marks {

MarksTarget resolveMarksTarget(data::RepositoryHub &hub, qint64 routeClassroomId,
                               std::optional<qint64> routeCycleId, bool renumber)
{
    MarksTarget out;
    out.classroomId = routeClassroomId;
    if (routeCycleId) {
        out.cycle = hub.cycleRepository()->getCycleById(*routeCycleId);
        if (!out.cycle) {
            out.error = QStringLiteral("Ce cycle est introuvable : aucune note ne peut être affichée ni "
                                       "enregistrée.");
        }
    } else {
        const auto year = hub.schoolYearRepository()->getActiveSchoolYear();
        const QList<data::Cycle> cycles =
            year ? hub.cycleRepository()->getCyclesBySchoolYear(year->id) : QList<data::Cycle>();
        // The first match in the repository's order wins. For class 7 and cycles of classes 3, 7,
        // 7, the second is taken; for class 9 the fallback below takes the first.
        for (const data::Cycle &c : cycles) {
            if (c.classroomId == routeClassroomId) {
                out.cycle = c;
                break;
            }
        }
        if (!out.cycle && !cycles.isEmpty())
            out.cycle = cycles.first();
        if (!out.cycle)
            out.error = QStringLiteral("Aucun cycle n'a encore été créé : créez un cycle pour saisir "
                                       "les notes.");
    }
    // A cycle with no class, or with an id of 0 or less, leaves the route's class in place.
    if (out.cycle && out.cycle->classroomId && *out.cycle->classroomId > 0)
        out.classroomId = *out.cycle->classroomId;
    out.classroom = hub.classroomRepository()->getClassroomById(out.classroomId);

    std::shared_ptr<data::Database> db = hub.databaseHelper().database();
    // Renumbering comes before the read so that the records returned below carry the new numbers.
    if (renumber)
        data::renumberClassStudents(*db, out.classroomId);
    for (const data::StudentRecord &s : data::classStudentsInOrder(*db, out.classroomId)) {
        if (!s.isExempted)
            out.students.append(s);
    }
    return out;
}

} // namespace zoz::marks
