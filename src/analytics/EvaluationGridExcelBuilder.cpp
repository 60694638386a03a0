/*
 * Turns one class's summative assessment inputs into a one-sheet Excel workbook and saves it in
 * the class's cycle folder. Each build method creates a workbook, passes it to the matching fill
 * method, then hands it to saveGrid; buildSummativeGrid picks the build method from the sport
 * family. The criteria and endurance grids have a two-row header and a variable number of columns,
 * so they first work out a CriterionColumns list that the header, the separators and the student
 * rows then share. The gym grid has one header row and fixed columns. Within a sheet, values are
 * written before styles and merges, and column widths come last, once the texts are in place.
 */
#include "analytics/EvaluationGridExcelBuilder.h"

#include "domain/diagnostic/DiagnosticEvalState.h"
#include "domain/gymnastics/GymMaxima.h"
#include "domain/reports/SheetFormats.h"
#include "export_kit/ExcelKit.h"
#include "export_kit/ExcelPalette.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "platform/Clock.h"
#include "platform/text/DecimalFormat.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace zoz::reports {

using exportkit::CellStyle;
using exportkit::ExcelKit;
using exportkit::ExcelPalette;
using exportkit::Sheet;

namespace {

const QString kDash = QStringLiteral("-");
const QString kCross = QStringLiteral("X");
constexpr int kHeaderRow = 4;    // the first header row, under the title rows and a blank row
constexpr int kSubHeaderRow = 5; // the second header row

// True as soon as one word occurs anywhere in the text. The match is sensitive to case and
// accents, so callers lower the text first and the words must be given in lower case.
bool containsAny(const QString &text, std::initializer_list<QStringView> words)
{
    for (QStringView word : words) {
        if (text.contains(word))
            return true;
    }
    return false;
}

double rounded(double value, int decimals)
{
    return platform::roundHalfAwayFromZero(value, decimals);
}

// Meant for titles and labels: a maximum of 16.5 reads "17" there, while marks are still capped at
// the unrounded value.
QString wholeMax(double max)
{
    return QString::number(qRound(max));
}

// Spaces and case are ignored, so " f" counts as a girl. A missing gender or another text gives
// false, which prints "M" and selects the boys' distance in the endurance grid.
bool isGirl(const data::StudentRecord &student)
{
    return student.gender.value_or(QString()).trimmed().toUpper() == QLatin1String("F");
}

// "N°", "Code Massar", "Nom et Prénom", "Genre" of a student row.
void writeIdentity(Sheet &sheet, int row, const data::StudentRecord &student, int position)
{
    // A blank or missing number falls back to the place in the list: the student at position 0
    // gets "1".
    const QString number = student.numero.value_or(QString()).trimmed();
    sheet.setValue(row, 0, number.isEmpty() ? QString::number(position + 1) : number);
    sheet.setValue(row, 1, student.massarCode.value_or(QString()));
    sheet.setValue(row, 2, student.name);
    sheet.setValue(row, 3, isGirl(student) ? QStringLiteral("F") : QStringLiteral("M"));
}

// The order must stay that of the columns written by writeIdentity, since both grids and the gym
// headers place these titles from column 0.
const QStringList kIdentityHeaders{QStringLiteral("N°"), QStringLiteral("Code Massar"),
                                   QStringLiteral("Nom et Prénom"), QStringLiteral("Genre")};

// Shared by the criteria and endurance grids. The gym grid writes its own line because it shows
// its maximum with one decimal.
QString subtitle(const SummativeExportInputs &in)
{
    return QStringLiteral("Classe : ") + in.className + QStringLiteral(" | Activité : ") + in.activity +
           QStringLiteral(" | Niveau : ") + in.level + QStringLiteral(" (Barème Moteur : /") +
           wholeMax(in.motorMax()) + QStringLiteral(") | Date : ") + platform::Clock::todayIso();
}

// A criterion's columns: its sub-criteria in the screen's order, one column when it has none.
struct CriterionColumns
{
    data::AssessmentCriterion criterion;
    QList<data::AssessmentSubCriterion> subs;
    // Zero-based sheet column where the criterion starts.
    int first = 0;
    // Never below 1, so a criterion without sub-criteria still owns a column. With first at 7, no
    // sub-criteria gives last() 7, and three give last() 9.
    int width() const { return std::max<int>(1, int(subs.size())); }
    int last() const { return first + width() - 1; }
};

// Lays the criteria side by side from the given column, in the order received. Starting at 4,
// criteria with 2, 0 and 3 sub-criteria take columns 4 to 5, 6, and 7 to 9. A sub-criterion whose
// criterion is not in the list gets no column.
QList<CriterionColumns> criterionColumns(const SummativeExportInputs &in,
                                         const QList<data::AssessmentCriterion> &criteria, int first)
{
    QList<CriterionColumns> out;
    for (const data::AssessmentCriterion &c : criteria) {
        CriterionColumns cc{c, {}, first};
        for (const data::AssessmentSubCriterion &s : in.subCriteria) {
            if (s.criterionId == c.id)
                cc.subs.append(s);
        }
        // The width depends on the sub-criteria, so the next start can be computed only after they
        // have been collected.
        first += cc.width();
        out.append(cc);
    }
    return out;
}

// A label made of spaces counts as empty. The substitute number restarts for each criterion, as
// the position is the one inside it: position 0 gives "S-Crit 1".
QString subCriterionTitle(const data::AssessmentSubCriterion &s, int position)
{
    return s.label.trimmed().isEmpty() ? QStringLiteral("S-Crit ") + QString::number(position + 1) : s.label;
}

// A criterion's title in its first column of the first header row, its sub-criteria under it.
void writeCriteriaHeaderRows(Sheet &sheet, const QList<CriterionColumns> &columns,
                             const std::function<QString(const data::AssessmentCriterion &)> &title)
{
    for (const CriterionColumns &cc : columns) {
        sheet.setValue(kHeaderRow, cc.first, title(cc.criterion));
        // The title's remaining columns get empty texts, so the whole span has cells before it is
        // styled and merged.
        for (int k = 1; k < cc.width(); ++k)
            sheet.setValue(kHeaderRow, cc.first + k, QString());
        // Without sub-criteria the second row repeats the plain label; the two header cells of
        // such a criterion are not merged.
        if (cc.subs.isEmpty()) {
            sheet.setValue(kSubHeaderRow, cc.first, cc.criterion.label);
        } else {
            for (int k = 0; k < cc.subs.size(); ++k)
                sheet.setValue(kSubHeaderRow, cc.first + k, subCriterionTitle(cc.subs.at(k), k));
        }
    }
}

void mergeCriterionHeaders(Sheet &sheet, const QList<CriterionColumns> &columns)
{
    for (const CriterionColumns &cc : columns) {
        // A one-column criterion has nothing to span, so it is left out of the merge.
        if (cc.subs.size() >= 2)
            sheet.merge(kHeaderRow, cc.first, kHeaderRow, cc.last());
    }
}

// The row-wide styles go first and the separators second, on cells already styled. In the reverse
// order the row style would be applied over the medium right borders that close each criterion.
void styleHeaderRows(Sheet &sheet, int columnCount, const QSet<int> &separators)
{
    const exportkit::CellBorder medium{exportkit::BorderLine::medium, ExcelPalette::borderMedium};
    const exportkit::CellBorder thin{exportkit::BorderLine::thin, ExcelPalette::borderLight};
    ExcelKit::applyRowStyle(sheet, kHeaderRow, columnCount, ExcelKit::headerStyle(ExcelPalette::greenDark));
    ExcelKit::applyRowStyle(sheet, kSubHeaderRow, columnCount, ExcelKit::subHeaderStyle(ExcelPalette::green));
    sheet.setRowHeight(kSubHeaderRow, 36);
    for (int column : separators) {
        // Each separator starts from the same base style as its row and changes just the borders,
        // so its fill and font match the neighbouring cells.
        CellStyle top = ExcelKit::headerStyle(ExcelPalette::greenDark);
        top.right = medium;
        top.top = top.bottom = medium;
        top.left = thin;
        sheet.setStyle(kHeaderRow, column, top);
        CellStyle under = ExcelKit::subHeaderStyle(ExcelPalette::green);
        under.right = medium;
        under.bottom = medium;
        under.left = under.top = thin;
        sheet.setStyle(kSubHeaderRow, column, under);
    }
}

// With criteria on columns 4 to 5 and 6, the result is {5, 6}. No criteria gives an empty set and
// so no separator.
QSet<int> separatorColumns(const QList<CriterionColumns> &columns)
{
    QSet<int> out;
    for (const CriterionColumns &cc : columns)
        out.insert(cc.last());
    return out;
}

// Styles both header rows, the criteria's ends as separators, then spans the student's first
// columns over both rows and each criterion's label over its sub-columns.
QSet<int> finishHeaderRows(Sheet &sheet, int columnCount, int identityColumns,
                           const QList<CriterionColumns> &columns)
{
    // Both header rows must be filled before this point. The set is returned so that the student
    // rows draw their vertical lines on the same columns as the header.
    const QSet<int> separators = separatorColumns(columns);
    styleHeaderRows(sheet, columnCount, separators);
    for (int c = 0; c < identityColumns; ++c)
        sheet.merge(kHeaderRow, c, kSubHeaderRow, c);
    mergeCriterionHeaders(sheet, columns);
    return separators;
}

// One empty row, then "<label>", the head count, the evaluated count and the mean in light green.
void writeSynthesisRow(Sheet &sheet, int row, int columnCount, const QString &label, int students,
                       int evaluated, double sum, double maximum)
{
    // With nobody evaluated the mean is 0 instead of a division by zero. A sum of 27.5 over 2
    // evaluated students gives 13.75.
    const double mean = evaluated > 0 ? sum / evaluated : 0.0;
    sheet.setValue(row, 0, label);
    // The label spans columns 0 and 1, so the second cell is left empty.
    sheet.setValue(row, 1, QString());
    sheet.merge(row, 0, row, 1);
    // The head count comes from the full student list, exempted students included, so it can
    // exceed the evaluated count that divides the mean.
    sheet.setValue(row, 2, QString(QStringLiteral("Effectif : ") + QString::number(students)));
    sheet.setValue(row, 3, QString(QStringLiteral("Évalués : ") + QString::number(evaluated)));
    sheet.setValue(row, 4,
                   QString(QStringLiteral("Moyenne Motrice : ") + platform::formatFixed(mean, 2) +
                           QStringLiteral(" / ") + wholeMax(maximum) + QStringLiteral(" pts")));
    // Empty texts up to the last column let the light green band run across the full width of the
    // grid.
    for (int column = 5; column < columnCount; ++column)
        sheet.setValue(row, column, QString());
    ExcelKit::applyRowStyle(sheet, row, columnCount, ExcelKit::headerStyleDarkText(ExcelPalette::greenLight));
}

// The criteria grid's kind words: product and process for an athletics name.
std::pair<QString, QString> kindWords(const QString &sport)
{
    // The first word of the pair labels the "collective" criteria and the second the other types.
    // Since parts of words match, "Athlétisme" is caught by "athl" and "Course de haies" by
    // "course".
    if (containsAny(sport.toLower(),
                    {u"athl", u"course", u"vitesse", u"demi-fond", u"saut", u"lancer", u"haie", u"relais"}))
        return {QStringLiteral("Produit"), QStringLiteral("Processus")};
    return {QStringLiteral("Coll."), QStringLiteral("Indiv.")};
}

exportkit::ExportResult saveGrid(const exportkit::Workbook &workbook, const SummativeExportInputs &in,
                                 const QString &activity, const QString &fileName)
{
    const exportkit::ExportResult folder = exportkit::ExportPaths::exportDirectory(
        in.className, exportkit::ExportFolderType::cycleBilan, {.activityName = activity, .level = in.level});
    // A folder that could not be obtained ends the export here, and its failed result goes back to
    // the caller as it is; the path is read only after success.
    if (!folder)
        return folder;
    return exportkit::ExportPaths::saveWorkbook(workbook, fileName, folder.path);
}

// The name depends on activity, class and day alone, so exporting the same grid twice in a day
// asks for the same file name. The criteria and endurance grids both use it.
QString testBilanFileName(const SummativeExportInputs &in)
{
    return QStringLiteral("Test_Bilan_") + exportkit::sanitizeFileName(in.activity) + u'_' +
           exportkit::sanitizeFileName(in.className) + u'_' + platform::Clock::todayIso() +
           QStringLiteral(".xlsx");
}

} // namespace

// Writes, from left to right, the identity, an optional performance column, the criteria and five
// closing columns. Column positions are settled before anything is written, because the number of
// columns is needed by the title rows.
void EvaluationGridExcelBuilder::fillSummativeCriteriaGrid(exportkit::Workbook &workbook,
                                                           const SummativeExportInputs &in)
{
    Sheet &sheet = workbook.addSheet(QStringLiteral("Test Bilan Sommatif"));
    const double maximum = in.motorMax();
    const QString mi = wholeMax(maximum);
    // The performance column exists only when there is at least one performance; otherwise the
    // criteria move one column to the left.
    const bool withPerformance = in.performances && !in.performances->isEmpty();

    QList<data::AssessmentCriterion> criteria = in.criteria;
    // Sorts a copy, since the inputs are const: individual criteria first, then the other types,
    // each group by ascending id. Individual 7, collective 2 and individual 3 come out as 3, 7, 2.
    std::stable_sort(criteria.begin(), criteria.end(), [](const auto &a, const auto &b) {
        const bool ai = a.type == QLatin1String("individual");
        const bool bi = b.type == QLatin1String("individual");
        if (ai != bi)
            return ai;
        return a.id < b.id;
    });
    const int firstCriterion = withPerformance ? 5 : 4;
    const QList<CriterionColumns> columns = criterionColumns(in, criteria, firstCriterion);
    // With no performance and two criteria of 2 and 3 sub-criteria, the criteria fill columns 4 to
    // 8, closing is 9, the motor mark is at 11, the level at 12, and count is 14. Without criteria
    // the closing columns start where the first criterion would have been.
    const int closing = columns.isEmpty() ? firstCriterion : columns.last().last() + 1;
    const int count = closing + 5;
    const int motorColumn = closing + 2;
    const int levelColumn = closing + 3;

    ExcelKit::addTitleRows(
        sheet, QStringLiteral("GRILLE D'ÉVALUATION DU TEST BILAN (SOMMATIF) — EPS (") + in.activity + u')',
        subtitle(in), ExcelPalette::greenDark, ExcelPalette::green, count);

    QStringList single = kIdentityHeaders;
    // The list's size also tells finishHeaderRows how many leading columns to merge downwards, so
    // an added title here must have its own column in the student rows.
    if (withPerformance)
        single << QStringLiteral("Performance");
    for (int c = 0; c < single.size(); ++c)
        sheet.setValue(kHeaderRow, c, single.at(c));
    const auto [collectiveWord, otherWord] = kindWords(in.activity);
    writeCriteriaHeaderRows(sheet, columns, [&](const data::AssessmentCriterion &c) -> QString {
        return c.label + QStringLiteral(" (") +
               (c.type == QLatin1String("collective") ? collectiveWord : otherWord) + u')';
    });
    const QStringList closingHeaders{QStringLiteral("Note Habileté"), QStringLiteral("Note Coll. / Perf."),
                                     QStringLiteral("Note Motrice (/") + mi + u')', QStringLiteral("Niveau"),
                                     QStringLiteral("Statut")};
    for (int k = 0; k < closingHeaders.size(); ++k)
        sheet.setValue(kHeaderRow, closing + k, closingHeaders.at(k));
    // Fills just the cells still absent from the second header row, which keeps the sub-criterion
    // titles already written there.
    for (int c = 0; c < count; ++c) {
        if (!sheet.cell(kSubHeaderRow, c))
            sheet.setValue(kSubHeaderRow, c, QString());
    }
    const QSet<int> separators = finishHeaderRows(sheet, count, int(single.size()), columns);
    // finishHeaderRows merges the leading columns and the criteria, so the five closing titles are
    // spanned over both header rows here.
    for (int k = 0; k < 5; ++k)
        sheet.merge(kHeaderRow, closing + k, kSubHeaderRow, closing + k);

    int row = kSubHeaderRow + 1;
    int evaluated = 0;
    double sum = 0;
    for (int n = 0; n < in.students.size(); ++n, ++row) {
        const data::StudentRecord &student = in.students.at(n);
        // A student without an id is looked up under 0 in the maps below.
        const qint64 id = student.id.value_or(0);
        writeIdentity(sheet, row, student, n);
        if (withPerformance) {
            const auto it = in.performances->constFind(id);
            sheet.setValue(row, 4, it == in.performances->cend() ? kDash : *it);
        }
        const QMap<qint64, qint64> levels = in.chosenLevels.value(id);
        for (const CriterionColumns &cc : columns) {
            // An exempted student gets "DISP" in every criterion column, and recorded levels or
            // marks are not consulted.
            if (student.isExempted) {
                for (int k = 0; k < cc.width(); ++k)
                    sheet.setValue(row, cc.first + k, QStringLiteral("DISP"));
                continue;
            }
            // Level 0 stands for no chosen level. A criterion without sub-criteria then shows a
            // dash, and otherwise the level itself, such as "N3".
            const qint64 level = levels.value(cc.criterion.id, 0);
            if (cc.subs.isEmpty()) {
                sheet.setValue(row, cc.first,
                               level >= 1 ? QStringLiteral("N") + QString::number(level) : kDash);
                continue;
            }
            for (int k = 0; k < cc.subs.size(); ++k) {
                const data::AssessmentSubCriterion &s = cc.subs.at(k);
                // A cross comes either from a point recorded for this student and sub-criterion,
                // or from the criterion's chosen level matching the sub-criterion's practice
                // level. The test on level >= 1 keeps a missing choice, read as 0, from matching a
                // practice level of 0.
                const bool marked = in.criterionPoints.contains(assessment::markKey(id, s.id)) ||
                                    (level >= 1 && level == s.practiceLevel);
                sheet.setValue(row, cc.first + k, marked ? kCross : QString());
            }
        }
        if (student.isExempted) {
            for (int k = 0; k < 4; ++k)
                sheet.setValue(row, closing + k, kDash);
            sheet.setValue(row, closing + 4, QStringLiteral("Dispensé(e)"));
        } else {
            const double first = in.individualMarks.value(id, 0.0);
            const double second = in.collectiveMarks.value(id, 0.0);
            // A recorded motor mark takes precedence over the sum of the two parts, and the result
            // is held between 0 and the maximum. Without a recorded mark, 7.5 and 6 give 13.5, or
            // 12 if the maximum is 12. std::clamp requires the maximum to be at least 0.
            const double total = std::clamp(
                in.motorMarks.contains(id) ? in.motorMarks.value(id) : first + second, 0.0, maximum);
            sheet.setValue(row, closing, rounded(first, 2));
            sheet.setValue(row, closing + 1, rounded(second, 2));
            sheet.setValue(row, closing + 2, rounded(total, 2));
            sheet.setValue(row, closing + 3,
                           QString(QStringLiteral("N") + QString::number(gridMotorLevel(total, maximum))));
            sheet.setValue(row, closing + 4, QStringLiteral("Évalué(e)"));
            // The mean adds unrounded totals, and only for students accepted by wasEvaluated;
            // exempted students never reach this test.
            if (in.wasEvaluated(student)) {
                ++evaluated;
                sum += total;
            }
        }
        // The flag alternates with the student's position, so neighbouring rows are told apart.
        ExcelKit::styleDataRowWithSeparators(sheet, row, count, {motorColumn, levelColumn}, n % 2 == 1,
                                             separators);
    }
    // The loop leaves row just below the last student; adding 1 keeps an empty row before the
    // synthesis.
    writeSynthesisRow(sheet, row + 1, count, QStringLiteral("SYNTHÈSE BILAN"), int(in.students.size()),
                      evaluated, sum, maximum);
    ExcelKit::autoFitColumns(sheet, count, 30, 6);
}

// Writes one row per student under a single header row, then a mean row if at least one student
// has a routine. Column indexes are fixed numbers here, so moving a header means changing the
// cells, merges and widths that use its index.
void EvaluationGridExcelBuilder::fillSummativeGymGrid(exportkit::Workbook &workbook,
                                                      const SummativeExportInputs &in)
{
    Sheet &sheet = workbook.addSheet(QStringLiteral("Gymnastique Sommative"));
    // Must equal the number of headers: the four identity titles plus the ten that follow.
    constexpr int kColumns = 14;
    const bool lycee = gymnastics::isLyceeLevelCode(in.level);
    const double g = gymnastics::motorScoreMaxForLevel(in.level);
    const double f = gymnastics::gymFlowScoreMax(in.level);
    // What is left of 20 once the motor maximum and the 3 points for knowledge are taken off. If g
    // is 14, the behaviour header shows 3.
    const double b = 20 - g - 3;
    const auto one = [](double v) { return platform::formatFixed(v, 1); };
    ExcelKit::writeTitleRows(sheet,
                             QStringLiteral("GRILLE D'ÉVALUATION SOMMATIVE — GYMNASTIQUE AU SOL (OP ") +
                                 (lycee ? QStringLiteral("2007 (Lycée)") : QStringLiteral("2009 (Collège)")) +
                                 u')',
                             QStringLiteral("Classe : ") + in.className +
                                 QStringLiteral(" | Activité : Gymnastique au sol | Niveau : ") + in.level +
                                 QStringLiteral(" | Note Motrice : /") + one(g) +
                                 QStringLiteral(" | Total : /20.0 | Date : ") + platform::Clock::todayIso(),
                             ExcelPalette::greenDark, ExcelPalette::green, kColumns);
    const QStringList headers =
        kIdentityHeaders +
        QStringList{QStringLiteral("Éléments Choisis"),     QStringLiteral("Difficulté (D/6.0)"),
                    QStringLiteral("Familles (F/1.5)"),     QStringLiteral("Enchaînement (/") + one(f) + u')',
                    QStringLiteral("Exécution (E/2.0)"),    QStringLiteral("Note Motrice (/") + one(g) + u')',
                    QStringLiteral("Connaissances (/3.0)"), QStringLiteral("Comportement (/") + one(b) + u')',
                    QStringLiteral("Note Finale (/20.0)"),  QStringLiteral("Degré de Maîtrise")};
    for (int c = 0; c < kColumns; ++c)
        sheet.setValue(kHeaderRow, c, headers.at(c));
    ExcelKit::applyRowStyle(sheet, kHeaderRow, kColumns, ExcelKit::headerStyle(ExcelPalette::greenDark));

    int row = kHeaderRow + 1;
    int counted = 0;
    double sum = 0;
    for (int n = 0; n < in.students.size(); ++n, ++row) {
        const data::StudentRecord &student = in.students.at(n);
        const qint64 id = student.id.value_or(0);
        writeIdentity(sheet, row, student, n);
        const auto routine = in.gymResults.constFind(id);
        // Exemption is tested before the routine, so an exempted student with a recorded routine
        // still shows "DISP" and stays out of the mean.
        if (student.isExempted) {
            sheet.setValue(row, 4, QStringLiteral("DISP"));
            for (int c = 5; c <= 11; ++c)
                sheet.setValue(row, c, kDash);
            sheet.setValue(row, 12, QStringLiteral("DISP"));
            sheet.setValue(row, 13, QStringLiteral("Dispensé"));
        } else if (routine == in.gymResults.cend()) {
            // No routine means dashes up to the final mark and the lowest degree in the last
            // column. The student is not counted, so the class mean is not pulled down.
            sheet.setValue(row, 4, QStringLiteral("Non évalué"));
            for (int c = 5; c <= 12; ++c)
                sheet.setValue(row, c, kDash);
            sheet.setValue(row, 13, QStringLiteral("N1 (Faible)"));
        } else {
            // The mark out of 20 is the cycle synthesis's, with its conceptual and behaviour parts.
            const auto synthesis = in.finalMarks.constFind(id);
            const bool synthesised = synthesis != in.finalMarks.cend();
            // Without a synthesis the final mark is the motor score held between 0 and 20. The
            // rounding happens before the mark is added to the sum, so the class mean is the mean
            // of the marks printed in the column.
            const double finalMark =
                rounded(synthesised ? synthesis->total : std::clamp(routine->totalMotorScore, 0.0, 20.0), 2);
            sheet.setValue(row, 4,
                           routine->performedElementIds.isEmpty()
                               ? kDash
                               : routine->performedElementIds.join(QStringLiteral(" ➔ ")));
            sheet.setValue(row, 5, routine->difficultyScore);
            sheet.setValue(row, 6, routine->specificFamiliesScore);
            sheet.setValue(row, 7, routine->flowScore);
            sheet.setValue(row, 8, routine->executionScore);
            sheet.setValue(row, 9, routine->totalMotorScore);
            // These two parts exist only in the synthesis; without one they print as 0 and the
            // final mark rests on the motor score alone.
            sheet.setValue(row, 10, synthesised ? synthesis->conceptual : 0.0);
            sheet.setValue(row, 11, synthesised ? synthesis->behaviour : 0.0);
            sheet.setValue(row, 12, finalMark);
            // The degree is judged on the motor score against its own maximum, not on the mark out
            // of 20.
            sheet.setValue(row, 13, gymMasteryDegree(routine->totalMotorScore, g));
            ++counted;
            sum += finalMark;
        }
        ExcelKit::styleDataRowWithSeparators(sheet, row, kColumns, {9, 12}, n % 2 == 1);
    }
    // The test also guards the division by counted. Unlike the synthesis row of the other grids,
    // this row follows the last student directly.
    if (counted > 0) {
        sheet.setValue(row, 0, QStringLiteral("MOYENNE"));
        sheet.setValue(row, 2,
                       QString(QStringLiteral("Moyenne de la classe (") + QString::number(counted) +
                               QStringLiteral(" élèves évalués)")));
        sheet.setValue(row, 12, rounded(sum / counted, 2));
        // Lists the columns that hold neither the label, the description nor the mean, so that the
        // merges and the row style meet existing cells.
        for (int c : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13})
            sheet.setValue(row, c, QString());
        sheet.merge(row, 0, row, 1);
        sheet.merge(row, 2, row, 11);
        ExcelKit::applyRowStyle(sheet, row, kColumns, ExcelKit::subHeaderStyle(ExcelPalette::green));
    }
    ExcelKit::autoFitColumns(sheet, kColumns, 35, 6);
    // The fixed widths must come after the automatic fit, which would otherwise set columns 4 to
    // 13 again.
    sheet.setColumnWidth(4, 28);
    for (int c = 5; c <= 11; ++c)
        sheet.setColumnWidth(c, 18);
    sheet.setColumnWidth(12, 16);
    sheet.setColumnWidth(13, 18);
}

// Writes the run's details, then the criteria not already scored by the run, then the process
// mark, motor mark, level and status. The number of lap columns comes from the configuration, so
// the positions after the laps are derived from one another.
void EvaluationGridExcelBuilder::fillSummativeEnduranceGrid(exportkit::Workbook &workbook,
                                                            const SummativeExportInputs &in)
{
    Sheet &sheet = workbook.addSheet(QStringLiteral("Bilan Course en Durée"));
    const double maximum = in.motorMax();
    const QString mi = wholeMax(maximum);
    const auto &config = in.enduranceConfig;
    // One set of lap columns serves both genders, so the larger count wins: 5 laps for boys and 3
    // for girls give 5 columns. Negative counts become 0, and without a configuration there are 5.
    const int laps = config ? int(std::max<qint64>(0, std::max(config->lapsBoys, config->lapsGirls))) : 5;
    const double boysDistance = config ? double(config->distanceBoysM) : 1000.0;
    const double girlsDistance = config ? double(config->distanceGirlsM) : 600.0;

    // The criteria the screen scores the run by, less those the grid leaves out.
    QList<data::AssessmentCriterion> criteria;
    // The kept criteria stay in the order of the inputs; the sort by type and id belongs to the
    // criteria grid.
    for (const data::AssessmentCriterion &c : in.criteria) {
        if (!assessment::isRunScoredCriterion(c.label) && isEnduranceGridCriterion(c))
            criteria.append(c);
    }
    const int firstLap = 7;
    // With 5 laps, they take columns 7 to 11, speed 12 and regularity 13. Criteria with 2 and 0
    // sub-criteria then take 14 to 15 and 16, followed by process 17, motor 18, level 19 and
    // status 20, for a count of 21.
    const int speedColumn = firstLap + laps;
    const int regularityColumn = speedColumn + 1;
    const QList<CriterionColumns> columns = criterionColumns(in, criteria, regularityColumn + 1);
    const int processColumn = columns.isEmpty() ? regularityColumn + 1 : columns.last().last() + 1;
    const int motorColumn = processColumn + 1;
    const int levelColumn = processColumn + 2;
    const int statusColumn = processColumn + 3;
    const int count = statusColumn + 1;

    ExcelKit::addTitleRows(
        sheet, QStringLiteral("GRILLE D'ÉVALUATION DU TEST BILAN (SOMMATIF) — COURSE EN DURÉE / DEMI-FOND"),
        subtitle(in), ExcelPalette::greenDark, ExcelPalette::green, count);
    for (int c = 0; c < 4; ++c)
        sheet.setValue(kHeaderRow, c, kIdentityHeaders.at(c));
    // Writes the two header cells of a column together, which keeps the second row filled for the
    // columns that are not criteria.
    const auto pair = [&sheet](int column, const QString &top, const QString &under) {
        sheet.setValue(kHeaderRow, column, top);
        sheet.setValue(kSubHeaderRow, column, under);
    };
    pair(4, QStringLiteral("Performance"), QStringLiteral("Chrono (MM:SS)"));
    pair(5, QStringLiteral("Note Produit"), QStringLiteral("Barème OP"));
    pair(6, QStringLiteral("Arrêts"), QStringLiteral("Nb / Pén."));
    for (int k = 0; k < laps; ++k)
        pair(firstLap + k, QStringLiteral("Tour ") + QString::number(k + 1), QStringLiteral("Temps (MM:SS)"));
    pair(speedColumn, QStringLiteral("Vitesse Moy."), QStringLiteral("km/h"));
    pair(regularityColumn, QStringLiteral("Régularité & Allure"), QStringLiteral("Profil coureur"));
    writeCriteriaHeaderRows(sheet, columns, [](const data::AssessmentCriterion &c) { return c.label; });
    pair(processColumn, QStringLiteral("Note Processus"), QStringLiteral("Reg + Arr + Supp"));
    pair(motorColumn, QStringLiteral("Note Motrice (/") + mi + u')', QStringLiteral("TOTAL"));
    pair(levelColumn, QStringLiteral("Niveau"), QStringLiteral("N1 - N4"));
    pair(statusColumn, QStringLiteral("Statut"), QString());
    // The identity titles have no second line; these empty cells are then covered by the merge in
    // finishHeaderRows.
    for (int c = 0; c < 4; ++c)
        sheet.setValue(kSubHeaderRow, c, QString());
    const QSet<int> separators = finishHeaderRows(sheet, count, 4, columns);

    int row = kSubHeaderRow + 1;
    int evaluated = 0;
    double sum = 0;
    for (int n = 0; n < in.students.size(); ++n, ++row) {
        const data::StudentRecord &student = in.students.at(n);
        const qint64 id = student.id.value_or(0);
        writeIdentity(sheet, row, student, n);
        if (student.isExempted) {
            for (int c = 4; c <= regularityColumn; ++c)
                sheet.setValue(row, c, kDash);
            for (const CriterionColumns &cc : columns) {
                for (int k = 0; k < cc.width(); ++k)
                    sheet.setValue(row, cc.first + k, QStringLiteral("DISP"));
            }
            sheet.setValue(row, processColumn, kDash);
            sheet.setValue(row, motorColumn, kDash);
            sheet.setValue(row, levelColumn, kDash);
            sheet.setValue(row, statusColumn, QStringLiteral("Dispensé(e)"));
        } else {
            const auto run = in.enduranceResults.constFind(id);
            const bool hasRun = run != in.enduranceResults.cend();
            // The performance column is always present in this grid, so missing performances give
            // a dash instead of removing the column.
            if (in.performances) {
                const auto it = in.performances->constFind(id);
                sheet.setValue(row, 4, it == in.performances->cend() ? kDash : *it);
            } else {
                sheet.setValue(row, 4, kDash);
            }
            // The first mark is shown as the product mark and the second as the process mark
            // further right; a missing one counts as 0.
            const double first = in.individualMarks.value(id, 0.0);
            const double second = in.collectiveMarks.value(id, 0.0);
            sheet.setValue(row, 5, rounded(first, 2));
            sheet.setValue(
                row, 6,
                hasRun ? QString::number(run->stopsCount) + QStringLiteral(" (") +
                             platform::formatFixed(assessment::stopsPoints(config, run->stopsCount), 1) +
                             QStringLiteral(" pts)")
                       : kDash);
            // A student with fewer recorded laps than columns gets dashes in the remaining ones,
            // and laps beyond the last column are not shown.
            for (int k = 0; k < laps; ++k) {
                sheet.setValue(row, firstLap + k,
                               hasRun && k < run->lapTimes.size() ? formatSecondsMmSs(run->lapTimes.at(k))
                                                                  : kDash);
            }
            // A speed needs a positive total time, since the time is the divisor. The distance
            // follows the student's gender: 1000 m in 300 s is 12 km/h.
            if (hasRun && run->totalTimeSeconds && *run->totalTimeSeconds > 0) {
                const double distance = isGirl(student) ? girlsDistance : boysDistance;
                sheet.setValue(row, speedColumn, rounded(meanSpeedKmh(distance, *run->totalTimeSeconds), 1));
            } else {
                sheet.setValue(row, speedColumn, kDash);
            }
            // Regularity is derived from laps, so a run without lap times shows a dash even if it
            // carries a score.
            sheet.setValue(row, regularityColumn,
                           hasRun && !run->lapTimes.isEmpty()
                               ? platform::formatFixed(run->regularityScore, 1) + QStringLiteral(" pts (±") +
                                     platform::formatFixed(run->regularityDiffSec, 1) + QStringLiteral("s)")
                               : kDash);
            for (const CriterionColumns &cc : columns) {
                // Unlike the criteria grid, chosen levels are not read here: a criterion without
                // sub-criteria stays blank, and a cross needs a recorded point.
                if (cc.subs.isEmpty()) {
                    sheet.setValue(row, cc.first, QString());
                    continue;
                }
                for (int k = 0; k < cc.subs.size(); ++k) {
                    const bool marked =
                        in.criterionPoints.contains(assessment::markKey(id, cc.subs.at(k).id));
                    sheet.setValue(row, cc.first + k, marked ? kCross : QString());
                }
            }
            // Same rule as in the criteria grid: a recorded motor mark replaces the sum of product
            // and process, and the result stays between 0 and the maximum.
            const double total = std::clamp(
                in.motorMarks.contains(id) ? in.motorMarks.value(id) : first + second, 0.0, maximum);
            sheet.setValue(row, processColumn, rounded(second, 2));
            sheet.setValue(row, motorColumn, rounded(total, 2));
            sheet.setValue(row, levelColumn,
                           QString(QStringLiteral("N") + QString::number(gridMotorLevel(total, maximum))));
            // A recorded run or a positive product mark is enough for "Évalué(e)". Whether the
            // student enters the mean is decided separately, by wasEvaluated.
            sheet.setValue(row, statusColumn,
                           hasRun || first > 0 ? QStringLiteral("Évalué(e)") : QStringLiteral("Non noté"));
            if (in.wasEvaluated(student)) {
                ++evaluated;
                sum += total;
            }
        }
        ExcelKit::styleDataRowWithSeparators(sheet, row, count, {motorColumn, levelColumn}, n % 2 == 0,
                                             separators);
    }
    writeSynthesisRow(sheet, row + 1, count, QStringLiteral("SYNTHÈSE BILAN COURSE EN DURÉE"),
                      int(in.students.size()), evaluated, sum, maximum);
    ExcelKit::autoFitColumns(sheet, count, 35, 8);
}

exportkit::ExportResult
EvaluationGridExcelBuilder::buildSummativeCriteriaGrid(const SummativeExportInputs &in)
{
    exportkit::Workbook workbook;
    fillSummativeCriteriaGrid(workbook, in);
    return saveGrid(workbook, in, in.activity, testBilanFileName(in));
}

exportkit::ExportResult EvaluationGridExcelBuilder::buildSummativeGymGrid(const SummativeExportInputs &in)
{
    exportkit::Workbook workbook;
    fillSummativeGymGrid(workbook, in);
    // The cycle's own folder, as its sheet, report and interpretation exports use.
    return saveGrid(workbook, in, in.activity,
                    QStringLiteral("Bilan_Gymnastique_") + exportkit::sanitizeFileName(in.className) + u'_' +
                        platform::Clock::todayIso() + QStringLiteral(".xlsx"));
}

exportkit::ExportResult
EvaluationGridExcelBuilder::buildSummativeEnduranceGrid(const SummativeExportInputs &in)
{
    exportkit::Workbook workbook;
    fillSummativeEnduranceGrid(workbook, in);
    return saveGrid(workbook, in, in.activity, testBilanFileName(in));
}

// Endurance and gymnastics have their own layouts; athletics and general criteria leave the switch
// and share the criteria grid, which also serves as the fallback for a family value not listed.
exportkit::ExportResult EvaluationGridExcelBuilder::buildSummativeGrid(const SummativeExportInputs &in)
{
    switch (in.family) {
    case assessment::SportFamily::endurance:
        return buildSummativeEnduranceGrid(in);
    case assessment::SportFamily::gymnastics:
        return buildSummativeGymGrid(in);
    case assessment::SportFamily::athletics:
    case assessment::SportFamily::criteria:
        break;
    }
    return buildSummativeCriteriaGrid(in);
}

// Decides by label alone: one of these words anywhere excludes the criterion, so "Organisation du
// groupe" is left out. Spellings with and without accents are both listed because the search
// treats them as different.
bool EvaluationGridExcelBuilder::isEnduranceGridCriterion(const data::AssessmentCriterion &criterion)
{
    return !containsAny(criterion.label.toLower(), {u"maîtrise", u"maitrise", u"organisation", u"stratégie",
                                                    u"strategie", u"jeu collectif"});
}

// Rejects a criterion flagged as collective whatever its label, then applies the label words. "jeu
// collectif" is not among them, so a label containing it passes here unless the flag is set,
// whereas isEnduranceGridCriterion rejects it.
bool EvaluationGridExcelBuilder::isIndividualProcessCriterion(
    const diagnostic::DiagnosticCriterion &criterion)
{
    return !criterion.isCollective() &&
           !containsAny(criterion.label.toLower(),
                        {u"maîtrise", u"maitrise", u"organisation", u"stratégie", u"strategie"});
}

} // namespace zoz::reports
