#pragma once

#include "platform/ui/Launcher.h"

namespace zoz::platform {

// The launcher of a desktop session, over QDesktopServices and the clipboard.
class DesktopLauncher : public Launcher
{
public:
    bool openUrl(const QUrl &url) override;
    bool openFile(const QString &path) override;
    bool shareFile(const ShareRequest &request) override;
};

} // namespace zoz::platform
