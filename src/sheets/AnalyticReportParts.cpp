/*
 * Supplies the shared pieces from which analytic reports are assembled: number texts, header and
 * title blocks, a preset table, level bars, the document frame and the file name. The functions
 * hold no state; each returns a new value or layout element for the caller to place. A caller
 * fills the rows of reportTable's result, gathers its elements into groups, and passes them to
 * reportDocument, which turns each group into one section.
 */
#include "sheets/AnalyticReportParts.h"

#include "export_kit/ExportNameRules.h"
#include "platform/text/DecimalFormat.h"

#include <QDate>

namespace zoz::reports::analytic {

using namespace exportkit::pdf;

QString fixed(double value, int decimals)
{
    return platform::formatFixed(value, decimals);
}

QString pct(double value)
{
    return fixed(value, 1) + u'%';
}

// Only the plus is added here, as a negative number brings its own sign. Zero counts as positive:
// "+0.0%".
QString signedPct(double value)
{
    return (value >= 0 ? QStringLiteral("+") : QString()) + pct(value);
}

ElementPtr pageHeaderBlock(const QString &scope, const QString &title, const QString &activity, double below)
{
    QList<ElementPtr> blocks{PdfKit::officialHeader(scope, title, activity)};
    if (below > 0)
        blocks << gap(below);
    return column(blocks, {.cross = CrossAxis::stretch});
}

ElementPtr sectionTitle(const QString &title, const QColor &color)
{
    return text(title, {8.5, true, color});
}

TextTableContent reportTable(const QColor &headerFill, double headerSize, double bodySize,
                             QStringList headers, double firstShare)
{
    TextTableContent content;
    content.columns = {TableColumn::flexible(firstShare)};
    // One column per header: four headers with a firstShare of 3 give shares 3, 1, 1, 1, so the
    // first takes half the flexible width. The loop must run before headers is moved away below.
    for (qsizetype k = 1; k < headers.size(); ++k)
        content.columns.append(TableColumn::flexible(1));
    content.headers = std::move(headers);
    content.headerStyle = {headerSize, true, QColor(Qt::white)};
    content.headerFill = headerFill;
    content.cellStyle = {bodySize};
    content.cellPadding = Edges::all(5);
    content.evenRowFill = kZebra;
    content.lines = TableLines::all(0.5, kRule);
    content.repeatHeader = true;
    return content;
}

ElementPtr criterionLevelBar(const QString &label, double n1, double n2, double n3, double n4, bool ellipsis)
{
    const TextOptions options = ellipsis ? TextOptions{.maxLines = 1, .ellipsis = true} : TextOptions{};
    // The fixed label width makes the bars of stacked criteria start at the same place.
    return row({fixedWidth(90, text(label, {7, false, kInk}, options)),
                expanded(PdfKit::levelDistributionBar(n1, n2, n3, n4))},
               {.cross = CrossAxis::center});
}

ElementPtr criterionCountBar(const QString &label, int n1, int n2, int n3, int n4, double empty)
{
    const int sum = n1 + n2 + n3 + n4;
    // Counts 3, 5, 2, 0 become 30, 50, 20 and 0 percent. With nothing counted, all four shares
    // take the value of empty, which also avoids dividing by zero.
    const auto part = [sum, empty](int count) { return sum > 0 ? double(count) / sum * 100.0 : empty; };
    return criterionLevelBar(label, part(n1), part(n2), part(n3), part(n4));
}

std::unique_ptr<PdfDocument> reportDocument(const QString &title, const PageBuilder &header,
                                            const exportkit::ReportHeaderInfo &headerInfo,
                                            QList<QList<ElementPtr>> groups, const PdfTheme &theme)
{
    auto doc = std::make_unique<PdfDocument>(theme);
    doc->setTitle(title);
    // Captures headerInfo by value, so the footer does not depend on the caller's object staying
    // alive.
    const PageBuilder footer = [headerInfo](const PageContext &page) {
        return PdfKit::pageFooter(page, headerInfo);
    };
    // groups was passed by value, so its bodies can be moved into the sections; no group means no
    // section.
    for (QList<ElementPtr> &body : groups)
        doc->addSection({PageFormat::a4Portrait(), header, footer, std::move(body)});
    return doc;
}

QString reportFileName(const QString &prefix, const QString &sportName, const QString &classLabel,
                       const QDate &today)
{
    // The prefix goes in as given, so it must be fit for a file name and bring its own separator.
    return prefix + exportkit::sanitizeFileName(sportName) + u'_' + exportkit::sanitizeFileName(classLabel) +
           u'_' + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

} // namespace zoz::reports::analytic
