#pragma once

#include "domain/gymnastics/GymVocabulary.h"

#include <QList>
#include <QString>

namespace zoz::gymnastics {

// One floor routine as the teacher marked it. Flow points count in lower secondary only, the
// series flag in upper secondary only, the tier in global mode only, the faults in analytic mode
// only.
struct GymRoutinePerformance
{
    QString level;
    QList<GymDifficulty> performed; // one class per performed element, repetitions allowed
    QList<GymFamily> families;      // duplicates ignored
    double flowPoints = 0.0;
    bool seriesValidated = false;
    GymExecutionMode mode = GymExecutionMode::Analytic;
    GymGlobalExecution tier = GymGlobalExecution::parfaite;
    int smallFaults = 0;
    int mediumFaults = 0;
    int grossFaults = 0;
    int falls = 0;
};

// The points of a routine, each rounded to two decimals. The requirements are familiesScore plus
// flowScore (lower secondary) or plus seriesBonus (upper secondary).
struct GymRoutineScore
{
    double difficultyScore = 0.0;
    double familiesScore = 0.0;
    double flowScore = 0.0;
    double seriesBonus = 0.0;
    double executionScore = 0.0;
    double totalMotorScore = 0.0;

    bool operator==(const GymRoutineScore &) const = default;
};

GymRoutineScore gradeGymRoutine(const GymRoutinePerformance &routine);

// Matches the performed classes against the level's required slots, hardest slot first: a slot
// takes the easiest element of its class or harder and earns the slot's value; each slot left
// open is then substituted by one of the remaining easiest elements for 0.25.
double gymDifficultyScore(const QList<GymDifficulty> &performed, const QString &schoolLevel);

// base − 0.1 per small, 0.2 per medium, 0.3 per gross fault and 0.5 per fall; never below 0.
double gymExecutionByFaults(int small, int medium, int gross, int falls, double base);
// base × 1, 0.75, 0.5, 0.25 or 0 from the best tier to the worst.
double gymExecutionByTier(GymGlobalExecution tier, double base);

// The families part of the requirements: each distinct family is worth gymFamilyPoints up to
// gymFamiliesCounted families (0.5 × 3 in lower secondary, 0.4 × 4 in upper secondary).
double gymFamilyPoints(const QString &schoolLevel);
int gymFamiliesCounted(const QString &schoolLevel);
double gymFamiliesScoreMax(const QString &schoolLevel);
// The bonus of a validated acrobatic series: 0.4 in upper secondary, none in lower secondary.
double gymSeriesBonusMax(const QString &schoolLevel);

} // namespace zoz::gymnastics
