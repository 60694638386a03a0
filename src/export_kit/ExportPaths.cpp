/*
 * Builds the folders of the export tree and writes finished documents into them. savePdfDocument
 * and saveWorkbook first render to bytes, then hand them to writeExportFile, which cleans the file
 * name, makes the folder and replaces the target in one step. Folders are created through
 * ensureDirectory, which first asks isInsideExportRoot, so the check comes before anything is made
 * on disk. Failures travel back as an ExportResult with a French message, and each step stops at
 * the first one.
 */
#include "export_kit/ExportPaths.h"

#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/xlsx/Workbook.h"
#include "platform/KnownFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace zoz::exportkit {

namespace {

const QString kAnalyticsFolder = QStringLiteral("Rapports analytiques de niveau");

QString join(const QStringList &parts)
{
    return parts.join(u'/');
}

// The path with every link of its existing part resolved, so a link planted inside the tree
// cannot lead a write outside it.
QString resolvedPath(const QString &path)
{
    // A canonical path exists only for something on disk, so the loop climbs to the nearest
    // existing ancestor and keeps the missing names. If only /d/export exists, /d/export/2BAC/A
    // leaves "2BAC" and "A", which are put back after the ancestor is resolved.
    QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    QStringList missing;
    while (!info.exists()) {
        const QString parent = info.path();
        // A file system root is its own parent; without this stop the loop would never end on a
        // missing drive.
        if (parent == info.filePath())
            break;
        missing.prepend(info.fileName());
        info = QFileInfo(parent);
    }
    QString base = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    for (const QString &part : missing)
        base += u'/' + part;
    return QDir::cleanPath(base);
}

ExportResult ensureDirectory(const QString &path)
{
    // Must precede mkpath, which would otherwise create folders outside the root before the
    // refusal. mkpath also succeeds when the folder is already there.
    if (!ExportPaths::isInsideExportRoot(path))
        return ExportResult::failure(QStringLiteral("Chemin hors du dossier d'export : ") + path, path);
    if (!QDir().mkpath(path))
        return ExportResult::failure(QStringLiteral("Impossible de créer le dossier d'export : ") + path,
                                     path);
    return ExportResult::success(path);
}

} // namespace

QString ExportPaths::documentsDirectory()
{
    const QString documents = platform::KnownFolders::documents();
    // Paths here are joined and compared with "/", so the native separators are converted at the
    // source.
    return QDir::fromNativeSeparators(documents.isEmpty() ? QDir::currentPath() : documents);
}

QString ExportPaths::exportRoot()
{
    return join({documentsDirectory(), QStringLiteral("ZozidORE"), QStringLiteral("export")});
}

bool ExportPaths::isInsideExportRoot(const QString &path)
{
    // Both sides are resolved the same way; if the Documents folder is itself a link, comparing an
    // unresolved root would reject valid targets.
    const QString root = resolvedPath(exportRoot());
    const QString target = resolvedPath(path);
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    // The added "/" keeps a sibling such as "export2" from passing as a child of "export". The
    // root itself counts as inside.
    return target.compare(root, cs) == 0 || target.startsWith(root + u'/', cs);
}

ExportResult ExportPaths::exportDirectory(const QString &className, ExportFolderType type,
                                          const ExportFolderOptions &options)
{
    const QString level = levelFolderName(options.level, className);
    // These exports cover more than one class folder, so they share the level's analytics folder.
    // "Multi-Classes" must match exactly, while "analytique" is found anywhere in the name and in
    // any case.
    if (type == ExportFolderType::levelAnalytics || className == QStringLiteral("Multi-Classes") ||
        className.toLower().contains(QStringLiteral("analytique")))
        return levelAnalyticsDirectory(level);

    QString classFolder = cleanFileName(className);
    if (classFolder.isEmpty())
        classFolder = QStringLiteral("Classe_Sans_Nom");

    QString activityFolder;
    if (type == ExportFolderType::physicalTests) {
        activityFolder = QStringLiteral("Tests Physiques");
    } else {
        QString activity = options.activityName.trimmed();
        // An explicit activity name wins over the cycle label, which is read only when that name
        // is blank.
        if (activity.isEmpty() && !options.cycleLabel.trimmed().isEmpty())
            activity = activityFromCycleLabel(options.cycleLabel);
        activityFolder = cleanFileName(activity);
        if (activityFolder.isEmpty())
            activityFolder = QStringLiteral("EPS Général");
    }
    // With no level given, class "2 bac sp 1" and label "Cycle 2 - Handball (S1)" end in 2BAC/2
    // bac sp 1/Handball under the root.
    return ensureDirectory(join({exportRoot(), level, classFolder, activityFolder}));
}

ExportResult ExportPaths::levelAnalyticsDirectory(const QString &level)
{
    return ensureDirectory(join({exportRoot(), levelFolderName(level), kAnalyticsFolder}));
}

ExportResult ExportPaths::writeExportFile(const QByteArray &bytes, const QString &directory,
                                          const QString &fileName)
{
    const QString folder = directory.isEmpty() ? exportRoot() : QDir::fromNativeSeparators(directory);
    const QString name = sanitizeFileName(fileName);
    const QString path = QDir::cleanPath(folder + u'/' + name);
    // Tested before the folder is made, so an empty document leaves no new folder behind.
    if (bytes.isEmpty())
        return ExportResult::failure(QStringLiteral("Le document est vide : aucun fichier n'a été écrit."),
                                     path);
    const ExportResult dir = ensureDirectory(folder);
    if (!dir)
        return ExportResult::failure(dir.error, path);
    // The folder passed already, but the file name may exist as a link leading elsewhere, which
    // only a check of the full path can see.
    if (!isInsideExportRoot(path))
        return ExportResult::failure(QStringLiteral("Chemin hors du dossier d'export : ") + path, path);

    // QSaveFile writes beside the target and renames over it on commit, after flushing to disk.
    QSaveFile file(path);
    // If no temporary file can be created in the folder, open fails instead of writing straight
    // over the existing file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return ExportResult::failure(QStringLiteral("Impossible d'écrire le fichier : ") + path, path);
    if (file.write(bytes) != bytes.size()) // the unfinished temporary file is discarded
        return ExportResult::failure(QStringLiteral("Impossible d'écrire le fichier : ") + path, path);
    if (!file.commit())
        return ExportResult::failure(QStringLiteral("Impossible d'écrire le fichier : ") + path, path);
    return ExportResult::success(path);
}

ExportResult ExportPaths::savePdfDocument(const QString &className, const QString &directory,
                                          const QString &fileName, ExportFolderType type,
                                          const QString &level, const pdf::PdfDocument &document,
                                          const QString &activityName)
{
    QString error;
    // Rendering comes first, so a document that fails to render creates no folder; that failure
    // carries no path.
    const QByteArray bytes = document.toPdf(&error);
    if (bytes.isEmpty())
        return ExportResult::failure(
            error.isEmpty() ? QStringLiteral("Le document PDF n'a pas pu être produit.") : error);
    QString folder = directory;
    if (folder.isEmpty()) {
        // The initialisers must follow the field order of ExportFolderOptions. No cycle label is
        // passed, so a blank activity name ends in the general folder.
        const ExportResult dir =
            exportDirectory(className, type, {.activityName = activityName, .level = level});
        if (!dir)
            return dir;
        folder = dir.path;
    }
    return writeExportFile(bytes, folder, fileName);
}

ExportResult ExportPaths::saveWorkbook(const Workbook &workbook, const QString &fileName,
                                       const QString &directory)
{
    QString error;
    const QByteArray bytes = workbook.toXlsx(&error);
    if (bytes.isEmpty())
        return ExportResult::failure(error.isEmpty() ? QStringLiteral("Le classeur n'a pas pu être produit.")
                                                     : error);
    // Unlike a PDF, a workbook without a directory goes to the export root itself.
    return writeExportFile(bytes, directory, fileName);
}

} // namespace zoz::exportkit
