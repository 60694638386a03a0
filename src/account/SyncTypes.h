#pragma once

#include "app/ports/CloudSyncPort.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace zoz::account {

// What an automatic sync did (the dashboard reads it through its port).
using SyncResolution = app::SyncResolution;

// "SyncResolution." followed by the value's name.
QString toText(SyncResolution resolution);

// The outcome of a push or a restore, with its French message for the user.
struct SyncResult : app::SyncResult
{
    std::optional<QDateTime> syncedAt = {}; // the push moment (UTC), set only by a successful push
};

inline SyncResult syncFailure(const QString &message)
{
    SyncResult r;
    r.message = message;
    return r;
}

inline SyncResult syncSuccess(const QString &message, std::optional<QDateTime> syncedAt = std::nullopt)
{
    SyncResult r;
    r.success = true;
    r.message = message;
    r.syncedAt = std::move(syncedAt);
    return r;
}

} // namespace zoz::account
