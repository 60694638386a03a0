/*
 * Sets a deliberately misbehaving HTTP server against the client, to check that oversized or
 * overlong replies are cut off and that a busy sign-up is tried once more. Each table row starts
 * its own server, sets its mode before the first request, and makes one client call. The test then
 * compares the error with what the server counted: requests answered and connections ended. Server
 * and test share a thread, so the server makes progress only while a wait runs the event loop.
 */
#include "backend/Await.h"

#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/RestQuery.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace zoz;
using namespace zoz::platform::backend;
using namespace Qt::StringLiterals;
using testkit::failureOf;
using Kind = BackendError::Kind;

namespace {

// 262,144 bytes. In "endless" mode the opening bracket and four 64 KiB blocks make 262,145, one
// byte too many.
constexpr qint64 kCapBytes = 256 * 1024;

// Answers every request the same hostile way: "endless" sends without end, "huge" announces
// 10 GB, "drip" sends a byte every 50 ms, "busy" is a 503 (Retry-After: retryAfter), and
// "busyOnce" a 503 then a sign-up's answer.
class HostileServer : public QObject
{
public:
    QTcpServer server;
    // Read when a request is answered, not when the server starts, so it can be set after start()
    // as long as no request has come in.
    QString mode;
    int retryAfter = 1;
    int requests = 0;
    // Goes up on each disconnect, whichever side began it. In the endless, huge and drip modes the
    // server does not hang up, so there the count shows what the client did.
    int closedByClient = 0;

    bool start()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    ++closedByClient;
                    // The socket is still emitting its signal here, so deletion waits for the
                    // event loop.
                    socket->deleteLater();
                });
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    // A request may arrive in several pieces, each with its own readyRead. The
                    // mark keeps it to one answer and one count per connection; a retry is counted
                    // because it comes over a new connection.
                    if (!socket->property("answered").toBool()) {
                        socket->setProperty("answered", true);
                        answer(socket, requests++);
                    }
                });
            }
        });
        return server.listen(QHostAddress::LocalHost);
    }
    QString url() const { return u"http://127.0.0.1:%1"_s.arg(server.serverPort()); }

private:
    void answer(QTcpSocket *socket, int index)
    {
        if (mode == u"endless"_s) {
            // With no Content-Length, only closing the connection could end this body, so the
            // client has to stop by counting what it receives.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n[");
            const auto more = [socket] {
                // Each bytesWritten signal asks for another block. Holding back at 1 MiB queued
                // keeps memory bounded when the client reads slowly or has stopped reading.
                if (socket->bytesToWrite() < 1024 * 1024)
                    socket->write(QByteArray(64 * 1024, ' '));
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
        } else if (mode == u"huge"_s) {
            // One byte of body follows the announcement and then nothing, so the client has to
            // refuse on the declared length; waiting would end in a timeout and the wrong error
            // kind.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                          "10000000000\r\n\r\n[");
        } else if (mode == u"drip"_s) {
            // The 5000 bytes announced are well under the cap, but at 50 ms each they would take
            // about 250 seconds. Since data keeps trickling in, only a deadline on the whole
            // request ends it, not one on silence.
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 5000\r\n\r\n[");
            // Child of the socket, so the timer stops and goes away with it.
            auto *drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
            // Index 0 is the first request. In "busyOnce" mode the second one, index 1, falls
            // through to the successful answer below.
            drip->start(50);
        } else if (mode == u"busy"_s || (mode == u"busyOnce"_s && index == 0)) {
            socket->write(
                "HTTP/1.1 503 Service Unavailable\r\nRetry-After: " + QByteArray::number(retryAfter) +
                "\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
            // Closes after the queued bytes have been sent, so the reply is not cut short.
            socket->disconnectFromHost();
        } else {
            const QByteArray body =
                R"({"id":"4d9c3a6e-0000-4000-8000-000000000001","email":"prof@ecole.ma"})";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        }
    }
};

} // namespace

class BackendReplyBoundsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    void initTestCase() { m_profile = std::make_unique<testkit::TempProfile>(); }

    // A reply past its size or its deadline is aborted, its connection closed, and the caller told.
    void hostileRepliesAreAborted_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("sent without end") << u"endless"_s << Kind::BadAnswer << u"trop volumineuse"_s;
        QTest::newRow("announced past the bound") << u"huge"_s << Kind::BadAnswer << u"trop volumineuse"_s;
        QTest::newRow("a byte at a time past the deadline") << u"drip"_s << Kind::Offline << u"délai"_s;
    }
    void hostileRepliesAreAborted()
    {
        QFETCH(QString, mode);
        QFETCH(Kind, kind);
        QFETCH(QString, says);
        // Declared before the client, so it outlives it when the row ends.
        HostileServer server;
        QVERIFY(server.start());
        server.mode = mode;
        BackendClientOptions options;
        options.requestTimeoutMs = 1500;
        options.maxReplyBytes = kCapBytes;
        options.persistSession = false;
        BackendClient client(server.url(), u"key"_s, options);

        // The 20-second wait is far longer than the 1.5-second request deadline, so it is the
        // client's own limit that ends the call.
        const auto error = failureOf(client.select(RestQuery(u"store_items"_s)), 20000);
        QVERIFY(error);
        QCOMPARE(error->kind(), kind);
        QVERIFY2(error->message().contains(says), qPrintable(error->message()));
        // The request itself is gone, not only the wait for it.
        QTRY_COMPARE_WITH_TIMEOUT(server.closedByClient, 1, 10000);
    }

    // Sign-in and sign-up refused for load: tried once more after Retry-After when the call's
    // bound leaves room, and the failure says to wait.
    void busyServerIsTriedOnceMore_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("retryAfter");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("signedUp");
        QTest::newRow("busy, then free") << u"busyOnce"_s << 1 << 2 << true;
        QTest::newRow("busy twice") << u"busy"_s << 1 << 2 << false;
        // Sixty seconds do not fit in the call's bound, so the first 503 is final: one request,
        // and a message that still quotes the 60 seconds.
        QTest::newRow("come back later than the bound") << u"busy"_s << 60 << 1 << false;
    }
    void busyServerIsTriedOnceMore()
    {
        QFETCH(QString, mode);
        QFETCH(int, retryAfter);
        QFETCH(int, requests);
        QFETCH(bool, signedUp);
        HostileServer server;
        QVERIFY(server.start());
        server.mode = mode;
        server.retryAfter = retryAfter;
        BackendClientOptions options;
        options.persistSession = false;
        BackendClient client(server.url(), u"key"_s, options);

        const auto error = failureOf(client.signUp(u"prof@ecole.ma"_s, u"motdepasse"_s), 30000);
        QCOMPARE(!error.has_value(), signedUp);
        QCOMPARE(server.requests, requests);
        // The row that signs up has no error to look into; the checks below dereference it.
        if (!error)
            return;
        QCOMPARE(error->httpStatus(), 503);
        // The delay is the server's own figure: with retryAfter 60 the text must contain
        // "réessayez dans 60 secondes".
        QVERIFY2(error->message().contains(u"très sollicité : réessayez dans %1 secondes"_s.arg(retryAfter)),
                 qPrintable(error->message()));
    }
};

ZOZ_TEST_CLASS(BackendReplyBoundsTest)
#include "tst_BackendReplyBounds.moc"
