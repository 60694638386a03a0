#pragma once

#include <QString>

namespace zoz::gymnastics {

// The flow points of a floor routine at a level: 4.5 at 1AC, 3.5 at 2AC, 2.5 at 3AC, else 0.
double gymFlowScoreMax(const QString &schoolLevel);

// The motor mark's maximum of a floor-gymnastics cycle: the level's one motor maximum.
double motorScoreMaxForLevel(const QString &schoolLevel);

} // namespace zoz::gymnastics
