#pragma once

#include "platform/async/Async.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace zoz::app {

// What an automatic sync did. autoPulledFromCloud: another device's copy replaced the local
// database; autoRestoredFromCloud: a copy of no other known device did (this computer's own, its
// database file having been lost, or one without sync metadata).
enum class SyncResolution {
    upToDate,
    autoPulledFromCloud,
    offlineOrError,
    pushedToCloud,
    autoRestoredFromCloud
};

struct SyncResult
{
    bool success = false;
    QString message; // French, for the user
};

// The user of the hosted backend's current session.
struct SessionUser
{
    QString id;
    std::optional<QString> email;
};

// What the dashboard needs of the cloud sync service (implemented by the account subsystem).
// The defaults are those of a program without cloud: nobody is signed in, nothing is synced.
class CloudSyncPort
{
public:
    virtual ~CloudSyncPort() = default;

    virtual std::optional<SessionUser> currentUser() const { return std::nullopt; }
    // True when the local database holds no class (also on error).
    virtual QFuture<bool> isLocalDatabaseEmpty() { return platform::readyFuture(true); }
    virtual QFuture<bool> hasCloudBackup() { return platform::readyFuture(false); }
    // True when the cloud copy is one this computer pushed and it holds none of the teacher's
    // data: over an empty local database it would only bring the same data back.
    virtual QFuture<bool> isOwnEmptyCloudCopy() { return platform::readyFuture(false); }
    // Never fails: a failure is a result whose success is false.
    virtual QFuture<SyncResult> restoreFromCloud()
    {
        return platform::readyFuture(SyncResult{false, QStringLiteral("Synchronisation indisponible.")});
    }
    // Never fails: offlineOrError on any failure.
    virtual QFuture<SyncResolution> smartAutoSync()
    {
        return platform::readyFuture(SyncResolution::offlineOrError);
    }
};

} // namespace zoz::app
