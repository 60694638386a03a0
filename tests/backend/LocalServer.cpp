/*
 * Runs the backend executable as a child process and reaches it in three ways: HTTP requests
 * through Qt, raw bytes on a socket, and SQL on its database file. start() learns the port from
 * the server's printed output and sets the base URL, so the HTTP helpers and newClient() need a
 * successful start() first. The data folder and public key last as long as the object, so stop()
 * followed by start() reuses both. TwoTeachers adds two signed-up clients and one left without a
 * session.
 */
#include "backend/LocalServer.h"

#include "data/sql/Database.h"
#include "testkit/Await.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace zoz::testkit {

LocalServer::LocalServer(int tokenLifetimeSeconds)
    : m_tokenLifetimeSeconds(tokenLifetimeSeconds)
{
    // The two numbers are written in hex without padding, so the key's length varies, up to 32
    // digits after the prefix.
    const quint64 r[2] = {QRandomGenerator::global()->generate64(), QRandomGenerator::global()->generate64()};
    m_publicKey = QStringLiteral("test-key-") + QString::number(r[0], 16) + QString::number(r[1], 16);
    // Both output streams are merged, so start() finds the listening line on either and output()
    // shows error messages too.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_LINUX
    // A test run that crashes must not leave its server running.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
}

LocalServer::~LocalServer()
{
    // The server must end before the members are destroyed: m_dir deletes the folder it works in.
    stop();
}

QString LocalServer::dataDir() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("data"));
}

bool LocalServer::start()
{
    // Port 0 lets the system pick a free port, so several servers can run side by side; the real
    // port is known only from the output.
    QStringList args{QStringLiteral("--port"),       QStringLiteral("0"), QStringLiteral("--data"), dataDir(),
                     QStringLiteral("--public-key"), m_publicKey};
    if (m_tokenLifetimeSeconds > 0)
        args << QStringLiteral("--token-lifetime") << QString::number(m_tokenLifetimeSeconds);
    args << m_extraArguments;
    // Cleared first, so a failed restart does not leave the address of the previous run.
    m_url.clear();
    m_process.start(QStringLiteral(ZOZ_BACKEND_EXE), args);
    if (!m_process.waitForStarted(10000))
        return false;
    static const QRegularExpression listening(QStringLiteral("listening on (http://\\S+)"));
    // m_output still holds the text of earlier runs. Searching from its present end keeps a
    // restart from matching the old line, with the old port.
    const qsizetype from = m_output.size();
    QElapsedTimer timer;
    timer.start();
    // Ends early when the process exits, for example on an option it refuses, instead of waiting
    // the full 20 seconds.
    while (timer.elapsed() < 20000 && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        m_output += m_process.readAll();
        const auto match = listening.match(QString::fromUtf8(m_output.mid(from)));
        if (match.hasMatch()) {
            m_url = match.captured(1);
            return true;
        }
    }
    return false;
}

void LocalServer::stop()
{
    // Makes a second call harmless, as when the destructor follows an explicit stop().
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Keeps the last words of the run for output().
    m_output += m_process.readAll();
}

QByteArray LocalServer::output()
{
    // readAll() empties the process's buffer, so the text is added to m_output and each call can
    // return the whole.
    m_output += m_process.readAll();
    return m_output;
}

void LocalServer::execute(const QString &sql, const QVariantList &args)
{
    auto db = data::Database::open(QDir(dataDir()).filePath(QStringLiteral("backend.db")));
    db->execute(sql, args);
    db->close();
}

LocalServer::RawAnswer LocalServer::request(const QByteArray &method, const QString &pathAndQuery,
                                            const QByteArray &body, const Headers &headers, bool withKey)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(m_url + pathAndQuery));
    request.setTransferTimeout(30000);
    if (withKey)
        request.setRawHeader("apikey", m_publicKey.toUtf8());
    // Set after the key, so a caller's own "apikey" header replaces it.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (!body.isEmpty() && !request.hasRawHeader("Content-Type"))
        request.setRawHeader("Content-Type", "application/json");
    QNetworkReply *reply = network.sendCustomRequest(request, method, body);
    QElapsedTimer timer;
    timer.start();
    // The reply advances only while events are processed. The transfer timeout normally ends a
    // stalled request; this bound is the backstop.
    while (!reply->isFinished() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Without an HTTP answer the attribute is empty and the status becomes 0.
    RawAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    delete reply;
    return answer;
}

LocalServer::RawAnswer LocalServer::rawRequest(const QByteArray &bytes, const QString &fromAddress)
{
    const QUrl url(m_url);
    QTcpSocket socket;
    // Binding before connecting sets the source address the server sees. A machine that cannot use
    // it gives status 0.
    if (!socket.bind(QHostAddress(fromAddress)))
        return {};
    socket.connectToHost(url.host(), quint16(url.port()));
    if (!socket.waitForConnected(10000))
        return {};
    socket.write(bytes);
    socket.flush();
    // Reads the head, then as much body as it announces, or what came before the server closed.
    QByteArray in;
    QElapsedTimer timer;
    timer.start();
    static const QRegularExpression statusLine(QStringLiteral("^HTTP/1\\.[01] (\\d{3})"));
    static const QRegularExpression length(QStringLiteral("\r\ncontent-length: *(\\d+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    while (timer.elapsed() < 60000) {
        const qsizetype headEnd = in.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            const QString head = QString::fromLatin1(in.left(headEnd));
            const auto announced = length.match(head);
            const qsizetype bodySize = announced.hasMatch() ? announced.captured(1).toLongLong() : 0;
            // The 4 is the blank line after the head. With a head of 120 bytes and a length of 30,
            // the answer is complete at 154 bytes.
            if (in.size() - headEnd - 4 >= bodySize) {
                const auto status = statusLine.match(head);
                return {status.hasMatch() ? status.captured(1).toInt() : 0, in.mid(headEnd + 4, bodySize)};
            }
        }
        // A closed connection may still have unread bytes, so the loop ends only once they are
        // drained.
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        socket.waitForReadyRead(100);
        in += socket.readAll();
    }
    return {};
}

LocalServer::RawAnswer LocalServer::signInFrom(const QString &fromAddress, const QString &email,
                                               const QString &password)
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}})
            .toJson(QJsonDocument::Compact);
    // The length counts the UTF-8 bytes of the body, not its characters, so accented passwords are
    // announced correctly.
    return rawRequest(
        "POST /auth/v1/token?grant_type=password HTTP/1.1\r\nHost: " + QUrl(m_url).authority().toUtf8() +
            "\r\napikey: " + m_publicKey.toUtf8() + "\r\nContent-Type: application/json\r\nContent-Length: " +
            QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
        fromAddress);
}

std::unique_ptr<platform::backend::BackendClient>
LocalServer::newClient(const QString &sessionKey, platform::backend::BackendClientOptions options)
{
    options.sessionKey = sessionKey;
    return std::make_unique<platform::backend::BackendClient>(m_url, m_publicKey, options);
}

bool TwoTeachers::start()
{
    if (!server.start())
        return false;
    // Clients receive the address when they are made, hence after the server listens.
    alice = server.newClient(QStringLiteral("sb-alice"));
    bilal = server.newClient(QStringLiteral("sb-bilal"));
    nobody = server.newClient(QStringLiteral("sb-nobody"));
    const auto signUp = [](platform::backend::BackendClient &client, const QString &email) {
        auto future = client.signUp(email, QStringLiteral("motdepasse"));
        if (!await(future))
            return false;
        try {
            // Rethrows the exception of a failed sign-up, which a finished future alone does not
            // reveal.
            future.waitForFinished();
        } catch (const std::exception &) {
            return false;
        }
        return true;
    };
    return signUp(*alice, QStringLiteral("alice@ecole.ma")) &&
           signUp(*bilal, QStringLiteral("bilal@ecole.ma"));
}

} // namespace zoz::testkit
