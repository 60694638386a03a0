/*
 * Checks that a network failure is told apart from a lacking session, and that start-up takes back
 * a stored session with no reply from the network. The table test builds a fresh client per row,
 * points it at a working local server, a listener that accepts and stays mute, or a port nobody
 * listens on, then compares the error kind and the time spent. The start-up test works on the
 * shared client instance instead. Both depend on initTestCase, which opens the listeners and so
 * fixes the URLs.
 */
#include "backend/Await.h"
#include "backend/LocalServer.h"

#include "platform/SecureStore.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/RestQuery.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace zoz;
using namespace zoz::platform;
using namespace zoz::platform::backend;
using namespace Qt::StringLiterals;
using testkit::failureOf;
using testkit::valueOf;
using Kind = BackendError::Kind;

namespace {
constexpr int kTimeoutMs = 400;
}

class BackendOfflineTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    testkit::LocalServer m_server;
    // Takes connections and never says a word.
    QTcpServer m_silent;
    // Holds the accepted sockets without reading or closing them, so a request to the silent URL
    // stays pending until the client gives up. The sockets remain children of m_silent, which
    // deletes them.
    QList<QTcpSocket *> m_held;
    QString m_refusedUrl;

    QString silentUrl() const { return u"http://127.0.0.1:%1"_s.arg(m_silent.serverPort()); }

private Q_SLOTS:
    void initTestCase()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        QVERIFY(m_server.start());
        QVERIFY(m_silent.listen(QHostAddress::LocalHost));
        // One newConnection signal can stand for several waiting connections, hence the loop until
        // null.
        connect(&m_silent, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_silent.nextPendingConnection())
                m_held.append(s);
        });
        // The listener is a local, so its port is closed again when this function returns and
        // later connections to it are refused. The port has to be read while it still listens,
        // since serverPort() gives 0 afterwards.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        m_refusedUrl = u"http://127.0.0.1:%1"_s.arg(closed.serverPort());
    }

    void offlineIsToldApartFromSignedOut_data()
    {
        QTest::addColumn<QString>("where"); // "silent", "refused", "server"
        QTest::addColumn<QString>("call");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("server never answers: select") << u"silent"_s << u"select"_s << Kind::Offline;
        QTest::newRow("server never answers: sign-in") << u"silent"_s << u"signIn"_s << Kind::Offline;
        QTest::newRow("connection refused: select") << u"refused"_s << u"select"_s << Kind::Offline;
        QTest::newRow("connection refused: sign-up") << u"refused"_s << u"signUp"_s << Kind::Offline;
        QTest::newRow("no session: download") << u"server"_s << u"download"_s << Kind::NotSignedIn;
        QTest::newRow("no session: current user") << u"server"_s << u"user"_s << Kind::NotSignedIn;
        // Expects NotSignedIn from a server that says nothing, so the verdict has to come from the
        // client without a reply.
        QTest::newRow("no session, no server: list") << u"silent"_s << u"list"_s << Kind::NotSignedIn;
    }
    void offlineIsToldApartFromSignedOut()
    {
        QFETCH(QString, where);
        QFETCH(QString, call);
        QFETCH(Kind, kind);
        BackendClientOptions options;
        options.requestTimeoutMs = kTimeoutMs;
        options.transferTimeoutMs = kTimeoutMs;
        options.persistSession = false;
        const QString url = where == u"silent"_s    ? silentUrl()
                            : where == u"refused"_s ? m_refusedUrl
                                                    : m_server.url();
        // Nothing signs this new client in before the call, which is what the "no session" rows
        // rest on.
        BackendClient client(url, m_server.publicKey(), options);

        QElapsedTimer timer;
        timer.start();
        std::optional<BackendError> error;
        if (call == u"select"_s)
            error = failureOf(client.select(RestQuery(u"store_items"_s)));
        else if (call == u"signIn"_s)
            error = failureOf(client.signInWithPassword(u"prof@ecole.ma"_s, u"motdepasse"_s));
        else if (call == u"signUp"_s)
            error = failureOf(client.signUp(u"prof@ecole.ma"_s, u"motdepasse"_s));
        else if (call == u"download"_s)
            error = failureOf(client.download(u"teacher_backups"_s, u"x/zozidore_backup.enc"_s));
        else if (call == u"user"_s)
            error = failureOf(client.fetchUser());
        else
            error = failureOf(client.list(u"teacher_backups"_s, u"x"_s));
        const qint64 elapsed = timer.elapsed();

        QVERIFY(error);
        QCOMPARE(error->kind(), kind);
        QVERIFY(!error->message().isEmpty());
        QVERIFY2(elapsed < kTimeoutMs + 2000, qPrintable(QString::number(elapsed)));
        // A mute server must cost the full deadline: at least 400 - 50 = 350 ms, and by the check
        // above less than 2400 ms. A refused connection may fail at once, so it has no lower
        // bound.
        if (where == u"silent"_s && kind == Kind::Offline)
            QVERIFY2(elapsed >= kTimeoutMs - 50, qPrintable(QString::number(elapsed)));
    }

    // The start-up path: a stored session is taken back without waiting for the network.
    void initializeStartsOfflineWithTheStoredSession()
    {
        // An empty URL and a scheme other than HTTP must both fail and leave no instance behind.
        // These checks come before the valid call, after which instance() is no longer null.
        QVERIFY(failureOf(BackendClient::initialize(QString(), m_server.publicKey())));
        QVERIFY(failureOf(BackendClient::initialize(u"ftp://127.0.0.1"_s, m_server.publicKey())));
        QVERIFY(!BackendClient::instance());

        BackendSession stored;
        stored.accessToken = u"a"_s;
        stored.refreshToken = u"r"_s;
        stored.obtainedAtMs = QDateTime::currentMSecsSinceEpoch();
        // Expiry lies 3,600,000 ms ahead, so the stored token is still in date when the client
        // reads it.
        stored.expiresAtMs = stored.obtainedAtMs + 3600 * 1000;
        stored.user = {u"4d9c3a6e-0000-4000-8000-000000000001"_s, u"prof@ecole.ma"_s, {}};
        ZOZ_VERIFY_OK(SecureStore::write(u"sb-127-auth-token"_s, QString::fromUtf8(stored.toStored())));

        QElapsedTimer timer;
        timer.start();
        QVERIFY(!failureOf(BackendClient::initialize(silentUrl(), m_server.publicKey()), 1500));
        QVERIFY(timer.elapsed() < 1500);
        BackendClient *client = BackendClient::instance();
        QVERIFY(client);
        QVERIFY(client->hasSession());
        // The silent server sent nothing, so this id can come only from the stored session.
        QCOMPARE(client->currentUser()->id, stored.user.id);
        QCOMPARE(client->sessionKey(), u"sb-127-auth-token"_s);
    }
};

ZOZ_TEST_CLASS(BackendOfflineTest)
#include "tst_BackendOffline.moc"
