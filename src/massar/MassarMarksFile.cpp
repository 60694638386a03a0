/*
 * Names the filled copy, looks for it and writes it, with both the check and the write asking for
 * the same Massar notes folder. A failure to get that folder is reported by the write alone.
 */
#include "massar/MassarMarksFile.h"

#include "domain/massar/MassarGradeSheetParser.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/MassarNotesFolder.h"

#include <QDir>
#include <QFileInfo>

namespace zoz::massar {

QString filledCopyName(const QString &templateName, const QString &className, int semester)
{
    // The picked name is the teacher's file name; it never leaves the folder.
    return exportkit::sanitizeFileName(
        MassarGradeSheetParser::filledFileName(templateName, className, semester));
}

// Expects a name from filledCopyName, since it is looked up as given. Without a folder the answer
// is false, so the caller goes on to the write and gets the error there.
bool filledCopyExists(const QString &fileName)
{
    const exportkit::ExportResult folder = exportkit::massarNotesExportDirectory();
    return folder && QFileInfo::exists(QDir(folder.path).filePath(fileName));
}

exportkit::ExportResult writeFilledTemplate(const QByteArray &bytes, const QString &fileName)
{
    const exportkit::ExportResult folder = exportkit::massarNotesExportDirectory();
    if (!folder)
        return folder;
    return exportkit::ExportPaths::writeExportFile(bytes, folder.path, exportkit::sanitizeFileName(fileName));
}

} // namespace zoz::massar
