/*
 * Builds a throwaway user profile: the constructor creates the subfolders, then points four known
 * folders at them, and the destructor withdraws the overrides. The overrides, the database helper,
 * the secure store and the clock are shared by the whole process, so two profiles alive at once
 * would disturb each other.
 */
#include "testkit/TempProfile.h"

#include "data/DatabaseHelper.h"
#include "platform/Clock.h"
#include "platform/KnownFolders.h"
#include "platform/SecureStore.h"

#include <QDir>

namespace zoz::testkit {

using platform::KnownFolders;

TempProfile::TempProfile()
{
    // The next database access opens the file of this profile.
    data::DatabaseHelper::instance().reset();
    for (const QString &sub : {QStringLiteral("appdata"), QStringLiteral("support"),
                               QStringLiteral("documents"), QStringLiteral("support/databases")})
        QDir().mkpath(path(sub));
    KnownFolders::clearOverrides();
    KnownFolders::setOverride(KnownFolders::Folder::AppData, appData());
    KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, applicationSupport());
    KnownFolders::setOverride(KnownFolders::Folder::Documents, documents());
    KnownFolders::setOverride(KnownFolders::Folder::Databases, databases());
    platform::SecureStore::setMemoryOnly(true);
}

TempProfile::~TempProfile()
{
    // Runs before the temporary folder is deleted, since members are destroyed after this body;
    // the database file must be let go first.
    data::DatabaseHelper::instance().reset();
    KnownFolders::clearOverrides();
    platform::SecureStore::setMemoryOnly(true);
    platform::Clock::setFixed({});
}

QString TempProfile::appData() const
{
    return path(QStringLiteral("appdata"));
}
QString TempProfile::applicationSupport() const
{
    return path(QStringLiteral("support"));
}
QString TempProfile::documents() const
{
    return path(QStringLiteral("documents"));
}
QString TempProfile::databases() const
{
    return path(QStringLiteral("support/databases"));
}

// Joins names only; it creates nothing.
QString TempProfile::path(const QString &relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

} // namespace zoz::testkit
