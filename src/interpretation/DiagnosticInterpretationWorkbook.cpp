/*
 * Turns computed interpretation rows into a one-sheet workbook: titles, a header row, one row per
 * student, then a class summary and a table per criterion. The sport name selects one of three
 * layouts, which decides the columns. Headers and student cells are produced by separate code, so
 * both must add the same columns in the same order under the same conditions. A level below 1
 * means no result: it prints as a dash and stays out of the averages. The caller receives
 * ownership of the workbook and nothing is written to disk here.
 */
#include "interpretation/DiagnosticInterpretationWorkbook.h"
#include "interpretation/InterpretationWorkbookParts.h"

#include "domain/assessment/SportClassifiers.h"
#include "export_kit/ExcelKit.h"
#include "export_kit/ExcelPalette.h"
#include "export_kit/xlsx/Workbook.h"
#include "platform/text/DecimalFormat.h"

#include <array>

namespace zoz::interpretation {

namespace {

using platform::formatFixed;

const QString kDash = QStringLiteral("-");

enum class Layout { criteria, athletics, gym };

// Endurance shares the athletics layout. The criteria family leaves the switch and reaches the
// final return, which also catches any value without a case.
Layout layoutOf(const QString &sportName)
{
    switch (assessment::sportFamilyOf(sportName)) {
    case assessment::SportFamily::gymnastics:
        return Layout::gym;
    case assessment::SportFamily::endurance:
    case assessment::SportFamily::athletics:
        return Layout::athletics;
    case assessment::SportFamily::criteria:
        break;
    }
    return Layout::criteria;
}

// "N" and the level; "-" below 1.
QString levelText(int level)
{
    return level >= 1 ? QStringLiteral("N") + QString::number(level) : kDash;
}

// A level L and a value V per student row; a row counts when L is 1 or more.
struct Reading
{
    int level = 0;
    double value = 0;
};

struct CriterionLine
{
    QString label;
    // Text for the Type column, already in display form, not the type stored on the criterion.
    QString type;
    QList<Reading> readings;
};

// Writes one criterion's mean, its N1 to N4 counts and its share of N3 and N4. For the readings
// (3, 2.5), (4, 0) and (0, 0), the third is skipped and the second uses its level as value, so the
// mean is (2.5 + 4) / 2 = 3.25, the counts are 0, 0, 1, 1 and the share is 100%.
void writeCriterionLine(exportkit::Sheet &sheet, int row, const CriterionLine &line)
{
    std::array<int, 4> counts{0, 0, 0, 0};
    double sum = 0;
    int counted = 0;
    for (const Reading &r : line.readings) {
        if (r.level < 1)
            continue;
        sum += r.value > 0 ? r.value : double(r.level);
        ++counted;
        // The bound protects the four-element array. A level above 4 would still weigh in the mean
        // and in the divisor of the rate, but in none of the four columns.
        if (r.level <= 4)
            ++counts[size_t(r.level - 1)];
    }
    sheet.setValue(row, 0, line.label);
    sheet.setValue(row, 1, line.type);
    sheet.setValue(row, 2, counted > 0 ? platform::roundHalfAwayFromZero(sum / counted, 2) : 0.0);
    for (int k = 0; k < 4; ++k)
        sheet.setValue(row, 3 + k, counts[size_t(k)]);
    // The divisor is the number of counted readings, not the class size: one N3 among three
    // readings and two absent students gives 33.3. With no reading the rate is 0, which avoids a
    // division by zero. The cell receives text ending in a percent sign, not a number.
    const double rate = counted > 0 ? double(counts[2] + counts[3]) / counted * 100.0 : 0.0;
    sheet.setValue(row, 7, QString(formatFixed(rate, 1) + u'%'));
}

// Builds one line per criterion when there are criteria, otherwise two general lines made from
// each row's aggregate levels and means. Every student adds a reading to each line, and those
// without a level are dropped later by writeCriterionLine().
QList<CriterionLine> criterionLines(const DiagnosticWorkbookInputs &in, Layout layout)
{
    QList<CriterionLine> lines;
    if (!in.criteria.isEmpty()) {
        for (const diagnostic::DiagnosticCriterion &c : in.criteria) {
            CriterionLine line{c.label,
                               c.type == QLatin1String("collective") ? QStringLiteral("Collectif")
                                                                     : QStringLiteral("Individuel"),
                               {}};
            for (const StudentInterpretation &r : in.rows) {
                // A criterion missing from the row reads as 0, thus as not evaluated. The level
                // doubles as the value, so the mean here is a mean of levels.
                const int level = r.levelByCriterion.value(c.id, 0);
                line.readings.append({level, double(level)});
            }
            lines.append(line);
        }
        return lines;
    }
    CriterionLine first, second;
    if (layout == Layout::gym) {
        first = {QStringLiteral("Difficultés (Éléments A..E)"), QStringLiteral("Difficultés"), {}};
        second = {QStringLiteral("Composition (Familles & Exécution)"), QStringLiteral("Composition"), {}};
    } else {
        first = {QStringLiteral("Régularité & Continuité"), QStringLiteral("Processus"), {}};
        second = {QStringLiteral("Performance (Temps / VMA)"), QStringLiteral("Produit"), {}};
    }
    for (const StudentInterpretation &r : in.rows) {
        first.readings.append({r.individualLevel, r.individualMean});
        // Outside gymnastics the second line takes the first level that exists: performance, then
        // collective, then global. With 0, 0 and 2 the reading has level 2, and if the collective
        // mean is 0 then writeCriterionLine() averages that 2 instead.
        int level = r.collectiveLevel;
        if (layout != Layout::gym)
            level = r.performanceLevel >= 1  ? r.performanceLevel
                    : r.collectiveLevel >= 1 ? r.collectiveLevel
                                             : r.globalLevel;
        second.readings.append({level, r.collectiveMean});
    }
    return {first, second};
}

} // namespace

// The column count depends on layout and criteria. With three criteria the criteria layout has 4 +
// 3 + 4 + 2 = 13 columns and athletics 4 + 3 + 3 + 2 = 12, while gymnastics has 10 whatever the
// criteria.
QStringList diagnosticWorkbookHeaders(const DiagnosticWorkbookInputs &in)
{
    const Layout layout = layoutOf(in.sportName);
    QStringList headers{QStringLiteral("N°"), QStringLiteral("Nom et Prénom"), QStringLiteral("Genre"),
                        QStringLiteral("Groupe")};
    if (layout != Layout::gym) {
        for (const diagnostic::DiagnosticCriterion &c : in.criteria) {
            const bool collective = c.type == QLatin1String("collective");
            // The same stored type gets different words by layout: a collective criterion labelled
            // X becomes "X (Produit)" in athletics and "X (Coll.)" in the criteria layout.
            const QString kind = layout == Layout::athletics
                                     ? (collective ? QStringLiteral("Produit") : QStringLiteral("Processus"))
                                     : (collective ? QStringLiteral("Coll.") : QStringLiteral("Indiv."));
            headers << c.label + QStringLiteral(" (") + kind + u')';
        }
    }
    switch (layout) {
    case Layout::criteria:
        headers << QStringLiteral("Moy. Indiv.") << QStringLiteral("Niv. Indiv.")
                << QStringLiteral("Moy. Coll.") << QStringLiteral("Niv. Coll.");
        break;
    case Layout::athletics:
        headers << QStringLiteral("Moy. Processus") << QStringLiteral("Niv. Processus")
                << QStringLiteral("Niv. Produit");
        break;
    case Layout::gym:
        headers << QStringLiteral("Moy. Difficultés") << QStringLiteral("Niv. Difficultés")
                << QStringLiteral("Moy. Composition") << QStringLiteral("Niv. Composition");
        break;
    }
    headers << QStringLiteral("Niveau Global") << QStringLiteral("Profil");
    return headers;
}

std::unique_ptr<exportkit::Workbook> diagnosticInterpretationWorkbook(const DiagnosticWorkbookInputs &in)
{
    const Layout layout = layoutOf(in.sportName);
    auto workbook = std::make_unique<exportkit::Workbook>();
    exportkit::Sheet &sheet = workbook->addSheet(kDiagnosticWorkbookSheet);

    const QStringList headers = diagnosticWorkbookHeaders(in);
    const int columns = int(headers.size());
    const int last = columns - 1;
    exportkit::ExcelKit::writeTitleRows(
        sheet, QStringLiteral("RAPPORT D'INTERPRÉTATION DU TEST DIAGNOSTIQUE — EPS"),
        QStringLiteral("Classe : ") + in.className + QStringLiteral(" | Activité : ") + in.sportName +
            QStringLiteral(" | Échelle : 4 Niveaux"),
        exportkit::ExcelPalette::blueDark, exportkit::ExcelPalette::blue, columns);
    for (int c = 0; c < columns; ++c)
        sheet.setValue(kDiagnosticWorkbookHeaderRow, c, headers.at(c));

    // One cursor runs down the sheet through every block that follows, so the order of the blocks
    // in the code is their order on the sheet. Without students the summary starts directly under
    // the headers.
    int row = kDiagnosticWorkbookHeaderRow + 1;
    std::array<int, 4> counts{0, 0, 0, 0};
    int evaluated = 0;
    double meanSum = 0;
    for (const StudentInterpretation &r : in.rows) {
        // The column cursor advances only when a cell is written, so a skipped cell leaves no gap.
        // Each condition below must match one in diagnosticWorkbookHeaders(), or later values
        // would slide under the wrong header.
        int c = 0;
        sheet.setValue(row, c++, r.student.numero.value_or(QString()));
        sheet.setValue(row, c++, r.student.name);
        sheet.setValue(row, c++, r.student.gender.value_or(QString()));
        const QString group = r.student.groupe.value_or(QString()).trimmed();
        sheet.setValue(row, c++, group.isEmpty() ? kDash : group);
        if (layout != Layout::gym) {
            for (const diagnostic::DiagnosticCriterion &criterion : in.criteria)
                sheet.setValue(row, c++, levelText(r.levelByCriterion.value(criterion.id, 0)));
        }
        sheet.setValue(row, c++, platform::roundHalfAwayFromZero(r.individualMean, 2));
        sheet.setValue(row, c++, levelText(r.individualLevel));
        // Athletics has no header for a collective mean, so this cell is left out there.
        if (layout != Layout::athletics)
            sheet.setValue(row, c++, platform::roundHalfAwayFromZero(r.collectiveMean, 2));
        sheet.setValue(row, c++, levelText(r.collectiveLevel));
        sheet.setValue(row, c++, levelText(r.globalLevel));
        sheet.setValue(row, c++, QString(QStringLiteral("Profil ") + r.profileLetter));
        ++row;
        // A student without a global level keeps a row in the table but does not enter the
        // summary. Global means are summed unrounded: 2.4 and 3.2 plus one unevaluated student
        // give 2 evaluated and an average of 2.80.
        if (r.globalLevel >= 1) {
            ++evaluated;
            meanSum += r.globalMean;
            if (r.globalLevel <= 4)
                ++counts[size_t(r.globalLevel - 1)];
        }
    }

    writeMergedLine(sheet, row++, last,
                    QStringLiteral("--- SYNTHÈSE STATISTIQUE DE LA CLASSE (TEST DIAGNOSTIQUE) ---"));
    writeMergedLine(sheet, row++, last,
                    QStringLiteral("Élèves évalués : ") + QString::number(evaluated) +
                        QStringLiteral(" | Moyenne Générale : ") +
                        formatFixed(evaluated > 0 ? meanSum / evaluated : 0.0, 2) + QStringLiteral(" / 4"));
    static const std::array<QString, 4> words{
        QStringLiteral("Niveau 1 (Faible) : "), QStringLiteral("Niveau 2 (Moyen) : "),
        QStringLiteral("Niveau 3 (Bon) : "), QStringLiteral("Niveau 4 (Confirmé) : ")};
    QStringList parts;
    // Word k pairs with counts[k], which holds level k + 1. The shares are taken against the
    // evaluated students, not the whole class.
    for (size_t k = 0; k < 4; ++k)
        parts << words[k] + QString::number(counts[k]) + QStringLiteral(" (") +
                     shareText(counts[k], evaluated) + QStringLiteral("%)");
    writeMergedLine(sheet, row++, last, parts.join(QStringLiteral(" | ")));

    const QStringList tableHeaders{QStringLiteral("Critère"),      QStringLiteral("Type"),
                                   QStringLiteral("Moyenne (/4)"), QStringLiteral("N1"),
                                   QStringLiteral("N2"),           QStringLiteral("N3"),
                                   QStringLiteral("N4"),           QStringLiteral("% Acquis Diag (N3/N4)")};
    for (int c = 0; c < tableHeaders.size(); ++c)
        sheet.setValue(row, c, tableHeaders.at(c));
    ++row;
    for (const CriterionLine &line : criterionLines(in, layout))
        writeCriterionLine(sheet, row++, line);

    // Runs after all cells are written so that the fitting can take them into account. The header
    // count is at least 9, in athletics without criteria, so it also spans the eight columns of
    // the criterion table.
    exportkit::ExcelKit::autoFitColumns(sheet, columns, 35, 8);
    return workbook;
}

} // namespace zoz::interpretation
