#include "massar/MassarMarksFile.h"

#include "domain/massar/MassarGradeSheetParser.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/MassarNotesFolder.h"

namespace zoz::massar {

exportkit::ExportResult writeFilledTemplate(const QByteArray &bytes, const QString &templateName)
{
    const exportkit::ExportResult folder = exportkit::massarNotesExportDirectory();
    if (!folder)
        return folder;
    // The picked name is the teacher's file name; it never leaves the folder.
    const QString fileName =
        exportkit::sanitizeFileName(MassarGradeSheetParser::filledFileName(templateName));
    return exportkit::ExportPaths::writeExportFile(bytes, folder.path, fileName);
}

} // namespace zoz::massar
