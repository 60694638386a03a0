/*
 * Runs the system's file dialog and, when asked, loads the chosen file, behind an interface whose
 * implementation can be swapped. Callers reach whichever implementation is installed, or else the
 * built-in one. A pick can come back with a path but without its content, so a caller that asked
 * for content must look at the error too.
 */
#include "platform/ui/FileDialogs.h"

#include "platform/KnownFolders.h"
#include "platform/Log.h"

#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QFileInfo>

namespace zoz::platform {

namespace {

class SystemFileDialogs final : public FileDialogs
{
public:
    std::optional<PickedFile> pickFile(QWidget *parent, const FilePickRequest &request) override
    {
        QStringList patterns;
        for (const QString &ext : request.extensions)
            patterns.append(QStringLiteral("*.") + ext);
        const QString filter =
            patterns.isEmpty() ? QString() : QStringLiteral("Fichiers (") + patterns.join(u' ') + u')';
        // On the heap: a parent closed while the dialog runs its own loop (a screen reader can
        // still press what lies under it) takes the dialog with it instead of freeing a stack
        // object, and the pick ends as cancelled.
        QPointer<QWidget> owner(parent);
        QPointer<QFileDialog> dialog =
            new QFileDialog(parent, request.title, KnownFolders::documents(), filter);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        const bool accepted = dialog->exec() == QDialog::Accepted;
        // Tested before the dialog is touched: if the parent was destroyed during exec(), the
        // dialog went with it and the QPointer is null.
        if (!dialog || (parent && !owner))
            return std::nullopt;
        // Copied out first, because the dialog is deleted next.
        const QStringList chosen = dialog->selectedFiles();
        delete dialog;
        const QString path = accepted && !chosen.isEmpty() ? chosen.first() : QString();
        if (path.isEmpty())
            return std::nullopt;
        PickedFile picked{QFileInfo(path).fileName(), path, {}, {}};
        if (request.withContent)
            readContent(picked);
        return picked;
    }
};

// Not owned, so an installed object must be replaced here before it is destroyed.
FileDialogs *g_installed = nullptr;

} // namespace

FileDialogs &FileDialogs::instance()
{
    static SystemFileDialogs system;
    return g_installed ? *g_installed : system;
}

void FileDialogs::setInstance(FileDialogs *dialogs)
{
    g_installed = dialogs;
}

void FileDialogs::readContent(PickedFile &picked)
{
    QFile file(picked.path);
    if (!file.open(QIODevice::ReadOnly)) {
        picked.error = file.errorString();
    } else if (file.size() > kMaxContentBytes) {
        picked.error = QStringLiteral("file too large");
    } else {
        // One byte past the limit is asked for, so a file that grew after the size check is
        // refused rather than cut short.
        picked.content = file.read(kMaxContentBytes + 1);
        if (picked.content.size() > kMaxContentBytes) {
            picked.content.clear();
            picked.error = QStringLiteral("file too large");
        }
    }
    if (!picked.error.isEmpty())
        Log::line(QStringLiteral("FileDialogs: cannot read the chosen file: ") + picked.error);
}

} // namespace zoz::platform
