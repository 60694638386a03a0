#pragma once

#include <QString>

namespace zoz::data {
class RepositoryHub;
struct StudentRecord;
} // namespace zoz::data

namespace zoz::endurance {

// Writes the athletics row of the student's stored run of the cycle, scored as the summative
// grid scores it (assessment::scoreRow): the product of the run's time, the motor part
// R + S + X with the criteria marks the student holds, the total capped at the level's motor
// maximum. So the lap sheet, the wave and the summative save give one mark. A run that does not
// count (abandoned, disqualified, without a time) leaves no row, as a summative save without a
// performance leaves none. Runs on the worker, inside the caller's transaction; throws.
void writeRunMark(data::RepositoryHub &hub, qint64 cycleId, const QString &evalType,
                  const data::StudentRecord &student, const QString &schoolLevel);

// Scores again every stored run of the cycle (summative and diagnostic) by a student whose class
// stands at the level, with the level's stored settings: the run's regularity points as the lap
// sheet gives them, then its athletics row (writeRunMark). Passages that cannot be read keep
// their stored points. Runs on the worker, inside the caller's transaction; throws.
void rescoreStoredRuns(data::RepositoryHub &hub, qint64 cycleId, const QString &schoolLevel);

} // namespace zoz::endurance
