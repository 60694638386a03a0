/*
 * Turns one class's summative results into PDF sheets of three kinds: criteria grids, floor
 * gymnastics and endurance running. Each page builder walks in.students in order, adds one table
 * row per student while collecting the marks that count, then appends its sections to the document
 * it was given. The criteria pages share criterionGroups and criteriaGrid, which keep headers and
 * cells in the same column order, and add their mark columns afterwards by row index.
 * summativeSheetDocument passes the three builders to familySheetDocument; buildSummativeSheetFile
 * supplies theme, date and file name and saves. Students without a result get dashes and stay out
 * of the averages.
 */
#include "sheets/OfficialSheetPdfBuilder.h"

#include "domain/reports/SheetFormats.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfFonts.h"
#include "export_kit/pdf/PdfKit.h"
#include "platform/Clock.h"
#include "platform/text/ArabicText.h"
#include "platform/text/DecimalFormat.h"

#include <QDate>

#include <algorithm>

namespace zoz::reports {

using namespace exportkit::pdf;

// Heads both criteria pages and is also the title given to familySheetDocument, so a change here
// reaches both uses.
const QString OfficialSheetPdfBuilder::kSummativeCriteriaTitle =
    QStringLiteral("FICHE D'ÉVALUATION BILAN (SOMMATIF)");

namespace {

// Band above the blue tables, whose own colour is kBlue; the second pages use kTeal for band and
// table alike.
const QColor kBlueBand(0x1E, 0x3A, 0x8A);
const QColor kBlue(0x0D, 0x47, 0xA1);
const QColor kTeal(0x00, 0x69, 0x5C);
const QString kDash = QStringLiteral("-");

QString fixed(double value, int decimals)
{
    return platform::formatFixed(value, decimals);
}

// The maximum as it appears in labels: qRound goes to the nearest whole number, so 12.5 prints as
// 13. Motor levels and mastery degrees are worked out from the unrounded maximum, so this text
// must not be fed back into them.
QString wholeMax(double max)
{
    return QString::number(qRound(max));
}

// Looks the id up rather than taking a default value, so a recorded 0 prints as a number and a
// dash means that no mark exists.
QString markOrDash(const QMap<qint64, double> &marks, qint64 id)
{
    const auto it = marks.constFind(id);
    return it == marks.cend() ? kDash : fixed(*it, 2);
}

// A criterion and its sub-columns by practice level; a criterion without any gets a stand-in of
// level 2 worth 1 point, which no mark can point at.
struct CriterionGroup
{
    data::AssessmentCriterion criterion;
    QList<data::AssessmentSubCriterion> subs;
    bool standIn = false;
};

// Groups follow the order of in.criteria and keep the criteria whose type matches exactly. Every
// group leaves here with at least one sub-column, so no criterion ends up with a header spanning
// zero columns.
QList<CriterionGroup> criterionGroups(const SummativeExportInputs &in, const QString &type)
{
    QList<CriterionGroup> groups;
    for (const data::AssessmentCriterion &c : in.criteria) {
        if (c.type != type)
            continue;
        CriterionGroup g{c, {}, false};
        for (const data::AssessmentSubCriterion &s : in.subCriteria) {
            if (s.criterionId == c.id)
                g.subs.append(s);
        }
        // Stable, so sub-criteria of the same practice level keep the order they have in the
        // inputs, and the columns don't shift from one export to the next.
        std::stable_sort(g.subs.begin(), g.subs.end(),
                         [](const auto &a, const auto &b) { return a.practiceLevel < b.practiceLevel; });
        if (g.subs.isEmpty()) {
            g.subs.append({c.id, c.id, c.label, 1.0, 2});
            g.standIn = true;
        }
        groups.append(g);
    }
    return groups;
}

// Two lines: the level with its points, then the label. Points of 0 or less are left out, so level
// 3 without points reads just "N3".
QString subCriterionHeader(const data::AssessmentSubCriterion &s)
{
    QString header = QStringLiteral("N") + QString::number(s.practiceLevel);
    if (s.points > 0)
        header += QStringLiteral(" (") + fixed(s.points, 1) + QStringLiteral("p)");
    // Labels of up to 22 characters stay whole; a longer one keeps 20 and gets two dots, so a
    // label of 30 also ends up 22 characters long.
    const QString label = s.label.size() > 22 ? s.label.left(20) + QStringLiteral("..") : s.label;
    return header + u'\n' + label;
}

// "X" where the student was given this level of the criterion, or holds points on it.
QString crossOf(const SummativeExportInputs &in, qint64 studentId, const CriterionGroup &g,
                const data::AssessmentSubCriterion &s)
{
    // First source: the level chosen for this student and criterion. When it is another level, the
    // search goes on to the points, so one student can have crosses in two columns of a group, say
    // level 3 by choice and level 1 by points.
    const auto levels = in.chosenLevels.constFind(studentId);
    if (levels != in.chosenLevels.cend()) {
        const auto level = levels->constFind(g.criterion.id);
        if (level != levels->cend() && *level == s.practiceLevel)
            return QStringLiteral("X");
    }
    // Second source: points stored under the student and sub-criterion pair. A missing entry reads
    // as 0, so recorded points of 0 give no cross either.
    if (!g.standIn && in.criterionPoints.value(assessment::markKey(studentId, s.id), 0.0) != 0.0)
        return QStringLiteral("X");
    return QString();
}

// Builds the part common to both criteria pages. Rows come out in the order of in.students, one
// for each student, which lets the callers append their summary cells with rows[i].
OfficialSheetGrid criteriaGrid(const SummativeExportInputs &in, const QList<CriterionGroup> &groups,
                               const QColor &color, const QString &groupTitle)
{
    OfficialSheetGrid grid;
    grid.groupColor = color;
    grid.headerColor = color;
    grid.groupTitle = groupTitle;
    for (const CriterionGroup &g : groups) {
        // The span has to equal the number of sub-headers added for this group, since the grid
        // lines up the criterion's title over them.
        grid.groups.append({g.criterion.label, int(g.subs.size())});
        for (const data::AssessmentSubCriterion &s : g.subs)
            grid.subHeaders.append(subCriterionHeader(s));
    }
    for (int i = 0; i < in.students.size(); ++i) {
        const data::StudentRecord &student = in.students.at(i);
        // A student without an id is looked up under 0 here; the callers use the same fallback, so
        // all cells of a row rest on the same key.
        const qint64 id = student.id.value_or(0);
        QStringList cells{OfficialSheetPdfBuilder::studentNumber(student, i), student.name};
        for (const CriterionGroup &g : groups) {
            // Same nesting as the header loop above. Changing the order in one place alone would
            // put crosses under the wrong level.
            for (const data::AssessmentSubCriterion &s : g.subs)
                cells.append(crossOf(in, id, g, s));
        }
        grid.rows.append(cells);
    }
    return grid;
}

} // namespace

void OfficialSheetPdfBuilder::buildSummativeCriteriaPages(const SummativeExportInputs &in,
                                                          PdfDocument &document,
                                                          const exportkit::ReportHeaderInfo &headerInfo)
{
    const double maximum = in.motorMax();
    const QString m = wholeMax(maximum);

    // Volet 1: the individual criteria and the individual mark.
    const QList<CriterionGroup> individual = criterionGroups(in, QStringLiteral("individual"));
    OfficialSheetGrid first =
        criteriaGrid(in, individual, kBlue, QStringLiteral("Critères Individuels & Niveaux"));
    first.summaryTitle = QStringLiteral("Note");
    first.summaryHeaders = {QStringLiteral("Note\nIndiv.")};
    first.summaryWidths = {50};
    // Safe to index by i because criteriaGrid added one row per student in this same order. It
    // fills the single summary column declared above, so headers, widths and appended cells must
    // change together.
    for (int i = 0; i < in.students.size(); ++i)
        first.rows[i].append(markOrDash(in.individualMarks, in.students.at(i).id.value_or(0)));
    document.addSection(
        voletSection({in.className, kSummativeCriteriaTitle, in.activity,
                      QStringLiteral("VOLET 1 : COMPÉTENCES INDIVIDUELLES (HABILETÉS MOTRICES)"), kBlueBand},
                     headerInfo, {officialGrid(first)}));

    // Volet 2: the collective criteria, the collective and motor marks, the class synthesis.
    const QList<CriterionGroup> collective = criterionGroups(in, QStringLiteral("collective"));
    OfficialSheetGrid second =
        criteriaGrid(in, collective, kTeal, QStringLiteral("Critères Collectifs & Niveaux"));
    second.summaryTitle = QStringLiteral("Synthèse");
    second.summaryHeaders = {QStringLiteral("Note\nColl."), QStringLiteral("Note Motr.\n(/") + m + u')'};
    second.summaryWidths = {40, 45};
    // Students per motor level, level 1 at index 0 up to level 4 at index 3.
    std::array<int, 4> counts{0, 0, 0, 0};
    QList<double> classMarks;
    for (int i = 0; i < in.students.size(); ++i) {
        const data::StudentRecord &student = in.students.at(i);
        const qint64 id = student.id.value_or(0);
        // Both marks are added before the test below, so a student left out of the statistics
        // still has a complete row, with dashes where nothing is recorded.
        second.rows[i] << markOrDash(in.collectiveMarks, id) << markOrDash(in.motorMarks, id);
        // Exempted students and students with nothing recorded stay out of the statistics.
        if (!in.motorMarks.contains(id) || !in.wasEvaluated(student))
            continue;
        const double mark = in.motorMarks.value(id);
        classMarks.append(mark);
        // Relies on synthesisMotorLevel giving 1 to 4: level 1 counts in counts[0], level 4 in
        // counts[3]. Another value would index outside the array.
        ++counts[size_t(synthesisMotorLevel(mark, maximum) - 1)];
    }
    double sum = 0;
    for (double v : std::as_const(classMarks))
        sum += v;
    // Without any counted mark the three figures are 0: the mean would divide by zero, and
    // max_element and min_element would return the end iterator, which must not be dereferenced.
    // Marks of 10, 12 and 17 give mean 13, best 17 and worst 10.
    const double mean = classMarks.isEmpty() ? 0.0 : sum / double(classMarks.size());
    const double best =
        classMarks.isEmpty() ? 0.0 : *std::max_element(classMarks.cbegin(), classMarks.cend());
    const double worst =
        classMarks.isEmpty() ? 0.0 : *std::min_element(classMarks.cbegin(), classMarks.cend());
    const ElementPtr synthesis =
        synthesisCard(QStringLiteral("BILAN SOMMATIF — SYNTHÈSE MOTRICE (BARÈME : / ") + m + u')',
                      QStringLiteral("Moyenne : ") + fixed(mean, 2) + QStringLiteral(" | Max : ") +
                          fixed(best, 1) + QStringLiteral(" | Min : ") + fixed(worst, 1),
                      {8, true}, counts);
    document.addSection(
        voletSection({in.className, kSummativeCriteriaTitle, in.activity,
                      QStringLiteral("VOLET 2 : COMPÉTENCES COLLECTIVES & NOTE MOTRICE FINALE"), kTeal},
                     headerInfo, {officialGrid(second), gap(12), synthesis}));
}

// One page with a row per student in one of three forms: exempted, not evaluated, or scored. Only
// scored rows enter the final mean.
void OfficialSheetPdfBuilder::buildSummativeGymPages(const SummativeExportInputs &in, PdfDocument &document,
                                                     const exportkit::ReportHeaderInfo &headerInfo)
{
    const double maximum = in.motorMax();
    const QString m = wholeMax(maximum);
    TextTableContent content = sheetTable(kBlue, 7, false);
    content.headers = {QStringLiteral("N°"),
                       QStringLiteral("Nom et Prénom"),
                       QStringLiteral("Genre"),
                       QStringLiteral("Éléments Choisis"),
                       QStringLiteral("Difficulté (D/6)"),
                       QStringLiteral("Familles (F/1.5)"),
                       QStringLiteral("Enchaîn. (/1.5)"),
                       QStringLiteral("Exécution (E/2)"),
                       QStringLiteral("Note Motrice (/") + m + u')',
                       QStringLiteral("Note Finale (/20)"),
                       QStringLiteral("Degré de Maîtrise")};
    // Four columns here and seven equal ones from the loop make eleven, matching the headers. Each
    // branch below must add eight cells to the three that every row starts with.
    content.columns = {TableColumn::fixedWidth(26), TableColumn::flexible(2.5), TableColumn::fixedWidth(20),
                       TableColumn::flexible(2)};
    for (int k = 0; k < 7; ++k)
        content.columns.append(TableColumn::flexible(1));
    int counted = 0;
    double sum = 0;
    for (int i = 0; i < in.students.size(); ++i) {
        const data::StudentRecord &student = in.students.at(i);
        const qint64 id = student.id.value_or(0);
        QStringList cells{studentNumber(student, i), student.name,
                          isGirlLetter(student) ? QStringLiteral("F") : QStringLiteral("M")};
        const auto routine = in.gymResults.constFind(id);
        // Tested before the missing routine, so an exempted student shows as exempted and stays
        // out of the mean even with a routine recorded.
        if (student.isExempted) {
            cells << QStringLiteral("DISP") << kDash << kDash << kDash << kDash << kDash
                  << QStringLiteral("DISP") << QStringLiteral("Dispensé(e)");
        } else if (routine == in.gymResults.cend()) {
            // One text and seven dashes, the eight cells the row still needs.
            cells << QStringLiteral("Non évalué");
            for (int k = 0; k < 7; ++k)
                cells << kDash;
        } else {
            // The recorded final mark wins. Without one the motor score takes its place, held
            // between 0 and 20: a score of 21 would count as 20, both in the cell and in the mean.
            const double finalMark = in.finalMarks.contains(id)
                                         ? in.finalMarks.value(id).total
                                         : std::clamp(routine->totalMotorScore, 0.0, 20.0);
            cells << (routine->performedElementIds.isEmpty()
                          ? kDash
                          : routine->performedElementIds.join(QStringLiteral(" ➔ ")))
                  << fixed(routine->difficultyScore, 1) << fixed(routine->specificFamiliesScore, 1)
                  << fixed(routine->flowScore, 1) << fixed(routine->executionScore, 1)
                  << fixed(routine->totalMotorScore, 2) + QStringLiteral(" / ") + m << fixed(finalMark, 2)
                  << gymMasteryDegree(routine->totalMotorScore, maximum);
            ++counted;
            sum += finalMark;
        }
        content.rows.append(cells);
    }
    // Divides by the scored students, not by the class size: marks 12 and 15 in a class of 30 give
    // 13.5. The card shows both counts beside it.
    const double mean = counted > 0 ? sum / counted : 0.0;
    document.addSection(voletSection(
        {in.className, QStringLiteral("GRILLE D'ÉVALUATION SOMMATIVE · GYMNASTIQUE AU SOL"), in.activity,
         QStringLiteral("ENCHAÎNEMENT AU SOL : DIFFICULTÉ, EXÉCUTION & SYNTHÈSE (/20)"), kBlueBand},
        headerInfo,
        {table(content), gap(14),
         evaluatedCard(counted, int(in.students.size()),
                       QStringLiteral("Moyenne Finale Classe : ") + fixed(mean, 2) +
                           QStringLiteral(" / 20.0"))}));
}

// Fills two tables in one pass over the students, so row i is the same student in both: times and
// laps in the first, scores in the second.
void OfficialSheetPdfBuilder::buildSummativeEndurancePages(const SummativeExportInputs &in,
                                                           PdfDocument &document,
                                                           const exportkit::ReportHeaderInfo &headerInfo)
{
    const double maximum = in.motorMax();
    const QString m = wholeMax(maximum);
    const QString title = QStringLiteral("FICHE D'ÉVALUATION BILAN · COURSE EN DURÉE");
    const auto &config = in.enduranceConfig;
    // Shared by both tables so they show the same speed. A missing or non-positive time gives a
    // dash, since no speed can be had from it.
    const auto speedText = [&config](const data::StudentRecord &student,
                                     const endurance::CourseDureeEval &run) -> QString {
        if (!run.totalTimeSeconds || !(*run.totalTimeSeconds > 0))
            return kDash;
        // Without a configuration the distance falls back to 600 m for girls and 1000 m for the
        // others. For instance, 1000 m in 240 s is 15 km/h.
        const double distance = isGirlLetter(student) ? (config ? double(config->distanceGirlsM) : 600.0)
                                                      : (config ? double(config->distanceBoysM) : 1000.0);
        return fixed(meanSpeedKmh(distance, *run.totalTimeSeconds), 1) + QStringLiteral(" km/h");
    };

    TextTableContent laps = enduranceTable(kBlue, false, lapColumns(), 2.5, 1);
    TextTableContent marks =
        enduranceTable(kTeal, false,
                       {QStringLiteral("Chrono"), QStringLiteral("Vit. Moy."),
                        QStringLiteral("Régularité (Écart/Score)"), QStringLiteral("Score Produit"),
                        QStringLiteral("Score Processus"), QStringLiteral("Total / Note Motrice")},
                       2.2, 1.8);

    QList<double> totals;
    for (int i = 0; i < in.students.size(); ++i) {
        const data::StudentRecord &student = in.students.at(i);
        const qint64 id = student.id.value_or(0);
        const QString number = studentNumber(student, i);
        const auto run = in.enduranceResults.constFind(id);
        if (run == in.enduranceResults.cend()) {
            QStringList first{number, student.name}, second{number, student.name};
            // Both loops start at 2 because number and name already fill two columns; they bring
            // the rows to the ten cells of the lap table and the eight of the marks table.
            for (int k = 2; k < 10; ++k)
                first << kDash;
            for (int k = 2; k < 8; ++k)
                second << kDash;
            laps.rows.append(first);
            marks.rows.append(second);
            continue;
        }
        QStringList first{number, student.name, reports::formatSeconds(run->totalTimeSeconds),
                          QString::number(run->stopsCount)};
        // Five lap cells whatever was recorded: missing laps become dashes and laps after the
        // fifth are not shown, so the speed stays in the last column.
        for (int lap = 0; lap < 5; ++lap)
            first << (lap < run->lapTimes.size() ? reports::formatSeconds(run->lapTimes.at(lap)) : kDash);
        first << speedText(student, *run);
        laps.rows.append(first);

        // Process is regularity plus the points for stops, and product is the individual mark, 0
        // when missing. Regularity 3, stops 2 and product 8 give process 5 and total 13. A
        // recorded motor mark replaces that sum, so the printed parts need not add up to the
        // total.
        const double stops = assessment::stopsPoints(config, run->stopsCount);
        const double process = run->regularityScore + stops;
        const double product = in.individualMarks.value(id, 0.0);
        const double total = in.motorMarks.contains(id) ? in.motorMarks.value(id) : product + process;
        totals.append(total);
        // Regularity shows a dash when there are no lap times, but its score still counts in the
        // process cell.
        marks.rows.append(QStringList{
            number, student.name, reports::formatSeconds(run->totalTimeSeconds), speedText(student, *run),
            run->lapTimes.isEmpty() ? kDash
                                    : fixed(run->regularityScore, 1) + QStringLiteral(" pts (±") +
                                          fixed(run->regularityDiffSec, 1) + QStringLiteral("s)"),
            fixed(product, 2) + QStringLiteral(" pts"),
            fixed(process, 1) + QStringLiteral(" pts (Reg:") + fixed(run->regularityScore, 1) +
                QStringLiteral(" + Arr:") + fixed(stops, 1) + u')',
            fixed(total, 2) + QStringLiteral(" / ") + m});
    }
    document.addSection(
        voletSection({in.className, title, in.activity,
                      QStringLiteral("VOLET 1 : CHRONOMÉTRIE, ARRÊTS & TOURS DE PISTE (T1..T5)"), kBlueBand},
                     headerInfo, {table(laps)}));
    double sum = 0;
    for (double t : std::as_const(totals))
        sum += t;
    // The mean covers the students who have a run, because totals gets one entry per run; an empty
    // list gives 0 instead of a division by zero.
    const double mean = totals.isEmpty() ? 0.0 : sum / double(totals.size());
    document.addSection(voletSection(
        {in.className, title, in.activity,
         QStringLiteral("VOLET 2 : RÉGULARITÉ, PROCESSUS, PRODUIT & NOTE MOTRICE (/") + m + u')', kTeal},
        headerInfo,
        {table(marks), gap(14),
         evaluatedCard(int(totals.size()), int(in.students.size()),
                       QStringLiteral("Moyenne Note Motrice : ") + fixed(mean, 2) + QStringLiteral(" / ") +
                           m)}));
}

// The three builders have the same signature, so the compiler would not notice two of them
// swapped: the order here is endurance, gym, criteria.
std::unique_ptr<PdfDocument> OfficialSheetPdfBuilder::summativeSheetDocument(
    const SummativeExportInputs &in, const exportkit::ReportHeaderInfo &headerInfo, const PdfTheme &theme)
{
    return familySheetDocument(in, kSummativeCriteriaTitle, headerInfo, theme, buildSummativeEndurancePages,
                               buildSummativeGymPages, buildSummativeCriteriaPages);
}

QString OfficialSheetPdfBuilder::summativeSheetFileName(const SummativeExportInputs &in, const QDate &today)
{
    return sheetFileName(QStringLiteral("Bilan_"), in.activity, in.className, today);
}

// Reads the theme and the current date itself, while the two functions it calls take them as
// parameters and so can be given fixed ones. The document lives until the save returns.
exportkit::ExportResult
OfficialSheetPdfBuilder::buildSummativeSheetFile(const SummativeExportInputs &in,
                                                 const exportkit::ReportHeaderInfo &headerInfo)
{
    const auto document = summativeSheetDocument(in, headerInfo, PdfFonts::loadTheme());
    return exportkit::ExportPaths::savePdfDocument(
        in.className, QString(), summativeSheetFileName(in, platform::Clock::today()),
        exportkit::ExportFolderType::cycleBilan, in.level, *document, in.activity);
}

} // namespace zoz::reports
