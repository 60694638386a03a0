/*
 * Turns a marked floor routine into its points. gradeGymRoutine leads: it reads the level's
 * maxima, has difficulty, families and execution computed separately, adds flow or the series
 * bonus according to the level, and caps the sum at the motor maximum. The functions keep no state
 * and depend only on their arguments and the level tables, so the smaller ones can be called
 * alone, as the programme sheet does.
 */
#include "domain/gymnastics/GymRoutineGrading.h"

#include "domain/gymnastics/GymMaxima.h"
#include "platform/text/DecimalFormat.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace zoz::gymnastics {

namespace {

double round2(double value)
{
    return platform::roundHalfAwayFromZero(value, 2);
}

double clamped(double value, double low, double high)
{
    return std::clamp(value, low, high);
}

} // namespace

double gymDifficultyScore(const QList<GymDifficulty> &performed, const QString &schoolLevel)
{
    const QMap<GymDifficulty, int> counts = gymRequiredElementCountsForLevel(schoolLevel);
    const QMap<GymDifficulty, double> values = gymElementValuesForLevel(schoolLevel);

    // Sorted from easiest to hardest, so the first element that satisfies a slot is also the
    // easiest that does, and harder ones are spared.
    QList<GymDifficulty> left = performed;
    std::sort(left.begin(), left.end());

    QList<GymDifficulty> slots;
    // Walks the map backwards to put the hardest slots first, one per required element: two A and
    // one B give B, A, A.
    for (auto it = counts.constEnd(); it != counts.constBegin();) {
        --it;
        for (int i = 0; i < it.value(); ++i)
            slots.append(it.key());
    }

    double sum = 0.0;
    int open = 0;
    // The order decides the points when elements are short. With a single B performed for the
    // slots B and A, the B slot takes it and earns B's value; starting with A would spend it for
    // A's value.
    for (const GymDifficulty slot : std::as_const(slots)) {
        const auto found =
            std::find_if(left.begin(), left.end(), [slot](GymDifficulty d) { return d >= slot; });
        if (found == left.end()) {
            ++open;
            continue;
        }
        // Removing the element keeps it from filling a second slot. The points are those of the
        // slot, so a C placed in a B slot earns what a B is worth.
        left.erase(found);
        sum += values.value(slot, 1.0);
    }
    // What is left is easier than every open slot: the easiest stand in for them.
    const int substitutes = std::min(open, int(left.size()));
    // Slots B, B, A with B, A, A performed: one B and one A are filled, a B stays open and the
    // spare A brings 0.25. Spare elements without an open slot earn nothing.
    sum += 0.25 * substitutes;

    return round2(clamped(sum, 0.0, gymDifficultyScoreMax(schoolLevel)));
}

double gymExecutionByFaults(int small, int medium, int gross, int falls, double base)
{
    const double value = base - (0.1 * small + 0.2 * medium + 0.3 * gross + 0.5 * falls);
    // Five falls on a base of 2 would give -0.5 and count as 0. Rounding clears the binary residue
    // of the 0.1 steps.
    return value < 0.0 ? 0.0 : round2(value);
}

double gymExecutionByTier(GymGlobalExecution tier, double base)
{
    switch (tier) {
    case GymGlobalExecution::parfaite:
        return base;
    case GymGlobalExecution::bonne:
        return round2(base * 0.75);
    case GymGlobalExecution::moyenne:
        return round2(base * 0.5);
    case GymGlobalExecution::faible:
        return round2(base * 0.25);
    case GymGlobalExecution::tresFaible:
        break;
    }
    return 0.0;
}

double gymFamilyPoints(const QString &schoolLevel)
{
    return isLyceeLevelCode(schoolLevel) ? 0.4 : 0.5;
}

int gymFamiliesCounted(const QString &schoolLevel)
{
    return isLyceeLevelCode(schoolLevel) ? 4 : 3;
}

double gymFamiliesScoreMax(const QString &schoolLevel)
{
    return round2(gymFamiliesCounted(schoolLevel) * gymFamilyPoints(schoolLevel));
}

double gymSeriesBonusMax(const QString &schoolLevel)
{
    return isLyceeLevelCode(schoolLevel) ? 0.4 : 0.0;
}

GymRoutineScore gradeGymRoutine(const GymRoutinePerformance &routine)
{
    const QString &level = routine.level;
    const double base = gymExecutionScoreMax(level);
    const double motorMax = motorScoreMaxForLevel(level);
    const double difficulty = gymDifficultyScore(routine.performed, level);
    // The set drops repeats, so a family performed three times counts once.
    const int families = int(QSet<GymFamily>(routine.families.cbegin(), routine.families.cend()).size());

    GymRoutineScore score;
    score.difficultyScore = difficulty;
    double requirements = 0.0;
    // Families beyond the counted number add nothing: six of them in upper secondary still give 4
    // × 0.4 = 1.60.
    score.familiesScore =
        round2(clamped(std::min(families, gymFamiliesCounted(level)) * gymFamilyPoints(level), 0.0,
                       gymFamiliesScoreMax(level)));
    if (isLyceeLevelCode(level)) {
        score.seriesBonus = routine.seriesValidated ? gymSeriesBonusMax(level) : 0.0;
        requirements =
            round2(clamped(score.familiesScore + score.seriesBonus, 0.0, gymRequirementsScoreMax(level)));
    } else {
        const double flowMax = gymFlowScoreMax(level);
        // A flow that is not a finite number counts as 0; NaN would pass through std::clamp and
        // spoil the total.
        const double typed = std::isfinite(routine.flowPoints) ? routine.flowPoints : 0.0;
        const double flow = clamped(typed, 0.0, flowMax);
        // The unrounded flow goes into the sum, and only the reported flowScore is rounded by
        // itself.
        requirements = round2(clamped(score.familiesScore + flow, 0.0, gymRequirementsScoreMax(level)));
        score.flowScore = round2(flow);
    }
    const double execution = routine.mode == GymExecutionMode::Global
                                 ? gymExecutionByTier(routine.tier, base)
                                 : gymExecutionByFaults(routine.smallFaults, routine.mediumFaults,
                                                        routine.grossFaults, routine.falls, base);
    score.executionScore = round2(execution);
    score.totalMotorScore = round2(clamped(requirements + difficulty + execution, 0.0, motorMax));
    return score;
}

} // namespace zoz::gymnastics
