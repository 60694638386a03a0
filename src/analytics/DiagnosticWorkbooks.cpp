/*
 * Builds the Excel grids of the diagnostic test, one layout each for criteria-based sports,
 * endurance running and floor gymnastics. buildDiagnosticGridWorkbook picks the layout from the
 * sport family; each build function creates a workbook, has the matching fill function write its
 * single sheet, then saves it in the class's export folder. The fill functions touch no file. They
 * share one frame: title rows, two header rows, one row per student from kFirstStudentRow, then
 * closing rows. Column positions are computed from the data, so values, merges and group borders
 * must all use the same offsets.
 */
#include "analytics/DiagnosticWorkbooks.h"

#include "domain/gymnastics/DiagnosticDifficulties.h"
#include "domain/gymnastics/FamilyMasteryTally.h"
#include "domain/gymnastics/GymStudentProfile.h"
#include "domain/reports/DiagnosticSheetRules.h"
#include "domain/reports/SheetFormats.h"
#include "export_kit/ExcelKit.h"
#include "export_kit/ExcelPalette.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/xlsx/Workbook.h"
#include "platform/Clock.h"
#include "platform/text/DecimalFormat.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace zoz::reports {

using diagnostic::DiagnosticCriterion;
using diagnostic::DiagnosticSubCriterion;
using exportkit::CellStyle;
using exportkit::ExcelKit;
using exportkit::ExcelPalette;
using exportkit::Sheet;

namespace {

// Marks a value that does not exist, as opposed to an empty cell.
const QString kDash = QStringLiteral("-");
// The two header rows and the first student row are shared by all the layouts and must stay
// consecutive, because cells are merged from kHeaderRow down to kSubHeaderRow and the student rows
// start right below.
constexpr int kHeaderRow = 3;
constexpr int kSubHeaderRow = 4;
constexpr int kFirstStudentRow = 5;

// Spaces and case are ignored, so " f " counts as a girl. A missing gender or any other text
// counts as a boy, which also decides the distance used in the endurance grid.
bool isGirl(const data::StudentRecord &student)
{
    return student.gender.value_or(QString()).trimmed().toUpper() == QLatin1String("F");
}

// A missing or blank number is replaced by the place in the list: the student at position 2 gets
// "3". The fallback is not checked against numbers already in use.
QString numberText(const data::StudentRecord &student, int position)
{
    const QString number = student.numero.value_or(QString()).trimmed();
    return number.isEmpty() ? QString::number(position + 1) : number;
}

// Level 3 gives "N3".
QString levelText(int level)
{
    return QStringLiteral("N") + QString::number(level);
}

// The activity is passed separately because the gymnastics grid prints a fixed name instead of
// in.sportName. The date is the day of the export, not that of the test.
QString subtitle(const DiagnosticSheetData &in, const QString &activity)
{
    return QStringLiteral("Classe : ") + in.className + QStringLiteral(" | Activité : ") + activity +
           QStringLiteral(" | Niveau : ") + in.level + QStringLiteral(" | Date : ") +
           platform::Clock::todayIso();
}

// The two header rows in their colours, a medium right border at each group end.
void styleHeaderRows(Sheet &sheet, int columnCount, const QSet<int> &groupEnds)
{
    const exportkit::CellBorder medium{exportkit::BorderLine::medium, ExcelPalette::borderMedium};
    // Cells without a value get an empty one so that both rows are complete across the width;
    // headings already written are left alone, which is why the callers write them first.
    for (int c = 0; c < columnCount; ++c) {
        if (!sheet.cell(kSubHeaderRow, c))
            sheet.setValue(kSubHeaderRow, c, QString());
        if (!sheet.cell(kHeaderRow, c))
            sheet.setValue(kHeaderRow, c, QString());
    }
    ExcelKit::applyRowStyle(sheet, kHeaderRow, columnCount, ExcelKit::headerStyle(ExcelPalette::blueDark));
    ExcelKit::applyRowStyle(sheet, kSubHeaderRow, columnCount, ExcelKit::subHeaderStyle(ExcelPalette::blue));
    // Must follow the row styles above, which cover these cells too and would replace the thicker
    // border. Each style is rebuilt in full because setStyle receives a whole style, not just the
    // border.
    for (int column : groupEnds) {
        CellStyle top = ExcelKit::headerStyle(ExcelPalette::blueDark);
        top.right = medium;
        sheet.setStyle(kHeaderRow, column, top);
        CellStyle under = ExcelKit::subHeaderStyle(ExcelPalette::blue);
        under.right = medium;
        sheet.setStyle(kSubHeaderRow, column, under);
    }
}

// Covers columns from "from" up to, but not including, columnCount. Existing cells keep their
// value, so it can run after the texts of a closing row are placed.
void fillEmpty(Sheet &sheet, int row, int from, int columnCount)
{
    for (int c = from; c < columnCount; ++c) {
        if (!sheet.cell(row, c))
            sheet.setValue(row, c, QString());
    }
}

// A criterion's columns on the grid: its sub-criteria in the list's order, or one column.
struct CriterionGroup
{
    DiagnosticCriterion criterion;
    QList<DiagnosticSubCriterion> subs;
    int first = 0;
    // A criterion without sub-criteria still takes one column. With first = 4, three sub-criteria
    // give last() = 6, and none gives last() = 4.
    int width() const { return std::max<int>(1, int(subs.size())); }
    int last() const { return first + width() - 1; }
};

// Looks for fragments anywhere in the name, ignoring case, so "Course de haies" and "Saut en
// longueur" both match. It only picks the wording of the criterion tags; the layout depends on the
// sport family instead.
bool isAthleticsWording(const QString &sport)
{
    const QString lower = sport.toLower();
    for (const char *word : {"athl", "course", "vitesse", "demi-fond", "saut", "lancer", "haie", "relais"}) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

// The folder depends on class, activity and level. If it cannot be obtained, that failure is
// returned unchanged and nothing is written.
exportkit::ExportResult save(const exportkit::Workbook &workbook, const DiagnosticSheetData &in,
                             const QString &activity, const QString &fileName)
{
    const exportkit::ExportResult folder =
        exportkit::ExportPaths::exportDirectory(in.className, exportkit::ExportFolderType::cycleDiagnostic,
                                                {.activityName = activity, .level = in.level});
    if (!folder)
        return folder;
    return exportkit::ExportPaths::saveWorkbook(workbook, fileName, folder.path);
}

// Sport and class are sanitised because they become part of a file name. The name goes no finer
// than the day, so two exports of the same sport and class on one day have the same name.
QString testFileName(const DiagnosticSheetData &in)
{
    return QStringLiteral("Test_Diagnostique_") + exportkit::sanitizeFileName(in.sportName) + u'_' +
           exportkit::sanitizeFileName(in.className) + u'_' + platform::Clock::todayIso() +
           QStringLiteral(".xlsx");
}

// The first four columns of all the grids, in this order; the student rows write to columns 0 to 3
// by number, so a change here must be made there as well.
const QStringList kIdentityHeaders{QStringLiteral("N°"), QStringLiteral("Code Massar"),
                                   QStringLiteral("Nom et Prénom"), QStringLiteral("Genre")};

} // namespace

// Lays the columns out as identity, criterion groups, then four summary columns. For example, with
// no performance column, a criterion with three sub-criteria takes columns 4 to 6 and one without
// any takes column 7, so summary is 8 and count is 12.
void fillDiagnosticCriteriaWorkbook(exportkit::Workbook &workbook, const DiagnosticSheetData &in)
{
    Sheet &sheet = workbook.addSheet(QStringLiteral("Test Diagnostique"));
    // Needs both a set and a non-empty map; the dereferences of performanceTexts further down rely
    // on this test.
    const bool withPerformance = in.performanceTexts && !in.performanceTexts->isEmpty();

    QList<DiagnosticCriterion> criteria = in.criteria;
    // Individual criteria come first, all other types after them, and each part is ordered by id.
    // Testing the type before the id keeps the two parts from mixing.
    std::stable_sort(criteria.begin(), criteria.end(), [](const auto &a, const auto &b) {
        const bool ai = a.type == QLatin1String("individual");
        const bool bi = b.type == QLatin1String("individual");
        if (ai != bi)
            return ai;
        return a.id < b.id;
    });
    // The performance column, when present, is column 4 and pushes all the groups one column to
    // the right.
    const int identity = withPerformance ? 5 : 4;
    QList<CriterionGroup> groups;
    int next = identity;
    for (const DiagnosticCriterion &c : criteria) {
        // The group's first column is fixed before its sub-criteria are gathered; next can only
        // advance afterwards, once the width is known.
        CriterionGroup g{c, {}, next};
        for (const DiagnosticSubCriterion &s : in.subCriteria) {
            if (s.criterionId == c.id)
                g.subs.append(s);
        }
        next += g.width();
        groups.append(g);
    }
    const int summary = next;
    const int count = summary + 4;
    // The last column of each group, which gets the thicker right border in the header and in the
    // student rows alike.
    QSet<int> groupEnds;
    for (const CriterionGroup &g : groups)
        groupEnds.insert(g.last());

    ExcelKit::addTitleRows(
        sheet, QStringLiteral("GRILLE D'ÉVALUATION DU TEST DIAGNOSTIQUE — EPS (") + in.sportName + u')',
        subtitle(in, in.sportName), ExcelPalette::blueDark, ExcelPalette::blue, count);
    QStringList single = kIdentityHeaders;
    if (withPerformance)
        single << QStringLiteral("Performance");
    for (int c = 0; c < single.size(); ++c)
        sheet.setValue(kHeaderRow, c, single.at(c));
    const bool athletics = isAthleticsWording(in.sportName);
    for (const CriterionGroup &g : groups) {
        const bool collective = g.criterion.type == QLatin1String("collective");
        // Athletics speaks of product and process where other sports speak of collective and
        // individual. Any type other than "collective" takes the second wording.
        const QString tag = athletics ? (collective ? QStringLiteral("Produit") : QStringLiteral("Processus"))
                                      : (collective ? QStringLiteral("Coll.") : QStringLiteral("Indiv."));
        sheet.setValue(kHeaderRow, g.first, QString(g.criterion.label + QStringLiteral(" (") + tag + u')'));
        if (g.subs.isEmpty()) {
            // With a single column there is nothing to split, so the criterion's label is repeated
            // in the lower header row.
            sheet.setValue(kSubHeaderRow, g.first, g.criterion.label);
            continue;
        }
        for (int k = 0; k < g.subs.size(); ++k) {
            const QString label = g.subs.at(k).label;
            // A blank label is replaced by its rank in the group, counted from 1: the second one
            // becomes "S-Crit 2".
            sheet.setValue(kSubHeaderRow, g.first + k,
                           label.trimmed().isEmpty() ? QStringLiteral("S-Crit ") + QString::number(k + 1)
                                                     : label);
        }
    }
    const QStringList closing{QStringLiteral("Moyenne (/4.0)"), QStringLiteral("Niveau Global"),
                              QStringLiteral("Profil EPS"), QStringLiteral("Statut")};
    for (int k = 0; k < closing.size(); ++k)
        sheet.setValue(kHeaderRow, summary + k, closing.at(k));
    styleHeaderRows(sheet, count, groupEnds);
    sheet.setRowHeight(kSubHeaderRow, 36);
    // Identity and summary headings have no second line, so each is merged down over both header
    // rows. Criterion groups are merged across the top row only, leaving the sub-criterion labels
    // visible.
    for (int c = 0; c < single.size(); ++c)
        sheet.merge(kHeaderRow, c, kSubHeaderRow, c);
    for (int k = 0; k < closing.size(); ++k)
        sheet.merge(kHeaderRow, summary + k, kSubHeaderRow, summary + k);
    for (const CriterionGroup &g : groups) {
        // A one-column group has nothing to merge across.
        if (g.width() > 1)
            sheet.merge(kHeaderRow, g.first, kHeaderRow, g.last());
    }

    // After the loop, row is the first free line below the students, where the class summary goes.
    int row = kFirstStudentRow;
    int evaluated = 0;
    double meanSum = 0;
    std::array<int, 4> distribution{0, 0, 0, 0};
    for (int n = 0; n < in.students.size(); ++n, ++row) {
        const data::StudentRecord &student = in.students.at(n);
        const qint64 id = student.id.value_or(0);
        sheet.setValue(row, 0, numberText(student, n));
        sheet.setValue(row, 1, student.massarCode.value_or(QString()));
        sheet.setValue(row, 2, student.name);
        sheet.setValue(row, 3, isGirl(student) ? QStringLiteral("F") : QStringLiteral("M"));
        if (withPerformance) {
            const auto it = in.performanceTexts->constFind(id);
            // The dash is for a student without an entry; an entry that was left blank gives an
            // empty cell.
            sheet.setValue(row, 4, it == in.performanceTexts->cend() ? kDash : *it);
        }
        // A student without any mark gets an empty map, and the criteria are still evaluated
        // against it.
        const QMap<qint64, int> levels = in.subCriterionLevels.value(id);
        int k = 0;
        double sum = 0;
        for (const CriterionGroup &g : groups) {
            const std::optional<int> level = criterionDiagnosticLevel(g.criterion, g.subs, levels);
            // Only criteria that have a level enter the mean, so an unmarked criterion does not
            // pull it down: levels 2 and 3 with a third criterion unmarked give k = 2 and a mean
            // of 2.5.
            if (level) {
                ++k;
                sum += *level;
            }
            if (g.subs.isEmpty()) {
                sheet.setValue(row, g.first, level ? levelText(*level) : kDash);
                continue;
            }
            for (int s = 0; s < g.subs.size(); ++s) {
                const DiagnosticSubCriterion &sub = g.subs.at(s);
                // A cell is crossed either because the sub-criterion itself was marked or because
                // its practice level equals the level found for the criterion: level 3 also
                // crosses a sub-criterion whose practiceLevel is 3.
                const bool marked = levels.contains(sub.id) || (level && *level == sub.practiceLevel);
                sheet.setValue(row, g.first + s, marked ? QStringLiteral("X") : QString());
            }
        }
        const double mean = k > 0 ? sum / k : 0.0;
        // The global level is taken from the exact mean; rounding to two decimals applies only to
        // the cell.
        const std::optional<int> global = diagnosticGlobalLevel(mean);
        sheet.setValue(row, summary, platform::roundHalfAwayFromZero(mean, 2));
        sheet.setValue(row, summary + 1, global ? levelText(*global) : kDash);
        sheet.setValue(row, summary + 2, diagnosticProfileText(global));
        sheet.setValue(row, summary + 3,
                       k > 0 ? QStringLiteral("Évalué(e)") : QStringLiteral("Non évalué(e)"));
        // The class figures count students who have a global level. The array index is that level
        // minus one, so diagnosticGlobalLevel must stay within 1 to 4.
        if (global) {
            ++evaluated;
            meanSum += mean;
            ++distribution[size_t(*global - 1)];
        }
        ExcelKit::styleDataRowWithSeparators(sheet, row, count, {summary, summary + 1, summary + 2},
                                             n % 2 == 1, groupEnds);
    }

    // The mean of the students' unrounded means, over the evaluated ones only: means of 2.5 and
    // 3.5 in a class of thirty give 3.00. Without an evaluated student it is 0 rather than a
    // division by zero.
    const double classMean = evaluated > 0 ? meanSum / evaluated : 0.0;
    sheet.setValue(row, 0, QStringLiteral("SYNTHÈSE DE LA CLASSE"));
    sheet.setValue(row, 2, QString(QStringLiteral("Effectif : ") + QString::number(in.students.size())));
    sheet.setValue(row, 3, QString(QStringLiteral("Évalués : ") + QString::number(evaluated)));
    sheet.setValue(row, 4,
                   QString(QStringLiteral("Moyenne : ") + platform::formatFixed(classMean, 2) +
                           QStringLiteral(" / 4.0")));
    // Column 0 already holds the title, so filling starts at 1. Filling comes before the styling
    // and the merge so that the whole row has cells to work on.
    fillEmpty(sheet, row, 1, count);
    ExcelKit::applyRowStyle(sheet, row, count, ExcelKit::headerStyleDarkText(ExcelPalette::blueLight));
    sheet.merge(row, 0, row, 1);
    ++row;
    const QStringList names{QStringLiteral("N1 (Débutant) : "), QStringLiteral("N2 (Moyen) : "),
                            QStringLiteral("N3 (Avancé) : "), QStringLiteral("N4 (Confirmé) : ")};
    sheet.setValue(row, 0, QStringLiteral("RÉPARTITION :"));
    // Columns 2 to 5 receive N1 to N4, matching distribution[0] to distribution[3].
    for (int l = 0; l < 4; ++l)
        sheet.setValue(row, 2 + l, QString(names.at(l) + QString::number(distribution[size_t(l)])));
    fillEmpty(sheet, row, 1, count);
    ExcelKit::applyRowStyle(sheet, row, count, ExcelKit::headerStyleDarkText(ExcelPalette::fillLight));
    sheet.merge(row, 0, row, 1);
    ExcelKit::autoFitColumns(sheet, count, 30, 6);
}

// Lays out seven fixed columns, one per lap, then five result columns. A student's levels come
// from the recorded run when there is one; where a part is missing, level 2 stands in for the
// calculation, and dashes hide the results only when neither a run nor a typed performance exists.
void fillEnduranceDiagnosticWorkbook(exportkit::Workbook &workbook, const DiagnosticSheetData &in)
{
    Sheet &sheet = workbook.addSheet(QStringLiteral("Test Diagnostique CD"));
    const auto &config = in.enduranceConfig;
    // The longer of the two lap counts sets the columns: 5 laps for boys and 3 for girls give five
    // columns, and the girls show a dash in the last two if only three times were recorded. A
    // negative count is treated as 0, and without a configuration there are five.
    const int laps = config ? int(std::max<qint64>(0, std::max(config->lapsBoys, config->lapsGirls))) : 5;
    // With five laps the lap columns are 7 to 11, speedColumn is 12 and count is 17, so the status
    // lands in the last column, 16. Adding a result column means raising the 12 in count as well.
    const int speedColumn = 7 + laps;
    const int count = laps + 12;

    ExcelKit::addTitleRows(
        sheet, QStringLiteral("GRILLE D'ÉVALUATION DU TEST DIAGNOSTIQUE — COURSE EN DURÉE / DEMI-FOND"),
        subtitle(in, in.sportName), ExcelPalette::blueDark, ExcelPalette::blue, count);
    // Writes the two header cells of one column together, so a heading and its unit cannot end up
    // in different columns.
    const auto pair = [&sheet](int column, const QString &top, const QString &under) {
        sheet.setValue(kHeaderRow, column, top);
        sheet.setValue(kSubHeaderRow, column, under);
    };
    for (int c = 0; c < 4; ++c)
        pair(c, kIdentityHeaders.at(c), QString());
    pair(4, QStringLiteral("Performance"), QStringLiteral("Chrono (MM:SS)"));
    pair(5, QStringLiteral("Niveau Perf."), QStringLiteral("N1 - N4"));
    pair(6, QStringLiteral("Arrêts"), QStringLiteral("Nb arrêts"));
    for (int k = 0; k < laps; ++k)
        pair(7 + k, QStringLiteral("Tour ") + QString::number(k + 1), QStringLiteral("Temps (MM:SS)"));
    pair(speedColumn, QStringLiteral("Vitesse Moy."), QStringLiteral("km/h"));
    pair(speedColumn + 1, QStringLiteral("Régularité & Allure"), QStringLiteral("Profil / Écart (s)"));
    pair(speedColumn + 2, QStringLiteral("Niveau Processus"), QStringLiteral("Reg + Arrêts"));
    pair(speedColumn + 3, QStringLiteral("Niveau Global"), QStringLiteral("Diagnostic N1-N4"));
    pair(speedColumn + 4, QStringLiteral("Statut"), QString());
    styleHeaderRows(sheet, count, {});

    int row = kFirstStudentRow;
    int evaluated = 0;
    for (int n = 0; n < in.students.size(); ++n, ++row) {
        const data::StudentRecord &student = in.students.at(n);
        const qint64 id = student.id.value_or(0);
        sheet.setValue(row, 0, numberText(student, n));
        sheet.setValue(row, 1, student.massarCode.value_or(QString()));
        sheet.setValue(row, 2, student.name);
        sheet.setValue(row, 3, isGirl(student) ? QStringLiteral("F") : QStringLiteral("M"));
        // Without a performance map the iterator is only a placeholder; hasEntry tests the map
        // first, so it is never compared or dereferenced in that case.
        const auto text = in.performanceTexts ? in.performanceTexts->constFind(id)
                                              : QMap<qint64, QString>::const_iterator();
        const bool hasEntry = in.performanceTexts && text != in.performanceTexts->cend();
        // A field holding nothing but spaces does not count as a performance, although its text is
        // still what the cell shows.
        const bool performance = hasEntry && !text->trimmed().isEmpty();
        const auto found = in.runsByStudent.constFind(id);
        const endurance::CourseDureeEval *run = found == in.runsByStudent.cend() ? nullptr : &*found;
        // A missing or zero total time gives no speed, which also keeps zero out of the speed
        // calculation.
        const bool timed = run && run->totalTimeSeconds && *run->totalTimeSeconds > 0;
        const bool withLaps = run && !run->lapTimes.isEmpty();
        std::optional<double> speed;
        if (timed) {
            // The distance follows the student's gender; without a configuration it is 600 m for
            // girls and 1000 m for boys.
            const double distance = isGirl(student) ? (config ? double(config->distanceGirlsM) : 600.0)
                                                    : (config ? double(config->distanceBoysM) : 1000.0);
            speed = meanSpeedKmh(distance, *run->totalTimeSeconds);
        }
        // Level 2 replaces whatever cannot be computed. A student with a typed performance but no
        // run therefore gets perfLevel 2, regularity 2 and process 2, and these values feed the
        // global level.
        const int perfLevel = speed ? enduranceSpeedLevel(*speed) : 2;
        const int regularity = withLaps ? enduranceRegularityLevel(run->regularityDiffSec) : 2;
        const int process = withLaps ? enduranceProcessLevel(regularity, run->stopsCount) : 2;
        // Neither run nor performance: nothing measured, so no level either.
        const bool measured = run || performance;

        sheet.setValue(row, 4, hasEntry ? *text : kDash);
        // Shown only when a performance was typed. A run without one leaves a dash here, yet its
        // perfLevel still counts in the global level below.
        sheet.setValue(row, 5, performance ? levelText(perfLevel) : kDash);
        sheet.setValue(row, 6, run ? QString::number(run->stopsCount) : kDash);
        // Laps that were not recorded show a dash; recorded laps beyond the last lap column are
        // not shown.
        for (int k = 0; k < laps; ++k)
            sheet.setValue(row, 7 + k,
                           run && k < run->lapTimes.size() ? formatSecondsMmSs(run->lapTimes.at(k)) : kDash);
        // A known speed is written as a number rounded to one decimal, not as text; the dash is
        // the only text in this column.
        if (speed)
            sheet.setValue(row, speedColumn, platform::roundHalfAwayFromZero(*speed, 1));
        else
            sheet.setValue(row, speedColumn, kDash);
        // Combines the level and the measured gap: level 3 with a gap of 2.5 seconds reads "N3
        // (±2.5s)".
        sheet.setValue(row, speedColumn + 1,
                       withLaps ? levelText(regularity) + QStringLiteral(" (±") +
                                      platform::formatFixed(run->regularityDiffSec, 1) + QStringLiteral("s)")
                                : kDash);
        sheet.setValue(row, speedColumn + 2, measured ? levelText(process) : kDash);
        sheet.setValue(row, speedColumn + 3,
                       measured ? levelText(enduranceGridGlobalLevel(perfLevel, process)) : kDash);
        sheet.setValue(row, speedColumn + 4,
                       measured ? QStringLiteral("Évalué(e)") : QStringLiteral("Non noté"));
        if (measured)
            ++evaluated;
        ExcelKit::styleDataRowWithSeparators(sheet, row, count, {speedColumn + 2, speedColumn + 3},
                                             n % 2 == 0);
    }
    // As in the criteria grid, row now points just below the last student.
    sheet.setValue(row, 0, QStringLiteral("SYNTHÈSE TEST DIAGNOSTIQUE COURSE EN DURÉE"));
    sheet.setValue(row, 2, QString(QStringLiteral("Effectif : ") + QString::number(in.students.size())));
    sheet.setValue(row, 3, QString(QStringLiteral("Évalués : ") + QString::number(evaluated)));
    fillEmpty(sheet, row, 1, count);
    ExcelKit::applyRowStyle(sheet, row, count, ExcelKit::headerStyleDarkText(ExcelPalette::blue));
    sheet.merge(row, 0, row, 1);
    ExcelKit::autoFitColumns(sheet, count, 50, 8);
}

// Lays out identity, one column per difficulty, five family columns and the overall profile, then
// two closing rows. With three difficulties they take columns 4 to 6, the families 7 to 11 and the
// profile column 12, so count is 13.
void fillGymDiagnosticMatrixWorkbook(exportkit::Workbook &workbook, const DiagnosticSheetData &in)
{
    using gymnastics::GymFamily;
    Sheet &sheet = workbook.addSheet(QStringLiteral("Test Diagnostique Gym"));
    // The list depends on the class level, so the number of difficulty columns, and the position
    // of everything to their right, varies from one level to another.
    const QList<gymnastics::GymDifficulty> difficulties = gymnastics::diagnosticDifficultyClasses(in.level);
    const int d = int(difficulties.size());
    const int count = d + 10;
    const int profileColumn = 9 + d;

    ExcelKit::addTitleRows(
        sheet, QStringLiteral("GRILLE D'OBSERVATION DIAGNOSTIQUE — GYMNASTIQUE AU SOL (MATRICE SYNTHÉTIQUE)"),
        subtitle(in, QStringLiteral("Gymnastique au sol")), ExcelPalette::blueDark, ExcelPalette::blue,
        count);
    sheet.setValue(kHeaderRow, 0, QStringLiteral("INFORMATIONS ÉLÈVE"));
    sheet.setValue(kHeaderRow, 4, QStringLiteral("DIFFICULTÉS"));
    sheet.setValue(kHeaderRow, 4 + d, QStringLiteral("COMPOSITION (FAMILLES)"));
    sheet.setValue(kHeaderRow, profileColumn, QStringLiteral("PROFIL GLOBAL"));
    for (int c = 0; c < 4; ++c)
        sheet.setValue(kSubHeaderRow, c, kIdentityHeaders.at(c));
    for (int k = 0; k < d; ++k)
        sheet.setValue(kSubHeaderRow, 4 + k, gymnastics::gymDifficultyLetter(difficulties.at(k)));
    // The order matters three times: for these headings, for the familyLevels array of each
    // student and for the names given to the tally. Changing it in one place alone would put
    // levels under the wrong family.
    const QStringList families{QStringLiteral("Roulement"), QStringLiteral("Renversement"),
                               QStringLiteral("Rotation"), QStringLiteral("Attitude"),
                               QStringLiteral("Autres")};
    for (int k = 0; k < families.size(); ++k)
        sheet.setValue(kSubHeaderRow, 4 + d + k, families.at(k));
    // The last columns of the identity, difficulty and family blocks; they must follow the same
    // offsets as the merges below.
    const QSet<int> groupEnds{3, 3 + d, 8 + d};
    styleHeaderRows(sheet, count, groupEnds);
    sheet.merge(kHeaderRow, 0, kHeaderRow, 3);
    sheet.merge(kHeaderRow, 4, kHeaderRow, 3 + d);
    sheet.merge(kHeaderRow, 4 + d, kHeaderRow, 8 + d);
    // The profile heading has no second line, so it is merged downwards, while the other three
    // headings are merged across their blocks.
    sheet.merge(kHeaderRow, profileColumn, kSubHeaderRow, profileColumn);

    // The tally keeps families in the order first met: fed family by family, a tie goes to the
    // column further left.
    QList<std::array<std::optional<data::MasteryLevel>, 5>> classLevels;
    int evaluated = 0;
    std::array<int, 3> overall{0, 0, 0};
    int row = kFirstStudentRow;
    const auto name = [](std::optional<data::MasteryLevel> level) {
        return level ? data::masteryLevelText(*level) : kDash;
    };
    for (int n = 0; n < in.students.size(); ++n, ++row) {
        const data::StudentRecord &student = in.students.at(n);
        const qint64 id = student.id.value_or(0);
        const gymnastics::GymStudentProfile profile = gymnastics::GymStudentProfile::fromRatings(
            id, student.name, student.gender.value_or(QString()), in.gymMasteries.value(id));
        // Having at least one mastery is what makes a student evaluated; the others keep a dash in
        // the profile column and stay out of the percentages.
        const bool isEvaluated = !profile.masteries().isEmpty();
        if (isEvaluated) {
            ++evaluated;
            // The level's numeric value is the index here and in degrees below, so both hold three
            // entries in the enum's order.
            ++overall[size_t(profile.overallLevel())];
        }
        sheet.setValue(row, 0, numberText(student, n));
        sheet.setValue(row, 1, student.massarCode.value_or(QString()));
        sheet.setValue(row, 2, student.name);
        // Printed as stored, unlike the other two grids, which reduce it to F or M; a missing
        // gender leaves the cell empty.
        sheet.setValue(row, 3, student.gender.value_or(QString()));
        for (int k = 0; k < d; ++k)
            sheet.setValue(row, 4 + k, name(profile.levelForDifficulty(difficulties.at(k))));
        const std::array<std::optional<data::MasteryLevel>, 5> familyLevels{
            profile.levelForFamily(GymFamily::roulements), profile.levelForFamily(GymFamily::renversements),
            profile.levelForFamily(GymFamily::rotations), profile.levelForFamily(GymFamily::attitudes),
            profile.otherFamiliesLevel()};
        for (int k = 0; k < 5; ++k)
            sheet.setValue(row, 4 + d + k, name(familyLevels[size_t(k)]));
        // Appended for each student, evaluated or not, so some entries may hold no level at all.
        classLevels.append(familyLevels);
        static const QStringList degrees{QStringLiteral("Faible (N1)"), QStringLiteral("Moyen (N2)"),
                                         QStringLiteral("Bien (N3)")};
        sheet.setValue(row, profileColumn,
                       isEvaluated ? data::masteryLevelText(profile.overallLevel()) + QStringLiteral(" (") +
                                         degrees.at(int(profile.overallLevel())) + u')'
                                   : kDash);
        ExcelKit::styleDataRowWithSeparators(sheet, row, count, {profileColumn}, n % 2 == 1, groupEnds);
    }
    gymnastics::FamilyMasteryTally tally;
    // The family is the outer loop on purpose: going student by student would change the order in
    // which the tally first meets the families, and with it the winner of a tie.
    for (int k = 0; k < 5; ++k) {
        for (const auto &levels : std::as_const(classLevels))
            tally.tallyFamilyMastery(families.at(k), levels[size_t(k)]);
    }
    // Both closing rows need an evaluated student; the test also protects the division in share.
    // Without one the sheet ends at the last student.
    if (evaluated > 0) {
        // Leaves the bracket open, and the text that follows adds "%)": 2 students out of 4 give
        // "2 (50.0", which ends up as "2 (50.0%)".
        const auto share = [evaluated](int k) -> QString {
            return QString::number(k) + QStringLiteral(" (") +
                   platform::formatFixed(k * 100.0 / evaluated, 1);
        };
        // The label spans columns 0 and 1 and the text all the rest, as these sentences are far
        // too long for one column.
        const auto closingRow = [&sheet, count](int r, const QString &label, const QString &text) {
            sheet.setValue(r, 0, label);
            sheet.setValue(r, 2, text);
            fillEmpty(sheet, r, 1, count);
            ExcelKit::applyRowStyle(sheet, r, count, ExcelKit::bodyStyle(true));
            sheet.merge(r, 0, r, 1);
            sheet.merge(r, 2, r, count - 1);
        };
        closingRow(row, QStringLiteral("STATISTIQUES DIAGNOSTIQUES GLOBALES"),
                   QStringLiteral("Évalués: ") + QString::number(evaluated) +
                       QStringLiteral(" | N1 (Faible): ") + share(overall[0]) +
                       QStringLiteral("%) | N2 (Moyen): ") + share(overall[1]) +
                       QStringLiteral("%) | N3 (Bien): ") + share(overall[2]) + QStringLiteral("%)"));
        closingRow(row + 1, QStringLiteral("RECOMMANDATION PÉDAGOGIQUE"),
                   QStringLiteral("Famille prioritaire de remédiation : ") + tally.pickWeakestFamily());
    }
    ExcelKit::autoFitColumns(sheet, count, 35, 8);
    // Set after the automatic fit so that these fixed widths are the ones that remain.
    for (int k = 0; k < 5; ++k)
        sheet.setColumnWidth(4 + d + k, 15);
    sheet.setColumnWidth(profileColumn, 18);
}

// The sheet is completed in memory before anything is saved, so an exception while filling it
// leaves no partial file. The two builders below work the same way.
exportkit::ExportResult buildDiagnosticCriteriaWorkbook(const DiagnosticSheetData &in)
{
    exportkit::Workbook workbook;
    fillDiagnosticCriteriaWorkbook(workbook, in);
    return save(workbook, in, in.sportName, testFileName(in));
}

exportkit::ExportResult buildEnduranceDiagnosticWorkbook(const DiagnosticSheetData &in)
{
    exportkit::Workbook workbook;
    fillEnduranceDiagnosticWorkbook(workbook, in);
    return save(workbook, in, in.sportName, testFileName(in));
}

exportkit::ExportResult buildGymDiagnosticMatrixWorkbook(const DiagnosticSheetData &in)
{
    exportkit::Workbook workbook;
    fillGymDiagnosticMatrixWorkbook(workbook, in);
    // The cycle's own folder, as its diagnostic sheet and dashboard use.
    return save(workbook, in, in.sportName,
                QStringLiteral("Diagnostic_Gymnastique_") + exportkit::sanitizeFileName(in.className) + u'_' +
                    platform::Clock::todayIso() + QStringLiteral(".xlsx"));
}

// Athletics and the other criteria sports share one grid, reached by leaving the switch; that grid
// adjusts its wording and its performance column by itself. The switch has no default, so a
// compiler with that warning enabled can point out a new family not handled here.
exportkit::ExportResult buildDiagnosticGridWorkbook(const DiagnosticSheetData &in)
{
    switch (in.family) {
    case assessment::SportFamily::gymnastics:
        return buildGymDiagnosticMatrixWorkbook(in);
    case assessment::SportFamily::endurance:
        return buildEnduranceDiagnosticWorkbook(in);
    case assessment::SportFamily::athletics:
    case assessment::SportFamily::criteria:
        break;
    }
    return buildDiagnosticCriteriaWorkbook(in);
}

} // namespace zoz::reports
