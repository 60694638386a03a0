#pragma once

#include "export_kit/xlsx/Workbook.h"

#include <QSet>
#include <QString>

namespace zoz::exportkit {

// The shared look of the workbooks: merged title rows, header and body styles, zebra data rows
// and column widths fitted to the content. Indexes are zero-based.
class ExcelKit
{
public:
    static const QString kMinistryLine;

    static bool isEmptyCell(const Cell *cell);

    static CellStyle titleStyle(ExcelColor background);
    static CellStyle headerStyle(ExcelColor background);
    static CellStyle headerStyleDarkText(ExcelColor background);
    static CellStyle subHeaderStyle(ExcelColor background);
    static CellStyle bodyStyle(bool bold = false);

    // One merged title row 28 pt high over columns 0 to max(columnCount - 1, 7).
    static void writeTitleRow(Sheet &sheet, int row, const CellStyle &style, const QString &text,
                              int columnCount);
    // Rows 0 to 2: the ministry line, the title and the subtitle.
    static void writeTitleRows(Sheet &sheet, const QString &title, const QString &subtitle,
                               ExcelColor ministryBackground, ExcelColor titleBackground, int columnCount);
    static void addTitleRows(Sheet &sheet, const QString &title, const QString &subtitle,
                             ExcelColor ministryBackground, ExcelColor titleBackground, int columnCount);

    static void styleDataRow(Sheet &sheet, int row, int columnCount, const QSet<int> &boldColumns,
                             bool zebra);
    static void styleDataRowWithSeparators(Sheet &sheet, int row, int columnCount,
                                           const QSet<int> &boldColumns, bool zebra,
                                           const QSet<int> &separatorColumns = {});
    static void applyRowStyle(Sheet &sheet, int row, int columnCount, const CellStyle &style);

    // Widths of columns 0 to columnCount - 1 from the headers of row 5 and the data below them.
    static void autoFitColumns(Sheet &sheet, int columnCount, double maxWidth, double minWidth);
};

} // namespace zoz::exportkit
