/*
 * Lays out a one-sheet comparison workbook in memory, top to bottom, with a single running row
 * index. Each student takes one row under the headers, then come three merged summary lines and
 * the criterion table. Headers and cells are separate sequences matched only by position, so a
 * column added to one must be added to the other at the same place. The table's lines come from
 * the ready class summary when there are criteria; otherwise they are computed here from the
 * students' own levels and means. Saving is left to the caller, who owns the returned workbook.
 */
#include "interpretation/InterpretationBilanWorkbook.h"
#include "interpretation/InterpretationWorkbookParts.h"

#include "export_kit/ExcelKit.h"
#include "export_kit/xlsx/Workbook.h"
#include "platform/text/DecimalFormat.h"

#include <array>

namespace zoz::interpretation {

namespace {

using platform::formatFixed;

// Shown where a level or a TD comparison is absent, so that the gap is not read as a zero.
const QString kDash = QStringLiteral("-");

// The name must already be in lower case: contains() is case-sensitive, so "Gymnastique" would not
// match.
bool isGymName(const QString &lower)
{
    return lower.contains(QLatin1String("gym"));
}

// Also expects lower case. The words match anywhere in the name, so "saut en hauteur" is
// recognised by "saut".
bool isAthleticsName(const QString &lower)
{
    static const QStringList words{QStringLiteral("athl"),    QStringLiteral("course"),
                                   QStringLiteral("vitesse"), QStringLiteral("demi-fond"),
                                   QStringLiteral("saut"),    QStringLiteral("lancer"),
                                   QStringLiteral("haie"),    QStringLiteral("relais")};
    return std::any_of(words.cbegin(), words.cend(),
                       [&lower](const QString &w) { return lower.contains(w); });
}

// Levels start at 1: 3 gives "N3", while 0 or less stands for no level and gives the dash.
QString levelText(int level)
{
    return level >= 1 ? QStringLiteral("N") + QString::number(level) : kDash;
}

// Zero takes the plus sign too. A negative number needs no prefix, as its digits come with their
// own minus.
QString signedFixed(double value, int decimals)
{
    return (value >= 0 ? QStringLiteral("+") : QString()) + formatFixed(value, decimals);
}

// One criterion line: label, type, the TD and TB means, the TB counts and the acquired share.
struct CriterionLine
{
    QString label;
    QString type;
    // Empty means that there was no TD reading, which writes dashes for both the mean and the
    // delta; a mean of 0 would be written as a number.
    std::optional<double> meanTd;
    double meanTb = 0;
    // Index 0 holds level 1, up to index 3 for level 4.
    std::array<int, 4> counts{0, 0, 0, 0};
    QString acquired;
};

// Fills columns 0 to 9, in the order of the table headers set by interpretationBilanWorkbook.
void writeCriterionLine(exportkit::Sheet &sheet, int row, const CriterionLine &line)
{
    sheet.setValue(row, 0, line.label);
    sheet.setValue(row, 1, line.type);
    sheet.setValue(row, 2, line.meanTd ? formatFixed(*line.meanTd, 2) : kDash);
    sheet.setValue(row, 3, platform::roundHalfAwayFromZero(line.meanTb, 2));
    // The delta is taken from the unrounded means, so it can differ by a hundredth from the two
    // cells beside it: 2.666 and 2.334 show as 2.67 and 2.33, yet the delta is 0.332, shown as
    // 0.33.
    sheet.setValue(row, 4, line.meanTd ? signedFixed(line.meanTb - *line.meanTd, 2) : kDash);
    for (int k = 0; k < 4; ++k)
        sheet.setValue(row, 5 + k, line.counts[size_t(k)]);
    sheet.setValue(row, 9, line.acquired);
}

// A fixed row: a level and a value per student at each test; only levels of 1 or more count.
struct Reading
{
    // The level decides whether the student counts and in which N column; the value is what enters
    // the mean.
    int tbLevel = 0;
    double tbValue = 0;
    int tdLevel = 0;
    double tdValue = 0;
};

// TB and TD are gathered independently, so their means may cover different students. With TB
// levels 2, 3, 4 and 0 and values equal to them, the mean is 9 / 3 = 3, the counts are 0, 1, 1, 1
// and the acquired share is 2 / 3, or 66.7 %.
CriterionLine fixedLine(const QString &label, const QString &type, const QList<Reading> &readings)
{
    CriterionLine line;
    line.label = label;
    line.type = type;
    double tbSum = 0, tdSum = 0;
    int tbCount = 0, tdCount = 0;
    for (const Reading &r : readings) {
        if (r.tbLevel >= 1) {
            tbSum += r.tbValue;
            ++tbCount;
            // A level above 4 still weighs in the mean and in the share's divisor, but has no N
            // column; without this test it would index past the array.
            if (r.tbLevel <= 4)
                ++line.counts[size_t(r.tbLevel - 1)];
        }
        if (r.tdLevel >= 1) {
            tdSum += r.tdValue;
            ++tdCount;
        }
    }
    // With nobody assessed at TB the mean is 0 instead of a division by zero, whereas the TD mean
    // below stays empty.
    line.meanTb = tbCount > 0 ? tbSum / tbCount : 0.0;
    if (tdCount > 0)
        line.meanTd = tdSum / tdCount;
    line.acquired =
        formatFixed(tbCount > 0 ? double(line.counts[2] + line.counts[3]) / tbCount * 100.0 : 0.0, 1) + u'%';
    return line;
}

double valueOr(double mean, int level)
{
    return mean > 0 ? mean : double(level);
}

// Makes the two table rows used when there are no criteria: the first from individual results, the
// second from collective or performance ones.
QList<CriterionLine> fixedLines(const QList<StudentProgression> &progressions, bool gym)
{
    QList<Reading> first, second;
    for (const StudentProgression &p : progressions) {
        // Exempted students are left out of these two rows only; the student list above the table
        // still shows them.
        if (p.student.isExempted)
            continue;
        first.append({p.individualLevel, valueOr(p.individualMean, p.individualLevel), p.tdIndividualLevel,
                      valueOr(p.tdIndividualMean, p.tdIndividualLevel)});
        Reading r;
        if (gym) {
            r.tbLevel = p.collectiveLevel;
            r.tdLevel = p.tdCollectiveLevel;
        } else {
            // The first level of 1 or more wins, in the order performance, collective, global: 0,
            // 0 and 3 give 3. The TD side has no performance step.
            r.tbLevel = p.performanceLevel >= 1  ? p.performanceLevel
                        : p.collectiveLevel >= 1 ? p.collectiveLevel
                                                 : p.globalLevel;
            r.tdLevel = p.tdCollectiveLevel >= 1 ? p.tdCollectiveLevel : p.tdGlobalLevel.value_or(0);
        }
        // Both levels must be settled before this point, since they stand in for a missing
        // collective mean.
        r.tbValue = valueOr(p.collectiveMean, r.tbLevel);
        r.tdValue = valueOr(p.tdCollectiveMean, r.tdLevel);
        second.append(r);
    }
    if (gym)
        return {
            fixedLine(QStringLiteral("Difficultés (Éléments A..E)"), QStringLiteral("Difficultés"), first),
            fixedLine(QStringLiteral("Composition (Familles & Exécution)"), QStringLiteral("Composition"),
                      second)};
    return {fixedLine(QStringLiteral("Régularité & Continuité"), QStringLiteral("Processus"), first),
            fixedLine(QStringLiteral("Performance (Temps / VMA)"), QStringLiteral("Produit"), second)};
}

} // namespace

// The order returned, TB then TD for the first family and the same for the second, is the order in
// which the four means are written for each student. "Gymnastique" starts with "Moy. Difficultés
// (TB)"; an athletics name ends with "Niv. Produit (TD)".
QStringList bilanSynthesisHeaders(const QString &sportName)
{
    const QString lower = sportName.toLower();
    const bool gym = isGymName(lower);
    const bool athletics = isAthleticsName(lower);
    const QString prefixB = athletics ? QStringLiteral("Niv. ") : QStringLiteral("Moy. ");
    const QString a = gym         ? QStringLiteral("Difficultés")
                      : athletics ? QStringLiteral("Processus")
                                  : QStringLiteral("Indiv.");
    const QString b = gym         ? QStringLiteral("Composition")
                      : athletics ? QStringLiteral("Produit")
                                  : QStringLiteral("Coll.");
    return {QStringLiteral("Moy. ") + a + QStringLiteral(" (TB)"),
            QStringLiteral("Moy. ") + a + QStringLiteral(" (TD)"), prefixB + b + QStringLiteral(" (TB)"),
            prefixB + b + QStringLiteral(" (TD)")};
}

std::unique_ptr<exportkit::Workbook> interpretationBilanWorkbook(const InterpretationBilanInputs &in)
{
    auto workbook = std::make_unique<exportkit::Workbook>();
    exportkit::Sheet &sheet = workbook->addSheet(kBilanWorkbookSheet);

    // Four identity columns, two per criterion, four synthesis columns and five closing ones make
    // 13 + 2n: three criteria give 19 columns, with 18 as the last index.
    QStringList headers{QStringLiteral("N°"), QStringLiteral("Nom et Prénom"), QStringLiteral("Genre"),
                        QStringLiteral("Groupe")};
    for (const data::AssessmentCriterion &c : in.criteria)
        headers << c.label + QStringLiteral(" (TB)") << c.label + QStringLiteral(" (TD)");
    headers << bilanSynthesisHeaders(in.sportName) << QStringLiteral("Niveau Bilan (TB)")
            << QStringLiteral("Niveau Diag (TD)") << QStringLiteral("Progression (Delta Δ)")
            << QStringLiteral("Évolution (%)") << QStringLiteral("Statut");
    const int columns = int(headers.size());
    const int last = columns - 1;

    exportkit::ExcelKit::writeTitleRows(
        sheet, QStringLiteral("RAPPORT D'INTERPRÉTATION DU TEST BILAN & PROGRESSION — EPS"),
        QStringLiteral("Classe : ") + in.className + QStringLiteral(" | Activité : ") + in.sportName +
            QStringLiteral(" | Comparatif Test Diagnostique (TD) ➔ Test Bilan (TB)"),
        0x047857, 0x059669, columns);
    for (int c = 0; c < columns; ++c)
        sheet.setValue(kBilanWorkbookHeaderRow, c, headers.at(c));

    int row = kBilanWorkbookHeaderRow + 1;
    for (const StudentProgression &p : in.progressions) {
        // Restarts at each student and moves on by one per cell, so the statements below must keep
        // the order of the headers.
        int c = 0;
        sheet.setValue(row, c++, p.student.numero.value_or(QString()));
        sheet.setValue(row, c++, p.student.name);
        sheet.setValue(row, c++, p.student.gender.value_or(QString()));
        const QString group = p.student.groupe.value_or(QString()).trimmed();
        sheet.setValue(row, c++, group.isEmpty() ? kDash : group);
        for (const data::AssessmentCriterion &criterion : in.criteria) {
            // A criterion without an entry for this student reads as level 0 and so shows the
            // dash.
            sheet.setValue(row, c++, levelText(p.levelByCriterion.value(criterion.id, 0)));
            sheet.setValue(row, c++, levelText(p.tdLevelByCriterion.value(criterion.id, 0)));
        }
        sheet.setValue(row, c++, platform::roundHalfAwayFromZero(p.individualMean, 2));
        sheet.setValue(row, c++, platform::roundHalfAwayFromZero(p.tdIndividualMean, 2));
        sheet.setValue(row, c++, platform::roundHalfAwayFromZero(p.collectiveMean, 2));
        sheet.setValue(row, c++, platform::roundHalfAwayFromZero(p.tdCollectiveMean, 2));
        sheet.setValue(row, c++, QString(QStringLiteral("N") + QString::number(p.globalLevel)));
        sheet.setValue(row, c++, levelText(p.tdGlobalLevel.value_or(0)));
        const int delta = p.deltaLevels;
        // Guards the last three cells: without it, an unmeasured student whose delta is 0 would be
        // reported as "Stable". When measured, a delta of 2 gives "+2" and "Progression", and -1
        // gives "-1" and "Régression".
        const bool measured = p.isMeasured();
        sheet.setValue(row, c++,
                       !measured    ? kDash
                       : delta > 0  ? QString(QStringLiteral("+") + QString::number(delta))
                       : delta == 0 ? QStringLiteral("=")
                                    : QString::number(delta));
        sheet.setValue(row, c++, measured ? QString(formatFixed(p.evolutionPercent, 1) + u'%') : kDash);
        sheet.setValue(row, c++,
                       !measured    ? kDash
                       : delta > 0  ? QStringLiteral("Progression")
                       : delta == 0 ? QStringLiteral("Stable")
                                    : QStringLiteral("Régression"));
        ++row;
    }

    const ProgressionSummary &s = in.summary;
    row += 1; // one empty row
    // The row index already points at the next free row. With two students, in rows 4 and 5, the
    // three merged lines fall in rows 7 to 9, the table headers in row 11 and its first line in
    // row 12.
    writeMergedLine(sheet, row++, last,
                    QStringLiteral("--- SYNTHÈSE STATISTIQUE & BILAN DES PROGRESSIONS DE LA CLASSE ---"));
    writeMergedLine(sheet, row++, last,
                    QStringLiteral("Élèves évalués : ") + QString::number(s.studentCount) +
                        QStringLiteral(" | Moyenne Diag : ") + formatFixed(s.meanTd, 2) +
                        QStringLiteral(" / 4 | Moyenne Bilan : ") + formatFixed(s.meanTb, 2) +
                        QStringLiteral(" / 4 | Taux de Gain Global : ") + signedFixed(s.gainPercent, 1) +
                        u'%');
    // The three shares use the same divisor, the summary's student count.
    writeMergedLine(
        sheet, row++, last,
        QStringLiteral("Progression (🟢) : ") + QString::number(s.progressCount) + QStringLiteral(" (") +
            shareText(s.progressCount, s.studentCount) + QStringLiteral("%) | Maintien / Stable (🟡) : ") +
            QString::number(s.stableCount) + QStringLiteral(" (") + shareText(s.stableCount, s.studentCount) +
            QStringLiteral("%) | Régression (🔴) : ") + QString::number(s.regressionCount) +
            QStringLiteral(" (") + shareText(s.regressionCount, s.studentCount) + QStringLiteral("%)"));
    row += 1;
    // Ten headers, one for each column that writeCriterionLine fills.
    const QStringList tableHeaders{
        QStringLiteral("Critère"),           QStringLiteral("Type"),
        QStringLiteral("Moyenne Diag (TD)"), QStringLiteral("Moyenne Bilan (TB)"),
        QStringLiteral("Delta Moyen"),       QStringLiteral("N1 Bilan"),
        QStringLiteral("N2 Bilan"),          QStringLiteral("N3 Bilan"),
        QStringLiteral("N4 Bilan"),          QStringLiteral("% Acquis Bilan (N3/N4)")};
    for (int c = 0; c < tableHeaders.size(); ++c)
        sheet.setValue(row, c, tableHeaders.at(c));
    ++row;

    QList<CriterionLine> lines;
    if (!in.criteria.isEmpty()) {
        for (const CriterionProgressionStats &c : s.criteria) {
            CriterionLine line;
            line.label = c.label;
            // Any type other than exactly "collective" is labelled as individual.
            line.type = c.type == QLatin1String("collective") ? QStringLiteral("Collectif")
                                                              : QStringLiteral("Individuel");
            line.meanTd = c.meanTd;
            line.meanTb = c.meanTb;
            line.counts = {c.n1Count, c.n2Count, c.n3Count, c.n4Count};
            // The sum of the four levels tells whether anyone was assessed; when it is 0, the
            // share is set to "0%" without asking for the rate.
            const int all = c.n1Count + c.n2Count + c.n3Count + c.n4Count;
            line.acquired =
                all == 0 ? QStringLiteral("0%") : QString(formatFixed(c.acquiredRate(), 1) + u'%');
            lines.append(line);
        }
    } else {
        // The name is lowered here because isGymName needs it. Athletics and all other sports
        // share the non-gymnastics pair of rows.
        lines = fixedLines(in.progressions, isGymName(in.sportName.toLower()));
    }
    for (const CriterionLine &line : std::as_const(lines))
        writeCriterionLine(sheet, row++, line);

    // Comes last, once the cells are written. The student table's width also covers the criterion
    // table, since it has at least 13 columns against 10.
    exportkit::ExcelKit::autoFitColumns(sheet, columns, 35, 8);
    return workbook;
}

} // namespace zoz::interpretation
