#include "BackendServer.h"

#include "AuthService.h"
#include "Crypto.h"
#include "RestService.h"
#include "ServerStore.h"
#include "StorageService.h"

#include "data/sql/Database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <httplib.h>

#include <stdexcept>

namespace zoz::server {

namespace {

constexpr int kSecretBytes = 64;
const char *const kSecretFile = "token_signing.key";

QString fromStd(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QByteArray header(const httplib::Request &req, const char *name)
{
    return QByteArray::fromStdString(req.get_header_value(name));
}

QByteArray bearerOf(const httplib::Request &req)
{
    const QByteArray value = header(req, "Authorization").trimmed();
    if (value.size() > 7 && value.left(7).compare("Bearer ", Qt::CaseInsensitive) == 0)
        return value.mid(7).trimmed();
    return {};
}

void write(httplib::Response &res, const Answer &answer)
{
    res.status = answer.status;
    for (const auto &[name, value] : answer.headers)
        res.set_header(name.toStdString(), value.toStdString());
    if (!answer.contentType.isEmpty() || !answer.body.isEmpty())
        res.set_content(answer.body.toStdString(), answer.contentType.isEmpty()
                                                       ? "application/octet-stream"
                                                       : answer.contentType.toStdString());
}

// Storage uploads may be large; every other route takes small JSON bodies.
bool isUpload(const httplib::Request &req)
{
    return (req.method == "POST" || req.method == "PUT") && req.path.rfind("/storage/v1/object/", 0) == 0 &&
           req.path.rfind("/storage/v1/object/list/", 0) != 0;
}

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;

// The data folder and everything in it are the server's alone, whatever modes an earlier run or
// another program left. Links are not followed: their targets are not ours.
void restrictToOwner(const QString &dataDir)
{
    if (!QFile::setPermissions(dataDir, kOwnerFolder))
        throw std::runtime_error("cannot restrict the permissions of the data folder");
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
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray secret = file.readAll();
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

struct BackendServer::Impl
{
    ServerConfig config;
    std::shared_ptr<data::Database> db;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<RestService> rest;
    std::unique_ptr<StorageService> storage;
    httplib::Server http;

    // The caller of a request: anonymous (no token, or the public key as token), a signed-in
    // user, or refused (a token that is not valid any more).
    struct Caller
    {
        bool refused = false;
        std::optional<AuthContext> user;
    };

    Caller callerOf(const httplib::Request &req) const
    {
        const QByteArray token = bearerOf(req);
        if (token.isEmpty() || token == config.publicKey.toUtf8())
            return {};
        auto user = auth->authenticate(token);
        return {!user.has_value(), user};
    }

    void routes()
    {
        http.set_payload_max_length(kMaxObjectBytes);
        http.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
            const QByteArray key = req.has_header("apikey")
                                       ? header(req, "apikey")
                                       : QByteArray::fromStdString(req.get_param_value("apikey"));
            if (!crypto::constantTimeEquals(key, config.publicKey.toUtf8())) {
                write(res, Answer::json(401, QJsonObject{{QStringLiteral("message"),
                                                          QStringLiteral("Invalid API key")}}));
                return httplib::Server::HandlerResponse::Handled;
            }
            if (!isUpload(req) && req.get_header_value<uint64_t>("Content-Length") > kMaxJsonBytes) {
                write(res, Answer::json(413, QJsonObject{{QStringLiteral("message"),
                                                          QStringLiteral("Payload too large")}}));
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        http.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
            // The reason stays inside: it may name values of the request.
            write(res, Answer::json(500, QJsonObject{{QStringLiteral("message"),
                                                      QStringLiteral("Internal server error")}}));
        });

        http.Post("/auth/v1/signup", [this](const httplib::Request &req, httplib::Response &res) {
            write(res, auth->signUp(QByteArray::fromStdString(req.body)));
        });
        http.Post("/auth/v1/token", [this](const httplib::Request &req, httplib::Response &res) {
            write(res, auth->token(fromStd(req.get_param_value("grant_type")),
                                   QByteArray::fromStdString(req.body), fromStd(req.remote_addr)));
        });
        http.Post("/auth/v1/logout", [this](const httplib::Request &req, httplib::Response &res) {
            write(res, auth->logout(bearerOf(req)));
        });
        http.Get("/auth/v1/user", [this](const httplib::Request &req, httplib::Response &res) {
            write(res, auth->user(bearerOf(req)));
        });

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
                         if (key != "apikey")
                             params.append({fromStd(key), fromStd(value)});
                     }
                     write(res, rest->select(fromStd(req.matches[1]), params, caller.user));
                 });
        http.Post(R"(/rest/v1/([A-Za-z0-9_]+))",
                  [this, refusedToken](const httplib::Request &req, httplib::Response &res) {
                      const Caller caller = callerOf(req);
                      if (caller.refused)
                          return refusedToken(res);
                      const bool returnRows =
                          req.get_header_value("Prefer").find("return=representation") != std::string::npos;
                      write(res, rest->insert(fromStd(req.matches[1]), QByteArray::fromStdString(req.body),
                                              returnRows, caller.user));
                  });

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
                      QByteArray body;
                      readContent([&body](const char *data, size_t length) {
                          body.append(data, qsizetype(length));
                          return size_t(body.size()) <= kMaxJsonBytes;
                      });
                      if (const auto caller = storageCaller(req, res))
                          write(res, storage->list(bucket, body, caller->user));
                  });
        const auto download = [this, storageCaller](const httplib::Request &req, httplib::Response &res) {
            if (const auto caller = storageCaller(req, res))
                write(res, storage->download(fromStd(req.matches[1]), fromStd(req.matches[2]), caller->user));
        };
        http.Get(R"(/storage/v1/object/authenticated/([^/]+)/(.+))", download);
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
            if (auto refusal = storage->checkAccess(upload.bucket, upload.path, caller->user)) {
                write(res, *refusal);
                res.set_header("Connection", "close");
                return;
            }
            const auto tooLarge = [&res] {
                write(res,
                      Answer::storageError(413, QStringLiteral("Payload too large"),
                                           QStringLiteral("The object exceeded the maximum allowed size")));
                res.set_header("Connection", "close");
            };
            const uint64_t announced = req.get_header_value<uint64_t>("Content-Length");
            if (announced > kMaxObjectBytes)
                return tooLarge();
            upload.content.reserve(qsizetype(announced));
            bool overflow = false;
            const bool complete = readContent([&](const char *data, size_t length) {
                overflow = size_t(upload.content.size()) + length > kMaxObjectBytes;
                if (!overflow)
                    upload.content.append(data, qsizetype(length));
                return !overflow;
            });
            if (overflow)
                return tooLarge();
            if (!complete) {
                write(res, Answer::storageError(400, QStringLiteral("InvalidRequest"),
                                                QStringLiteral("The body of the object is incomplete")));
                return;
            }
            upload.contentType = fromStd(req.get_header_value("Content-Type"));
            upload.cacheControl = fromStd(req.get_header_value("cache-control"));
            upload.upsert =
                QByteArray::fromStdString(req.get_header_value("x-upsert")).trimmed().toLower() == "true";
            upload.metadataHeader = header(req, "x-metadata");
            write(res, storage->upload(upload, caller->user));
        });
    }
};

BackendServer::BackendServer(const ServerConfig &config)
    : d(std::make_unique<Impl>())
{
    d->config = config;
    if (!QDir(config.dataDir).exists() && !QDir().mkpath(config.dataDir))
        throw std::runtime_error("cannot create the data folder");
    restrictToOwner(config.dataDir);
    const QByteArray secret = loadOrCreateSigningSecret(config.dataDir);
    d->db = ServerStore::open(config.dataDir);
    // The database's journal files exist from here on; SQLite gives them the database's mode.
    restrictToOwner(config.dataDir);
    d->auth = std::make_unique<AuthService>(d->db, secret, config.accessTokenSeconds);
    d->rest = std::make_unique<RestService>(d->db);
    d->storage = std::make_unique<StorageService>(d->db);
    d->routes();
}

BackendServer::~BackendServer() = default;

int BackendServer::bind()
{
    const std::string host = d->config.host.toStdString();
    if (d->config.port == 0)
        return d->http.bind_to_any_port(host);
    return d->http.bind_to_port(host, d->config.port) ? d->config.port : -1;
}

bool BackendServer::listen()
{
    return d->http.listen_after_bind();
}

void BackendServer::stop()
{
    d->http.stop();
}

} // namespace zoz::server
