/*
 * Compares the mark each student's diagnostic predicts with the mark of the final routine, and
 * gives the result as statistics, filtered lists and texts. The constructor computes one row per
 * student in class order, and the filter and the texts read those rows without changing them.
 * GymBilanStats::of takes a list of rows, so it can sum up a filtered list as well as the whole
 * class. A row without a routine gets no verdict and stays out of the statistics.
 */
#include "domain/gymnastics/GymBilanComparison.h"

#include "domain/gymnastics/GymElement.h"
#include "domain/gymnastics/GymMaxima.h"
#include "domain/gymnastics/GymStudentProfile.h"
#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <QSet>

namespace zoz::gymnastics {

using platform::formatFixed;

namespace {

// These words are both shown and compared: the statistics and the filter recognise a verdict by
// its text. Verdicts must therefore be set from these constants, not from a second spelling.
const QString kProgression = QStringLiteral("Progression");
const QString kStable = QStringLiteral("Stable");
const QString kRegression = QStringLiteral("Régression");
const QString kNotEvaluated = QStringLiteral("Non évalué");
const QString kRule = QString(40, QChar(0x2500));

// A gain that prints as ±0.5 is on the boundary, whatever the binary value of the subtraction.
constexpr double kBoundaryTolerance = 1e-9;

// The ranks 1 to 3 are the scale that computeRows divides by 3.0. N1 shares the final return, so
// the function has a result for any value.
int masteryRank(MasteryLevel level)
{
    switch (level) {
    case MasteryLevel::N2:
        return 2;
    case MasteryLevel::N3:
        return 3;
    case MasteryLevel::N1:
        break;
    }
    return 1;
}

QString numberOrDash(const data::StudentRecord &student)
{
    const QString number = student.numero.value_or(QString());
    return number.isEmpty() ? QStringLiteral("-") : number;
}

// The name must match exactly, case included; an unknown one gives none and coveredFamilies leaves
// it out.
std::optional<GymFamily> familyFromName(const QString &name)
{
    for (GymFamily family : kGymFamilies)
        if (gymFamilyName(family) == name)
            return family;
    return std::nullopt;
}

// "1.0", "0.75": two decimals, without a last zero.
QString elementValueText(double value)
{
    QString text = formatFixed(value, 2);
    if (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

QString difficultyCaption(GymDifficulty difficulty)
{
    switch (difficulty) {
    case GymDifficulty::A:
        return QStringLiteral("Acquis de base");
    case GymDifficulty::B:
        return QStringLiteral("Exigence fondamentale");
    case GymDifficulty::C:
        return QStringLiteral("Niveau supérieur");
    case GymDifficulty::D:
        return QStringLiteral("Exclusif Lycée");
    case GymDifficulty::E:
        break;
    }
    return QStringLiteral("Excellence gymnique");
}

} // namespace

double GymBilanStats::shareOf(int count) const
{
    // A percentage of the evaluated students, not of all rows: 3 of 12 evaluated gives 25.0. With
    // nobody evaluated it is 0, which avoids a division by zero.
    return evaluatedCount > 0 ? double(count) / evaluatedCount * 100.0 : 0.0;
}

GymBilanStats GymBilanStats::of(const QList<GymBilanRow> &rows)
{
    GymBilanStats s;
    double diagnostic = 0, bilan = 0, composition = 0, execution = 0, difficulty = 0;
    for (const GymBilanRow &row : rows) {
        // Skipping here keeps these students out of every sum and count. Each remaining row adds
        // to exactly one of the three verdict counts, so together they equal evaluatedCount.
        if (!row.routine)
            continue;
        const data::GymRoutineEval &r = *row.routine;
        ++s.evaluatedCount;
        diagnostic += row.diagnosticEstimate;
        bilan += row.bilanMark;
        composition += r.compositionScore();
        execution += r.executionScore;
        difficulty += r.difficultyScore;
        if (row.verdict == kProgression)
            ++s.progressionCount;
        else if (row.verdict == kRegression)
            ++s.regressionCount;
        else
            ++s.stableCount;
        if (r.seriesBonus > 0)
            ++s.seriesBonusCount;
        for (GymFamily family : GymBilanComparison::coveredFamilies(r))
            ++s.familyCount[family];
        s.smallFaults += r.smallFaults;
        s.mediumFaults += r.mediumFaults;
        s.grossFaults += r.grossFaults;
        s.falls += r.falls;
    }
    // The guard keeps 0 / 0, which is not a number, out of the means and so out of the mean gain.
    if (s.evaluatedCount > 0) {
        const double n = s.evaluatedCount;
        s.meanDiagnostic = diagnostic / n;
        s.meanBilan = bilan / n;
        s.meanComposition = composition / n;
        s.meanExecution = execution / n;
        s.meanDifficulty = difficulty / n;
    }
    // Both means cover the same rows, so their difference is also the mean of the single gains.
    // Estimates 6 and 8 with marks 7 and 10 give 8.5 - 7 = 1.5, the mean of gains 1 and 2.
    s.meanGain = s.meanBilan - s.meanDiagnostic;
    // shareOf divides by evaluatedCount, so the rates can be taken only once the loop has ended.
    s.progressionRate = s.shareOf(s.progressionCount);
    s.stableRate = s.shareOf(s.stableCount);
    s.regressionRate = s.shareOf(s.regressionCount);
    return s;
}

// Members are initialised in the order the class declares them, whatever the order written here.
// m_inputs must be declared before m_motorMax, and both before m_rows, because each initialiser
// reads the ones before it.
GymBilanComparison::GymBilanComparison(GymBilanInputs inputs)
    : m_inputs(std::move(inputs))
    , m_motorMax(motorScoreMaxForLevel(m_inputs.level))
    , m_rows(computeRows(m_inputs, m_motorMax))
{}

QList<GymBilanRow> GymBilanComparison::computeRows(const GymBilanInputs &inputs, double motorMax)
{
    QList<GymBilanRow> rows;
    rows.reserve(inputs.students.size());
    for (const data::StudentRecord &student : inputs.students) {
        GymBilanRow row;
        row.student = student;
        // A student without an id is looked up as -1, and so has neither routine nor diagnostic
        // unless a map holds that key.
        const qint64 id = student.id.value_or(-1);
        if (const auto routine = inputs.routines.constFind(id); routine != inputs.routines.cend())
            row.routine = *routine;
        const QMap<QString, MasteryLevel> mastery = inputs.diagnostic.value(id);
        // Without any mastery the level stays unset, which profileLine shows as not evaluated; the
        // test also protects the division by the map's size.
        if (!mastery.isEmpty()) {
            int sum = 0;
            for (MasteryLevel level : mastery)
                sum += masteryRank(level);
            const double mean = double(sum) / mastery.size();
            // The mean is scaled from 3 to the level's motor maximum. Levels N1, N2, N3 and N3 sum
            // to 9, mean 2.25; with a maximum of 12 the estimate is 2.25 / 3 * 12 = 9.
            row.diagnosticEstimate = mean / 3.0 * motorMax;
            row.diagnosticLevel = masteryLevelForMean(mean);
        }
        // Comes after the diagnostic part because the gain subtracts the estimate computed there.
        if (row.routine) {
            row.bilanMark = row.routine->totalMotorScore;
            row.gain = row.bilanMark - row.diagnosticEstimate;
            row.verdict = verdictForGain(row.gain);
        }
        rows.append(row);
    }
    return rows;
}

QString GymBilanComparison::verdictForGain(double gain)
{
    // Both limits lie outside "Stable". A gain of 0.4999999999999 still counts as a progression,
    // while 0.49 is stable.
    if (gain >= 0.5 - kBoundaryTolerance)
        return kProgression;
    if (gain <= -0.5 + kBoundaryTolerance)
        return kRegression;
    return kStable;
}

QList<GymBilanRow> GymBilanComparison::filteredRows(const GymBilanFilter &filter) const
{
    return filteredRows(m_rows, filter);
}

QList<GymBilanRow> GymBilanComparison::filteredRows(const QList<GymBilanRow> &rows,
                                                    const GymBilanFilter &filter)
{
    // Any other status, "ALL" for example, leaves the wanted verdict empty, and the verdict test
    // below is then passed over.
    const QString wantedVerdict = filter.status == u"PROG"     ? kProgression
                                  : filter.status == u"STABLE" ? kStable
                                  : filter.status == u"REG"    ? kRegression
                                                               : QString();
    const QString search = filter.search.toLower();
    QList<GymBilanRow> out;
    for (const GymBilanRow &row : rows) {
        const QString gender = row.student.gender.value_or(QString());
        // A student without a gender compares as an empty text: "ALL" lets the row through, a
        // named gender does not.
        if (filter.gender != u"ALL" && gender != filter.gender)
            continue;
        if (!wantedVerdict.isEmpty() && row.verdict != wantedVerdict)
            continue;
        // A row must pass the gender, verdict and search tests together, but for the search either
        // the name or the number is enough.
        if (!search.isEmpty()) {
            const bool byName = row.student.name.toLower().contains(search);
            const bool byNumber = row.student.numero && row.student.numero->contains(search);
            if (!byName && !byNumber)
                continue;
        }
        out.append(row);
    }
    return out;
}

bool GymBilanComparison::isLyceeLevel(const QString &level)
{
    const QString l = level.toUpper().trimmed();
    // "TC" counts only as the whole text, while "TRONC" and "BAC" count anywhere in it: "Tronc
    // commun" and "2BAC PC" are both lycée levels.
    return l == u"TC" || l == u"1BAC" || l == u"2BAC" || l.contains(u"TRONC") || l.contains(u"BAC");
}

QList<GymFamily> GymBilanComparison::coveredFamilies(const data::GymRoutineEval &routine)
{
    QList<GymFamily> families;
    // Families listed on the routine take precedence. When the list is not empty but holds no
    // known name, the result is empty and the elements are not consulted.
    if (!routine.familiesCovered.isEmpty()) {
        for (const QString &name : routine.familiesCovered)
            if (const auto family = familyFromName(name.trimmed()))
                families.append(*family);
        return families;
    }
    // A routine read without its families: those of the elements it shows, each once.
    QSet<GymFamily> seen;
    for (const QString &reference : routine.performedElementIds) {
        const GymElement *element = resolveGymElement(reference);
        // A reference that resolves to no element is skipped. The set only guards against repeats;
        // the list keeps the order in which the families first appear.
        if (element && !seen.contains(element->family)) {
            seen.insert(element->family);
            families.append(element->family);
        }
    }
    return families;
}

QString GymBilanComparison::signedFixed(double value, int decimals)
{
    QString text = formatFixed(value, decimals);
    if (text.startsWith(u'-')) {
        // The sign is decided on the rounded text, not on value. With one decimal, -0.04 becomes
        // "+0.0", -0.6 stays "-0.6" and 0 gives "+0.0".
        if (text.mid(1).toDouble() != 0)
            return text;
        text = text.mid(1); // a small negative shown as zero
    }
    return u'+' + text;
}

QString GymBilanComparison::profileLine(const GymBilanRow &row)
{
    const QString prefix = QStringLiteral("Profil Diag : ");
    // Returns before the estimate is printed, so a student without a diagnostic does not appear
    // with a number.
    if (!row.diagnosticLevel)
        return prefix + kNotEvaluated;
    return prefix + data::masteryLevelText(*row.diagnosticLevel) + QStringLiteral(" (Est. ") +
           formatFixed(row.diagnosticEstimate, 2) + QStringLiteral(" pts)");
}

QString GymBilanComparison::copySummaryText() const
{
    QString out;
    out += QStringLiteral("📋 EPS - BILAN COMPARATIF GYMNASTIQUE AU SOL\n");
    out += QStringLiteral("Classe : ") + m_inputs.className + QStringLiteral(" | Niveau : ") +
           m_inputs.level + u'\n';
    out += QStringLiteral("Barème Moteur : / ") + formatFixed(m_motorMax, 0) + QStringLiteral(" pts\n");
    out += kRule + u'\n';
    // Covers every student of the class in order, whatever filter a view applies; those without a
    // routine get a line saying so.
    for (const GymBilanRow &row : m_rows) {
        QString result = kNotEvaluated;
        if (row.evaluated())
            result = formatFixed(row.bilanMark, 2) + QStringLiteral(" pts (Δ ") + signedFixed(row.gain, 1) +
                     QStringLiteral(" - ") + row.verdict + u')';
        out += QStringLiteral("• ") + numberOrDash(row.student) + QStringLiteral(" | ") + row.student.name +
               QStringLiteral(" (") + row.student.gender.value_or(QString()) + QStringLiteral(") : ") +
               result + u'\n';
    }
    return out;
}

QString GymBilanComparison::previewText() const
{
    QString out;
    out += QStringLiteral("📋 RAPPORT BILAN GYMNASTIQUE AU SOL\n");
    out += QStringLiteral("Classe : ") + m_inputs.className + QStringLiteral(" | Niveau : ") +
           m_inputs.level + u'\n';
    // Counts all students of the class, although the lines below list only the evaluated ones, so
    // the total can exceed the number of lines.
    out += QStringLiteral("Total Élèves : ") + QString::number(m_inputs.students.size()) + u'\n';
    out += kRule + QStringLiteral("\n\n");
    for (const GymBilanRow &row : m_rows) {
        if (!row.evaluated())
            continue;
        out += numberOrDash(row.student) + QStringLiteral(" | ") + row.student.name +
               QStringLiteral(" : Bilan ") + formatFixed(row.bilanMark, 2) + QStringLiteral(" / ") +
               formatFixed(m_motorMax, 0) + QStringLiteral(" (Diag: ") +
               formatFixed(row.diagnosticEstimate, 2) + QStringLiteral(", Gain: ") +
               signedFixed(row.gain, 1) + QStringLiteral(" pt)\n");
    }
    return out;
}

QString GymBilanComparison::tableLevel() const
{
    // The tables get the normalised level where there is one and otherwise the level as typed. The
    // three maxima and the difficulty values share this step, so they refer to the same level.
    return data::normalizeLevel(m_inputs.level).value_or(m_inputs.level);
}

double GymBilanComparison::executionMaxShown() const
{
    return gymExecutionScoreMax(tableLevel());
}

double GymBilanComparison::compositionMaxShown() const
{
    return gymRequirementsScoreMax(tableLevel());
}

double GymBilanComparison::difficultyMaxShown() const
{
    return gymDifficultyScoreMax(tableLevel());
}

QStringList GymBilanComparison::difficultyValueLines() const
{
    QStringList lines;
    const QMap<GymDifficulty, double> values = gymElementValuesForLevel(tableLevel());
    // QMap runs in key order, so the lines follow the order of the GymDifficulty values.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // The French plural starts at 2: 1.5 reads "1.5 pt" and 2 reads "2.0 pts".
        const QString unit = it.value() >= 2.0 ? QStringLiteral(" pts (") : QStringLiteral(" pt (");
        lines << QStringLiteral("• Diff ") + gymDifficultyLetter(it.key()) + QStringLiteral(" : ") +
                     elementValueText(it.value()) + unit + difficultyCaption(it.key()) + u')';
    }
    return lines;
}

} // namespace zoz::gymnastics
