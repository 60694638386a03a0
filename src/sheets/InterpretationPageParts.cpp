/*
 * Builds the shared pieces of the interpretation reports. The table functions return plain content
 * descriptions that a caller can still alter before turning them into an element, while the box is
 * finished at once. The section function hands a body to the document together with callbacks that
 * draw its header and footer page by page. Nothing is kept between calls.
 */
#include "sheets/InterpretationPageParts.h"

#include "domain/reports/DiagnosticInterpretationRules.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfKit.h"
#include "sheets/OfficialSheetPdfBuilder.h"

#include <QDate>

namespace zoz::reports {

using namespace exportkit::pdf;

namespace {

const QColor kZebra(0xF8, 0xFA, 0xFC);
const QColor kBoxBorder(0xCB, 0xD5, 0xE1);

} // namespace

TextTableContent interpretationTable(const QColor &headerFill, int leftColumn)
{
    TextTableContent content;
    content.headerStyle = {7.5, true, QColor(Qt::white)};
    content.headerFill = headerFill;
    content.cellStyle = {7.5};
    content.cellPadding = Edges::all(5);
    content.columnAlign.insert(leftColumn, Qt::AlignLeft | Qt::AlignVCenter);
    content.evenRowFill = kZebra;
    content.lines = TableLines::all(1, QColor(Qt::black));
    content.repeatHeader = true;
    return content;
}

TextTableContent criterionLevelsTable(const QString &meanHeader,
                                      const QList<interpretation::CriterionProgressionStats> &stats)
{
    // Column 0 holds the criterion's name, the one column set to the left here.
    TextTableContent criteria = interpretationTable(kInterpretationTeal, 0);
    criteria.headers = {QStringLiteral("Critère"),
                        QStringLiteral("Type"),
                        meanHeader,
                        QStringLiteral("N1"),
                        QStringLiteral("N2"),
                        QStringLiteral("N3"),
                        QStringLiteral("N4"),
                        QStringLiteral("% Acquis (N3/N4)")};
    // The shares add up to 9.2 (3 + 1.2 + 1.2 + 4 × 0.6 + 1.4), so the criterion takes about a
    // third of the width. A header added above needs a share here and a cell in each row, in the
    // same position.
    criteria.columns = {TableColumn::flexible(3), TableColumn::flexible(1.2), TableColumn::flexible(1.2)};
    for (int k = 0; k < 4; ++k)
        criteria.columns.append(TableColumn::flexible(0.6));
    criteria.columns.append(TableColumn::flexible(1.4));
    for (const interpretation::CriterionProgressionStats &c : stats)
        criteria.rows.append(criterionStatsCells(c));
    return criteria;
}

// The counts run from N1 to N4. With four zeros the builder prints its "no data" text under the
// heading, at the same height of 14.
ElementPtr levelsBox(ElementPtr heading, const std::array<int, 4> &n)
{
    return box({.padding = Edges::all(8),
                .fill = kZebra,
                .border = Border::all(0.8, kBoxBorder),
                .radius = 6,
                .expandWidth = true},
               column({std::move(heading), gap(6),
                       OfficialSheetPdfBuilder::levelDistributionBlock(n[0], n[1], n[2], n[3], 14)},
                      {.cross = CrossAxis::stretch}));
}

void addInterpretationSection(PdfDocument &document, const QString &className, const QString &title,
                              const QString &sport, const exportkit::ReportHeaderInfo &headerInfo,
                              QList<ElementPtr> body)
{
    // The callbacks capture their strings and header info by value, because the document calls
    // them for its pages after this function has returned.
    document.addSection(
        {PageFormat::a4Portrait(),
         [className, title, sport](const PageContext &) {
             return column({PdfKit::officialHeader(className, title, sport)}, {.cross = CrossAxis::stretch});
         },
         [headerInfo](const PageContext &page) { return PdfKit::pageFooter(page, headerInfo); },
         std::move(body)});
}

QString interpretationPdfName(const QString &prefix, const QString &sportName, const QString &className,
                              const QDate &today)
{
    // Only the two names are sanitized. The prefix goes in as given, so it must already suit a
    // file name and bring its own separator.
    return prefix + exportkit::sanitizeFileName(sportName) + u'_' + exportkit::sanitizeFileName(className) +
           u'_' + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

} // namespace zoz::reports
