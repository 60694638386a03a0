/*
 * Keeps each URL, file and share request in a list and returns a preset answer, so a test can
 * check what was asked without anything being opened.
 */
#pragma once

#include "platform/ui/Launcher.h"

#include <QList>
#include <QUrl>

// Records what would have been opened or shared; answers as told. Installs itself for its life.
class FakeLauncher : public zoz::platform::Launcher
{
public:
    FakeLauncher() { zoz::platform::Launcher::setInstance(this); }
    // Clears the instance rather than restoring an earlier one, so two of these must not overlap.
    ~FakeLauncher() override { zoz::platform::Launcher::setInstance(nullptr); }

    bool openUrl(const QUrl &url) override
    {
        urls.append(url);
        return openAnswer;
    }
    bool openFile(const QString &path) override
    {
        opened.append(path);
        return openAnswer;
    }
    bool shareFile(const zoz::platform::ShareRequest &request) override
    {
        shared.append(request);
        return shareAnswer;
    }

    bool openAnswer = true;
    bool shareAnswer = true;
    QList<QUrl> urls;
    QStringList opened;
    QList<zoz::platform::ShareRequest> shared;
};
