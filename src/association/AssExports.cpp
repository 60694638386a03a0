/*
 * Turns export input into a file in the association's folder and into the message the teacher
 * sees. Each export builds its document, hands it to writeWorkbook() or writePdf(), and passes the
 * ExportResult through outcome(), which picks the success or the failure text. A failure at any of
 * these write steps travels as an error string inside the ExportResult, so the callers need no
 * checks of their own.
 */
#include "association/AssExports.h"

#include "association/AssPdfBuilder.h"
#include "domain/association/ExportRules.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/xlsx/Workbook.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>

namespace zoz::association {

using namespace exportkit;

namespace {

// The folder, created when missing; a failure message when it cannot be.
QString readyDirectory(QString *error)
{
    const QString dir = assExportDirectory();
    // Creating the folder is not enough: it must also lie inside the export root. Both failures
    // share one message, and the empty string returned below is the callers' sign to stop.
    if (!QDir().mkpath(dir) || !ExportPaths::isInsideExportRoot(dir)) {
        *error = QStringLiteral("Le dossier d'export n'a pas pu être créé.");
        return {};
    }
    return dir;
}

// On success the message ends with the bare file name or, when withFileName is false, with the
// full path in the platform's separators. The duration applies to success only; a failure keeps
// the struct's default of 4000 ms.
AssExportOutcome outcome(const ExportResult &written, const QString &success, const QString &failure,
                         bool withFileName,
                         std::chrono::milliseconds duration = std::chrono::milliseconds(4000))
{
    AssExportOutcome out;
    if (!written.ok()) {
        platform::Log::line(QStringLiteral("AssScreen: export failed (") + written.error + u')');
        out.message = failure + written.error;
        return out;
    }
    out.ok = true;
    out.path = written.path;
    out.message = success + (withFileName ? QFileInfo(written.path).fileName()
                                          : QDir::toNativeSeparators(written.path));
    out.duration = duration;
    return out;
}

ExportResult writeWorkbook(const Workbook &workbook, const QString &fileName)
{
    QString error;
    const QString dir = readyDirectory(&error);
    if (dir.isEmpty())
        return ExportResult::failure(error);
    return ExportPaths::saveWorkbook(workbook, sanitizeFileName(fileName), dir);
}

ExportResult writePdf(const pdf::PdfDocument &document, const QString &fileName)
{
    QString error;
    const QString dir = readyDirectory(&error);
    if (dir.isEmpty())
        return ExportResult::failure(error);
    const QByteArray bytes = document.toPdf(&error);
    // Empty bytes mean failure even when toPdf() left no error text, so a general message stands
    // in and no empty file is written.
    if (bytes.isEmpty())
        return ExportResult::failure(error.isEmpty() ? QStringLiteral("Le document PDF est vide.") : error);
    return ExportPaths::writeExportFile(bytes, dir, sanitizeFileName(fileName));
}

} // namespace

AssExportOutcome saveAssWorkbook(const Workbook &workbook, const QString &fileName, const QString &success,
                                 const QString &failure, std::chrono::milliseconds duration)
{
    // Passing false makes workbook messages show the whole path, while the PDF exports below pass
    // true and name the file only.
    return outcome(writeWorkbook(workbook, fileName), success, failure, false, duration);
}

QString assExportDirectory()
{
    return ExportPaths::exportRoot() + QStringLiteral("/Association Sportive");
}

AssExportOutcome exportTeamExcel(const TeamExportInput &input)
{
    return saveAssWorkbook(*buildTeamWorkbook(input), teamWorkbookFileName(input.team.name),
                           QStringLiteral("✅ Fichier Excel équipe généré : "),
                           QStringLiteral("Erreur export Excel équipe : "));
}

AssExportOutcome exportTeamPdf(const TeamExportInput &input)
{
    // The unique_ptr returned by teamSheet() is a temporary that lives until this whole expression
    // ends, so the reference held by writePdf() stays valid while it encodes.
    return outcome(writePdf(*AssPdfBuilder::teamSheet(input), teamPdfFileName(input.team.name)),
                   QStringLiteral("✅ Feuille d'équipe PDF générée : "),
                   QStringLiteral("Erreur export PDF équipe : "), true);
}

AssExportOutcome exportStudentsExcel(const StudentsExportInput &input)
{
    return saveAssWorkbook(*buildStudentsWorkbook(input), studentsWorkbookFileName(input.date),
                           QStringLiteral("✅ Fichier Excel exporté avec succès : "),
                           QStringLiteral("Erreur lors de l'export Excel : "),
                           std::chrono::milliseconds(5000));
}

AssExportOutcome exportStudentsPdf(const StudentsExportInput &input)
{
    return outcome(writePdf(*AssPdfBuilder::studentsList(input), studentsPdfFileName(input.date)),
                   QStringLiteral("✅ Rapport PDF exporté : "),
                   QStringLiteral("Erreur lors de l'export PDF : "), true);
}

} // namespace zoz::association
