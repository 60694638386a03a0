/*
 * Turns one loaded register into a file in the class's attendance folder, either as a PDF or as a
 * workbook. Both paths read the same register data and differ in how the document is built. A
 * failure comes back to the caller as an ExportResult and is not shown from here.
 */
#include "cycles/AttendanceRegisterExport.h"

#include "cycles/AttendanceRegisterWorkbook.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/PdfFonts.h"
#include "sheets/OfficialSheetPdfBuilder.h"

namespace zoz::cycles {

exportkit::ExportResult writeAttendanceRegisterPdf(const RegisterExport &source, const QDate &today)
{
    const AttendanceRegisterData &data = source.data;
    const auto document = reports::OfficialSheetPdfBuilder::attendanceRegisterDocument(
        data, source.header, exportkit::pdf::PdfFonts::loadTheme());
    return exportkit::ExportPaths::savePdfDocument(
        data.className, QString(), reports::OfficialSheetPdfBuilder::attendanceRegisterFileName(data, today),
        exportkit::ExportFolderType::attendance, data.level, *document, data.sportName);
}

exportkit::ExportResult writeAttendanceRegisterWorkbook(const RegisterExport &source, const QDate &today)
{
    const AttendanceRegisterData &data = source.data;
    const exportkit::ExportResult folder =
        exportkit::ExportPaths::exportDirectory(data.className, exportkit::ExportFolderType::attendance,
                                                {.activityName = data.sportName, .level = data.level});
    // Finding the folder can fail by itself; that result is handed back as it is, so folder.path
    // is read only after success.
    if (!folder)
        return folder;
    return exportkit::ExportPaths::saveWorkbook(buildAttendanceRegisterWorkbook(data, today),
                                                attendanceRegisterWorkbookName(data, today), folder.path);
}

} // namespace zoz::cycles
