#pragma once

#include "domain/gymnastics/GymVocabulary.h"
#include "domain/school/GymRoutineEval.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::gymnastics {

// What the opener of the comparison hands over, read once when it opens.
struct GymBilanInputs
{
    QString className = QStringLiteral("Classe");
    QString level = QStringLiteral("TC");
    QList<data::StudentRecord> students;
    // student id → (element id → mastery) of the cycle's diagnostic; a student may be missing.
    QMap<qint64, QMap<QString, MasteryLevel>> diagnostic;
    QMap<qint64, data::GymRoutineEval> routines;
    QString cycleLabel = QStringLiteral("Gymnastique au sol");
    int boysCount = 0;
    int girlsCount = 0;
};

// One student's diagnostic estimate (TD) beside his routine mark (TB).
struct GymBilanRow
{
    data::StudentRecord student;
    std::optional<data::GymRoutineEval> routine;
    double diagnosticEstimate = 0.0;
    // The level of the mean rating the estimate comes from; none without a diagnostic.
    std::optional<MasteryLevel> diagnosticLevel;
    double bilanMark = 0.0;
    double gain = 0.0;
    QString verdict = QStringLiteral("Stable");

    bool evaluated() const { return routine.has_value(); }
};

// The screen's filters: gender "ALL", "M", "F"; status "ALL", "PROG", "STABLE", "REG".
struct GymBilanFilter
{
    QString gender = QStringLiteral("ALL");
    QString status = QStringLiteral("ALL");
    QString search;

    bool operator==(const GymBilanFilter &) const = default;
};

// The class figures over the evaluated rows only, whatever the filters.
struct GymBilanStats
{
    int evaluatedCount = 0;
    double meanDiagnostic = 0.0;
    double meanBilan = 0.0;
    double meanGain = 0.0;
    int progressionCount = 0;
    int stableCount = 0;
    int regressionCount = 0;
    double progressionRate = 0.0;
    double stableRate = 0.0;
    double regressionRate = 0.0;
    double meanComposition = 0.0;
    int seriesBonusCount = 0;
    QMap<GymFamily, int> familyCount;
    double meanExecution = 0.0;
    qint64 smallFaults = 0;
    qint64 mediumFaults = 0;
    qint64 grossFaults = 0;
    qint64 falls = 0;
    double meanDifficulty = 0.0;

    static GymBilanStats of(const QList<GymBilanRow> &rows);
    // count / evaluatedCount × 100; 0 without evaluated rows.
    double shareOf(int count) const;
};

// The diagnostic-to-bilan comparison of one class and one floor-gymnastics cycle: its rows are
// computed once from the inputs and never change while it is shown.
class GymBilanComparison
{
public:
    explicit GymBilanComparison(GymBilanInputs inputs = {});

    const GymBilanInputs &inputs() const { return m_inputs; }
    double motorMax() const { return m_motorMax; }
    const QList<GymBilanRow> &rows() const { return m_rows; }
    GymBilanStats stats() const { return GymBilanStats::of(m_rows); }
    QList<GymBilanRow> filteredRows(const GymBilanFilter &filter) const;

    // The clipboard summary (every row) and the preview (evaluated rows), lines ended by "\n".
    QString copySummaryText() const;
    QString previewText() const;

    // The maxima printed beside the class means: the level's own component maxima.
    double executionMaxShown() const;
    double compositionMaxShown() const;
    double difficultyMaxShown() const;
    // "• Diff A : 1.0 pt (Acquis de base)", one line per class the level values.
    QStringList difficultyValueLines() const;

    static QList<GymBilanRow> computeRows(const GymBilanInputs &inputs, double motorMax);
    static QList<GymBilanRow> filteredRows(const QList<GymBilanRow> &rows, const GymBilanFilter &filter);
    // "Progression" from +0.5, "Régression" from −0.5, "Stable" between.
    static QString verdictForGain(double gain);
    // "TC", "1BAC", "2BAC", or any text holding "TRONC" or "BAC" (upper-cased, trimmed).
    static bool isLyceeLevel(const QString &level);
    // The families a routine covers: its stored list, else those of its performed elements.
    static QList<GymFamily> coveredFamilies(const data::GymRoutineEval &routine);
    // "Profil Diag : N2 (Est. 7.33 pts)", or "Profil Diag : Non évalué" without a diagnostic.
    static QString profileLine(const GymBilanRow &row);
    // A number with a leading "+" when it is 0 or more.
    static QString signedFixed(double value, int decimals);

private:
    // The level the component maxima are read for: the normalised code when there is one.
    QString tableLevel() const;

    GymBilanInputs m_inputs;
    double m_motorMax = 0.0;
    QList<GymBilanRow> m_rows;
};

} // namespace zoz::gymnastics
