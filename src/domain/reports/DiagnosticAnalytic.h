#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace zoz::reports {

using DiagnosticLevelCounts = std::array<int, 4>; // N1 first

// One class of the comparison. Counts are results, which can exceed the students.
struct ClassDiagnosticStats
{
    QString className;
    int headCount = 0;      // students not exempted
    int evaluatedCount = 0; // of them, those with a result; never above headCount
    double meanLevel = 0;   // weighted mean of the four counts, 0 without any
    int countN1 = 0;
    int countN2 = 0;
    int countN3 = 0;
    int countN4 = 0;

    // (N3 + N4) over the four counts, in percent; 0 without any.
    double acquiredPct() const;
    bool operator==(const ClassDiagnosticStats &) const = default;
};

// One diagnostic criterion with its evaluations per level.
struct DiagnosticCriterionStats
{
    QString label;
    QString type = QStringLiteral("individual");
    int countN1 = 0;
    int countN2 = 0;
    int countN3 = 0;
    int countN4 = 0;
    double meanLevel = 0;
    double acquiredPct = 0;
    double difficultyPct = 0;

    bool operator==(const DiagnosticCriterionStats &) const = default;
};

// What the report's pages read.
struct DiagnosticReportData
{
    QString classLabel; // a class name, or "Niveau : <level> — Toutes les classes"
    QString level;
    QString sportName;
    QList<DiagnosticCriterionStats> criterionRows;
    QList<ClassDiagnosticStats> classRows;
    std::optional<DiagnosticCriterionStats> firstPriority;
    std::optional<DiagnosticCriterionStats> secondPriority;
    int totalEvaluated = 0;
    int totalN1 = 0;
    int totalN2 = 0;
    int totalN3 = 0;
    int totalN4 = 0;
    double masteryPct = 0;
    double needsPct = 0;
};

// The report asked for: one class (classroomId) or every class of the level (none).
struct DiagnosticAnalyticRequest
{
    std::optional<qint64> classroomId;
    std::optional<qint64> cycleId;
    QString level;
    QString sportName;
};

// Counts and the shares made of them; a blank type reads as "individual".
DiagnosticCriterionStats diagnosticCriterionStats(const QString &label, const QString &type,
                                                  const DiagnosticLevelCounts &counts);
ClassDiagnosticStats classDiagnosticStats(const QString &className, int headCount, int evaluated,
                                          const DiagnosticLevelCounts &counts);
// The weighted mean level of four counts; 0 without any.
double meanLevelOf(const DiagnosticLevelCounts &counts);

// The two criteria with the largest share in N1/N2, ties kept in list order.
std::pair<std::optional<DiagnosticCriterionStats>, std::optional<DiagnosticCriterionStats>>
priorityCriteria(const QList<DiagnosticCriterionStats> &rows);

// Fills the priorities and the totals from the rows.
DiagnosticReportData diagnosticReportData(const QString &classLabel, const QString &level,
                                          const QString &sportName,
                                          QList<DiagnosticCriterionStats> criterionRows,
                                          QList<ClassDiagnosticStats> classRows);

// The session objective for a criterion, by the keywords of its label; never empty.
QString recommendedObjective(const QString &criterionLabel, const QString &sportName);

// A class row's level of a stored diagnostic selection ("weak".."very_strong" or a digit);
// none when it names no level.
std::optional<int> classSelectionLevel(const QString &selectedLevel);

} // namespace zoz::reports
