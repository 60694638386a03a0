/*
 * Builds the ready-made pieces of the reports: text cells, the official header, the page footer,
 * bar charts and indicator cards. Each method puts together elements from the layout functions and
 * returns them unpainted; layout and painting come later, in the document. The arithmetic and the
 * wording sit in methods of their own, such as barWeights and officialTitleLine, which the element
 * builders call. Nothing is stored between calls.
 */
#include "export_kit/pdf/PdfKit.h"

#include "platform/text/ArabicText.h"
#include "platform/text/DecimalFormat.h"
#include "export_kit/OfficialTexts.h"

#include <algorithm>

namespace zoz::exportkit::pdf {

using platform::containsArabic;
using platform::formatFixed;
using platform::roundHalfAwayFromZero;

ElementPtr PdfKit::text(const QString &value, const TextStyle &style, std::optional<Qt::Alignment> align)
{
    const bool arabic = containsArabic(value);
    TextOptions options;
    // Alignment given by the caller wins, but the direction still follows the content, so a
    // centred Arabic text is read from right to left.
    options.align = align ? *align : (arabic ? Qt::AlignRight : Qt::AlignLeft);
    options.direction = arabic ? TextDirection::rightToLeft : TextDirection::leftToRight;
    return pdf::text(value, style, options);
}

ElementPtr PdfKit::arabicCell(const QVariant &value, int column, const TextStyle &tableStyle)
{
    Q_UNUSED(column);
    // An invalid or null value becomes an empty string and so takes the path of text without
    // Arabic.
    const QString content = value.isValid() && !value.isNull() ? value.toString() : QString();
    // Null means that no special cell is needed, which leaves the value to the caller.
    if (!containsArabic(content))
        return nullptr;
    TextStyle style = tableStyle;
    // Only the size is replaced; weight and colour stay those of the table.
    style.size = 7.5;
    // Read right to left, set at the cell's side: a column's names share its start whatever
    // their script.
    return pdf::text(content, style, {.direction = TextDirection::rightToLeft});
}

QString PdfKit::officialTitleLine(const QString &classLabel, const QString &title, const QString &activity)
{
    // The labels are looked for in the title as given, before it is put in capitals, and the match
    // depends on case.
    const bool hasActivity = title.contains(QStringLiteral("Activité :"));
    const bool hasClass = title.contains(QStringLiteral("Classe :"));
    QString line;
    // Only what the title lacks is added. With activity "Lecture" and class "3A", the title
    // "Bilan" becomes "BILAN — ACTIVITÉ : LECTURE | CLASSE : 3A", while "Bilan | Activité :
    // Lecture" only gains the class.
    if (hasActivity && !hasClass)
        line = title + QStringLiteral(" | Classe : ") + classLabel;
    else if (hasActivity)
        line = title;
    else
        line =
            title + QStringLiteral(" — Activité : ") + activity + QStringLiteral(" | Classe : ") + classLabel;
    return line.toUpper();
}

ElementPtr PdfKit::officialHeader(const QString &classLabel, const QString &title, const QString &activity)
{
    // The ministry line is held to one line, but the title may wrap, so the height of this header
    // depends on the length of the title.
    return column(
        {
            pdf::text(ministryLine(), {7.5, true, kSlate}, {.align = Qt::AlignHCenter, .maxLines = 1}),
            gap(3),
            pdf::text(officialTitleLine(classLabel, title, activity), {10.5, true, kTitleBlue},
                      {.align = Qt::AlignHCenter}),
            gap(6),
            rule(1.5, kTitleBlue),
            gap(8),
        },
        {.cross = CrossAxis::stretch});
}

QString PdfKit::pageFooterLine(const PageContext &page, const ReportHeaderInfo &info)
{
    // While PdfDocument is still counting, pageCount is 0 and the line ends in "/ 0"; the footer
    // is built again with the real count before it is painted.
    return QStringLiteral("Professeur : ") + info.professorName + QStringLiteral("   |   Établissement : ") +
           info.establishment + QStringLiteral("   |   Direction Provinciale : ") + info.direction +
           QStringLiteral("   |   Année Scolaire : ") + info.schoolYear + QStringLiteral("   —   Page ") +
           QString::number(page.pageNumber) + QStringLiteral(" / ") + QString::number(page.pageCount);
}

// The single text line keeps the footer at one height however many digits the page count has,
// which lets PdfDocument keep its planned pages when the count changes.
ElementPtr PdfKit::pageFooter(const PageContext &page, const ReportHeaderInfo &info)
{
    // The line starts in French, so its direction follows the French text; an Arabic name in it
    // still reads right to left.
    return column(
        {
            gap(6),
            rule(0.5, kRule),
            gap(4),
            pdf::text(pageFooterLine(page, info), {7.5, false, kSlate},
                      {.align = Qt::AlignHCenter, .maxLines = 1}),
        },
        {.cross = CrossAxis::stretch});
}

std::pair<int, int> PdfKit::barWeights(const SectionBarItem &item)
{
    // A maximum of zero or less gives an empty bar instead of a division by zero, and a value
    // above the maximum fills the bar without overflowing it.
    const double ratio = item.maximum > 0 ? std::clamp(item.value / item.maximum, 0.0, 1.0) : 0.0;
    // Weights are thousandths: 13 out of 20 is 0.65, giving 650 and 350. The empty part is the
    // remainder rather than a second rounding, so the two always add up to 1000.
    const int filled = int(roundHalfAwayFromZero(ratio * 1000, 0));
    return {filled, 1000 - filled};
}

ElementPtr PdfKit::sectionCard(const QList<SectionBarItem> &items, const QString &title)
{
    QList<ElementPtr> children{pdf::text(title, {8.5, true, kTitleBlue}), gap(6)};
    // One row is added per item, in the order given; an empty list leaves a card with its title
    // alone.
    for (const SectionBarItem &item : items)
        children.append(barRow(item));
    return box({.padding = Edges::all(8),
                .fill = kCardFill,
                .border = Border::all(0.8, kRule),
                .radius = 5,
                .expandWidth = true},
               column(children, {.cross = CrossAxis::stretch}));
}

ElementPtr PdfKit::barRow(const SectionBarItem &item)
{
    const auto [filled, empty] = barWeights(item);
    QList<BarSegment> parts;
    // A part of weight 0 is left out, so a full or an empty bar consists of a single segment.
    if (filled > 0)
        parts.append({double(filled), item.color, {}, {}});
    if (empty > 0)
        parts.append({double(empty), kRule, {}, {}});
    // The label and value boxes have fixed widths, 80 and 65, so the bars of all rows start and
    // end at the same places. A long label is clipped to its box instead of pushing the bar aside.
    return box({.padding = Edges::symmetric(0, 2.5)},
               row(
                   {
                       box({.width = 80, .clip = true},
                           pdf::text(item.label, {7.5, false, kInk}, {.maxLines = 1, .softWrap = false})),
                       expanded(bar(parts, {.height = 9, .radius = 2, .background = kRule})),
                       hgap(8),
                       box({.width = 65}, pdf::text(item.valueText, {7.5, true, kInk},
                                                    {.align = Qt::AlignRight, .maxLines = 1})),
                   },
                   {.cross = CrossAxis::center}));
}

std::array<int, 4> PdfKit::distributionWeights(double n1, double n2, double n3, double n4)
{
    std::array<int, 4> weights{};
    const double values[] = {n1, n2, n3, n4};
    // Percentages become tenths of a percent: 33.3 gives 333. Each one is rounded and limited by
    // itself, so the four need not add up to 1000; three times 33.33 gives 999.
    for (int i = 0; i < 4; ++i)
        weights[size_t(i)] = std::clamp(int(roundHalfAwayFromZero(values[i] * 10, 0)), 0, 1000);
    return weights;
}

ElementPtr PdfKit::levelDistributionBar(double n1, double n2, double n3, double n4)
{
    const std::array<int, 4> weights = distributionWeights(n1, n2, n3, n4);
    // The test uses the rounded weights, so shares such as 0.04, which round to 0, count as no
    // data. The message takes the same height of 10 as the bar, which keeps the surrounding layout
    // steady.
    if (std::all_of(weights.begin(), weights.end(), [](int w) { return w == 0; })) {
        return box({.height = 10, .expandWidth = true, .alignment = Qt::AlignCenter},
                   pdf::text(QStringLiteral("Aucune donnée évaluée"), {7, false, kSlate}, {.maxLines = 1}));
    }
    const double percentages[] = {n1, n2, n3, n4};
    QList<BarSegment> parts;
    for (int i = 0; i < 4; ++i) {
        const int w = weights[size_t(i)];
        // An empty level gets no segment, but i still counts it, so the others keep their own
        // colours.
        if (w <= 0)
            continue;
        BarSegment part{double(w), kLevelColors[size_t(i)], {}, {6.5, true, QColor(Qt::white)}};
        // Below 8 percent a segment is too narrow for its label and stays blank: 7.9 gives weight
        // 79 and no text, 8 gives 80 and is labelled. The label prints the percentage itself,
        // limited to 0 to 100, not the weight.
        if (w >= 80)
            part.label = formatFixed(std::clamp(percentages[i], 0.0, 100.0), 1) + u'%';
        parts.append(part);
    }
    return bar(parts, {.height = 10, .radius = 3, .border = {0.5, kRule}});
}

ElementPtr PdfKit::kpiRow(const QList<KpiItem> &items)
{
    QList<ElementPtr> cards;
    // Each card is wrapped in expanded, so the cards divide the width of the row among themselves
    // whatever their number.
    for (const KpiItem &item : items)
        cards.append(expanded(kpiCard(item)));
    return row(cards, {.cross = CrossAxis::center});
}

ElementPtr PdfKit::kpiCard(const KpiItem &item)
{
    // The outer box exists only for the space between neighbouring cards, since the padding of the
    // inner box lies inside its border.
    return box(
        {.padding = Edges::symmetric(2.5, 0)},
        box({.padding = Edges::symmetric(6, 5),
             .fill = QColor(Qt::white),
             .border = Border::all(0.8, item.color),
             .radius = 4,
             .expandWidth = true},
            column(
                {
                    pdf::text(item.label, {6.5, false, kSlate}, {.align = Qt::AlignHCenter, .maxLines = 1}),
                    gap(2),
                    pdf::text(item.value, {10, true, item.color}, {.align = Qt::AlignHCenter}),
                    gap(1),
                    pdf::text(item.caption, {6, false, kSlate}, {.align = Qt::AlignHCenter, .maxLines = 1}),
                },
                {.cross = CrossAxis::center})));
}

} // namespace zoz::exportkit::pdf
