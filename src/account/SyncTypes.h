#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace zoz::account {

// What an automatic sync did.
enum class SyncResolution { upToDate, autoPulledFromCloud, offlineOrError, pushedToCloud };

// "SyncResolution." followed by the value's name.
QString toText(SyncResolution resolution);

// The outcome of a push or a restore, with its French message for the user.
struct SyncResult
{
    bool success = false;
    QString message;
    std::optional<QDateTime> syncedAt = {}; // the push moment (UTC), set only by a successful push
};

} // namespace zoz::account
