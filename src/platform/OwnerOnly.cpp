/*
 * Restricts folders and files to their owner by setting their modes on Unix; elsewhere the folder
 * is just created and keepToOwner() answers true. The log gets the bare name of a folder or file
 * whose modes were refused, without its path.
 */
#include "platform/OwnerOnly.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zoz::platform {

namespace {

// The execute bits let the owner enter the folder and open what is in it; files do without them.
constexpr QFile::Permissions kFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
constexpr QFile::Permissions kFile =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

} // namespace

bool makeOwnerOnlyFolder(const QString &path)
{
    if (path.isEmpty() || !QDir().mkpath(path))
        return false;
#ifdef Q_OS_UNIX
    if (!QFile::setPermissions(path, kFolder))
        Log::line(QStringLiteral("OwnerOnly: folder modes not set: ") + QFileInfo(path).fileName());
#endif
    return true;
}

bool keepToOwner(const QString &file)
{
#ifdef Q_OS_UNIX
    if (!QFile::setPermissions(file, kFile)) {
        Log::line(QStringLiteral("OwnerOnly: file modes not set: ") + QFileInfo(file).fileName());
        return false;
    }
#else
    Q_UNUSED(file)
#endif
    return true;
}

} // namespace zoz::platform
