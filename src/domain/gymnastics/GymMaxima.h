#pragma once

#include <QString>

namespace zoz::gymnastics {

// The maxima of a floor routine's components at a level; the four add up to the level's motor
// maximum at the six levels. A text outside the six takes the lower-secondary values.
double gymDifficultyScoreMax(const QString &schoolLevel);
// Families plus flow (lower secondary) or families plus the series bonus (upper secondary).
double gymRequirementsScoreMax(const QString &schoolLevel);
double gymExecutionScoreMax(const QString &schoolLevel);

// The flow points of a floor routine at a level: 4.5 at 1AC, 3.5 at 2AC, 2.5 at 3AC, else 0.
double gymFlowScoreMax(const QString &schoolLevel);

// The motor mark's maximum of a floor-gymnastics cycle: the level's one motor maximum.
double motorScoreMaxForLevel(const QString &schoolLevel);

} // namespace zoz::gymnastics
