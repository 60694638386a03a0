#pragma once

#include "platform/backend/BackendClient.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <utility>

#include <memory>

namespace zoz::testkit {

// Our zozidore-backend, started on a free loopback port with a temporary data folder, for the
// life of the object. Nothing leaves the machine.
class LocalServer
{
public:
    // tokenLifetimeSeconds: 0 for the server's default.
    explicit LocalServer(int tokenLifetimeSeconds = 0);
    ~LocalServer();

    // Options of zozidore-backend added to every start (limits, timeouts).
    void setExtraArguments(const QStringList &arguments) { m_extraArguments = arguments; }
    // Starts it (again, on the same data folder, after stop()) and waits until it listens.
    bool start();
    void stop();

    QString url() const { return m_url; }
    QString publicKey() const { return m_publicKey; }
    QString dataDir() const;
    // Everything the server printed so far.
    QByteArray output();

    // Runs SQL on the server's database: the tables the program only reads are filled this way.
    void execute(const QString &sql, const QVariantList &args = {});

    struct RawAnswer
    {
        int status = 0;
        QByteArray body;
    };
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    // One plain HTTP request, with the public key unless told otherwise ("Authorization" and
    // the rest go in headers).
    RawAnswer request(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
                      const Headers &headers = {}, bool withKey = true);
    // Exactly these bytes over a plain connection from a loopback address of one's choice (the
    // request's Content-Length may announce more than is sent); status 0 when no answer came.
    RawAnswer rawRequest(const QByteArray &bytes, const QString &fromAddress = QStringLiteral("127.0.0.1"));
    // A sign-in by e-mail and password from that address.
    RawAnswer signInFrom(const QString &fromAddress, const QString &email, const QString &password);

    // A client of this server whose session is kept under its own secure-store key.
    std::unique_ptr<platform::backend::BackendClient>
    newClient(const QString &sessionKey, platform::backend::BackendClientOptions options = {});

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
    QString m_url;
    QString m_publicKey;
    int m_tokenLifetimeSeconds;
    QStringList m_extraArguments;
};

// A started server with two signed-up teachers, Alice and Bilal, and a client without session.
struct TwoTeachers
{
    LocalServer server;
    std::unique_ptr<platform::backend::BackendClient> alice;
    std::unique_ptr<platform::backend::BackendClient> bilal;
    std::unique_ptr<platform::backend::BackendClient> nobody;

    // False when the server did not start or a sign-up failed.
    bool start();
};

} // namespace zoz::testkit
