#include "platform/ui/DesktopLauncher.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include <atomic>

namespace zoz::platform {

namespace {
std::atomic<Launcher *> g_installed{nullptr};
} // namespace

Launcher &Launcher::instance()
{
    static DesktopLauncher desktop;
    Launcher *installed = g_installed.load();
    return installed ? *installed : desktop;
}

void Launcher::setInstance(Launcher *launcher)
{
    g_installed.store(launcher);
}

bool DesktopLauncher::openUrl(const QUrl &url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool DesktopLauncher::openFile(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool DesktopLauncher::shareFile(const ShareRequest &request)
{
    const QFileInfo info(request.filePath);
    // A desktop has no share sheet: the path goes to the clipboard so it can be pasted into a mail
    // or a chat, and the folder opens so the file can be dragged from there.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(QDir::toNativeSeparators(info.absoluteFilePath()));
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

} // namespace zoz::platform
