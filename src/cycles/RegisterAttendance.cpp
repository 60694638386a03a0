/*
 * Fills the attendance part of a register from the database. data.level must be set before the
 * call, because the behaviour maximum, the saved penalties and the fallback all depend on it.
 */
#include "cycles/RegisterAttendance.h"

#include "cycles/CyclesQueries.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/PenaltyConfigRepository.h"
#include "domain/cycles/DeductionScale.h"
#include "domain/marks/BehaviourMax.h"

namespace zoz::cycles {

void readRegisterAttendance(data::RepositoryHub &hub, qint64 cycleId, qint64 classroomId,
                            const PenaltyScaleCache &cache, AttendanceRegisterData &data)
{
    auto &db = *hub.databaseHelper().database();
    data.behaviourMax = marks::behaviourMaxForLevel(data.level);
    data.sessions = registerSessions(db, cycleId);
    data.states = registerStates(db, cycleId, classroomId);
    LevelDeductions stored;
    for (const data::PenaltyConfig &row : hub.penaltyConfigRepository()->getPenaltiesByLevel(data.level))
        stored.insert(row.stateCode, row.deductionValue);
    // A level with no saved row is passed as nullopt, not as an empty scale, so
    // attendancePenaltyFor() can tell "nothing saved" from a saved scale that lacks a code.
    const std::optional<LevelDeductions> levelPenalties =
        stored.isEmpty() ? std::nullopt : std::optional<LevelDeductions>(stored);
    data.deductions.clear();
    for (const char *code : {"A", "R", "M", "SD", "ST", "AV"}) {
        const QString c = QString::fromLatin1(code);
        data.deductions.insert(c, attendancePenaltyFor(c, data.level, levelPenalties, cache));
    }
}

} // namespace zoz::cycles
