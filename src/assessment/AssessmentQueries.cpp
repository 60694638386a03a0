#include "assessment/AssessmentQueries.h"

#include "data/RepositoryHub.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/SchoolYearRepository.h"
#include "data/repositories/StudentNumbering.h"
#include "data/sql/Database.h"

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

} // namespace zoz::assessment
