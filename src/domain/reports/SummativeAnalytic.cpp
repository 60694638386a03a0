/*
 * Compares the diagnostic (td) with the final assessment (tb, bilan) and builds the summative
 * report from the result. Three verdict functions turn pairs of level counts into a row with
 * percentages, a gain and a French verdict; they differ in wording, in the number of levels and in
 * how they treat missing results. summativeReportData then gathers criterion and class rows, fills
 * in defaults for empty lists and averages over the classes. The remaining functions match
 * criteria and read levels or speeds from stored values.
 */
#include "domain/reports/SummativeAnalytic.h"

#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <numeric>

namespace zoz::reports {

namespace {

template <size_t N> int total(const std::array<int, N> &counts)
{
    return std::accumulate(counts.begin(), counts.end(), 0);
}

double share(int part, int whole)
{
    // A total of 0 gives 0 %, which looks the same as nobody having acquired the level. Callers
    // therefore test the totals themselves before they compute a gain.
    return whole < 1 ? 0.0 : double(part) / double(whole) * 100.0;
}

template <size_t N> double meanLevelOf(const std::array<int, N> &counts)
{
    const int sum = total(counts);
    if (sum < 1)
        return 0.0;
    double weighted = 0;
    // Works for three or four levels, since slot i always weighs i + 1. Counts 0, 1, 3 give (2 +
    // 9) / 4 = 2.75.
    for (size_t i = 0; i < N; ++i)
        weighted += double(counts[i]) * double(i + 1);
    return weighted / double(sum);
}

QString plusDelta(double delta)
{
    // The plus sign is fixed text, so this suits only gains of 0 or more; verdictOf leaves the
    // number out for negative ones.
    return QStringLiteral(" (+") + platform::formatFixed(delta, 1) + QStringLiteral("%)");
}

// Thresholds are inclusive: 25, 10 and 0 take the higher verdict.
QString verdictOf(double delta, const QString &best, const QString &good, const QString &kept,
                  bool keptShowsDelta, const QString &below)
{
    // Tested from the highest limit down, on the unrounded gain; rounding happens only in the
    // printed number.
    if (delta >= 25.0)
        return best + plusDelta(delta);
    if (delta >= 10.0)
        return good + plusDelta(delta);
    if (delta >= 0.0)
        return keptShowsDelta ? kept + plusDelta(delta) : kept;
    return below;
}

CriterionProgressRow fourLevelRow(const QString &label, const std::array<int, 4> &td,
                                  const std::array<int, 4> &tb)
{
    CriterionProgressRow row;
    row.label = label;
    // The diagnostic counts survive only as this percentage. The counts and the mean stored in the
    // row are those of the final assessment.
    row.diagnosticAcquiredPct = share(td[2] + td[3], total(td));
    row.bilanAcquiredPct = share(tb[2] + tb[3], total(tb));
    row.countN1 = tb[0];
    row.countN2 = tb[1];
    row.countN3 = tb[2];
    row.countN4 = tb[3];
    row.meanLevel = meanLevelOf(tb);
    return row;
}

} // namespace

QList<CriterionProgressRow> defaultSummativeCriterionRows()
{
    CriterionProgressRow first;
    first.label = QStringLiteral("Habiletés motrices & Réalisation technique");
    first.type = QStringLiteral("individual");
    first.verdict = QStringLiteral("En attente d'évaluation");
    // Copying the first row gives the second the same waiting verdict; only label and type change.
    CriterionProgressRow second = first;
    second.label = QStringLiteral("Organisation collective & Rôle dans le projet");
    second.type = QStringLiteral("collective");
    return {first, second};
}

CriterionProgressRow criterionVerdict(const QString &label, const std::array<int, 4> &td,
                                      const std::array<int, 4> &tb)
{
    CriterionProgressRow row = fourLevelRow(label, td, tb);
    row.type = QStringLiteral("individual");
    // With either side empty there is nothing to compare, so the gain is 0 and the verdict is
    // "Maintien". Otherwise 6 of 10 acquired before and 8 of 10 after give 20 points, hence "Gain
    // satisfaisant".
    row.deltaPct = total(td) < 1 || total(tb) < 1 ? 0.0 : row.bilanAcquiredPct - row.diagnosticAcquiredPct;
    row.verdict =
        verdictOf(row.deltaPct, QStringLiteral("Progression excellente"), QStringLiteral("Gain satisfaisant"),
                  QStringLiteral("Maintien"), true, QStringLiteral("Stagnation"));
    return row;
}

CriterionProgressRow gymCriterionVerdict(const QString &label, const std::array<int, 3> &td,
                                         const std::array<int, 3> &tb)
{
    CriterionProgressRow row;
    row.label = label;
    row.type = QStringLiteral("individual");
    // On this three-level scale only the top level counts as acquired, whereas the four-level rows
    // add their two highest. countN4 is not set here.
    row.diagnosticAcquiredPct = share(td[2], total(td));
    row.bilanAcquiredPct = share(tb[2], total(tb));
    row.deltaPct = total(td) < 1 || total(tb) < 1 ? 0.0 : row.bilanAcquiredPct - row.diagnosticAcquiredPct;
    row.countN1 = tb[0];
    row.countN2 = tb[1];
    row.countN3 = tb[2];
    row.meanLevel = meanLevelOf(tb);
    row.verdict =
        verdictOf(row.deltaPct, QStringLiteral("Excellente maîtrise"), QStringLiteral("Gain significatif"),
                  QStringLiteral("Acquis consolidé"), false, QStringLiteral("À approfondir"));
    return row;
}

CriterionProgressRow assessmentCriterionVerdict(const QString &label, const QString &type,
                                                const std::array<int, 4> &td, const std::array<int, 4> &tb)
{
    CriterionProgressRow row = fourLevelRow(label, td, tb);
    row.type = type.trimmed().isEmpty() ? QStringLiteral("individual") : type;
    // Differs from criterionVerdict when only the diagnostic is missing: the whole final share
    // then counts as gain. With no diagnostic and 3 of 10 acquired, the gain is 30 and the verdict
    // "Forte progression", where the other function would give 0.
    if (total(tb) < 1)
        row.deltaPct = 0.0;
    else if (total(td) < 1)
        row.deltaPct = row.bilanAcquiredPct;
    else
        row.deltaPct = row.bilanAcquiredPct - row.diagnosticAcquiredPct;
    row.verdict =
        verdictOf(row.deltaPct, QStringLiteral("Forte progression"), QStringLiteral("Gain positif"),
                  QStringLiteral("Consolidation"), false, QStringLiteral("Renforcement nécessaire"));
    return row;
}

QString criterionKey(const QString &label)
{
    return label.trimmed().toLower();
}

bool matchesCriterion(qint64 rowCriterionId, const QString &rowCriterionLabel, qint64 criterionId,
                      const QString &key)
{
    // An equal positive id settles the match. Missing or different ids do not exclude the row,
    // since the label is still compared.
    if (rowCriterionId > 0 && rowCriterionId == criterionId)
        return true;
    const QString rowKey = criterionKey(rowCriterionLabel);
    // The empty test keeps two blank labels from matching. The key must come from criterionKey, or
    // case and outer spaces would make equal labels differ.
    return !rowKey.isEmpty() && rowKey == key;
}

QString levelClassLabel(const QString &level)
{
    return QStringLiteral("Niveau : ") + level + QStringLiteral(" — Toutes les classes");
}

SummativeReportData summativeReportData(const QString &classLabel, const QString &level,
                                        const QString &sportName, QList<CriterionProgressRow> criterionRows,
                                        QList<ClassSummativeStats> classRows)
{
    SummativeReportData data;
    data.classLabel = classLabel;
    data.level = level;
    data.sportName = sportName;
    data.criterionRows = criterionRows.isEmpty() ? defaultSummativeCriterionRows() : std::move(criterionRows);
    // The added row, named after the report's label, keeps the list from being empty, which the
    // division by its size below relies on.
    if (classRows.isEmpty())
        classRows.append(ClassSummativeStats{classLabel});
    data.classRows = std::move(classRows);
    // Reads the list inside data, because classRows has already been moved from.
    for (const ClassSummativeStats &c : std::as_const(data.classRows)) {
        data.totalEvaluated += c.evaluatedCount;
        data.meanDiagnosticAcquiredPct += c.diagnosticAcquiredPct;
        data.meanBilanAcquiredPct += c.bilanAcquiredPct;
        data.meanGainPct += c.gainPct;
        data.meanClassMark += c.meanMark;
        data.meanSuccessPct += c.successPct;
    }
    // Each class weighs the same whatever its size: 80 % and 25 % average to 52.5 %.
    // totalEvaluated stays a sum.
    const double n = double(data.classRows.size());
    data.meanDiagnosticAcquiredPct /= n;
    data.meanBilanAcquiredPct /= n;
    data.meanGainPct /= n;
    data.meanClassMark /= n;
    data.meanSuccessPct /= n;
    return data;
}

// Returns the highest level named by either the text or the practice level: "WEAK" with practice
// level 3 gives 3.
int diagnosticSelectionLevel(const QString &selectedLevel, int practiceLevel)
{
    const QString s = selectedLevel.toUpper();
    const auto holds = [&s](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(),
                           [&s](const char *w) { return s.contains(QString::fromUtf8(w)); });
    };
    // Level 4 has to be tested first, because "VERY_STRONG" also contains the "STRONG" of level 3.
    if (holds({"4", "TRES", "VERY"}) || practiceLevel == 4)
        return 4;
    if (holds({"3", "STRONG", "FORT", "BON"}) || practiceLevel == 3)
        return 3;
    if (holds({"2", "MEDIUM", "MOYEN"}) || practiceLevel == 2)
        return 2;
    if (holds({"1", "WEAK", "FAIBLE"}) || practiceLevel == 1)
        return 1;
    // Reached when neither source names a level; bilanPracticeLevel falls back on the same 2.
    return 2;
}

int bilanPracticeLevel(int practiceLevel)
{
    return practiceLevel == 1 || practiceLevel == 3 || practiceLevel == 4 ? practiceLevel : 2;
}

bool isAcquiredSelection(const QString &selectedLevel)
{
    // Looks for parts of the text, so "STRONG" covers "VERY_STRONG" too and "N3" counts through
    // its digit.
    const QString s = selectedLevel.toUpper();
    return s.contains(u'3') || s.contains(u'4') || s.contains(QLatin1String("STRONG")) ||
           s.contains(QLatin1String("TRES"));
}

int lapSpreadLevel(std::optional<double> spreadSeconds)
{
    // A missing spread is replaced by a value far above the 8 s limit, so it gets level 1 instead
    // of passing for a perfectly regular run.
    return enduranceRegularityLevel(spreadSeconds.value_or(99.0));
}

int stopsLevel(int stops)
{
    // A negative count is read as no stop and gets level 4; passed on unchanged, it would end up
    // at level 1.
    return enduranceStopsLevel(stops < 0 ? 0 : stops);
}

double runSpeedKmh(const QString &gender, std::optional<double> totalSeconds)
{
    if (!totalSeconds || !(*totalSeconds > 0))
        return 0.0;
    // The distance follows from the gender alone: 600 m for "F" in either case, 1000 m for
    // anything else, blank included. So 180 s for "F" and 300 s otherwise both give 12 km/h.
    const double distance = gender.trimmed().toUpper() == QLatin1String("F") ? 600.0 : 1000.0;
    return distance / *totalSeconds * 3.6;
}

} // namespace zoz::reports
