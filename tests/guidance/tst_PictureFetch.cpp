/*
 * Checks that a picture download respects its size cap, its deadline and its host, and that a
 * bounded wait ends on time. A small HTTP server on the loopback picks its answer from the
 * requested path, and one data-driven test fetches each path with the same options, expecting
 * either a byte count or a BackendError. The server shares the test's thread, so it answers only
 * while the test runs the event loop. The last test drives the time-out helper with hand-made
 * promises and needs no server.
 */
#include "platform/async/Timeout.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/PictureFetch.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace zoz;
using platform::backend::BackendError;

namespace {

// A few fixed answers over plain HTTP on the loopback: "/small" (100 bytes), "/big" (announced
// larger than the cap), "/stream" (larger, without a length), "/elsewhere" (a redirect to another
// host), "/same" (a redirect on this server), "/silent" (no answer at all) and "/trickle" (a
// picture within the cap sent a byte at a time, never done before the test's wait).
class PictureServer : public QObject
{
public:
    QTcpServer server;
    // Connections left open without a reply.
    QList<QTcpSocket *> silent;

    bool start()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
        // No port is given, so the system picks a free one. url() reads it back and is therefore
        // meaningful only after start().
        return server.listen(QHostAddress::LocalHost);
    }
    // Naming the host lets the same server be reached as "localhost", which counts as a different
    // host from 127.0.0.1.
    QUrl url(const QString &path, const QString &host = QStringLiteral("127.0.0.1")) const
    {
        return QUrl(QStringLiteral("http://%1:%2%3").arg(host).arg(server.serverPort()).arg(path));
    }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        // The second word of "GET /small HTTP/1.1" is the path. A request without one gives an
        // empty path and falls through to the 404.
        const QByteArray path = request.split(' ').value(1);
        QByteArray reply;
        if (path == "/small") {
            reply = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100\r\nConnection: "
                    "close\r\n\r\n" +
                    QByteArray(100, 'x');
        } else if (path == "/big") {
            reply = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" +
                    QByteArray(5000, 'x');
        } else if (path == "/stream") {
            // Without a length the body ends when the connection closes, so its excess shows only
            // by counting the bytes received.
            reply = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(5000, 'x');
        } else if (path == "/elsewhere") {
            reply = "HTTP/1.1 302 Found\r\nLocation: " +
                    url(QStringLiteral("/small"), QStringLiteral("localhost")).toEncoded() +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        } else if (path == "/same") {
            // A relative target keeps the host and port of the request.
            reply =
                "HTTP/1.1 302 Found\r\nLocation: /small\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        } else if (path == "/silent") {
            silent << socket;
            return;
        } else if (path == "/trickle") {
            // 900 bytes at one per 50 ms take 45 s, far past the 2 s limit. Data keeps arriving,
            // so a limit on idle time alone would never end this fetch.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 900\r\n\r\n");
            // The timer is a child of the socket and stops with it.
            auto *drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            drip->start(50);
            return;
        } else {
            reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }
        socket->write(reply);
        // Qt sends what is still buffered before it closes the connection.
        socket->disconnectFromHost();
    }
};

} // namespace

class TestPictureFetch : public QObject
{
    Q_OBJECT

    PictureServer m_server;

private Q_SLOTS:
    // A failure here makes Qt Test skip the fetch rows, which all use this one server.
    void initTestCase() { QVERIFY(m_server.start()); }

    void fetch_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("bytes"); // -1: refused
        QTest::newRow("small picture") << "/small" << 100;
        QTest::newRow("announced larger than the cap") << "/big" << -1;
        QTest::newRow("larger than the cap without a length") << "/stream" << -1;
        QTest::newRow("redirect to another host") << "/elsewhere" << -1;
        QTest::newRow("redirect on the same host") << "/same" << 100;
        QTest::newRow("not found") << "/missing" << -1;
        QTest::newRow("no answer within the time-out") << "/silent" << -1;
        QTest::newRow("a byte at a time past the whole deadline") << "/trickle" << -1;
    }
    void fetch()
    {
        QFETCH(QString, path);
        QFETCH(int, bytes);
        platform::backend::PictureFetchOptions options;
        // Lies between the 100 bytes of the good picture and the 5000 of the oversized ones.
        options.maxBytes = 1000;
        // Long enough for the local server to answer on a loaded machine.
        options.timeoutMs = 2000;
        QFuture<QByteArray> future = platform::backend::fetchPicture(m_server.url(path), options);
        // Five times the fetch's own limit, so even the silent and trickling paths must have
        // failed by themselves before this gives up.
        QVERIFY(testkit::waitUntil([&] { return future.isFinished(); }, 10000));
        if (bytes >= 0) {
            QCOMPARE(future.result().size(), bytes);
            return;
        }
        // Waiting on a failed future rethrows the exception stored in it.
        QVERIFY_THROWS_EXCEPTION(BackendError, future.waitForFinished());
    }

    void timeoutFailsTheWaitAndDropsTheLateAnswer()
    {
        QObject context;
        // Started but left unfinished, so the 50 ms limit is what ends the bounded future.
        QPromise<int> never;
        never.start();
        QFuture<int> bounded = platform::withTimeout(never.future(), 50, &context);
        QVERIFY(testkit::waitUntil([&] { return bounded.isFinished(); }, 2000));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, bounded.waitForFinished());
        // The answer comes after the bounded future has already failed. The short wait below lets
        // the event loop deliver it, which must do no harm.
        never.addResult(7);
        never.finish();
        QTest::qWait(20);

        QPromise<int> quick;
        quick.start();
        // Here the answer comes well inside the 5 s limit and its value passes through unchanged.
        QFuture<int> answered = platform::withTimeout(quick.future(), 5000, &context);
        quick.addResult(3);
        quick.finish();
        QVERIFY(testkit::waitUntil([&] { return answered.isFinished(); }, 2000));
        QCOMPARE(answered.result(), 3);
    }
};

ZOZ_TEST_CLASS(TestPictureFetch)
#include "tst_PictureFetch.moc"
