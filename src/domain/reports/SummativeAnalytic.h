#pragma once

#include "domain/reports/EnduranceRunLevels.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace zoz::reports {

// One class of the level comparison. Shares are percentages, the mark is out of 20.
struct ClassSummativeStats
{
    QString className;
    int headCount = 0;      // students not exempted
    int evaluatedCount = 0; // students with a summative motor mark
    double diagnosticAcquiredPct = 0;
    double bilanAcquiredPct = 0; // marks of 10 or more
    double gainPct = 0;          // bilan - diagnostic; 0 without evaluated students
    double meanMark = 0;
    double successPct = 0; // the same share as bilanAcquiredPct

    bool operator==(const ClassSummativeStats &) const = default;
};

// One criterion of section 2: the TD and TB shares at an acquired level and the TB counts.
struct CriterionProgressRow
{
    QString label;
    QString type = QStringLiteral("individual");
    double diagnosticAcquiredPct = 0;
    double bilanAcquiredPct = 0;
    double deltaPct = 0;
    int countN1 = 0;
    int countN2 = 0;
    int countN3 = 0;
    int countN4 = 0;
    double meanLevel = 0;
    QString verdict;

    bool operator==(const CriterionProgressRow &) const = default;
};

// What the report's pages read; the two lists are never empty once filled by
// summativeReportData.
struct SummativeReportData
{
    QString classLabel; // a class name, or "Niveau : <level> — Toutes les classes"
    QString level;
    QString sportName;
    QList<CriterionProgressRow> criterionRows;
    QList<ClassSummativeStats> classRows;
    int totalEvaluated = 0;
    // Plain means over the class rows: each class counts once whatever its size.
    double meanDiagnosticAcquiredPct = 0;
    double meanBilanAcquiredPct = 0;
    double meanGainPct = 0;
    double meanClassMark = 0;
    double meanSuccessPct = 0;
};

// The report asked for: one class (classroomId) or every class of the level (none).
struct SummativeAnalyticRequest
{
    std::optional<qint64> classroomId;
    std::optional<qint64> cycleId;
    QString level;
    QString sportName;
};

// The two rows shown when no criterion row can be formed.
QList<CriterionProgressRow> defaultSummativeCriterionRows();

// Endurance rows, four levels: acquired is N3 or N4. Counts are N1 first.
CriterionProgressRow criterionVerdict(const QString &label, const std::array<int, 4> &td,
                                      const std::array<int, 4> &tb);
// Floor-gymnastics rows, three levels: acquired is N3; countN4 stays 0.
CriterionProgressRow gymCriterionVerdict(const QString &label, const std::array<int, 3> &td,
                                         const std::array<int, 3> &tb);
// Assessment-criteria rows: without TD the gain is the TB share itself. A blank type reads as
// "individual".
CriterionProgressRow assessmentCriterionVerdict(const QString &label, const QString &type,
                                                const std::array<int, 4> &td, const std::array<int, 4> &tb);

// The key a criterion is matched on: its label trimmed, in lower case.
QString criterionKey(const QString &label);
// An evaluation row belongs to a criterion by id (above 0), else by the same key; an empty key
// never matches.
bool matchesCriterion(qint64 rowCriterionId, const QString &rowCriterionLabel, qint64 criterionId,
                      const QString &key);

// The class label of a level report.
QString levelClassLabel(const QString &level);
// Fills the totals and means; an empty list of classes becomes one zero row named with the
// label, an empty list of criteria the two default rows.
SummativeReportData summativeReportData(const QString &classLabel, const QString &level,
                                        const QString &sportName, QList<CriterionProgressRow> criterionRows,
                                        QList<ClassSummativeStats> classRows);

// The level of a TD selection or a TB practice level in an assessment-criteria row.
int diagnosticSelectionLevel(const QString &selectedLevel, int practiceLevel);
int bilanPracticeLevel(int practiceLevel);
// Whether a diagnostic selection counts as acquired in a class's TD share.
bool isAcquiredSelection(const QString &selectedLevel);

// Endurance run levels (1 to 4).
int lapSpreadLevel(std::optional<double> spreadSeconds); // a missing spread counts 99 s
int stopsLevel(int stops);
// 600 m for a girl ("F" in any case), else 1000 m; 0 km/h without a time above 0.
double runSpeedKmh(const QString &gender, std::optional<double> totalSeconds);

} // namespace zoz::reports
