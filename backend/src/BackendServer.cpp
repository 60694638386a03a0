/*
 * Puts one HTTP interface over three services that share a single database: sign-in, table rows
 * and stored objects. The constructor prepares the data folder, the secret, the database, the
 * services and then the routes; after it come bind() and listen(), until stop(). A request first
 * passes the key and size checks of the pre-routing handler, then its route reads the body under a
 * cap, works out the caller from the bearer token and calls a service. The Answer that comes back
 * is copied into the response by write(). Answers given before the body is fully read also end the
 * connection, since leftover bytes would be parsed as the next request.
 */
#include "BackendServer.h"

#include "AuthService.h"
#include "Crypto.h"
#include "GuardedServer.h"
#include "RestService.h"
#include "ServerStore.h"
#include "StorageService.h"

#include "data/sql/Database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace zoz::server {

namespace {

// Length of a newly made secret. Reading accepts 32 bytes or more, so a change here leaves
// existing data folders usable.
constexpr int kSecretBytes = 64;
const char *const kSecretFile = "token_signing.key";

QString fromStd(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A missing header and an empty one both come back as an empty array, so callers cannot tell them
// apart.
QByteArray header(const httplib::Request &req, const char *name)
{
    return QByteArray::fromStdString(req.get_header_value(name));
}

QByteArray bearerOf(const httplib::Request &req)
{
    const QByteArray value = header(req, "Authorization").trimmed();
    // The scheme is seven characters with its space and matches in any case: "bearer abc" gives
    // "abc". Any other scheme, or none, gives an empty token, which callerOf() takes as anonymous.
    if (value.size() > 7 && value.left(7).compare("Bearer ", Qt::CaseInsensitive) == 0)
        return value.mid(7).trimmed();
    return {};
}

void write(httplib::Response &res, const Answer &answer)
{
    res.status = answer.status;
    for (const auto &[name, value] : answer.headers)
        res.set_header(name.toStdString(), value.toStdString());
    // An answer with neither type nor body sets no content at all, so no Content-Type is made up
    // for it. A body without a type goes out as plain bytes.
    if (!answer.contentType.isEmpty() || !answer.body.isEmpty())
        res.set_content(answer.body.toStdString(), answer.contentType.isEmpty()
                                                       ? "application/octet-stream"
                                                       : answer.contentType.toStdString());
}

// Storage uploads may be large; every other route takes small JSON bodies.
bool isUpload(const httplib::Request &req)
{
    // rfind(prefix, 0) == 0 means "starts with". The listing and the copy share the upload prefix
    // but take JSON, so they are excluded: /storage/v1/object/photos/a.png may bring 50 MiB,
    // /storage/v1/object/list/photos only 1 MiB.
    return (req.method == "POST" || req.method == "PUT") && req.path.rfind("/storage/v1/object/", 0) == 0 &&
           req.path.rfind("/storage/v1/object/list/", 0) != 0 && req.path != "/storage/v1/object/copy";
}

// The body size a request's route takes.
size_t bodyCapOf(const httplib::Request &req)
{
    // GuardedServer also derives the time for the body from this cap when no length is announced.
    // With the default limits, 1 MiB gives 30 + 16 = 46 seconds and 50 MiB gives 30 + 800 = 830.
    return isUpload(req) ? BackendServer::kMaxObjectBytes : BackendServer::kMaxJsonBytes;
}

void tooLarge(httplib::Response &res)
{
    write(res,
          Answer::json(413, QJsonObject{{QStringLiteral("message"), QStringLiteral("Payload too large")}}));
    // The rest of the body is still on its way, so this connection cannot serve another request.
    GuardedServer::closeAfterAnswer(res);
}

void bodyNotWhole(httplib::Response &res)
{
    // Reading ends early both when the deadline passes and when the client stops sending; only the
    // first is a 408.
    if (GuardedServer::currentRequestTimedOut())
        write(res,
              Answer::json(408, QJsonObject{{QStringLiteral("message"), QStringLiteral("Request timeout")}}));
    else
        write(res, Answer::json(400, QJsonObject{{QStringLiteral("message"),
                                                  QStringLiteral("The body of the request is incomplete")}}));
    GuardedServer::closeAfterAnswer(res);
}

// The body of a request to a JSON route, read whatever its framing (a length or chunks) and
// never past kMaxJsonBytes: a larger one is answered 413 as soon as it passes the limit.
std::optional<QByteArray> smallBody(httplib::Response &res, const httplib::ContentReader &readContent)
{
    QByteArray body;
    bool overflow = false;
    const bool complete = readContent([&](const char *data, size_t length) {
        // Tested before the append, so the buffer never grows past the cap. A body of exactly
        // 1048576 bytes passes; one more byte stops the reading.
        overflow = size_t(body.size()) + length > BackendServer::kMaxJsonBytes;
        if (!overflow)
            body.append(data, qsizetype(length));
        return !overflow;
    });
    // Returning false from the receiver makes the read count as incomplete too, so overflow has to
    // be tested first or a large body would get the 400 of a broken one.
    if (overflow) {
        tooLarge(res);
        return std::nullopt;
    }
    if (!complete) {
        bodyNotWhole(res);
        return std::nullopt;
    }
    // An empty body is still a value; only nullopt means that the answer has already been written
    // and the route must return.
    return body;
}

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder needs the execute bit, or the server itself could not open the files inside it.
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;

// The data folder and everything in it are the server's alone, whatever modes an earlier run or
// another program left. Links are not followed: their targets are not ours.
void restrictToOwner(const QString &dataDir)
{
    // The folder goes first: once it is closed to others, the modes of its entries can be changed
    // one by one without leaving them reachable meanwhile.
    if (!QFile::setPermissions(dataDir, kOwnerFolder))
        throw std::runtime_error("cannot restrict the permissions of the data folder");
    // Visits the direct entries only. A subfolder gets the owner-only mode itself, which keeps
    // others from reaching what lies below it.
    QDirIterator entries(dataDir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        if (entry.isSymLink())
            continue;
        if (!QFile::setPermissions(entry.filePath(), entry.isDir() ? kOwnerFolder : kOwnerFile))
            throw std::runtime_error("cannot restrict the permissions of a file in the data folder");
    }
}

} // namespace

QByteArray loadOrCreateSigningSecret(const QString &dataDir)
{
    const QString path = QDir(dataDir).filePath(QString::fromLatin1(kSecretFile));
    QFile file(path);
    // A failed open covers a missing file and an unreadable one. Both go on to the creation below,
    // where NewOnly fails if the file exists, so an unreadable secret ends in an exception and is
    // not replaced; a new one could not verify tokens signed with the old.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray secret = file.readAll();
        // A file cut short is an error, not a reason to make a new secret.
        if (secret.size() < 32)
            throw std::runtime_error("the token-signing secret of the data folder is damaged");
        return secret;
    }
    const QByteArray secret = crypto::randomBytes(kSecretBytes);
    // Created new with owner-only permissions, so the secret is never readable by others.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(secret) != secret.size() || !file.flush())
        throw std::runtime_error("cannot write the token-signing secret into the data folder");
    return secret;
}

// The route handlers capture a pointer to this object, so it must stay at one address for as long
// as the HTTP server runs; the unique_ptr in BackendServer sees to that. Members are destroyed in
// reverse order: the server, the services, then the database handle.
struct BackendServer::Impl
{
    ServerConfig config;
    std::shared_ptr<data::Database> db;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<RestService> rest;
    std::unique_ptr<StorageService> storage;
    // Last, so that it stops serving before the services go.
    std::unique_ptr<GuardedServer> httpServer;

    // The caller of a request: anonymous (no token, or the public key as token), a signed-in
    // user, or refused (a token that is not valid any more).
    struct Caller
    {
        bool refused = false;
        std::optional<AuthContext> user;
    };

    // Test refused before user: user is empty for an anonymous caller and for a refused one, so a
    // route that skips the test would serve an expired token as anonymous.
    Caller callerOf(const httplib::Request &req) const
    {
        const QByteArray token = bearerOf(req);
        // Clients may send the public key as the bearer token when nobody is signed in; it is no
        // user token and must not reach authenticate(), or such requests would be judged as user
        // tokens.
        if (token.isEmpty() || token == config.publicKey.toUtf8())
            return {};
        auto user = auth->authenticate(token);
        return {!user.has_value(), user};
    }

    // Registration order is part of the behaviour: among handlers of one kind, the library takes
    // the first whose pattern matches the whole path.
    void routes(GuardedServer &http)
    {
        // The library has one limit for all routes, so it gets the larger one; the JSON cap is
        // kept by the check below and by smallBody().
        http.set_payload_max_length(kMaxObjectBytes);
        http.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
            // The header wins when both are present; the query parameter counts only when there is
            // no such header at all.
            const QByteArray key = req.has_header("apikey")
                                       ? header(req, "apikey")
                                       : QByteArray::fromStdString(req.get_param_value("apikey"));
            if (!crypto::constantTimeEquals(key, config.publicKey.toUtf8())) {
                write(res, Answer::json(401, QJsonObject{{QStringLiteral("message"),
                                                          QStringLiteral("Invalid API key")}}));
                // Its body, if any, is not read: the connection cannot carry another request.
                GuardedServer::closeAfterAnswer(res);
                return httplib::Server::HandlerResponse::Handled;
            }
            // Refuses by the announced length, before any of the body is read. A chunked body
            // announces none, reads as 0 here and passes; smallBody() stops it at the same cap.
            if (!isUpload(req) && req.get_header_value<uint64_t>("Content-Length") > kMaxJsonBytes) {
                tooLarge(res);
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // A body that did not come whole in time makes the library answer 400 on its own.
        http.set_error_handler(
            httplib::Server::HandlerWithResponse([](const httplib::Request &, httplib::Response &res) {
                // Unhandled leaves the error answer as it stands, so only a request that ran out
                // of time is rewritten to 408.
                if (!GuardedServer::currentRequestTimedOut())
                    return httplib::Server::HandlerResponse::Unhandled;
                write(res, Answer::json(408, QJsonObject{{QStringLiteral("message"),
                                                          QStringLiteral("Request timeout")}}));
                GuardedServer::closeAfterAnswer(res);
                return httplib::Server::HandlerResponse::Handled;
            }));
        http.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
            // The reason stays inside: it may name values of the request.
            write(res, Answer::json(500, QJsonObject{{QStringLiteral("message"),
                                                      QStringLiteral("Internal server error")}}));
        });

        // Every route that takes a body reads it itself, so that no body is read past its cap.
        http.Post("/auth/v1/signup", [this](const httplib::Request &req, httplib::Response &res,
                                            const httplib::ContentReader &readContent) {
            if (const auto body = smallBody(res, readContent))
                write(res, auth->signUp(*body, fromStd(req.remote_addr)));
        });
        http.Post("/auth/v1/token", [this](const httplib::Request &req, httplib::Response &res,
                                           const httplib::ContentReader &readContent) {
            // The grant type comes from the query string; the body goes to the service unparsed.
            if (const auto body = smallBody(res, readContent))
                write(res, auth->token(fromStd(req.get_param_value("grant_type")), *body,
                                       fromStd(req.remote_addr)));
        });
        http.Post("/auth/v1/logout", [this](const httplib::Request &req, httplib::Response &res,
                                            const httplib::ContentReader &readContent) {
            // The body is read only to take it off the connection, so that the next request starts
            // at its own first byte. An empty one passes, as the optional still holds a value.
            if (smallBody(res, readContent))
                write(res, auth->logout(bearerOf(req)));
        });
        http.Get("/auth/v1/user", [this](const httplib::Request &req, httplib::Response &res) {
            write(res, auth->user(bearerOf(req)));
        });

        // Captured by value in the handlers below, because they run long after routes() has
        // returned. The same holds for the other local lambdas here.
        const auto refusedToken = [](httplib::Response &res) {
            write(res, Answer::restError(401, QStringLiteral("PGRST301"),
                                         QStringLiteral("JWT expired or invalid")));
        };
        http.Get(R"(/rest/v1/([A-Za-z0-9_]+))",
                 [this, refusedToken](const httplib::Request &req, httplib::Response &res) {
                     const Caller caller = callerOf(req);
                     if (caller.refused)
                         return refusedToken(res);
                     QueryParams params;
                     for (const auto &[key, value] : req.params) {
                         // The key has done its work in the pre-routing handler and would
                         // otherwise reach select() as one more parameter. Repeated names are all
                         // passed on, since req.params keeps duplicates.
                         if (key != "apikey")
                             params.append({fromStd(key), fromStd(value)});
                     }
                     write(res, rest->select(fromStd(req.matches[1]), params, caller.user));
                 });
        http.Post(R"(/rest/v1/([A-Za-z0-9_]+))",
                  [this, refusedToken](const httplib::Request &req, httplib::Response &res,
                                       const httplib::ContentReader &readContent) {
                      // Read before the token is checked, so a refusal leaves nothing unread and
                      // the connection can be kept.
                      const auto body = smallBody(res, readContent);
                      if (!body)
                          return;
                      const Caller caller = callerOf(req);
                      if (caller.refused)
                          return refusedToken(res);
                      // A substring test, because the header may list several preferences:
                      // "return=representation,count=exact" matches too.
                      const bool returnRows =
                          req.get_header_value("Prefer").find("return=representation") != std::string::npos;
                      write(res, rest->insert(fromStd(req.matches[1]), *body, returnRows, caller.user));
                  });

        // On a refused token this writes the 401 itself, in the storage error form; nullopt tells
        // the route to return without another answer.
        const auto storageCaller = [this](const httplib::Request &req,
                                          httplib::Response &res) -> std::optional<Caller> {
            Caller caller = callerOf(req);
            if (caller.refused) {
                write(res, Answer::storageError(401, QStringLiteral("InvalidJWT"),
                                                QStringLiteral("JWT expired or invalid")));
                return std::nullopt;
            }
            return caller;
        };
        // Routes that read their own body are tried before the others, so the listing is one of
        // them too, ahead of the upload route that would take "list" for a bucket.
        http.Post(R"(/storage/v1/object/list/([^/]+))",
                  [this, storageCaller](const httplib::Request &req, httplib::Response &res,
                                        const httplib::ContentReader &readContent) {
                      const QString bucket = fromStd(req.matches[1]);
                      const auto body = smallBody(res, readContent);
                      if (!body)
                          return;
                      if (const auto caller = storageCaller(req, res))
                          write(res, storage->list(bucket, *body, caller->user));
                  });
        // The upload pattern needs a bucket and a path after object/, so it does not match this
        // one. The catch-all POST at the end would, which is why this comes before it.
        http.Post("/storage/v1/object/copy", [this, storageCaller](
                                                 const httplib::Request &req, httplib::Response &res,
                                                 const httplib::ContentReader &readContent) {
            const auto body = smallBody(res, readContent);
            if (!body)
                return;
            if (const auto caller = storageCaller(req, res))
                write(res, storage->copy(*body, req.get_header_value("x-upsert") == "true", caller->user));
        });
        const auto info = [this, storageCaller](const httplib::Request &req, httplib::Response &res) {
            if (const auto caller = storageCaller(req, res))
                write(res, storage->info(fromStd(req.matches[1]), fromStd(req.matches[2]), caller->user));
        };
        // Before the downloads, whose pattern would take "info" for a bucket.
        http.Get(R"(/storage/v1/object/info/authenticated/([^/]+)/(.+))", info);
        // Must follow the authenticated form: tried first, it would read
        // info/authenticated/photos/a.png as bucket "authenticated" with path "photos/a.png".
        http.Get(R"(/storage/v1/object/info/([^/]+)/(.+))", info);
        const auto download = [this, storageCaller](const httplib::Request &req, httplib::Response &res) {
            if (const auto caller = storageCaller(req, res))
                write(res, storage->download(fromStd(req.matches[1]), fromStd(req.matches[2]), caller->user));
        };
        http.Get(R"(/storage/v1/object/authenticated/([^/]+)/(.+))", download);
        // The bucket is one segment and the path takes the rest, slashes included:
        // photos/trip/a.png is bucket "photos", path "trip/a.png". It stays last of the downloads
        // for the same reason as above.
        http.Get(R"(/storage/v1/object/([^/]+)/(.+))", download);
        // Uploads are read straight into one buffer of the announced size: a large object is
        // copied once, not grown piece by piece.
        http.Post(R"(/storage/v1/object/([^/]+)/(.+))", [this, storageCaller](
                                                            const httplib::Request &req,
                                                            httplib::Response &res,
                                                            const httplib::ContentReader &readContent) {
            UploadRequest upload;
            upload.bucket = fromStd(req.matches[1]);
            upload.path = fromStd(req.matches[2]);
            const auto caller = storageCaller(req, res);
            if (!caller)
                return;
            // A refused upload is answered from its headers: the body is never read, and the
            // connection ends with the answer so that its bytes are not taken for a request.
            const uint64_t announced = req.get_header_value<uint64_t>("Content-Length");
            auto refusal = storage->checkAccess(upload.bucket, upload.path, caller->user);
            // Dereferencing the user relies on checkAccess() having refused a caller without one.
            // An oversized announcement skips the quota and gets its 413 below.
            if (!refusal && announced <= kMaxObjectBytes)
                refusal = storage->checkQuota(upload.bucket, upload.path, qint64(announced), *caller->user);
            if (refusal) {
                write(res, *refusal);
                GuardedServer::closeAfterAnswer(res);
                return;
            }
            // Hides the function of the same name, so that storage clients get the error in the
            // storage form.
            const auto tooLarge = [&res] {
                write(res,
                      Answer::storageError(413, QStringLiteral("Payload too large"),
                                           QStringLiteral("The object exceeded the maximum allowed size")));
                GuardedServer::closeAfterAnswer(res);
            };
            if (announced > kMaxObjectBytes)
                return tooLarge();
            // Comes after the size check, so a header alone cannot reserve more than 50 MiB.
            upload.content.reserve(qsizetype(announced));
            bool overflow = false;
            const bool complete = readContent([&](const char *data, size_t length) {
                // Counted again while reading, because a chunked upload announces no length.
                overflow = size_t(upload.content.size()) + length > kMaxObjectBytes;
                if (!overflow)
                    upload.content.append(data, qsizetype(length));
                return !overflow;
            });
            // As in smallBody(), overflow also makes the read incomplete and so is tested first.
            if (overflow)
                return tooLarge();
            if (!complete) {
                if (GuardedServer::currentRequestTimedOut())
                    write(res,
                          Answer::storageError(408, QStringLiteral("RequestTimeout"),
                                               QStringLiteral("The body of the object came too slowly")));
                else
                    write(res, Answer::storageError(400, QStringLiteral("InvalidRequest"),
                                                    QStringLiteral("The body of the object is incomplete")));
                GuardedServer::closeAfterAnswer(res);
                return;
            }
            upload.contentType = fromStd(req.get_header_value("Content-Type"));
            upload.cacheControl = fromStd(req.get_header_value("cache-control"));
            // Spaces and case are ignored: " True " counts as true, while a missing header or any
            // other value means no overwrite.
            upload.upsert =
                QByteArray::fromStdString(req.get_header_value("x-upsert")).trimmed().toLower() == "true";
            upload.metadataHeader = header(req, "x-metadata");
            write(res, storage->upload(upload, caller->user));
        });

        // Any other route that could take a body is answered without reading it.
        const auto unknownRoute = [](const httplib::Request &, httplib::Response &res,
                                     const httplib::ContentReader &) {
            res.status = 404;
            GuardedServer::closeAfterAnswer(res);
        };
        // Last on purpose, as the pattern matches every path. No PUT, PATCH or DELETE route exists
        // above, so those methods end here with 404.
        http.Post(".*", unknownRoute);
        http.Put(".*", unknownRoute);
        http.Patch(".*", unknownRoute);
        http.Delete(".*", unknownRoute);
    }
};

BackendServer::BackendServer(const ServerConfig &config)
    : d(std::make_unique<Impl>())
{
    // Copied first, because the handlers read the public key from this copy, not from the
    // argument.
    d->config = config;
    if (!QDir(config.dataDir).exists() && !QDir().mkpath(config.dataDir))
        throw std::runtime_error("cannot create the data folder");
    // Before the secret and the database are touched, so that both are created in a folder already
    // closed to others.
    restrictToOwner(config.dataDir);
    const QByteArray secret = loadOrCreateSigningSecret(config.dataDir);
    d->db = ServerStore::open(config.dataDir);
    // The database's journal files exist from here on; SQLite gives them the database's mode.
    restrictToOwner(config.dataDir);
    AuthService::PasswordWork hashing;
    // hardware_concurrency() may return 0 when the count is unknown; the floor of two covers that:
    // 0 and 1 give 2, 8 gives 8. A configured value is used as it is, even 1.
    hashing.parallel = config.hashingParallel > 0 ? config.hashingParallel
                                                  : int(std::max(2u, std::thread::hardware_concurrency()));
    hashing.maxWaiting = config.hashingWaiting;
    hashing.maxWaitMs = config.hashingWaitSeconds * 1000;
    d->auth = std::make_unique<AuthService>(d->db, secret, config.accessTokenSeconds, hashing);
    d->rest = std::make_unique<RestService>(d->db, config.ordersPerHour);
    d->storage = std::make_unique<StorageService>(d->db, config.storageQuotaBytes);
    // Its threads start here, but no connection can arrive before bind() and listen(), so the
    // routes may still be added on the next line.
    d->httpServer = std::make_unique<GuardedServer>(config.connections, &bodyCapOf);
    d->routes(*d->httpServer);
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
BackendServer::~BackendServer() = default;

int BackendServer::bind()
{
    const std::string host = d->config.host.toStdString();
    // The system picks the port, so the caller learns it only from the return value.
    if (d->config.port == 0)
        return d->httpServer->bind_to_any_port(host);
    return d->httpServer->bind_to_port(host, d->config.port) ? d->config.port : -1;
}

// Needs a successful bind() first and blocks the calling thread until stop(), so stop() has to
// come from another one.
bool BackendServer::listen()
{
    return d->httpServer->listen_after_bind();
}

void BackendServer::stop()
{
    d->httpServer->stop();
}

} // namespace zoz::server
