/*
 * Dresses the sheets of a workbook and sizes their columns. The title, header and body styles
 * start from centred(), and the style methods change a few fields of the copy they get. Sheets
 * follow a fixed layout: titles in rows 0 to 2, headers in row 5, data below. autoFitColumns()
 * reads the texts back from the sheet, so it must run after the cells are filled, while the
 * styling methods look at no cell content.
 */
#include "export_kit/ExcelKit.h"

#include "export_kit/ExcelPalette.h"
#include "export_kit/OfficialTexts.h"

#include <QStringList>

#include <algorithm>

namespace zoz::exportkit {

// Built during static initialisation, in an order C++ leaves open between source files: a static
// object elsewhere must not read it in its own initialiser.
const QString ExcelKit::kMinistryLine = ministryLine();

namespace {

constexpr CellBorder kThin{BorderLine::thin, ExcelPalette::borderLight};
constexpr CellBorder kMedium{BorderLine::medium, ExcelPalette::borderMedium};

// Bold text and thin borders on all four sides are the common base; a style overrides what differs
// on the returned copy.
CellStyle centred(ExcelColor background, ExcelColor text, double size, bool wrap)
{
    CellStyle s;
    s.background = background;
    s.fontColor = text;
    s.fontSize = size;
    s.bold = true;
    s.horizontal = HorizontalAlign::center;
    s.vertical = VerticalAlign::center;
    s.wrap = wrap;
    s.top = s.bottom = s.left = s.right = kThin;
    return s;
}

// Texts that mean "no result" in a data cell.
bool isMark(const QString &text)
{
    // The match is exact and case-sensitive, so the caller trims first. An empty text counts as a
    // mark.
    return text.isEmpty() || text == u"X" || text == u"DISP" || text == u"-";
}

} // namespace

bool ExcelKit::isEmptyCell(const Cell *cell)
{
    // The null test must come first. A cell holding only spaces counts as empty too.
    return !cell || !cell->hasValue() || cell->text().trimmed().isEmpty();
}

CellStyle ExcelKit::titleStyle(ExcelColor background)
{
    return centred(background, ExcelPalette::white, 12, true);
}

CellStyle ExcelKit::headerStyle(ExcelColor background)
{
    CellStyle s = centred(background, ExcelPalette::white, 10, false);
    // Left and right keep the thin line from centred(), so only the top and bottom of the header
    // row stand out.
    s.top = s.bottom = kMedium;
    return s;
}

CellStyle ExcelKit::headerStyleDarkText(ExcelColor background)
{
    CellStyle s = headerStyle(background);
    s.fontColor = ExcelPalette::textDark;
    return s;
}

CellStyle ExcelKit::subHeaderStyle(ExcelColor background)
{
    CellStyle s = centred(background, ExcelPalette::white, 9, true);
    s.bottom = kMedium;
    return s;
}

CellStyle ExcelKit::bodyStyle(bool bold)
{
    CellStyle s = centred(ExcelPalette::fillLight, ExcelPalette::textDark, 10, true);
    s.bold = bold;
    return s;
}

void ExcelKit::writeTitleRow(Sheet &sheet, int row, const CellStyle &style, const QString &text,
                             int columnCount)
{
    sheet.setRowHeight(row, 28);
    // A title spans at least eight columns: 5 columns give last = 7, 12 columns give last = 11.
    const int last = std::max(columnCount - 1, 7);
    sheet.setValue(row, 0, text);
    sheet.merge(row, 0, row, last);
    // The whole merged range gets the style, not just its first cell, because a spreadsheet draws
    // the outer borders of a merge from the cells along its edge.
    for (int column = 0; column <= last; ++column)
        sheet.setStyle(row, column, style);
}

void ExcelKit::writeTitleRows(Sheet &sheet, const QString &title, const QString &subtitle,
                              ExcelColor ministryBackground, ExcelColor titleBackground, int columnCount)
{
    writeTitleRow(sheet, 0, titleStyle(ministryBackground), kMinistryLine, columnCount);
    writeTitleRow(sheet, 1, titleStyle(titleBackground), title, columnCount);
    writeTitleRow(sheet, 2, bodyStyle(true), subtitle, columnCount);
}

void ExcelKit::addTitleRows(Sheet &sheet, const QString &title, const QString &subtitle,
                            ExcelColor ministryBackground, ExcelColor titleBackground, int columnCount)
{
    writeTitleRows(sheet, title, subtitle, ministryBackground, titleBackground, columnCount);
}

void ExcelKit::styleDataRow(Sheet &sheet, int row, int columnCount, const QSet<int> &boldColumns, bool zebra)
{
    styleDataRowWithSeparators(sheet, row, columnCount, boldColumns, zebra, {});
}

void ExcelKit::styleDataRowWithSeparators(Sheet &sheet, int row, int columnCount,
                                          const QSet<int> &boldColumns, bool zebra,
                                          const QSet<int> &separatorColumns)
{
    for (int column = 0; column < columnCount; ++column) {
        CellStyle s;
        // The caller alternates zebra from row to row; the row number plays no part here.
        s.background = zebra ? ExcelPalette::fillLight : ExcelPalette::white;
        s.fontColor = ExcelPalette::textDark;
        s.fontSize = 10;
        s.bold = boldColumns.contains(column);
        // Column 2 is left-aligned whatever it holds, so the column order of a table decides which
        // data gets this.
        s.horizontal = column == 2 ? HorizontalAlign::left : HorizontalAlign::center;
        s.vertical = VerticalAlign::center;
        s.top = s.bottom = s.left = s.right = kThin;
        // The heavier line goes on the right edge: a separator at 3 divides columns 3 and 4.
        if (separatorColumns.contains(column))
            s.right = kMedium;
        sheet.setStyle(row, column, s);
    }
}

void ExcelKit::applyRowStyle(Sheet &sheet, int row, int columnCount, const CellStyle &style)
{
    for (int column = 0; column < columnCount; ++column)
        sheet.setStyle(row, column, style);
}

// Works in two passes. The rows give each column its header, its longest text and whether its data
// are only marks; then the header or the marks pick a fixed width, and failing that the text
// length gives one. Only the length-based width is held to minWidth and maxWidth.
void ExcelKit::autoFitColumns(Sheet &sheet, int columnCount, double maxWidth, double minWidth)
{
    // A negative count would become a huge size in the cast below.
    if (columnCount <= 0)
        return;
    constexpr int kHeaderRow = 5;
    const auto count = static_cast<size_t>(columnCount);
    std::vector<int> longest(count, 0);
    std::vector<QString> headers(count);
    std::vector<int> markOnly(count, -1); // -1 unknown, 1 marks so far, 0 not only marks
    static const QStringList stopPrefixes = {
        QStringLiteral("SYNTHÈSE"),    QStringLiteral("SYNTHESE"), QStringLiteral("RÉPARTITION"),
        QStringLiteral("REPARTITION"), QStringLiteral("LÉGENDE"),  QStringLiteral("LEGENDE"),
        QStringLiteral("MOYENNE"),     QStringLiteral("NOTE :"),   QStringLiteral("EFFECTIF")};

    for (int row = 3; row < sheet.rowCount(); ++row) {
        const Cell *first = sheet.cell(row, 0);
        const QString lead = first ? first->text().trimmed().toUpper() : QString();
        // Only column 0 is tested, in upper case: "Synthèse de la classe" there ends the scan, a
        // "Moyenne" header in a later column does not.
        if (std::any_of(stopPrefixes.begin(), stopPrefixes.end(),
                        [&](const QString &p) { return lead.startsWith(p); }))
            break;
        const int cells = sheet.cellCount(row);
        // Blank rows down to the header row do not end the scan. Below it the first blank row
        // does, so what follows the table cannot widen a column.
        if (row > kHeaderRow) {
            bool allEmpty = true;
            for (int column = 0; column < cells && allEmpty; ++column)
                allEmpty = isEmptyCell(sheet.cell(row, column));
            if (allEmpty)
                break;
        }
        // Row 4 can still end the scan above, but its texts never count towards a width.
        if (row == 4)
            continue;
        for (int column = 0; column < std::min(cells, columnCount); ++column) {
            const Cell *cell = sheet.cell(row, column);
            if (!cell || !cell->hasValue())
                continue;
            const QString text = cell->text().trimmed();
            const auto c = size_t(column);
            if (row == kHeaderRow) {
                headers[c] = text;
            } else if (row > kHeaderRow) {
                // One real result settles the column at 0: "X", "12", "-" gives 1, 0, 0. A column
                // without values stays at -1 and is sized by length.
                if (!isMark(text))
                    markOnly[c] = 0;
                else if (markOnly[c] == -1)
                    markOnly[c] = 1;
            }
            // Row 3 and the header count here too, not just the data.
            longest[c] = std::max(longest[c], int(text.size()));
        }
    }

    static const QStringList wideHeaders = {QStringLiteral("performance"), QStringLiteral("motrice"),
                                            QStringLiteral("global"), QStringLiteral("statut"),
                                            QStringLiteral("profil")};
    for (int column = 0; column < columnCount; ++column) {
        const auto c = size_t(column);
        const QString header = headers[c].trimmed().toLower();
        double width;
        // The order of the tests decides: "code nom" takes 14 before "nom" is tried, and "prénom"
        // takes 25 because it contains "nom".
        if (column == 0 || header == u"n°" || header == u"no") {
            width = 6;
        } else if (header == u"genre" || header == u"sexe") {
            width = 8;
        } else if (header.contains(u"massar") || header.contains(u"code")) {
            width = 14;
        } else if (header.contains(u"nom")) {
            width = 25;
        } else if (markOnly[c] == 1) {
            width = 12.5;
        } else {
            const int length = longest[c] == 0 ? 8 : longest[c];
            // A longest text of 20 characters gives 1.2 * 20 + 3 = 27; one of 4 gives 7.8, raised
            // to 10. An empty column counts as 8 characters, which gives 12.6.
            width = std::max(1.2 * length + 3, 10.0);
            if (std::any_of(wideHeaders.begin(), wideHeaders.end(),
                            [&](const QString &w) { return header.contains(w); }))
                width = std::max(width, 14.0);
            // std::clamp needs low <= high, so minWidth is capped by maxWidth. maxWidth has the
            // last word, even over the 14 above.
            width = std::clamp(width, std::min(minWidth, maxWidth), maxWidth);
        }
        sheet.setColumnWidth(column, width);
    }
}

} // namespace zoz::exportkit
