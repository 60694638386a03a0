/*
 * Passes an exported file to the system launcher, with sharing as the fallback when opening does
 * not work, and turns refusals and standard exceptions into log lines.
 */
#include "export_kit/ExportFileActions.h"

#include "export_kit/ExportFileRules.h"
#include "platform/Log.h"
#include "platform/ui/Launcher.h"

#include <QFileInfo>

#include <exception>

namespace zoz::exportkit {

using platform::Log;

void openExportedFile(platform::Launcher &launcher, const QString &path, const QString &fileName)
{
    // A missing file ends here without trying the share, which would have nothing to hand over.
    if (!QFileInfo::exists(path)) {
        Log::line(QStringLiteral("Fichier introuvable : ") + path);
        return;
    }
    try {
        if (launcher.openFile(path))
            return;
        Log::line(QStringLiteral("Ouverture refusée par le système (aucun programme associé) : ") + path);
    } catch (const std::exception &e) {
        Log::line(QStringLiteral("Erreur lors de l'ouverture du fichier ") + path + QStringLiteral(" : ") +
                  QString::fromUtf8(e.what()));
    }
    // Reached after a refusal and after a caught exception alike. The share logs its own standard
    // exceptions; the catch-all keeps anything else from the caller.
    try {
        shareExportedFile(launcher, path, fileName);
    } catch (...) {
    }
}

void shareExportedFile(platform::Launcher &launcher, const QString &path, const QString &fileName,
                       const QString &subject)
{
    if (!QFileInfo::exists(path)) {
        Log::line(QStringLiteral("Fichier introuvable pour partage : ") + path);
        return;
    }
    // With only the path "out/notes.xlsx", shown and heading are both "notes.xlsx". A given
    // fileName changes the announced name, not the path that is shared.
    const QString shown = fileName.isEmpty() ? exportFileName(path) : fileName;
    const QString heading = subject.isEmpty() ? shown : subject;
    try {
        platform::ShareRequest request{path, mimeTypeForPath(path),
                                       QStringLiteral("Document EPS exporté : ") + shown, heading, heading};
        if (!launcher.shareFile(request))
            Log::line(QStringLiteral("Erreur lors du partage du fichier : le système a refusé ") + path);
    } catch (const std::exception &e) {
        Log::line(QStringLiteral("Erreur lors du partage du fichier : ") + QString::fromUtf8(e.what()));
    }
}

} // namespace zoz::exportkit
