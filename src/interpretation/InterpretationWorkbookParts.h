#pragma once

#include <QString>

class QDate;

namespace zoz::exportkit {
class Sheet;
}

namespace zoz::interpretation {

// The pieces the bilan and the diagnostic interpretation workbooks are written with.

// "<prefix><sport>_<class>_<yyyy-MM-dd>.xlsx", each name made safe for a file.
QString interpretationWorkbookName(const QString &prefix, const QString &sportName, const QString &className,
                                   const QDate &today);
// The text in the row's first cell, merged up to lastColumn.
void writeMergedLine(exportkit::Sheet &sheet, int row, int lastColumn, const QString &text);
// count as a percent of total with one decimal; "0" without any.
QString shareText(int count, int total);

} // namespace zoz::interpretation
