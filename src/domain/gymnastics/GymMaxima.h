#pragma once

#include "domain/gymnastics/GymVocabulary.h"

#include <QMap>
#include <QString>

namespace zoz::gymnastics {

// The official programme of a level, the one source of every floor-gymnastics maximum, value and
// required count. Level texts are trimmed and upper-cased; a text outside "1AC", "2AC", "3AC",
// "TC", "1BAC", "2BAC" takes the lower-secondary row of each table ("other").

// "TC", "1BAC" or "2BAC": the upper-secondary programme.
bool isLyceeLevelCode(const QString &schoolLevel);

// The maxima of a floor routine's components at a level; the four add up to the level's motor
// maximum at the six levels.
double gymDifficultyScoreMax(const QString &schoolLevel);
// Families plus flow (lower secondary) or families plus the series bonus (upper secondary).
double gymRequirementsScoreMax(const QString &schoolLevel);
// Also the base execution starts from.
double gymExecutionScoreMax(const QString &schoolLevel);

// The flow points of a floor routine at a level: 4.5 at 1AC, 3.5 at 2AC, 2.5 at 3AC, else 0.
double gymFlowScoreMax(const QString &schoolLevel);

// The motor mark's maximum of a floor-gymnastics cycle: the level's one motor maximum.
double motorScoreMaxForLevel(const QString &schoolLevel);

// What one required element of each class is worth; classes the level does not require are absent.
QMap<GymDifficulty, double> gymElementValuesForLevel(const QString &schoolLevel);
// How many elements of each class the level requires; absent classes are not required.
QMap<GymDifficulty, int> gymRequiredElementCountsForLevel(const QString &schoolLevel);

} // namespace zoz::gymnastics
