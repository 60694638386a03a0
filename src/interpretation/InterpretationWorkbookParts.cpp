/*
 * Builds the file name, the merged text lines and the percentages that go into an interpretation
 * workbook.
 */
#include "interpretation/InterpretationWorkbookParts.h"

#include "export_kit/ExportNameRules.h"
#include "export_kit/xlsx/Workbook.h"
#include "platform/text/DecimalFormat.h"

#include <QDate>

namespace zoz::interpretation {

QString interpretationWorkbookName(const QString &prefix, const QString &sportName, const QString &className,
                                   const QDate &today)
{
    // The prefix goes in as given; only the two names are cleaned.
    return prefix + exportkit::sanitizeFileName(sportName) + u'_' + exportkit::sanitizeFileName(className) +
           u'_' + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xlsx");
}

void writeMergedLine(exportkit::Sheet &sheet, int row, int lastColumn, const QString &text)
{
    sheet.setValue(row, 0, text);
    sheet.merge(row, 0, row, lastColumn);
}

QString shareText(int count, int total)
{
    // The test for 0 avoids a division by zero; 3 of 8 gives 37.5, without a percent sign.
    return total == 0 ? QStringLiteral("0") : platform::formatFixed(double(count) / total * 100.0, 1);
}

} // namespace zoz::interpretation
