/*
 * Answers where the program's folders are, asking a mutex-guarded table of overrides first and the
 * environment or QStandardPaths second. An override is returned as stored, even an empty one, so a
 * test can also play a system that gives no folder. databases() builds on applicationSupport(), so
 * redirecting that folder moves the databases too, unless they have an override of their own.
 */
#include "platform/KnownFolders.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>

namespace zoz::platform {

namespace {
QMutex g_mutex;
QHash<int, QString> g_overrides;
int g_testRun = -1;

// Returns a copy and releases the lock with it; databases() can therefore go on to
// applicationSupport(), which takes the same non-recursive mutex again.
std::optional<QString> overrideFor(KnownFolders::Folder folder)
{
    QMutexLocker lock(&g_mutex);
    auto it = g_overrides.constFind(int(folder));
    if (it == g_overrides.constEnd())
        return std::nullopt;
    return *it;
}
} // namespace

QString KnownFolders::appData()
{
    if (auto o = overrideFor(Folder::AppData))
        return *o;
    return qEnvironmentVariable("APPDATA");
}

QString KnownFolders::applicationSupport()
{
    if (auto o = overrideFor(Folder::ApplicationSupport))
        return *o;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString KnownFolders::documents()
{
    if (auto o = overrideFor(Folder::Documents))
        return *o;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString KnownFolders::databases()
{
    if (auto o = overrideFor(Folder::Databases))
        return *o;
    const QString support = applicationSupport();
    // An empty folder must stay empty: QDir would otherwise give a path relative to the working
    // directory.
    return support.isEmpty() ? QString() : QDir(support).filePath(QStringLiteral("databases"));
}

bool KnownFolders::isTestRun()
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_testRun >= 0)
            return g_testRun == 1;
    }
    return !qEnvironmentVariableIsEmpty("ZOZIDORE_TEST_RUN");
}

void KnownFolders::setOverride(Folder folder, const QString &path)
{
    QMutexLocker lock(&g_mutex);
    g_overrides.insert(int(folder), path);
}

void KnownFolders::clearOverrides()
{
    QMutexLocker lock(&g_mutex);
    g_overrides.clear();
    g_testRun = -1;
}

void KnownFolders::setTestRunOverride(int value)
{
    QMutexLocker lock(&g_mutex);
    g_testRun = value;
}

} // namespace zoz::platform
