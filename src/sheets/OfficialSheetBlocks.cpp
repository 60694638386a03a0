/*
 * Implements the blocks from which the official sheets are put together: student cell values,
 * table presets, cards, page headers and sections, the two-tier grid and the level distribution.
 * The table functions fill in columns and styles. Some leave the rows to the caller, while the
 * grid takes its rows ready made and returns a finished element. The cards share one frame, and
 * the synthesis card embeds the distribution block, whose bar computes its segment widths during
 * layout. Callbacks for cells, headers and footers hold copies of what they need, since they run
 * after the function that made them has returned.
 */
#include "sheets/OfficialSheetPdfBuilder.h"

#include "domain/reports/SheetFormats.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfKit.h"
#include "platform/text/ArabicText.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace zoz::reports {

using namespace exportkit::pdf;

namespace {

const QColor kBlue(0x0D, 0x47, 0xA1);
const QColor kRule(0xCB, 0xD5, 0xE1);
const QColor kSlate(0x47, 0x55, 0x69);
const QColor kCardFill(0xF8, 0xFA, 0xFC);

// Indexed like the counts and PdfKit::kLevelColors, from N1 at 0 to N4 at 3; the three must keep
// the same order.
const std::array<QString, 4> kLegendLabels{QStringLiteral("N1 (Non acquis)"), QStringLiteral("N2 (En cours)"),
                                           QStringLiteral("N3 (Acquis)"), QStringLiteral("N4 (Maîtrisé)")};

// A bar whose segments share the width by their counts but are never narrower than their label,
// so a level of one student among forty still reads.
class LabelledBar : public Element
{
public:
    LabelledBar(QList<BarSegment> segments, BarStyle style)
        : m_segments(std::move(segments))
        , m_style(style)
    {}

    // The inner bar exists only once performLayout has run, so painting before layout draws
    // nothing.
    void paint(QPainter &painter, const QPointF &at) const override
    {
        if (m_bar)
            m_bar->paint(painter, at);
    }

protected:
    // Finds the widths by repeated passes. With a width of 300, counts 1 and 39 and labels needing
    // 40 each, the first pass gives 7.5 and 292.5, so the first segment is fixed at 40. The second
    // pass gives the other the remaining 260, nothing changes and the loop ends.
    QSizeF performLayout(const LayoutContext &ctx, const Constraints &c) override
    {
        // Under an unbounded width there is nothing to share out, so a fixed 300 stands in.
        const double width = std::isfinite(c.maxWidth) ? c.maxWidth : 300;
        double total = 0;
        QList<double> least;
        for (const BarSegment &s : std::as_const(m_segments)) {
            total += s.weight;
            Text label({{s.label, s.labelStyle}}, TextOptions{.maxLines = 1, .softWrap = false});
            // The label is measured on one line without a width limit, and the 4 added leaves a
            // little room around the text.
            least.append(label.layout(ctx, Constraints::loose(kUnbounded)).width() + 4);
        }
        // Narrow segments take their label's width; the others share what is left by count.
        QList<double> widths(m_segments.size(), 0.0);
        QList<bool> fixed(m_segments.size(), false);
        // Fixing a segment shrinks what the others share, which can push another one below its
        // label, hence the new pass. Each repeat fixes at least one more segment and none is ever
        // released, so the loop must end.
        for (bool changed = true; changed;) {
            changed = false;
            double fixedWidth = 0, freeWeight = 0;
            for (qsizetype i = 0; i < m_segments.size(); ++i) {
                if (fixed[i])
                    fixedWidth += least[i];
                else
                    freeWeight += m_segments[i].weight;
            }
            // When the labels together need more than the width, the remainder stops at zero
            // instead of going negative.
            const double free = std::max(0.0, width - fixedWidth);
            for (qsizetype i = 0; i < m_segments.size(); ++i) {
                if (fixed[i])
                    continue;
                // The guard avoids dividing by zero once all segments are fixed or the free ones
                // have no weight.
                widths[i] = freeWeight > 0 ? free * m_segments[i].weight / freeWeight : 0;
                if (widths[i] < least[i]) {
                    fixed[i] = true;
                    changed = true;
                }
            }
        }
        // Works on a copy in which the computed widths replace the counts as weights. m_segments
        // keeps the real counts, so a later layout at another width starts again from them.
        QList<BarSegment> segments = m_segments;
        for (qsizetype i = 0; i < segments.size(); ++i)
            segments[i].weight = fixed[i] ? least[i] : widths[i];
        m_bar = std::make_shared<Bar>(segments, m_style);
        Q_UNUSED(total);
        return m_bar->layout(ctx, Constraints::tight(width));
    }

private:
    QList<BarSegment> m_segments;
    BarStyle m_style;
    std::shared_ptr<Bar> m_bar;
};

} // namespace

QString OfficialSheetPdfBuilder::formatSeconds(std::optional<double> seconds)
{
    // The qualifier is needed: inside this member the bare name would find the member itself and
    // recurse without end.
    return reports::formatSeconds(seconds);
}

// Falls back to the place in the list when the number is missing or blank. The position counts
// from zero, so position 0 prints "1".
QString OfficialSheetPdfBuilder::studentNumber(const data::StudentRecord &student, int position)
{
    const QString number = student.numero.value_or(QString()).trimmed();
    return number.isEmpty() ? QString::number(position + 1) : number;
}

bool OfficialSheetPdfBuilder::isGirlLetter(const data::StudentRecord &student)
{
    // Only the single letter counts, in either case and with spaces around it: " f " matches,
    // while "Fille" or a missing gender does not.
    return student.gender.value_or(QString()).trimmed().toUpper() == QLatin1String("F");
}

TextTableContent OfficialSheetPdfBuilder::sheetTable(const QColor &headerFill, double size,
                                                     bool oneLineNumbers)
{
    TextTableContent content;
    content.headerStyle = {size, true, QColor(Qt::white)};
    content.headerFill = headerFill;
    content.cellStyle = {size};
    content.cellPadding = Edges::all(5);
    // Column 1 is the name column in the tables built on this preset here.
    content.columnAlign.insert(1, Qt::AlignLeft | Qt::AlignVCenter);
    content.evenRowFill = kCardFill;
    content.lines = TableLines::all(0.5, QColor(Qt::black));
    content.repeatHeader = true;
    // A null result means no special element for that cell. The lambda copies the size and the
    // flag because the table calls it later.
    content.cellBuilder = [size, oneLineNumbers](const QString &cell, int, int column) -> ElementPtr {
        if (column == 0 && oneLineNumbers)
            return text(cell, {size}, {.align = Qt::AlignHCenter, .maxLines = 1, .softWrap = false});
        // Arabic text goes through PdfKit::text instead of the plain text element. Column 0 never
        // does, whatever it contains.
        if (column == 0 || !platform::containsArabic(cell))
            return nullptr;
        return PdfKit::text(cell, {size});
    };
    return content;
}

QString OfficialSheetPdfBuilder::sheetFileName(const QString &prefix, const QString &activity,
                                               const QString &className, const QDate &today)
{
    // An invalid date formats as an empty string, which would leave the name ending in "_.pdf".
    return prefix + exportkit::sanitizeFileName(activity) + u'_' + exportkit::sanitizeFileName(className) +
           u'_' + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

TextTableContent OfficialSheetPdfBuilder::enduranceTable(const QColor &headerFill, bool oneLineNumbers,
                                                         const QStringList &columns, double nameShare,
                                                         double wideShare)
{
    TextTableContent content = sheetTable(headerFill, 8, oneLineNumbers);
    content.headers = QStringList{QStringLiteral("N°"), QStringLiteral("Nom et Prénom")} + columns;
    content.columns = {TableColumn::fixedWidth(24), TableColumn::flexible(nameShare)};
    // Adds one width per header after the first two. Because k also counts the number and name
    // columns, 4 and 6 stand for columns[2] and columns[4]; reordering the caller's list moves the
    // wide share to other headings.
    for (qsizetype k = 2; k < content.headers.size(); ++k)
        content.columns.append(TableColumn::flexible(k == 4 || k == 6 ? wideShare : 1));
    return content;
}

const QStringList &OfficialSheetPdfBuilder::lapColumns()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid for the
    // program's run.
    static const QStringList columns{QStringLiteral("Chrono (MM:SS)"),
                                     QStringLiteral("Arrêts"),
                                     QStringLiteral("T1"),
                                     QStringLiteral("T2"),
                                     QStringLiteral("T3"),
                                     QStringLiteral("T4"),
                                     QStringLiteral("T5"),
                                     QStringLiteral("Vit. Moy. (km/h)")};
    return columns;
}

ElementPtr OfficialSheetPdfBuilder::sheetCard(ElementPtr content)
{
    return box({.padding = Edges::all(8),
                .fill = kCardFill,
                .border = Border::all(0.8, kRule),
                .radius = 6,
                .expandWidth = true},
               std::move(content));
}

ElementPtr OfficialSheetPdfBuilder::evaluatedCard(int evaluated, int all, const QString &figure)
{
    return sheetCard(row({text(QStringLiteral("Effectif Évalué : ") + QString::number(evaluated) +
                                   QStringLiteral(" / ") + QString::number(all) + QStringLiteral(" él."),
                               {8.5, true}),
                          text(figure, {8.5, true, kBlue})},
                         {.main = MainAxis::spaceAround, .cross = CrossAxis::center}));
}

ElementPtr OfficialSheetPdfBuilder::synthesisCard(const QString &title, const QString &figures,
                                                  const TextStyle &figuresStyle,
                                                  const std::array<int, 4> &counts)
{
    // The title is the expanding part of the row and takes the width the figures leave. The counts
    // go from N1 to N4.
    return sheetCard(column({row({expanded(text(title, {8.5, true, kBlue})), hgap(8),
                                  text(figures, figuresStyle, {.align = Qt::AlignRight})},
                                 {.main = MainAxis::spaceBetween, .cross = CrossAxis::center}),
                             gap(6), levelDistributionBlock(counts[0], counts[1], counts[2], counts[3], 12)},
                            {.cross = CrossAxis::stretch}));
}

ElementPtr OfficialSheetPdfBuilder::voletHeader(const Volet &volet, const PageContext &page)
{
    const QString pageText = QStringLiteral("Page ") + QString::number(page.pageNumber) +
                             QStringLiteral(" / ") + QString::number(page.pageCount);
    // The band text expands and may wrap, while the page text is held on one line so that "Page 2
    // / 3" stays whole.
    const ElementPtr band =
        box({.padding = Edges::only(8, 4, 8, 4), .fill = volet.bandColor, .radius = 4, .expandWidth = true},
            row({expanded(text(volet.bandText, {8.5, true, QColor(Qt::white)})), hgap(8),
                 text(pageText, {8, false, QColor(Qt::white)}, {.maxLines = 1, .softWrap = false})},
                {.main = MainAxis::spaceBetween, .cross = CrossAxis::center}));
    return column({PdfKit::officialHeader(volet.className, volet.title, volet.activity), band, gap(6)},
                  {.cross = CrossAxis::stretch});
}

PdfSection OfficialSheetPdfBuilder::voletSection(const Volet &volet,
                                                 const exportkit::ReportHeaderInfo &headerInfo,
                                                 QList<ElementPtr> body)
{
    PdfSection section;
    section.format = PageFormat::a4Portrait(QMarginsF(20, 20, 20, 20));
    // The header is rebuilt for each page because its band shows the page number and count; the
    // volet is captured by value for those later calls.
    section.header = [volet](const PageContext &page) { return voletHeader(volet, page); };
    section.footer = [headerInfo](const PageContext &page) { return PdfKit::pageFooter(page, headerInfo); };
    section.body = std::move(body);
    return section;
}

ElementPtr OfficialSheetPdfBuilder::officialGrid(const OfficialSheetGrid &grid)
{
    // The summary title spans all summary columns as a single cell, so it needs their total:
    // widths of 30 and 40 give one cell of 70.
    double summaryWidth = 0;
    for (double w : grid.summaryWidths)
        summaryWidth += w;

    // The group header: one row, drawn once.
    QList<TableColumn> groupColumns{TableColumn::fixedWidth(24), TableColumn::fixedWidth(105)};
    const TextStyle groupStyle{7.5, true, QColor(Qt::white)};
    TableRow groupRow;
    groupRow.minHeight = 18;
    groupRow.cells.append({.content = text(QStringLiteral("N°"), groupStyle), .align = Qt::AlignCenter});
    groupRow.cells.append({.content = text(grid.groupTitle, groupStyle),
                           .align = Qt::AlignLeft | Qt::AlignVCenter,
                           .padding = Edges::symmetric(4, 2)});
    for (const OfficialSheetGrid::Group &g : grid.groups) {
        // A group weighs as many shares as the sub-columns it covers. With groups of 3 and 2 over
        // five sub-headers and 250 of flexible width, they get 150 and 100, matching sub-columns
        // of 50 each. The group counts must therefore add up to the number of sub-headers.
        groupColumns.append(TableColumn::flexible(g.columns));
        groupRow.cells.append({.content = text(g.label, groupStyle,
                                               {.align = Qt::AlignHCenter, .maxLines = 1, .ellipsis = true}),
                               .align = Qt::AlignCenter});
    }
    groupColumns.append(TableColumn::fixedWidth(summaryWidth));
    groupRow.cells.append({.content = text(grid.summaryTitle, groupStyle, {.align = Qt::AlignHCenter}),
                           .align = Qt::AlignCenter});
    groupRow.fill = grid.groupColor;
    TableStyle groupTableStyle;
    groupTableStyle.cellPadding = Edges::all(2);
    groupTableStyle.lines = TableLines::all(0.5, QColor(Qt::white));
    const auto groupTable =
        std::make_shared<Table>(groupColumns, QList<TableRow>{}, QList<TableRow>{groupRow}, groupTableStyle);

    // The data table, its header row on every page.
    TextTableContent content;
    content.headers << QStringLiteral("N°") << QStringLiteral("Nom et Prénom") << grid.subHeaders
                    << grid.summaryHeaders;
    content.columns << TableColumn::fixedWidth(24) << TableColumn::fixedWidth(105);
    for (qsizetype i = 0; i < grid.subHeaders.size(); ++i)
        content.columns << TableColumn::flexible(1);
    for (double w : grid.summaryWidths)
        content.columns << TableColumn::fixedWidth(w);
    // Each row must follow the header order: number, name, sub-columns, then summaries.
    content.rows = grid.rows;
    content.headerStyle = {7, true, QColor(Qt::white)};
    content.headerFill = grid.headerColor;
    content.cellStyle = {7.5};
    content.cellPadding = Edges::all(5);
    content.columnAlign.insert(1, Qt::AlignLeft | Qt::AlignVCenter);
    content.evenRowFill = kCardFill;
    content.oddRowRule = {0.5, kRule};
    content.lines = TableLines::all(1, QColor(Qt::black));
    content.repeatHeader = true;
    const int firstSub = 2;
    // The end is exclusive: five sub-headers occupy columns 2 to 6, and afterSubs is 7.
    const int afterSubs = firstSub + int(grid.subHeaders.size());
    content.cellBuilder = [firstSub, afterSubs](const QString &cell, int, int column) -> ElementPtr {
        if (column == 1 && platform::containsArabic(cell))
            return PdfKit::text(cell, {7.5});
        // Only a cell that is exactly "X" under a sub-header is enlarged and bold; the same letter
        // in a summary column keeps the normal style.
        if (column >= firstSub && column < afterSubs && cell == QLatin1String("X"))
            return text(cell, {10, true, QColor(Qt::black)}, {.align = Qt::AlignHCenter});
        return nullptr;
    };
    return column({groupTable, table(content)}, {.cross = CrossAxis::stretch});
}

ElementPtr OfficialSheetPdfBuilder::levelDistributionBlock(int n1, int n2, int n3, int n4, double barHeight)
{
    // Negative counts are treated as zero, so they cannot cancel out positive ones in the sum
    // below.
    const std::array<int, 4> counts{std::max(0, n1), std::max(0, n2), std::max(0, n3), std::max(0, n4)};
    // Returns before any percentage is computed from a zero total. The placeholder keeps the bar's
    // height but comes without a legend.
    if (counts[0] + counts[1] + counts[2] + counts[3] == 0) {
        return box({.height = barHeight, .expandWidth = true, .alignment = Qt::AlignCenter},
                   text(QStringLiteral("Aucune donnée évaluée"), {7.5, false, kSlate}, {.maxLines = 1}));
    }
    const std::array<int, 4> percentages = levelPercentages(counts);
    QList<BarSegment> segments;
    for (size_t i = 0; i < 4; ++i) {
        // An empty level gets no segment; otherwise the bar would still reserve its label's width.
        // With counts 1, 0, 3, 0 the bar shows N1 and N3, while the legend below lists all four
        // levels.
        if (counts[i] == 0)
            continue;
        // The last percent sign in the pattern is followed by a parenthesis, not a digit, so arg()
        // leaves it in the text.
        segments.append({double(counts[i]),
                         PdfKit::kLevelColors[i],
                         QStringLiteral("N%1: %2 (%3%)").arg(i + 1).arg(counts[i]).arg(percentages[i]),
                         {7, true, QColor(Qt::white)}});
    }
    const ElementPtr distribution = std::make_shared<LabelledBar>(
        segments, BarStyle{.height = barHeight, .radius = 3, .border = {0.5, kRule}});

    QList<ElementPtr> legend;
    for (size_t i = 0; i < 4; ++i) {
        legend.append(
            row({box({.width = 7, .height = 7, .fill = PdfKit::kLevelColors[i], .radius = 1.5}), hgap(3),
                 text(kLegendLabels[i] + QStringLiteral(": ") + QString::number(counts[i]),
                      {7, false, kSlate}, {.maxLines = 1, .softWrap = false})},
                {.cross = CrossAxis::center, .shrinkToContent = true}));
    }
    return column(
        {distribution, gap(3), row(legend, {.main = MainAxis::spaceBetween, .cross = CrossAxis::center})},
        {.cross = CrossAxis::stretch});
}

} // namespace zoz::reports
