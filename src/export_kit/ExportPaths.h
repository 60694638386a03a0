#pragma once

#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportResult.h"

#include <QByteArray>
#include <QString>

namespace zoz::exportkit {

class Workbook;
namespace pdf {
class PdfDocument;
}

// The optional parts of a class export folder.
struct ExportFolderOptions
{
    QString cycleLabel{};
    QString activityName{};
    QString level{};
};

// The export tree {Documents}/ZozidORE/export/{level}/{class}/{activity} and the writing of
// export files into it. Every file is written whole to a temporary file beside it and renamed
// into place, so a reader never sees half a file; every path is checked to lie under the root.
class ExportPaths
{
public:
    // The user's Documents folder; the current folder when the system gives none.
    static QString documentsDirectory();
    // {Documents}/ZozidORE/export (not created).
    static QString exportRoot();

    // The folder of one class export, created when missing.
    static ExportResult exportDirectory(const QString &className, ExportFolderType type,
                                        const ExportFolderOptions &options = {});
    // {root}/{level}/Rapports analytiques de niveau, created when missing.
    static ExportResult levelAnalyticsDirectory(const QString &level);

    // Writes the bytes to {directory}/{file name} (the export root when no directory is given),
    // replacing a file of that name. Empty bytes are a failure: nothing is written.
    static ExportResult writeExportFile(const QByteArray &bytes, const QString &directory,
                                        const QString &fileName);

    // Renders the document, then writes it into the given folder, or into the class folder of
    // the folder type when none is given.
    static ExportResult savePdfDocument(const QString &className, const QString &directory,
                                        const QString &fileName, ExportFolderType type, const QString &level,
                                        const pdf::PdfDocument &document, const QString &activityName);
    // Encodes the workbook and writes it; a workbook that encodes to nothing is a failure.
    static ExportResult saveWorkbook(const Workbook &workbook, const QString &fileName,
                                     const QString &directory);

    // True when path, once its links are resolved, lies inside the export root.
    static bool isInsideExportRoot(const QString &path);
};

} // namespace zoz::exportkit
