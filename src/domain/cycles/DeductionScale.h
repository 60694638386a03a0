#pragma once

#include "domain/cycles/PenaltyScaleCache.h"

#include <QStringList>

namespace zoz::cycles {

// The six school levels of the scale, in the editor's order.
const QStringList &scaleLevels();

// The official row of a level; a text that is none of the six levels (unchanged, not
// normalised) takes the "TC" row.
LevelDeductions officialDeductionsForLevel(const QString &level);

// The deduction of one state at one level: 0 for "P" (any case); else the caller's saved
// deductions of the level, then the cache's entry of the level, then the official row; 0 for a
// code none of them holds ("D", "U").
double attendancePenaltyFor(const QString &stateCode, const QString &level,
                            const std::optional<LevelDeductions> &levelPenalties,
                            const PenaltyScaleCache &cache);

} // namespace zoz::cycles
