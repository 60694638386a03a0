#pragma once

#include "ConnectionLimits.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace zoz::server {

struct ServerConfig
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 0; // 0: any free port
    QString dataDir;
    QString publicKey;
    int accessTokenSeconds = 3600;
    ConnectionLimits connections;
    int hashingParallel = 0;    // password hashes computed at once; 0: one per core of the machine
    int hashingWaiting = 64;    // sign-ins that may wait for theirs; past them, "busy"
    int hashingWaitSeconds = 5; // how long one may wait, well within a client's 15 s; past it, "busy"
    qint64 storageQuotaBytes = 300ll * 1024 * 1024; // per user, all objects
    int ordersPerHour = 20;                         // store orders per user
};

// The HTTP server speaking the hosted backend's API: /auth/v1, /rest/v1 and /storage/v1.
class BackendServer
{
public:
    // Largest body of a storage upload, and of any other request.
    static constexpr size_t kMaxObjectBytes = 50u * 1024 * 1024;
    static constexpr size_t kMaxJsonBytes = 1024 * 1024;

    // Opens the data folder (creating the database and the signing secret on first start).
    // Throws std::runtime_error when the folder cannot be used.
    explicit BackendServer(const ServerConfig &config);
    ~BackendServer();

    // Binds the socket; returns the port, or -1 when it cannot.
    int bind();
    // Serves until stop() is called (from any thread).
    bool listen();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The token-signing secret of a data folder: read, or created on first start with owner-only
// permissions. Throws std::runtime_error when neither works.
QByteArray loadOrCreateSigningSecret(const QString &dataDir);

} // namespace zoz::server
