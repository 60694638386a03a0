#pragma once

#include <QString>

class QUrl;

namespace zoz::platform {

// What a share hands to the system: the file, how it is announced and under which subject.
struct ShareRequest
{
    QString filePath;
    QString mimeType;
    QString text;
    QString subject;
    QString title;
};

// Opening files and addresses with the system's default programs, and sharing a file. Files are
// never opened through a shell or a command interpreter.
class Launcher
{
public:
    virtual ~Launcher() = default;

    // True when the system accepted to open the address.
    virtual bool openUrl(const QUrl &url) = 0;
    // Opens a local file with its default program; true when the system accepted.
    virtual bool openFile(const QString &path) = 0;
    // On a desktop: shows the file's folder in the file manager and copies the file's path.
    virtual bool shareFile(const ShareRequest &request) = 0;

    // The launcher in use: the desktop one unless a test installed another.
    static Launcher &instance();
    // Installs a launcher (tests); null puts the desktop one back. The caller keeps ownership.
    static void setInstance(Launcher *launcher);
};

} // namespace zoz::platform
