#pragma once

#include <QString>

namespace zoz::platform {
class Launcher;
}

namespace zoz::exportkit {

// Opens the file with the system's default program; when the system refuses, shares it
// instead. Never fails towards the caller: problems end in a log line.
void openExportedFile(platform::Launcher &launcher, const QString &path, const QString &fileName = {});
// Hands the file to the system's share (on a desktop: reveal it and copy its path).
void shareExportedFile(platform::Launcher &launcher, const QString &path, const QString &fileName = {},
                       const QString &subject = {});

} // namespace zoz::exportkit
