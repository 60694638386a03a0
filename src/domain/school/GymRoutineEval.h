#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace zoz::data {

// The mastery of one floor-gymnastics element.
enum class MasteryLevel { N1, N2, N3 };
// Exactly "N1", "N2" or "N3"; any other text (lower case included) is N1.
MasteryLevel masteryLevelFromText(const QString &text);
QString masteryLevelText(MasteryLevel level);

// How the execution of a routine is marked in a cycle.
enum class GymExecutionMode { Analytic, Global };
// Exactly "global" is Global; anything else Analytic.
GymExecutionMode gymExecutionModeFromText(const QString &text);
QString gymExecutionModeText(GymExecutionMode mode);

// The graded floor-gymnastics routine of one student in one cycle.
struct GymRoutineEval
{
    std::optional<qint64> id;
    qint64 cycleId = 0;
    qint64 studentId = 0;
    QStringList performedElementIds;
    // Parallel to performedElementIds: the class letter "A" to "E" of each performed element.
    QStringList difficulties;
    // The bare value names of the families the routine covers ("rotations", "force").
    QStringList familiesCovered;
    double difficultyScore = 0.0;
    double specificFamiliesScore = 0.0;
    double flowScore = 0.0;
    double seriesBonus = 0.0; // 0.4 when the bonus series of the lycée programme is granted
    qint64 smallFaults = 0;
    qint64 mediumFaults = 0;
    qint64 grossFaults = 0;
    qint64 falls = 0;
    GymExecutionMode executionMode = GymExecutionMode::Analytic;
    double executionScore = 2.0;
    double totalMotorScore = 0.0;

    // Specific families plus the flow score when there is one, else plus the series bonus.
    double compositionScore() const;

    // A row of gym_routine_eval. A row stored before the classes, families, series and mode were
    // kept has a NULL performed_classes: its lists come back empty (see isWithoutClasses).
    static GymRoutineEval fromRow(const QVariantMap &row, qint64 cycleId);
    static bool isWithoutClasses(const QVariantMap &row);

    bool operator==(const GymRoutineEval &) const = default;
};

} // namespace zoz::data
