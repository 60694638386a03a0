/*
 * Builds the physical tests' PDF pages from figures computed elsewhere. For the analytic report,
 * buildAnalyticReport loads the fonts, analyticReportDocument makes two sections whose bodies come
 * from voletOne and voletTwo, and the result is saved under a name made of the class label and the
 * day. Page headers and footers are callbacks that receive the page number and count, so they hold
 * copies of what they print. The groups document is handed out in pieces instead, header, cards
 * and footer, for the caller to assemble. Nothing is kept between calls: the functions share
 * constant colours and texts only.
 */
#include "physical_tests/PhysicalTestsPdf.h"

#include "domain/physical_tests/DecimalText.h"
#include "domain/school/SchoolLevel.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfFonts.h"
#include "export_kit/pdf/PdfKit.h"
#include "platform/text/ArabicText.h"
#include "platform/text/DecimalFormat.h"

#include <cmath>

namespace zoz::physicaltests {

using namespace exportkit::pdf;
using platform::formatFixed;

// Used twice: given to setTitle as the document's title and printed by reportHeader at the top of
// the report's pages.
const QString PhysicalTestsPdf::kReportTitle =
    QStringLiteral("RAPPORT ANALYTIQUE DES QUALITÉS PHYSIQUES & PROFILS PHYSIOLOGIQUES");

namespace {

const QColor kVolet1(0x1E, 0x3A, 0x8A);
const QColor kVolet2(0x00, 0x69, 0x5C);
const QColor kBlue(0x0D, 0x47, 0xA1);
const QColor kZebra(0xF8, 0xFA, 0xFC);
const QColor kInk(0x0F, 0x17, 0x2A);
const QColor kGridLine(0xE2, 0xE8, 0xF0);
// voletOne compares the KPI texts with this dash to recognise a missing figure, so it has to equal
// the text reportKpis gives in that case; otherwise a unit would be appended to the dash.
const QString kNone = QStringLiteral("—");

// Needs the page number and the page count, which are known during layout, so the sections call it
// from a callback instead of storing a ready element. The band shows the section title on the
// left, held to two lines, and "Page n / N" on the right.
ElementPtr reportHeader(const QString &label, const QString &volet, const QColor &band,
                        const PageContext &page)
{
    const QString pages = QStringLiteral("Page ") + QString::number(page.pageNumber) + QStringLiteral(" / ") +
                          QString::number(page.pageCount);
    return column({PdfKit::officialHeader(label, PhysicalTestsPdf::kReportTitle,
                                          QStringLiteral("Évaluation Initiale & Profils")),
                   gap(4),
                   box({.padding = Edges::symmetric(8, 4), .fill = band, .radius = 4, .expandWidth = true},
                       row({expanded(text(volet, {8.5, true, QColor(Qt::white)}, {.maxLines = 2})), hgap(8),
                            text(pages, {8, false, QColor(Qt::white)}, {.align = Qt::AlignRight})},
                           {.cross = CrossAxis::center})),
                   gap(8)},
                  {.cross = CrossAxis::stretch});
}

// Gives the report's three tables one look; the caller still has to set the column widths, the
// alignments and the rows. The body size is a parameter because the wide tables use 6.8 and the
// best performances 7.
TextTableContent reportTable(const QStringList &headers, const QColor &headerFill, double bodySize)
{
    TextTableContent t;
    t.headers = headers;
    t.headerStyle = {7, true, QColor(Qt::white)};
    t.headerFill = headerFill;
    t.cellStyle = {bodySize};
    t.cellPadding = Edges::symmetric(4, 3.5);
    t.evenRowFill = kZebra;
    t.lines = TableLines::all(0.5, kGridLine);
    return t;
}

// Rounds to one decimal. A test without a unit gets the bare number, so no trailing space is left
// in the cell.
QString withUnit(double value, const QString &unit)
{
    return unit.isEmpty() ? formatFixed(value, 1) : formatFixed(value, 1) + u' ' + unit;
}

// Each share is rounded by itself, so the four level columns need not add up to 100: three levels
// at 33.3 print as 33% each, 99 in total.
QString percent(double value)
{
    return formatFixed(value, 0) + u'%';
}

// Gives three rows for a test: boys, girls, then both together. The test name stands on the first
// row and the other two leave that cell empty, so the three read as one block. Each row must have
// eight cells to match the headings set in voletOne: name, category, mean, four levels and the
// acquired share.
QList<QStringList> statisticsRows(const PhysicalTestStats &s)
{
    const QString dash = QStringLiteral("-");
    QStringList levels;
    QString acquired = dash;
    if (s.hasLevels) {
        for (double p : s.levelPercent)
            levels << percent(p);
        // Indexes 2 and 3 are levels N3 and N4. They are added before rounding, so this cell can
        // differ from the sum of its neighbours: 20.4 and 30.4 print as 20% and 30%, but the share
        // reads 50.8%.
        acquired = formatFixed(s.levelPercent[2] + s.levelPercent[3], 1) + u'%';
    } else {
        levels = {dash, dash, dash, dash}; // the BMI has no performance level
    }
    // Five dashes fill the four level columns and the acquired share, which brings the row to
    // eight cells after its first three.
    const QStringList dashes{dash, dash, dash, dash, dash};
    return {
        QStringList{s.testName, QStringLiteral("Garçons (") + QString::number(s.boysCount) + u')',
                    withUnit(s.boysMean, s.unit)} +
            levels + QStringList{acquired},
        QStringList{QString(), QStringLiteral("Filles (") + QString::number(s.girlsCount) + u')',
                    withUnit(s.girlsMean, s.unit)} +
            dashes,
        QStringList{QString(),
                    QStringLiteral("Ensemble (") + QString::number(s.boysCount + s.girlsCount) + u')',
                    withUnit(s.mean, s.unit)} +
            levels + QStringList{acquired},
    };
}

// Builds the first section's body from top to bottom: the KPI cards, the statistics table with
// three rows per test, then one distribution bar for each test that has levels. The statistics
// come in ready, with the BMI already appended, while the KPIs are computed here from the raw
// results and VMA samples.
QList<ElementPtr> voletOne(const AnalyticReportSource &source, const QList<PhysicalTestStats> &stats)
{
    const ReportKpis kpis = reportKpis(source.results, source.samples);
    // Adds the unit to a KPI unless the figure is missing, so the card shows a lone dash and not
    // "— km/h".
    const auto figure = [](const QString &value, const QString &suffix) {
        return value == kNone ? value : value + suffix;
    };
    QList<ElementPtr> body;
    body << PdfKit::kpiRow(
        {{QColor(0x0D, 0x47, 0xA1), QStringLiteral("Effectif Global"),
          QString::number(source.boys) + QStringLiteral(" Garçons | ") + QString::number(source.girls) +
              QStringLiteral(" Filles"),
          QString::number(source.boys + source.girls) + QStringLiteral(" él.")},
         {QColor(0x00, 0x69, 0x5C), QStringLiteral("VMA Moyenne"), QStringLiteral("Luc Léger Navette"),
          figure(kpis.meanVma, QStringLiteral(" km/h"))},
         {QColor(0x1B, 0x5E, 0x20), QStringLiteral("Taux Acquis (N3/N4)"),
          QStringLiteral("Niveaux physiques avancés"), figure(kpis.acquired, QStringLiteral("%"))},
         {QColor(0xE5, 0x39, 0x35), QStringLiteral("Profils à Soutenir"), QStringLiteral("Niveaux N1 / N2"),
          figure(kpis.support, QStringLiteral("%"))}});
    body << gap(10);

    TextTableContent table =
        reportTable({QStringLiteral("Qualité Physique"), QStringLiteral("Catégorie"),
                     QStringLiteral("Moyenne"), QStringLiteral("% N1"), QStringLiteral("% N2"),
                     QStringLiteral("% N3"), QStringLiteral("% N4"), QStringLiteral("% Acquis (N3+N4)")},
                    kBlue, 6.8);
    // One width per heading, in the same order; adding or removing a column means changing the
    // headings, these widths and the cells of statisticsRows together.
    table.columns = {TableColumn::flexible(2.4), TableColumn::flexible(1.3), TableColumn::flexible(1.3),
                     TableColumn::flexible(0.8), TableColumn::flexible(0.8), TableColumn::flexible(0.8),
                     TableColumn::flexible(0.8), TableColumn::flexible(1.3)};
    // The first two columns hold words and are set to the left; the columns without an entry here
    // keep the table's own alignment.
    table.columnAlign.insert(0, Qt::AlignLeft | Qt::AlignVCenter);
    table.columnAlign.insert(1, Qt::AlignLeft | Qt::AlignVCenter);
    for (const PhysicalTestStats &s : stats)
        table.rows << statisticsRows(s);
    // The qualified name is required: the local variable table hides the function of the same
    // name.
    body << exportkit::pdf::table(table);

    body << gap(8)
         << text(QStringLiteral("Répartition des niveaux de performance par test physique :"),
                 {7.5, true, kInk})
         << gap(4);
    for (const PhysicalTestStats &s : stats) {
        // The BMI has no performance levels, so a bar for it would have no shares to draw; it
        // appears in the table above only.
        if (!s.hasLevels)
            continue;
        body << row({fixedWidth(90, text(s.testName, {7, false, kInk}, {.maxLines = 1, .ellipsis = true})),
                     expanded(PdfKit::levelDistributionBar(s.levelPercent[0], s.levelPercent[1],
                                                           s.levelPercent[2], s.levelPercent[3]))},
                    {.cross = CrossAxis::center})
             << gap(3);
    }
    return body;
}

// Builds the second section's body: the three VMA groups, the best performances, and a card
// comparing class means, which is left out when the source has no classes. Unlike voletOne it
// takes the source alone and works out the groups and the best performances itself.
QList<ElementPtr> voletTwo(const AnalyticReportSource &source)
{
    QList<ElementPtr> body;
    body << text(QStringLiteral("1. GROUPES PHYSIOLOGIQUES VMA & HOMOGÉNÉITÉ DES GROUPES"),
                 {8.5, true, kBlue})
         << gap(4);
    TextTableContent groups =
        reportTable({QStringLiteral("Groupe Physiologique"), QStringLiteral("Intervalle VMA"),
                     QStringLiteral("Effectif Garçons"), QStringLiteral("Effectif Filles"),
                     QStringLiteral("Total Élèves"), QStringLiteral("% Population"),
                     QStringLiteral("Objectif Pédagogique")},
                    kBlue, 6.8);
    groups.columns = {TableColumn::flexible(1.5), TableColumn::flexible(1.7), TableColumn::flexible(1),
                      TableColumn::flexible(1),   TableColumn::flexible(1),   TableColumn::flexible(1),
                      TableColumn::flexible(2.3)};
    // The three counts are matched by index with the names, bounds and goals below, so all four
    // lists must keep the order A, B, C, from the fastest group to the slowest.
    const std::array<VmaGroupCounts, 3> counts = vmaGroups(source.samples);
    const QStringList names{QStringLiteral("Groupe A (Avancé)"), QStringLiteral("Groupe B (Moyen)"),
                            QStringLiteral("Groupe C (À Soutenir)")};
    // These bounds are printed text and sort nobody: the grouping is done by vmaGroups. A changed
    // threshold has to be changed in both places, or the table would describe other groups than it
    // counts.
    const QStringList bounds{QStringLiteral("VMA >= 13.0 km/h"), QStringLiteral("10.5 <= VMA < 13.0 km/h"),
                             QStringLiteral("VMA < 10.5 km/h")};
    const QStringList goals{QStringLiteral("Puissance & Régulation haute"),
                            QStringLiteral("Maintien continu & Capacité aérobie"),
                            QStringLiteral("Fractionné doux & Réathlétisation")};
    for (int i = 0; i < 3; ++i) {
        const VmaGroupCounts &g = counts[size_t(i)];
        groups.rows << QStringList{names[i],
                                   bounds[i],
                                   QString::number(g.boys),
                                   QString::number(g.girls),
                                   QString::number(g.total),
                                   formatFixed(g.percent, 1) + QStringLiteral(" %"),
                                   goals[i]};
    }
    body << table(groups);

    body << gap(12)
         << text(
                QStringLiteral("2. MEILLEURES PERFORMANCES DÉTECTÉES (DÉTECTION ASSOCIATION SPORTIVE / ASS)"),
                {8.5, true, kVolet2})
         << gap(4);
    TextTableContent best = reportTable({QStringLiteral("Élève"), QStringLiteral("Classe"),
                                         QStringLiteral("Sexe"), QStringLiteral("Épreuve"),
                                         QStringLiteral("Performance"), QStringLiteral("Potentiel ASS")},
                                        kVolet2, 7);
    best.columns = {TableColumn::flexible(2.2), TableColumn::flexible(1),   TableColumn::flexible(0.6),
                    TableColumn::flexible(2),   TableColumn::flexible(1.1), TableColumn::flexible(1.6)};
    best.columnAlign.insert(0, Qt::AlignLeft | Qt::AlignVCenter);
    // Cells with Arabic letters are built by PdfKit::text, and a null result means no special
    // element for the cell. The size 7 repeats the body size given to reportTable, so both kinds
    // of cell match.
    best.cellBuilder = [](const QString &cell, int, int) -> ElementPtr {
        return platform::containsArabic(cell) ? PdfKit::text(cell, {7}) : nullptr;
    };
    const QList<TopPerformanceRow> tops = topPerformances(source.results);
    for (const TopPerformanceRow &top : tops)
        best.rows << QStringList{top.studentName, top.className,
                                 top.sex,         top.testName,
                                 top.performance, QStringLiteral("Sélection ASS Recommandée")};
    // An empty list still yields one full row, so the table says that nothing was recorded instead
    // of showing bare headings. The row needs six cells, like the headings.
    if (tops.isEmpty())
        best.rows << QStringList{QStringLiteral("Aucune performance enregistrée"),
                                 QStringLiteral("-"),
                                 QStringLiteral("-"),
                                 QStringLiteral("-"),
                                 QStringLiteral("-"),
                                 QStringLiteral("-")};
    body << table(best) << gap(10);

    if (!source.classes.isEmpty()) {
        QList<SectionBarItem> bars;
        for (const ClassVmaStats &c : source.classes) {
            // The limits belong to the higher colour: a mean of 12.5 is green, 12.4 and 11.0 are
            // blue, 10.9 is orange. A class without VMA samples comes from analyticReportSource
            // with a mean of 0.0 and is therefore drawn in orange.
            const QColor colour = c.meanVma >= 12.5   ? QColor(0x1B, 0x5E, 0x20)
                                  : c.meanVma >= 11.0 ? QColor(0x19, 0x76, 0xD2)
                                                      : QColor(0xFB, 0x8C, 0x00);
            bars.append(
                {colour, c.className, 16.0, formatFixed(c.meanVma, 1) + QStringLiteral(" km/h"), c.meanVma});
        }
        body << PdfKit::sectionCard(bars,
                                    QStringLiteral("Comparaison des moyennes VMA inter-classes (km/h) :"));
    }
    return body;
}

} // namespace

// Computes the statistics, builds both bodies at once and leaves the headers and footers as
// callbacks for layout time. The sections are added in reading order, and each has its own header
// so that the band names the section the page belongs to. The caller owns the returned document
// and decides where it is written.
std::unique_ptr<PdfDocument>
PhysicalTestsPdf::analyticReportDocument(const AnalyticReportSource &source,
                                         const exportkit::ReportHeaderInfo &header, const PdfTheme &theme)
{
    QList<PhysicalTestStats> stats = testStatistics(source.results);
    // Appended after the tests, so the BMI closes the statistics table; when bmiStatistics returns
    // no value the table has no BMI rows.
    if (const auto bmi = bmiStatistics(source.bmi))
        stats.append(*bmi);

    auto document = std::make_unique<PdfDocument>(theme);
    document->setTitle(kReportTitle);
    // The callbacks below keep copies of the label and of the header data. The document is
    // returned and laid out after this function has ended, when references to its parameters might
    // no longer be valid.
    const QString label = source.classLabel;
    const auto footer = [header](const PageContext &page) { return PdfKit::pageFooter(page, header); };

    PdfSection one;
    one.format = PageFormat::a4Portrait();
    one.header = [label](const PageContext &page) {
        return reportHeader(
            label, QStringLiteral("VOLET 1 : ANALYSE DÉTAILLÉE PAR TEST & PAR GENRE (GARÇONS / FILLES)"),
            kVolet1, page);
    };
    one.footer = footer;
    one.body = voletOne(source, stats);
    document->addSection(std::move(one));

    PdfSection two;
    two.format = PageFormat::a4Portrait();
    two.header = [label](const PageContext &page) {
        return reportHeader(label, QStringLiteral("VOLET 2 : SYNTHÈSE GLOBALE INTER-CLASSES & DÉTECTION ASS"),
                            kVolet2, page);
    };
    two.footer = footer;
    two.body = voletTwo(source);
    document->addSection(std::move(two));
    return document;
}

// The label is free text and may hold characters a file name can't carry, hence the sanitizing.
// The date is written year first, so files of the same class sort by day. The day is a parameter,
// which keeps the result independent of the clock.
QString PhysicalTestsPdf::analyticReportFileName(const QString &classLabel, const QDate &today)
{
    return QStringLiteral("Rapport_Analytique_Physique_") + exportkit::sanitizeFileName(classLabel) + u'_' +
           today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

// The fonts are loaded here and not in analyticReportDocument, so that the document can also be
// built with a theme of the caller's choice. The plain class label goes to savePdfDocument beside
// the sanitized file name. The outcome comes back as an ExportResult that the caller has to check.
exportkit::ExportResult PhysicalTestsPdf::buildAnalyticReport(const AnalyticReportSource &source,
                                                              const exportkit::ReportHeaderInfo &header,
                                                              const QDate &today)
{
    const auto document = analyticReportDocument(source, header, PdfFonts::loadTheme());
    return exportkit::ExportPaths::savePdfDocument(
        source.classLabel, QString(), analyticReportFileName(source.classLabel, today),
        exportkit::ExportFolderType::physicalTests, QString(), *document, QString());
}

// Sets the title block on the left against the date and the number of groups on the right, with a
// rule below. The line with the class label uses PdfKit::text, which voletTwo also uses for Arabic
// cells; the fixed French lines use the plain text element. The date is printed as given, so the
// caller formats it.
ElementPtr PhysicalTestsPdf::groupsDocumentHeader(const QString &classLabel,
                                                  const QList<PhysicalGroup> &groups, const QString &date)
{
    const QColor blue(0x15, 0x65, 0xC0);
    return column(
        {row({column(
                  {text(QStringLiteral("ROYAUME DU MAROC - MINISTÈRE DE L'ÉDUCATION NATIONALE"), {8, true}),
                   gap(2),
                   PdfKit::text(QStringLiteral("BILAN CONDITION PHYSIQUE & GROUPES : ") + classLabel,
                                {14, true, blue}, Qt::AlignLeft),
                   gap(2),
                   text(QStringLiteral("Répartition et Groupes Physiologiques de Travail"),
                        {10, false, QColor(0x61, 0x61, 0x61)})}),
              column({text(QStringLiteral("Date : ") + date, {9}, {.align = Qt::AlignRight}), gap(2),
                      text(QStringLiteral("Groupes : ") + QString::number(groups.size()), {9, true},
                           {.align = Qt::AlignRight})},
                     {.cross = CrossAxis::end})},
             {.main = MainAxis::spaceBetween, .cross = CrossAxis::start}),
         gap(6), rule(1, blue), gap(8)},
        {.cross = CrossAxis::stretch});
}

// A mean VMA of zero or less counts as unknown and prints as "-" without a unit. The score has no
// such case and is printed even when it is zero.
QString PhysicalTestsPdf::groupSummaryText(const PhysicalGroup &group)
{
    const double vma = group.averageVma();
    return QStringLiteral("Effectif : ") + QString::number(group.members.size()) +
           QStringLiteral(" | VMA Moyenne : ") +
           (vma > 0 ? shortestDecimalText(vma) + QStringLiteral(" km/h") : QStringLiteral("-")) +
           QStringLiteral(" | Score : ") + shortestDecimalText(group.averageScore()) + QStringLiteral("/4.0");
}

// Returns eight cells in the order of the headings in groupCards; both lists have to change
// together. The position counts from zero inside the group and serves only when the student has no
// number.
QStringList PhysicalTestsPdf::groupMemberCells(const PhysicalProfile &member, int position)
{
    // Cuts the decimals off instead of rounding: 152.9 prints as 152. With neither height nor
    // weight the cell reads "-cm / -kg".
    const auto whole = [](const std::optional<double> &v) {
        return v ? QString::number(qint64(std::trunc(*v))) : QStringLiteral("-");
    };
    // Trimmed first, so a number made of spaces counts as absent: the student at position 0 then
    // gets "1".
    const QString number = member.student.number.trimmed();
    return {number.isEmpty() ? QString::number(position + 1) : number,
            member.student.name,
            data::isGirl(member.student.gender) ? QStringLiteral("F") : QStringLiteral("G"),
            whole(member.height) + QStringLiteral("cm / ") + whole(member.weight) + QStringLiteral("kg"),
            member.bmi ? shortestDecimalText(*member.bmi) : QStringLiteral("-"),
            member.vma ? shortestDecimalText(*member.vma) + QStringLiteral(" km/h") : QStringLiteral("-"),
            shortestDecimalText(member.compositeScore),
            QStringLiteral("Niveau ") + QString::number(member.compositeLevel)};
}

// Makes one bordered card per group, in the order given: a band in the group's colour with its
// name and summary, then the table of its members. A group without members still gets its card,
// with headings and no rows.
QList<ElementPtr> PhysicalTestsPdf::groupCards(const QList<PhysicalGroup> &groups)
{
    QList<ElementPtr> cards;
    for (const PhysicalGroup &group : groups) {
        // fromRgba keeps the alpha bits of the stored value, so the colour must include them: with
        // an alpha of zero the band and the border would be fully transparent.
        const QColor colour = QColor::fromRgba(group.colour);
        TextTableContent members;
        members.headers = {QStringLiteral("N°"),           QStringLiteral("Nom et Prénom"),
                           QStringLiteral("Sexe"),         QStringLiteral("Taille/Poids"),
                           QStringLiteral("IMC"),          QStringLiteral("VMA"),
                           QStringLiteral("Score Global"), QStringLiteral("Niveau")};
        // The number and the sex are short and get fixed widths; the other columns share what is
        // left, the name with the largest weight. The eight entries follow the headings above.
        members.columns = {TableColumn::fixedWidth(26), TableColumn::flexible(3),
                           TableColumn::fixedWidth(30), TableColumn::flexible(1.5),
                           TableColumn::flexible(0.9),  TableColumn::flexible(1.1),
                           TableColumn::flexible(1),    TableColumn::flexible(1)};
        members.headerStyle = {8, true, QColor(Qt::black)};
        members.headerFill = QColor(0xEE, 0xEE, 0xEE);
        members.cellStyle = {7.5};
        members.cellPadding = Edges::symmetric(5, 3);
        members.align = Qt::AlignLeft | Qt::AlignVCenter;
        members.lines.horizontal = {0.5, QColor(0xE0, 0xE0, 0xE0)};
        // The lambda captures nothing, so the size 7.5 is written again here; it has to follow
        // cellStyle if that changes.
        members.cellBuilder = [](const QString &cell, int, int column) {
            return PdfKit::arabicCell(cell, column, {7.5});
        };
        // The index restarts at 0 in each group, so the fallback numbers run from 1 within a card.
        for (int i = 0; i < group.members.size(); ++i)
            members.rows << groupMemberCells(group.members.at(i), i);

        // Rounded at the top only, because its lower edge meets the table's heading row.
        const ElementPtr band = box(
            {.padding = Edges::symmetric(10, 6),
             .fill = colour,
             .radius = Corners::top(4),
             .expandWidth = true},
            row({expanded(PdfKit::text(group.name.toUpper(), {11, true, QColor(Qt::white)}, Qt::AlignLeft)),
                 hgap(8),
                 text(groupSummaryText(group), {9, true, QColor(Qt::white)}, {.align = Qt::AlignRight})},
                {.cross = CrossAxis::center}));
        cards << box({.margin = Edges::only(0, 0, 0, 14),
                      .border = Border::all(1.5, colour),
                      .radius = 6,
                      .expandWidth = true},
                     column({band, table(members)}, {.cross = CrossAxis::stretch}));
    }
    return cards;
}

// Takes the page number and count from the context, so it has to be called page by page like the
// report's headers.
ElementPtr PhysicalTestsPdf::groupsDocumentFooter(const PageContext &page)
{
    const TextStyle style{8, false, QColor(0x75, 0x75, 0x75)};
    return row({text(QStringLiteral("Tests d’Aptitude Physique — Évaluation Diagnostique"), style),
                text(QStringLiteral("Page ") + QString::number(page.pageNumber) + QStringLiteral(" sur ") +
                         QString::number(page.pageCount),
                     style, {.align = Qt::AlignRight})},
               {.main = MainAxis::spaceBetween, .cross = CrossAxis::center});
}

} // namespace zoz::physicaltests
