#pragma once

#include <QFuture>
#include <QObject>

#include <chrono>

namespace zoz::platform::backend {
class BackendClient;
}

namespace zoz::app {

// How long start-up waits for the hosted-backend client before it starts offline.
inline constexpr std::chrono::milliseconds kBackendStartBound{1500};

// Waits for the client's initialisation at most bound. The result is true when it completed in
// time; on failure or time-out it is false and the offline start is logged once. The
// initialisation itself goes on: a late completion still makes the client available.
QFuture<bool> awaitBackendStart(QFuture<void> initialization, std::chrono::milliseconds bound,
                                QObject *context);

// Initialises the client from the settings under the bound; without an address or key the
// program starts offline at once.
QFuture<bool> startBackend(QObject *context);

// The backend client is available and holds a current session.
bool hasBackendSession(const platform::backend::BackendClient *client);

} // namespace zoz::app
