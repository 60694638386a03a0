#pragma once

#include "domain/reports/EnduranceRunLevels.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace zoz::reports {

// One class's attendance over the cycle, counted by the attendance register's rule.
struct ClassAttendanceStats
{
    QString className;
    qint64 enrolledCount = 0; // exempted students included
    qint64 exemptedCount = 0;
    qint64 absenceCount = 0;
    qint64 noKitOrLateCount = 0;
    double presenceRate = 100;
    double behaviourScore = 0; // mean register mark of the students who are not exempted
    double behaviourMax = 5;

    bool operator==(const ClassAttendanceStats &) const = default;
};

struct ClassConceptualStats
{
    QString className;
    qint64 assessedCount = 0;
    double notebookMean = 0;
    double testMean = 0;
    double conceptualMean = 0;
    double minMark = 0;
    double maxMark = 0;
    double successRate = 0;

    bool operator==(const ClassConceptualStats &) const = default;
};

// One criterion from the diagnostic test (TD) to the summative test (TB); shares in percent.
struct CriterionComparisonRow
{
    QString label;
    QString type; // "individual" or "collective"
    double tdPctN1 = 0, tdPctN2 = 0, tdPctN3 = 0, tdPctN4 = 0;
    double tdAcquired = 0;
    double tbPctN1 = 0, tbPctN2 = 0, tbPctN3 = 0, tbPctN4 = 0;
    double tbAcquired = 0;
    double delta = 0;

    bool operator==(const CriterionComparisonRow &) const = default;
};

// One class's marks out of 20, each student's own mark of the cycle synthesis.
struct ClassFinalMarkStats
{
    QString className;
    double motorMean = 0;
    double conceptualMean = 0;
    double behaviourScore = 0;
    double generalMean = 0;
    double minMark = 0;
    double maxMark = 0;
    double successRate = 0;

    bool operator==(const ClassFinalMarkStats &) const = default;
};

// Everything the report's pages print; the pages only add up, average and format it.
struct CycleReportInputs
{
    QString sportName;
    QString semesterLabel; // "Semestre 1"
    QString levelCode;
    QString scopeLabel;
    // The level's maxima, which the labels of the pages read.
    double behaviourMax = 5;
    double conceptualMax = 3;
    double motorMax = 12;
    QList<ClassAttendanceStats> attendance;
    QList<ClassConceptualStats> conceptual;
    QList<CriterionComparisonRow> criteria;
    QList<ClassFinalMarkStats> finalMarks;
};

// The two rows shown when a cycle has no criterion to compare.
QList<CriterionComparisonRow> defaultCycleCriterionRows();

// The class name for one class ("Classe" when it has none), else "Niveau TC (3 classes)".
QString cycleReportScopeLabel(const QString &levelCode, const QStringList &classNames);

// Levels are 1 to 4. A diagnostic result: its selection read in upper case, then its practice
// level ("weak" on a level-3 sub-criterion is N3).
int diagnosticResultLevel(const QString &selectedLevel, int practiceLevel);
// A summative result: its sub-criterion's practice level; anything outside 1, 3, 4 is N2.
int summativeResultLevel(int practiceLevel);
// Speed of a run: 600 m for a girl, 1000 m otherwise; 0 without a positive time.
double enduranceRunSpeed(const QString &gender, std::optional<double> seconds);
// Floor gymnastics routines (N1 to N3).
int gymDifficultyScoreLevel(double score);
int gymFamiliesScoreLevel(double score);
int gymExecutionScoreLevel(double score);

// A student's three diagnostic levels (1 to 3) from his rated elements (element reference ->
// "N1".."N3"; anything else is N1). Elements outside the catalogue are dropped.
struct GymDiagnosticLevels
{
    int difficulty = 1;  // the hardest class rated: A 1, B 2, C to E 3
    int composition = 1; // different families: 0-1 1, 2 2, 3+ 3
    int execution = 1;   // the overall level
};
GymDiagnosticLevels gymDiagnosticLevels(const QMap<QString, QString> &ratings);

// Counts of results at N1 to N4 on both sides.
using LevelCounts = std::array<qint64, 4>;
enum class AcquiredLevels { n3AndN4, n3Only };
enum class DeltaRule {
    bothSides,    // 0 unless both sides have results
    summativeOnly // TB's share when TD has none, 0 when TB has none
};
CriterionComparisonRow comparisonRow(const QString &label, const QString &type, const LevelCounts &td,
                                     const LevelCounts &tb, AcquiredLevels acquired, DeltaRule rule);

} // namespace zoz::reports
