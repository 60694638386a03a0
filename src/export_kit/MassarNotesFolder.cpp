/*
 * Creates the Massar Notes folder directly under the export root, beside the level folders, and
 * reports its path or a failure message.
 */
#include "export_kit/MassarNotesFolder.h"

#include "export_kit/ExportPaths.h"

#include <QDir>

namespace zoz::exportkit {

ExportResult massarNotesExportDirectory()
{
    const QString path = ExportPaths::exportRoot() + QStringLiteral("/Massar Notes");
    if (!QDir().mkpath(path))
        return ExportResult::failure(QStringLiteral("Impossible de créer le dossier : ") + path, path);
    return ExportResult::success(path);
}

} // namespace zoz::exportkit
