/*
 * Gives the maximum of each component of the motor mark, and the element tables, for a school
 * level. Each function first reduces the level text to an enum value and then switches on it, so
 * all of them accept the same spellings. Unrecognised text gets fallback figures instead of an
 * error.
 */
#include "domain/gymnastics/GymMaxima.h"

#include "domain/marks/MarkRules.h"

namespace zoz::gymnastics {

namespace {

enum class Level { ac1, ac2, ac3, tc, bac1, bac2, other };

// Case and outer spaces are ignored, so " tc " is recognised, but a full name such as "Tronc
// commun" counts as other.
Level levelOf(const QString &schoolLevel)
{
    const QString level = schoolLevel.trimmed().toUpper();
    if (level == u"1AC")
        return Level::ac1;
    if (level == u"2AC")
        return Level::ac2;
    if (level == u"3AC")
        return Level::ac3;
    if (level == u"TC")
        return Level::tc;
    if (level == u"1BAC")
        return Level::bac1;
    if (level == u"2BAC")
        return Level::bac2;
    return Level::other;
}

using D = GymDifficulty;

} // namespace

bool isLyceeLevelCode(const QString &schoolLevel)
{
    const Level level = levelOf(schoolLevel);
    return level == Level::tc || level == Level::bac1 || level == Level::bac2;
}

// Lycée levels and unrecognised ones have no flow points.
double gymFlowScoreMax(const QString &schoolLevel)
{
    switch (levelOf(schoolLevel)) {
    case Level::ac1:
        return 4.5;
    case Level::ac2:
        return 3.5;
    case Level::ac3:
        return 2.5;
    default:
        return 0.0;
    }
}

double gymDifficultyScoreMax(const QString &schoolLevel)
{
    return isLyceeLevelCode(schoolLevel) ? 7.0 : 6.0;
}

// The 1.5 comes on top of flow, so 1AC gives 4.5 + 1.5 = 6.
double gymRequirementsScoreMax(const QString &schoolLevel)
{
    return isLyceeLevelCode(schoolLevel) ? 2.0 : gymFlowScoreMax(schoolLevel) + 1.5;
}

double gymExecutionScoreMax(const QString &schoolLevel)
{
    switch (levelOf(schoolLevel)) {
    case Level::tc:
        return 3.0;
    case Level::bac1:
        return 4.0;
    case Level::bac2:
        return 5.0;
    default:
        return 2.0;
    }
}

// This total is read from the mark rules, not summed here. Difficulty, requirements and execution
// add up to 14, 13 and 12 for 1AC to 3AC and to 12, 13 and 14 for TC to 2BAC, so a change on one
// side must be matched on the other.
double motorScoreMaxForLevel(const QString &schoolLevel)
{
    return marks::motorMaxForLevel(schoolLevel);
}

// A class missing from a level's map has no value there, so lookups need a default.
QMap<GymDifficulty, double> gymElementValuesForLevel(const QString &schoolLevel)
{
    switch (levelOf(schoolLevel)) {
    case Level::ac2:
        return {{D::A, 0.75}, {D::B, 1.0}, {D::C, 1.75}};
    case Level::ac3:
        return {{D::A, 0.5}, {D::B, 0.75}, {D::C, 2.0}};
    case Level::tc:
        return {{D::A, 0.5}, {D::B, 1.0}, {D::C, 1.5}, {D::D, 1.75}, {D::E, 2.0}};
    case Level::bac1:
        return {{D::A, 0.25}, {D::B, 0.5}, {D::C, 1.0}, {D::D, 1.5}, {D::E, 1.75}};
    case Level::bac2:
        return {{D::A, 0.25}, {D::B, 0.25}, {D::C, 0.5}, {D::D, 1.0}, {D::E, 1.5}};
    // Naming these cases instead of using default lets the compiler warn when a new level is not
    // handled.
    case Level::ac1:
    case Level::other:
        break;
    }
    return {{D::A, 1.0}, {D::B, 1.5}};
}

// Change these counts together with the values above: for 2BAC, 2 × 0.5 + 3 × 1.0 + 2 × 1.5 = 7,
// the difficulty maximum.
QMap<GymDifficulty, int> gymRequiredElementCountsForLevel(const QString &schoolLevel)
{
    switch (levelOf(schoolLevel)) {
    case Level::ac2:
        return {{D::A, 3}, {D::B, 2}, {D::C, 1}};
    case Level::ac3:
        return {{D::A, 2}, {D::B, 4}, {D::C, 1}};
    case Level::tc:
        return {{D::A, 2}, {D::B, 3}, {D::C, 2}};
    case Level::bac1:
        return {{D::B, 2}, {D::C, 3}, {D::D, 2}};
    case Level::bac2:
        return {{D::C, 2}, {D::D, 3}, {D::E, 2}};
    case Level::ac1:
    case Level::other:
        break;
    }
    return {{D::A, 3}, {D::B, 2}};
}

} // namespace zoz::gymnastics
