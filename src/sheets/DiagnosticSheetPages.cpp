/*
 * Lays out the diagnostic test sheets of one class as PDF pages in three variants: criteria
 * volets, a gymnastics grid and an endurance run. buildDiagnosticSheetFile drives the work: it
 * loads the theme, has diagnosticSheetDocument assemble the document from the page builders, then
 * saves it under a dated name. Each page builder adds sections that pair a volet heading with a
 * table element, and the tables read everything from the same const DiagnosticSheetData. Tables
 * are filled by position, so the cells of a row have to follow the order of the headers. A missing
 * measure is printed as a dash and left out of the class averages.
 */
#include "sheets/OfficialSheetPdfBuilder.h"

#include "domain/gymnastics/DiagnosticDifficulties.h"
#include "domain/gymnastics/GymStudentProfile.h"
#include "domain/reports/DiagnosticSheetRules.h"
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

#include <array>

namespace zoz::reports {

using namespace exportkit::pdf;
using gymnastics::GymFamily;

namespace {

// In the criteria tables the group colour follows the volet, blue or teal, while this darker blue
// fills the header row of both, because criteriaRows sets it itself.
const QColor kBlueBand(0x1E, 0x3A, 0x8A);
const QColor kBlue(0x0D, 0x47, 0xA1);
const QColor kTeal(0x00, 0x69, 0x5C);
const QColor kInk(0x0F, 0x17, 0x2A);
// Shared placeholder for a value that does not exist. It keeps a cell in its place, so the cells
// after it stay under their own headers.
const QString kDash = QStringLiteral("-");

const QString kSheetTitle = QStringLiteral("FICHE DE TEST DIAGNOSTIQUE");
const QString kVolet1 = QStringLiteral("VOLET 1 : COMPÉTENCES INDIVIDUELLES (HABILETÉS MOTRICES)");
const QString kVolet2 = QStringLiteral("VOLET 2 : COMPÉTENCES COLLECTIVES & BILAN MOTEUR");
const QString kGymTitle = QStringLiteral("GRILLE D'OBSERVATION DIAGNOSTIQUE · GYMNASTIQUE AU SOL");
const QString kGymBand = QStringLiteral("MATRICE SYNTHÉTIQUE : DIFFICULTÉS (A..E) & COMPOSITION (FAMILLES)");
const QString kRunTitle = QStringLiteral("FICHE DE TEST DIAGNOSTIQUE · COURSE EN DURÉE");
const QString kRunVolet1 = QStringLiteral("VOLET 1 : CHRONOMÉTRIE, TOURS (T1..T5) & VITESSE MOYENNE");
const QString kRunVolet2 = QStringLiteral("VOLET 2 : RÉGULARITÉ, PROCESSUS / PRODUIT & NIVEAU GLOBAL");

QString fixed(double value, int decimals)
{
    return platform::formatFixed(value, decimals);
}

// The braces fill Volet by position. Three of the four strings could trade places and still
// compile, so callers must keep the order class, title, sport, band.
OfficialSheetPdfBuilder::Volet volet(const QString &className, const QString &title, const QString &sport,
                                     const QString &band, const QColor &color)
{
    return {className, title, sport, band, color};
}

// The rows of one criteria volet: the descriptor cells and, per student, the mean when marked.
struct CriteriaRows
{
    // Holds the cells common to both volets. The volet tables append their own summary cells to
    // each row afterwards, so the rows are still incomplete when criteriaRows returns.
    OfficialSheetGrid grid;
    // Runs parallel to grid.rows: entry i belongs to row i. An empty optional means no descriptor
    // was marked, which is kept distinct from a mean of zero.
    QList<std::optional<double>> means;
};

// Filters the criteria by type, expands them into descriptor columns, then builds one row per
// student. The same column list drives the sub-headers and the cells, and that is what keeps them
// aligned.
CriteriaRows criteriaRows(const DiagnosticSheetData &in, const QString &type, const QColor &groupColor,
                          const QString &groupTitle)
{
    const QList<diagnostic::DiagnosticCriterion> criteria = criteriaOfType(in.criteria, type);
    const QList<DescriptorColumn> columns = descriptorColumns(criteria, in.subCriteria);
    CriteriaRows out;
    OfficialSheetGrid &grid = out.grid;
    grid.groupColor = groupColor;
    grid.headerColor = kBlueBand;
    grid.groupTitle = groupTitle;
    // Each group title has to span its own descriptor columns, so the columns carrying the
    // criterion's id are counted. A criterion with four columns gives {label, 4}; one without
    // columns is still added, with a count of 0.
    for (const diagnostic::DiagnosticCriterion &c : criteria) {
        int count = 0;
        for (const DescriptorColumn &column : columns)
            count += column.criterion.id == c.id ? 1 : 0;
        grid.groups.append({c.label, count});
    }
    for (const DescriptorColumn &column : columns)
        grid.subHeaders.append(descriptorColumnLabel(column));
    for (int i = 0; i < in.students.size(); ++i) {
        const data::StudentRecord &student = in.students.at(i);
        // A student without an id is looked up under 0, so several such students would share
        // whatever marks are stored under that key.
        const qint64 id = student.id.value_or(0);
        QStringList cells{OfficialSheetPdfBuilder::studentNumber(student, i), student.name};
        double sum = 0;
        int count = 0;
        for (const DescriptorColumn &column : columns) {
            // An unmarked descriptor still adds an empty cell. Skipping it would shift the later
            // crosses one column to the left.
            const bool marked = isDescriptorMarked(column, in.subCriterionLevels, in.selections, id);
            cells.append(marked ? QStringLiteral("X") : QString());
            if (marked) {
                sum += descriptorValue(column.descriptor);
                ++count;
            }
        }
        grid.rows.append(cells);
        // The mean covers marked descriptors alone. Two marks worth 2 and 3 give 5 / 2 = 2.5; with
        // no mark the division is avoided and nullopt is stored, so that means keeps one entry per
        // student.
        out.means.append(count > 0 ? std::optional<double>(sum / count) : std::nullopt);
    }
    return out;
}

// Two decimals, so 2.5 is printed with a trailing zero. The test is on the presence of a value,
// hence a real mean of 0 would be printed as a number and not as a dash.
QString meanText(std::optional<double> mean)
{
    return mean ? fixed(*mean, 2) : kDash;
}

// A student's run distance: the configured one of the gender, else 600 m and 1000 m.
double runDistance(const DiagnosticSheetData &in, const data::StudentRecord &student)
{
    const auto &config = in.enduranceConfig;
    // There are just two cases: a student for whom isGirlLetter is false takes the boys' distance,
    // whatever the gender field holds.
    if (OfficialSheetPdfBuilder::isGirlLetter(student))
        return config ? double(config->distanceGirlsM) : 600.0;
    return config ? double(config->distanceBoysM) : 1000.0;
}

// Gives no speed when the run is absent, has no total time, or has a time of zero or less. Callers
// can therefore pass the result of runOf directly, null included, and need to test only the
// returned optional.
std::optional<double> runSpeed(const DiagnosticSheetData &in, const data::StudentRecord &student,
                               const endurance::CourseDureeEval *run)
{
    if (!run || !run->totalTimeSeconds || !(*run->totalTimeSeconds > 0))
        return std::nullopt;
    return meanSpeedKmh(runDistance(in, student), *run->totalTimeSeconds);
}

// The pointer refers to the entry inside in.runsByStudent, not to a copy. It stays valid as long
// as the sheet data lives and that container is not modified; null means the student has no
// recorded run.
const endurance::CourseDureeEval *runOf(const DiagnosticSheetData &in, qint64 studentId)
{
    const auto it = in.runsByStudent.constFind(studentId);
    return it == in.runsByStudent.cend() ? nullptr : &*it;
}

QString levelName(std::optional<data::MasteryLevel> level)
{
    return level ? data::masteryLevelText(*level) : kDash;
}

} // namespace

// Builds the heading alone for a given page. buildDiagnosticCriteriaPages passes the same title,
// band and colour to voletSection, so a change to one of them has to be made in both places. The
// other header methods here are paired with their page builders in the same way.
ElementPtr OfficialSheetPdfBuilder::diagnosticVolet1Header(const QString &className, const QString &sportName,
                                                           const PageContext &page)
{
    return voletHeader(volet(className, kSheetTitle, sportName, kVolet1, kBlueBand), page);
}

ElementPtr OfficialSheetPdfBuilder::diagnosticVolet2Header(const QString &className, const QString &sportName,
                                                           const PageContext &page)
{
    return voletHeader(volet(className, kSheetTitle, sportName, kVolet2, kTeal), page);
}

ElementPtr OfficialSheetPdfBuilder::diagnosticVolet1Table(const DiagnosticSheetData &in)
{
    CriteriaRows rows = criteriaRows(in, QStringLiteral("individual"), kBlue,
                                     QStringLiteral("Critères & Niveaux d'Acquisition"));
    // One summary title spans one header and one width, and the loop below appends exactly one
    // cell per row to match. Adding a summary column means extending the headers, the widths and
    // that loop together.
    rows.grid.summaryTitle = QStringLiteral("Moyenne");
    rows.grid.summaryHeaders = {QStringLiteral("Moy.\nIndiv.")};
    rows.grid.summaryWidths = {45};
    for (int i = 0; i < rows.grid.rows.size(); ++i)
        rows.grid.rows[i].append(meanText(rows.means.at(i)));
    return officialGrid(rows.grid);
}

ElementPtr OfficialSheetPdfBuilder::diagnosticVolet2Table(const DiagnosticSheetData &in)
{
    CriteriaRows rows = criteriaRows(in, QStringLiteral("collective"), kTeal,
                                     QStringLiteral("Critères Collectifs & Niveaux"));
    rows.grid.summaryTitle = QStringLiteral("Bilan & Synthèse");
    rows.grid.summaryHeaders = {QStringLiteral("Moy.\nColl."), QStringLiteral("Niveau\nGlobal")};
    rows.grid.summaryWidths = {40, 40};
    // Slot i counts the students of level i + 1, so a level 3 student goes into counts[2]. This
    // relies on collectiveDiagnosticLevel returning a value from 1 to 4; another value would index
    // outside the array.
    std::array<int, 4> counts{0, 0, 0, 0};
    double sum = 0;
    int marked = 0;
    for (int i = 0; i < rows.grid.rows.size(); ++i) {
        const std::optional<double> mean = rows.means.at(i);
        // A student without a mark has no level: "-", and he is counted nowhere.
        QString level = kDash;
        if (mean) {
            const int l = collectiveDiagnosticLevel(*mean);
            ++counts[size_t(l - 1)];
            // The class mean is the mean of the students' means, so each marked student weighs the
            // same however many descriptors were marked. Means of 2.0 and 3.0 beside one unmarked
            // student give 5 / 2 = 2.5, not 5 / 3.
            sum += *mean;
            ++marked;
            level = QStringLiteral("N") + QString::number(l);
        }
        rows.grid.rows[i] << meanText(mean) << level;
    }
    // With nobody marked the card shows zero instead of dividing by zero. The headcount printed
    // beside it still includes the unmarked students.
    const double classMean = marked > 0 ? sum / marked : 0.0;
    const ElementPtr synthesis = synthesisCard(
        QStringLiteral("SYNTHÈSE DU TEST DIAGNOSTIQUE — CLASSE : ") + in.className,
        QStringLiteral("Effectif : ") + QString::number(in.students.size()) +
            QStringLiteral(" él.   |   Moyenne Générale : ") + fixed(classMean, 2) + QStringLiteral(" / 4.0"),
        {8, true, kInk}, counts);
    return column({officialGrid(rows.grid), gap(12), synthesis}, {.cross = CrossAxis::stretch});
}

ElementPtr OfficialSheetPdfBuilder::diagnosticGymHeader(const QString &className, const QString &sportName,
                                                        const PageContext &page)
{
    return voletHeader(volet(className, kGymTitle, sportName, kGymBand, kBlueBand), page);
}

ElementPtr OfficialSheetPdfBuilder::diagnosticGymGrid(const DiagnosticSheetData &in)
{
    // The level decides how many difficulty columns exist, so the width of the whole grid varies.
    // The headers, exempted rows and normal rows below all derive from this one list.
    const QList<gymnastics::GymDifficulty> difficulties = gymnastics::diagnosticDifficultyClasses(in.level);
    TextTableContent content = sheetTable(kBlue, 7.5, true);
    content.headers = {QStringLiteral("N°"), QStringLiteral("Nom et Prénom"), QStringLiteral("Genre")};
    content.columns = {TableColumn::fixedWidth(26), TableColumn::flexible(2.8), TableColumn::fixedWidth(22)};
    for (const gymnastics::GymDifficulty d : difficulties)
        content.headers.append(QStringLiteral("Diff. ") + gymnastics::gymDifficultyLetter(d));
    content.headers << QStringLiteral("Roul.") << QStringLiteral("Renv.") << QStringLiteral("Rot.")
                    << QStringLiteral("Att.") << QStringLiteral("Autres")
                    << QStringLiteral("Degré de Maîtrise");
    // The first three columns have explicit widths; the rest, whose number depends on the level,
    // get equal flexible ones until there is one per header.
    while (content.columns.size() < content.headers.size())
        content.columns.append(TableColumn::flexible(1));

    int evaluated = 0;
    std::array<int, 3> profiles{0, 0, 0};
    // The 5 stands for the four named families plus the column for the others. With three
    // difficulties an exempted row has 3 identity cells, 8 level cells and 1 final cell, which
    // matches the 12 headers.
    const int levelColumns = int(difficulties.size()) + 5;
    for (int i = 0; i < in.students.size(); ++i) {
        const data::StudentRecord &student = in.students.at(i);
        const qint64 id = student.id.value_or(0);
        QStringList cells{studentNumber(student, i), student.name};
        if (student.isExempted) {
            cells << student.gender.value_or(QString());
            for (int k = 0; k < levelColumns; ++k)
                cells << QStringLiteral("DISP");
            cells << QStringLiteral("Dispensé(e)");
            content.rows.append(cells);
            // Leaving here keeps an exempted student out of the evaluated count and the profile
            // counts, though he remains part of the class total given to the card.
            continue;
        }
        cells << (isGirlLetter(student) ? QStringLiteral("F") : QStringLiteral("M"));
        const gymnastics::GymStudentProfile profile = gymnastics::GymStudentProfile::fromRatings(
            id, student.name, student.gender.value_or(QString()), in.gymMasteries.value(id));
        if (!profile.masteries().isEmpty()) {
            ++evaluated;
            // The enumerator's numeric value is the index, so the levels must map to 0, 1 and 2 in
            // the order N1, N2, N3 that the card's labels use.
            ++profiles[size_t(profile.overallLevel())];
        }
        for (const gymnastics::GymDifficulty d : difficulties)
            cells << levelName(profile.levelForDifficulty(d));
        // The order repeats the headers Roul., Renv., Rot. and Att.; reordering one list without
        // the other would put levels under the wrong family.
        for (const GymFamily f :
             {GymFamily::roulements, GymFamily::renversements, GymFamily::rotations, GymFamily::attitudes})
            cells << levelName(profile.levelForFamily(f));
        cells << levelName(profile.otherFamiliesLevel()) << data::masteryLevelText(profile.overallLevel());
        content.rows.append(cells);
    }
    return column({table(content), gap(14),
                   evaluatedCard(evaluated, int(in.students.size()),
                                 QStringLiteral("Profils : N1: ") + QString::number(profiles[0]) +
                                     QStringLiteral(" | N2: ") + QString::number(profiles[1]) +
                                     QStringLiteral(" | N3: ") + QString::number(profiles[2]))},
                  {.cross = CrossAxis::stretch});
}

ElementPtr OfficialSheetPdfBuilder::diagnosticEnduranceVolet1Header(const QString &className,
                                                                    const QString &sportName,
                                                                    const PageContext &page)
{
    return voletHeader(volet(className, kRunTitle, sportName, kRunVolet1, kBlueBand), page);
}

ElementPtr OfficialSheetPdfBuilder::diagnosticEnduranceVolet2Header(const QString &className,
                                                                    const QString &sportName,
                                                                    const PageContext &page)
{
    return voletHeader(volet(className, kRunTitle, sportName, kRunVolet2, kTeal), page);
}

ElementPtr OfficialSheetPdfBuilder::diagnosticEnduranceVolet1Table(const DiagnosticSheetData &in)
{
    TextTableContent content = enduranceTable(kBlue, true, lapColumns(), 2.5, 1);
    for (int i = 0; i < in.students.size(); ++i) {
        const data::StudentRecord &student = in.students.at(i);
        const endurance::CourseDureeEval *run = runOf(in, student.id.value_or(0));
        QStringList cells{studentNumber(student, i), student.name};
        if (!run) {
            // Fills positions 2 to 9, that is eight dashes for the time, the stops, five laps and
            // the speed. Together with the number and the name this gives the same ten cells as a
            // recorded run.
            for (int k = 2; k < 10; ++k)
                cells << kDash;
            content.rows.append(cells);
            continue;
        }
        cells << formatSeconds(run->totalTimeSeconds) << QString::number(run->stopsCount);
        // Five lap cells are written whatever was recorded. With three laps stored, the last two
        // show a dash; laps beyond the fifth are not printed.
        for (int lap = 0; lap < 5; ++lap)
            cells << (lap < run->lapTimes.size() ? formatSeconds(run->lapTimes.at(lap)) : kDash);
        const std::optional<double> speed = runSpeed(in, student, run);
        cells << (speed ? fixed(*speed, 1) + QStringLiteral(" km/h") : kDash);
        content.rows.append(cells);
    }
    return table(content);
}

ElementPtr OfficialSheetPdfBuilder::diagnosticEnduranceVolet2Table(const DiagnosticSheetData &in)
{
    TextTableContent content =
        enduranceTable(kTeal, true,
                       {QStringLiteral("Chrono"), QStringLiteral("Vit. Moy."),
                        QStringLiteral("Régularité / Profil"), QStringLiteral("Score/Niv. Produit"),
                        QStringLiteral("Score/Niv. Processus"), QStringLiteral("Total / Niveau Global")},
                       2.2, 1.6);
    // Counts the runs that yield a speed. It serves both as the evaluated total on the card and as
    // the divisor of the class speed, so untimed students do not lower the average.
    int timed = 0;
    double speeds = 0;
    for (int i = 0; i < in.students.size(); ++i) {
        const data::StudentRecord &student = in.students.at(i);
        const endurance::CourseDureeEval *run = runOf(in, student.id.value_or(0));
        const std::optional<double> speed = runSpeed(in, student, run);
        const int product = speed ? enduranceSpeedLevel(*speed) : 2;
        if (speed) {
            ++timed;
            speeds += *speed;
        }
        const bool laps = run && !run->lapTimes.isEmpty();
        // Level 2 stands in when there are no laps. The regularity cells then print a dash, but
        // the value still enters the global level of a timed run.
        const int regularity = laps ? enduranceRegularityLevel(run->regularityDiffSec) : 2;
        const bool timedRun = run && run->totalTimeSeconds;
        const QString n = QStringLiteral("N");
        // laps and timedRun both include the null test on run, and the conditional cells rely on
        // that before they dereference it. The regularity level appears in two columns: once with
        // the time spread, once with the number of stops.
        content.rows.append(QStringList{
            studentNumber(student, i), student.name, run ? formatSeconds(run->totalTimeSeconds) : kDash,
            speed ? fixed(*speed, 1) + QStringLiteral(" km/h") : kDash,
            laps ? n + QString::number(regularity) + QStringLiteral(" (±") +
                       fixed(run->regularityDiffSec, 1) + QStringLiteral("s)")
                 : kDash,
            timedRun ? n + QString::number(product) : kDash,
            laps ? n + QString::number(regularity) + QStringLiteral(" (") + QString::number(run->stopsCount) +
                       QStringLiteral(" arr.)")
                 : kDash,
            timedRun ? n + QString::number(enduranceSheetGlobalLevel(product, regularity)) : kDash});
    }
    return column({table(content), gap(14),
                   evaluatedCard(timed, int(in.students.size()),
                                 QStringLiteral("Vitesse Moyenne Classe : ") +
                                     fixed(timed > 0 ? speeds / timed : 0.0, 1) + QStringLiteral(" km/h"))},
                  {.cross = CrossAxis::stretch});
}

// Sections are added in reading order, individual volet first. Each volet has its own section
// because the heading and its colour belong to the section.
void OfficialSheetPdfBuilder::buildDiagnosticCriteriaPages(const DiagnosticSheetData &in,
                                                           PdfDocument &document,
                                                           const exportkit::ReportHeaderInfo &headerInfo)
{
    document.addSection(voletSection(volet(in.className, kSheetTitle, in.sportName, kVolet1, kBlueBand),
                                     headerInfo, {diagnosticVolet1Table(in)}));
    document.addSection(voletSection(volet(in.className, kSheetTitle, in.sportName, kVolet2, kTeal),
                                     headerInfo, {diagnosticVolet2Table(in)}));
}

void OfficialSheetPdfBuilder::buildDiagnosticGymPages(const DiagnosticSheetData &in, PdfDocument &document,
                                                      const exportkit::ReportHeaderInfo &headerInfo)
{
    document.addSection(voletSection(volet(in.className, kGymTitle, in.sportName, kGymBand, kBlueBand),
                                     headerInfo, {diagnosticGymGrid(in)}));
}

void OfficialSheetPdfBuilder::buildDiagnosticEndurancePages(const DiagnosticSheetData &in,
                                                            PdfDocument &document,
                                                            const exportkit::ReportHeaderInfo &headerInfo)
{
    document.addSection(voletSection(volet(in.className, kRunTitle, in.sportName, kRunVolet1, kBlueBand),
                                     headerInfo, {diagnosticEnduranceVolet1Table(in)}));
    document.addSection(voletSection(volet(in.className, kRunTitle, in.sportName, kRunVolet2, kTeal),
                                     headerInfo, {diagnosticEnduranceVolet2Table(in)}));
}

std::unique_ptr<PdfDocument> OfficialSheetPdfBuilder::diagnosticSheetDocument(
    const DiagnosticSheetData &in, const exportkit::ReportHeaderInfo &headerInfo, const PdfTheme &theme)
{
    // The three page builders share one signature, so passing them in another order would still
    // compile. The order expected here is endurance, gymnastics, criteria.
    return familySheetDocument(in, kSheetTitle, headerInfo, theme, buildDiagnosticEndurancePages,
                               buildDiagnosticGymPages, buildDiagnosticCriteriaPages);
}

// The date is a parameter, which makes the name depend on its arguments alone; the clock is read
// in buildDiagnosticSheetFile.
QString OfficialSheetPdfBuilder::diagnosticSheetFileName(const DiagnosticSheetData &in, const QDate &today)
{
    return sheetFileName(QStringLiteral("Diagnostic_"), in.sportName, in.className, today);
}

exportkit::ExportResult
OfficialSheetPdfBuilder::buildDiagnosticSheetFile(const DiagnosticSheetData &in,
                                                  const exportkit::ReportHeaderInfo &headerInfo)
{
    // The document is owned here and lent to the save call by reference, so it is destroyed once
    // the result is known. That result, success or failure, goes back to the caller unchanged.
    const auto document = diagnosticSheetDocument(in, headerInfo, PdfFonts::loadTheme());
    return exportkit::ExportPaths::savePdfDocument(
        in.className, QString(), diagnosticSheetFileName(in, platform::Clock::today()),
        exportkit::ExportFolderType::cycleDiagnostic, in.level, *document, in.sportName);
}

} // namespace zoz::reports
