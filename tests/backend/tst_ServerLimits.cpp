/*
 * Puts a local server under load and limits: slow or idle clients, caps per address, body sizes,
 * storage quota, order rate and many sign-ups at once. Plain sockets are used where a request must
 * stay incomplete or come from a chosen loopback address; complete requests go through the server
 * helper. Tests about connections, workers and deadlines start a server of their own with suitable
 * options. The others share one that is configured with a small quota and order cap in
 * initTestCase, and sign up fresh accounts where earlier use would change the count.
 */
#include "backend/LocalServer.h"

#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <vector>

using namespace zoz;
using namespace Qt::StringLiterals;

namespace {

using Sockets = std::vector<std::unique_ptr<QTcpSocket>>;

// What a test needs to act as a user: the id, which is also the name of the user's storage folder,
// and the credentials.
struct Account
{
    QString id;
    // The whole header value, "Bearer " included, so callers only put the header name before it.
    QByteArray bearer;
};

// Does not check the status: a refused sign-up has no user in its answer and gives an empty id.
// Callers that depend on the account test the id first.
Account signUp(testkit::LocalServer &server, const QString &email)
{
    const QByteArray body = QJsonDocument(QJsonObject{{u"email"_s, email}, {u"password"_s, u"motdepasse"_s}})
                                .toJson(QJsonDocument::Compact);
    const auto answer = server.request("POST", u"/auth/v1/signup"_s, body);
    const QJsonObject o = QJsonDocument::fromJson(answer.body).object();
    return {o.value(u"user"_s).toObject().value(u"id"_s).toString(),
            "Bearer " + o.value(u"access_token"_s).toString().toUtf8()};
}

// Builds the start of a request and leaves the header block open. The caller ends it through
// `more`, which must finish with an empty line; with "X-Lent: " instead, the server goes on
// waiting for the rest of that header.
QByteArray head(testkit::LocalServer &server, const QByteArray &requestLine, const QByteArray &more = {})
{
    return requestLine + " HTTP/1.1\r\nHost: " + QUrl(server.url()).authority().toUtf8() +
           "\r\napikey: " + server.publicKey().toUtf8() + "\r\n" + more;
}

// The body in chunks of 64 KiB, with the last chunk or without it.
QByteArray chunked(const QByteArray &data, bool finished)
{
    QByteArray out;
    // Each chunk is its size in hexadecimal, a line break, the data and a line break, so a full
    // one starts with "10000". 1572865 bytes give 24 full chunks and a last one of size "1". The
    // closing "0" chunk is what tells the server that the body is complete.
    for (qsizetype at = 0; at < data.size(); at += 64 * 1024) {
        const QByteArray piece = data.mid(at, 64 * 1024);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return finished ? out + "0\r\n\r\n" : out;
}

// Binding before connecting sets the source address, which is how one machine plays several
// clients. Returns null if the address cannot be bound or the connection is not made within 10 s.
std::unique_ptr<QTcpSocket> connectFrom(testkit::LocalServer &server, const QString &address)
{
    auto socket = std::make_unique<QTcpSocket>();
    const QUrl url(server.url());
    if (!socket->bind(QHostAddress(address)))
        return nullptr;
    socket->connectToHost(url.host(), quint16(url.port()));
    if (!socket->waitForConnected(10000))
        return nullptr;
    return socket;
}

// The status of the answer that came on the socket, waiting at most 30 s; 0 when none came.
int answerStatus(QTcpSocket &socket)
{
    // Anchored at the start, so the first status line counts: "HTTP/1.1 408 ..." gives 408. An
    // interim 100 is returned as 100, which busyRequestsOfOneAddressAreNotCapped relies on.
    static const QRegularExpression statusLine(u"^HTTP/1\\.1 (\\d{3})"_s);
    QByteArray in;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000 && !in.contains("\r\n\r\n")) {
        // A closed connection ends the wait only when nothing is left to read, since a server may
        // answer and close at once.
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        // Short waits let the loop look at the connection state and the clock again. Whatever has
        // arrived is consumed, so any part of the body read along with the headers is lost to the
        // caller.
        socket.waitForReadyRead(100);
        in += socket.readAll();
    }
    const auto match = statusLine.match(QString::fromLatin1(in));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Whether the server closes the connection within 30 s.
bool closedByServer(QTcpSocket &socket)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return true;
        // Waiting on the socket is also what lets it notice the close. The data is dropped, so a
        // status must be read with answerStatus before this is called.
        socket.waitForReadyRead(100);
        socket.readAll();
    }
    return false;
}

} // namespace

// The server under slow, many and greedy clients, on loopback addresses of the tests' choice.
class ServerLimitsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // Small quota and order cap, so that the tests reach them.
    testkit::LocalServer m_server;
    // Signed up in initTestCase, before the data functions run, so that
    // bodiesStopAtTheirRoutesCap_data can put its token and id in the rows.
    Account m_user;

private Q_SLOTS:
    void initTestCase()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        // A hash waits as long as fifty at once need in a sanitized build, so that all are served.
        m_server.setExtraArguments({u"--storage-quota-mb"_s, u"2"_s, u"--orders-per-hour"_s, u"3"_s,
                                    u"--hashing-threads"_s, u"4"_s, u"--hashing-wait"_s, u"120"_s});
        // The options are set before the start, since they are handed to the server as its
        // arguments.
        QVERIFY(m_server.start());
        m_user = signUp(m_server, u"limites@ecole.ma"_s);
        QVERIFY(!m_user.id.isEmpty());
    }

    // Clients that send slowly or wait idle hold no worker a signed-in teacher needs.
    void slowClientsLeaveOthersServed_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("count");
        // Far more slow clients than workers: 12 connections against two, so if each held a worker
        // the teacher's request would find none.
        QTest::newRow("slow header blocks, two workers")
            << QStringList{u"--workers"_s, u"2"_s} << u"headers"_s << 12;
        QTest::newRow("slow upload bodies, more than a small pool") << QStringList{} << u"bodies"_s << 16;
        QTest::newRow("idle kept-alive connections, two workers")
            << QStringList{u"--workers"_s, u"2"_s} << u"idle"_s << 16;
    }
    void slowClientsLeaveOthersServed()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, kind);
        QFETCH(int, count);
        // Each row has a server of its own, with its own number of workers and no connections left
        // from the row before.
        testkit::LocalServer server;
        server.setExtraArguments(arguments);
        QVERIFY(server.start());
        const Account user = signUp(server, u"lente@ecole.ma"_s);
        QVERIFY(!user.id.isEmpty());

        Sockets slow;
        for (int i = 0; i < count; ++i) {
            auto socket = connectFrom(server, u"127.0.0.%1"_s.arg(20 + i));
            QVERIFY(socket);
            if (kind == u"headers"_s) {
                // No line break after the header name: the block stays open and each later "a"
                // only lengthens the value.
                socket->write(head(server, "GET /auth/v1/user", "X-Lent: "));
            } else if (kind == u"bodies"_s) {
                // Announces 1 MiB and sends ten bytes, so the headers are complete and the upload
                // is waiting for its body.
                socket->write(
                    head(server, "POST /storage/v1/object/teacher_backups/" + user.id.toUtf8() + "/lent.bin",
                         "Authorization: " + user.bearer +
                             "\r\nContent-Type: application/octet-stream\r\n"
                             "Content-Length: 1048576\r\n\r\n0123456789"));
            } else {
                // A complete request, answered in full. HTTP/1.1 keeps the connection open by
                // default, and waiting for the answer makes sure that it is idle before the next
                // step.
                socket->write(head(server, "GET /rest/v1/store_items", "\r\n"));
                QCOMPARE(answerStatus(*socket), 200);
            }
            // Hands the bytes to the system now, as the loop does not return to the event loop
            // between sockets. The vector then keeps the connections open until the test ends.
            socket->flush();
            slow.push_back(std::move(socket));
        }
        // The slow ones go on sending a little while the teacher's request is served.
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, &trickle, [&slow, kind] {
            // An idle connection must stay silent, since any byte would begin a new request. The
            // timer is declared after the sockets it refers to and so is destroyed before them.
            if (kind == u"idle"_s)
                return;
            for (auto &socket : slow)
                socket->write(kind == u"headers"_s ? QByteArray("a") : QByteArray("0123456789"));
        });
        trickle.start(300);
        // One route that needs a session and one that does not: both must be answered while the
        // slow connections are still open.
        QCOMPARE(server.request("GET", u"/auth/v1/user"_s, {}, {{"Authorization", user.bearer}}).status, 200);
        QCOMPARE(server.request("GET", u"/rest/v1/store_items"_s).status, 200);
    }

    // A request whose header block or body does not come whole before its deadline is answered
    // 408 and its connection ends, however steadily its bytes trickle.
    void slowRequestsEndAtTheirDeadline_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("trickled");
        QTest::addColumn<int>("status");
        // Each row shortens one deadline only, so that a 408 can be put down to the option it
        // names.
        QTest::newRow("header block") << u"--header-timeout"_s << u"header"_s << QByteArray("a") << 408;
        QTest::newRow("JSON body") << u"--body-timeout"_s << u"order"_s << QByteArray("0123456789") << 408;
        QTest::newRow("upload body") << u"--body-timeout"_s << u"upload"_s << QByteArray("0123456789") << 408;
    }
    void slowRequestsEndAtTheirDeadline()
    {
        QFETCH(QString, option);
        QFETCH(QString, route);
        QFETCH(QByteArray, trickled);
        QFETCH(int, status);
        testkit::LocalServer server;
        server.setExtraArguments({option, u"1"_s});
        QVERIFY(server.start());
        const Account user = signUp(server, u"lente@ecole.ma"_s);
        QVERIFY(!user.id.isEmpty());
        auto socket = connectFrom(server, u"127.0.0.50"_s);
        QVERIFY(socket);
        // For the two body rows: the headers are complete and valid, and 100000 bytes are
        // announced, so what remains open is the body and not the header block.
        const QByteArray announced = "Authorization: " + user.bearer + "\r\nContent-Length: 100000\r\n";
        if (route == u"header"_s)
            socket->write(head(server, "GET /auth/v1/user", "X-Lent: "));
        else if (route == u"order"_s)
            socket->write(head(server, "POST /rest/v1/store_orders",
                               announced + "Content-Type: application/json\r\n\r\n"));
        else
            socket->write(head(server,
                               "POST /storage/v1/object/teacher_backups/" + user.id.toUtf8() + "/lent.bin",
                               announced + "Content-Type: application/octet-stream\r\n\r\n"));
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, socket.get(), [&socket, trickled] {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(trickled);
        });
        trickle.start(200);
        // The status comes first because closedByServer throws away what it reads.
        QCOMPARE(answerStatus(*socket), status);
        QVERIFY(closedByServer(*socket));
    }

    // One address cannot take every connection: past its cap of connections sending their header
    // block it is refused, and others are served; a connection it closes frees its place.
    void connectionsPerAddressAreCapped()
    {
        testkit::LocalServer server;
        server.setExtraArguments({u"--max-connections-per-address"_s, u"3"_s});
        QVERIFY(server.start());
        const QString greedy = u"127.0.0.60"_s;
        Sockets held;
        for (int i = 0; i < 3; ++i) {
            auto socket = connectFrom(server, greedy);
            QVERIFY(socket);
            // Only the request line, with no empty line after it, so the connection still counts
            // as sending its header block.
            socket->write("GET /rest/v1/store_items HTTP/1.1\r\n");
            held.push_back(std::move(socket));
        }
        // "Connection: close" keeps the probes from staying behind as idle connections, which
        // would count towards the address themselves.
        const QByteArray request = head(server, "GET /rest/v1/store_items", "Connection: close\r\n\r\n");
        // With three places taken, the fourth connection from this address is refused, while the
        // same request from the neighbouring address is served: the count is per address.
        QCOMPARE(server.rawRequest(request, greedy).status, 429);
        QCOMPARE(server.rawRequest(request, u"127.0.0.61"_s).status, 200);

        held.front()->disconnectFromHost();
        held.erase(held.begin());
        int status = 0;
        // The server learns of the closed connection in its own time, so the probe is repeated up
        // to 50 times, 100 ms apart. qWait also runs the event loop, and the loop stops at the
        // first 200.
        for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
            QTest::qWait(100);
            status = server.rawRequest(request, greedy).status;
        }
        QCOMPARE(status, 200);
    }

    // Idle kept-alive connections make room: past the cap the address's oldest idle one is closed
    // for the new one, which is served.
    void idleConnectionsMakeRoom()
    {
        testkit::LocalServer server;
        server.setExtraArguments({u"--max-connections-per-address"_s, u"3"_s});
        QVERIFY(server.start());
        const QString school = u"127.0.0.63"_s;
        Sockets idle;
        for (int i = 0; i < 3; ++i) {
            auto socket = connectFrom(server, school);
            QVERIFY(socket);
            socket->write(head(server, "GET /rest/v1/store_items", "\r\n"));
            // Each connection is answered before the next is opened, so they become idle in order
            // and the first in the list is the oldest.
            QCOMPARE(answerStatus(*socket), 200);
            idle.push_back(std::move(socket));
        }
        const QByteArray request = head(server, "GET /rest/v1/store_items", "Connection: close\r\n\r\n");
        QCOMPARE(server.rawRequest(request, school).status, 200);
        QVERIFY(closedByServer(*idle.front()));
        // One closed connection makes enough room for one new one, so the second and third must be
        // left alone.
        for (size_t i = 1; i < idle.size(); ++i)
            QCOMPARE(idle[i]->state(), QAbstractSocket::ConnectedState);
    }

    // What one address has being served is not counted against it: a school's teachers behind one
    // address signing up at once are all taken, where only three idle connections would be.
    void busyRequestsOfOneAddressAreNotCapped()
    {
        testkit::LocalServer server;
        server.setExtraArguments({u"--max-connections-per-address"_s, u"3"_s});
        QVERIFY(server.start());
        const QString school = u"127.0.0.62"_s;
        Sockets busy;
        // Twice the cap of three, so a server that counted busy connections would refuse the
        // fourth.
        for (int i = 0; i < 6; ++i) {
            auto socket = connectFrom(server, school);
            QVERIFY(socket);
            // A sign-up whose body has not come yet: a worker holds it, waiting for the body.
            socket->write(head(server, "POST /auth/v1/signup",
                               "Content-Type: application/json\r\nContent-Length: 60\r\n"
                               "Expect: 100-continue\r\n\r\n"));
            // The 100 shows that the server has read the headers and is ready for the body.
            // Without this wait the connection could still count as one sending its header block,
            // which is capped.
            QCOMPARE(answerStatus(*socket), 100);
            busy.push_back(std::move(socket));
        }
        const QByteArray request = head(server, "GET /rest/v1/store_items", "Connection: close\r\n\r\n");
        QCOMPARE(server.rawRequest(request, school).status, 200);
    }

    // Routes that take JSON stop reading past 1 MiB whatever the framing, and routes that take
    // no body never read one; uploads keep their own, larger cap.
    void bodiesStopAtTheirRoutesCap_data()
    {
        QTest::addColumn<QByteArray>("requestLine");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray json = "Content-Type: application/json\r\n";
        const QByteArray chunks = "Transfer-Encoding: chunked\r\n";
        const QByteArray bearer = "Authorization: " + m_user.bearer + "\r\n";
        // Past the limit and never finished: only an answer before the end lets the test pass.
        const QByteArray endless = chunked("[" + QByteArray(1536 * 1024, ' '), false);
        // The same framing with a small body and its closing chunk, which shows that chunks as
        // such are accepted.
        const QByteArray small =
            chunked(R"({"email":"par.morceaux@ecole.ma","password":"motdepasse"})", true);
        QTest::newRow("sign-up in chunks past 1 MiB")
            << QByteArray("POST /auth/v1/signup") << json + chunks << endless << 413;
        // Carries a valid token, so the 413 is not hidden by a 401.
        QTest::newRow("order in chunks past 1 MiB")
            << QByteArray("POST /rest/v1/store_orders") << json + chunks + bearer << endless << 413;
        QTest::newRow("listing in chunks past 1 MiB")
            << QByteArray("POST /storage/v1/object/list/teacher_backups") << json + chunks + bearer << endless
            << 413;
        QTest::newRow("sign-up in chunks within the limit")
            << QByteArray("POST /auth/v1/signup") << json + chunks << small << 200;
        // 1.5 MiB is over the cap of the JSON routes but within the 2 MiB quota this server is
        // started with. A larger body here would meet the quota first.
        QTest::newRow("upload in chunks past 1 MiB")
            << "POST /storage/v1/object/teacher_backups/" + m_user.id.toUtf8() + "/morceaux.bin"
            << "Content-Type: application/octet-stream\r\n" + chunks + bearer
            << chunked(QByteArray(1536 * 1024, 'x'), true) << 200;
        // Answered from the headers: the test sends none of the body.
        QTest::newRow("unknown route announcing 40 MiB")
            << QByteArray("POST /nulle/part") << QByteArray("Content-Length: 41943040\r\n") << QByteArray()
            << 413;
        // Together with the row above: on an unknown route a small announced body gives 404, while
        // 40 MiB gives 413.
        QTest::newRow("unknown route announcing a small body")
            << QByteArray("POST /nulle/part") << QByteArray("Content-Length: 1000\r\n") << QByteArray()
            << 404;
        // The path exists for POST. With PUT it is answered as not found, without waiting for the
        // announced bytes.
        QTest::newRow("PUT announcing a small body")
            << QByteArray("PUT /rest/v1/store_orders") << "Content-Length: 1000\r\n" + bearer << QByteArray()
            << 404;
    }
    void bodiesStopAtTheirRoutesCap()
    {
        QFETCH(QByteArray, requestLine);
        QFETCH(QByteArray, headers);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // The line break added here ends the header block, so the header columns hold whole lines
        // without the empty one.
        QCOMPARE(m_server.rawRequest(head(m_server, requestLine, headers + "\r\n") + body).status, status);
    }

    // Each user keeps at most the quota in all their objects; an object replaced does not count
    // twice, and an upload that announces too much is refused before its body.
    void storageQuotaPerUser()
    {
        // New accounts, because m_user may already have an upload that counts against its quota.
        const Account owner = signUp(m_server, u"quota@ecole.ma"_s);
        const Account other = signUp(m_server, u"autre.quota@ecole.ma"_s);
        // Uploads `size` bytes below the account's own folder. Without upsert an existing name
        // would be refused, so the flag decides between a new object and a replacement.
        const auto upload = [this](const Account &account, const QString &name, int size, bool upsert) {
            testkit::LocalServer::Headers headers{{"Authorization", account.bearer},
                                                  {"Content-Type", "application/octet-stream"}};
            if (upsert)
                headers.emplaceBack("x-upsert", "true");
            return m_server.request("POST",
                                    u"/storage/v1/object/teacher_backups/"_s + account.id + u'/' + name,
                                    QByteArray(size, 'q'), headers);
        };
        const int mib = 1024 * 1024;
        QCOMPARE(upload(owner, u"a.enc"_s, mib + mib / 5, false).status, 200);
        // Each object has 1048576 + 209715 = 1258291 bytes. The first fits in 2 MiB (2097152);
        // with the second the total would be 2516582.
        const auto refused = upload(owner, u"b.enc"_s, mib + mib / 5, false);
        QCOMPARE(refused.status, 413);
        const QString message = QJsonDocument::fromJson(refused.body).object().value(u"message"_s).toString();
        QVERIFY2(message.contains(u"Espace de stockage"_s) && message.contains(u"2 Mo"_s),
                 qPrintable(message));
        // Sends headers only. The announced 3145728 bytes are 3 MiB, more than the entire quota,
        // so the answer must come without a body.
        QCOMPARE(m_server
                     .rawRequest(head(
                         m_server, "POST /storage/v1/object/teacher_backups/" + owner.id.toUtf8() + "/c.enc",
                         "Authorization: " + owner.bearer +
                             "\r\nContent-Type: application/octet-stream\r\n"
                             "Content-Length: 3145728\r\n\r\n"))
                     .status,
                 413);
        // The replacement has 1048576 + 838860 = 1887436 bytes, which fits only if the old a.enc
        // is no longer counted: together they would make 3145727.
        QCOMPARE(upload(owner, u"a.enc"_s, mib + mib * 4 / 5, true).status, 200);
        // Another user stores the same name and size without trouble, so the quota is counted per
        // user.
        QCOMPARE(upload(other, u"a.enc"_s, mib + mib / 5, false).status, 200);
    }

    void storeOrdersPerUserPerHour()
    {
        const Account buyer = signUp(m_server, u"acheteur@ecole.ma"_s);
        const Account other = signUp(m_server, u"autre.acheteur@ecole.ma"_s);
        // Sends `count` orders as one JSON array. The numbers restart at CMD-0 in each call, so a
        // buyer's later orders repeat earlier ones and are still expected to be taken.
        const auto order = [this](const Account &account, int count) {
            QJsonArray rows;
            for (int i = 0; i < count; ++i)
                rows.append(QJsonObject{{u"order_number"_s, u"CMD-%1"_s.arg(i)}});
            return m_server.request("POST", u"/rest/v1/store_orders"_s,
                                    QJsonDocument(rows).toJson(QJsonDocument::Compact),
                                    {{"Authorization", account.bearer}});
        };
        QCOMPARE(order(buyer, 2).status, 201);
        // Two more would pass the cap of three: none of them is stored.
        const auto refused = order(buyer, 2);
        QCOMPARE(refused.status, 429);
        const QString message = QJsonDocument::fromJson(refused.body).object().value(u"message"_s).toString();
        QVERIFY2(message.contains(u"Trop de commandes"_s), qPrintable(message));
        // Two orders are stored so far, so one more reaches exactly three and is taken. Had the
        // refused pair been stored even in part, this would be 429, as the next one is.
        QCOMPARE(order(buyer, 1).status, 201);
        QCOMPARE(order(buyer, 1).status, 429);
        // Three at once is allowed: the cap counts orders, not requests, and includes the third.
        // It also shows that the first buyer's count does not touch others.
        QCOMPARE(order(other, 3).status, 201);
    }

    // Fifty teachers signing up at once are all served, and the other routes meanwhile.
    void fiftySimultaneousSignUps()
    {
        constexpr int kClients = 50;
        std::vector<std::unique_ptr<QNetworkAccessManager>> networks;
        std::vector<QNetworkReply *> replies;
        for (int i = 0; i < kClients; ++i) {
            // One manager per client, because a single QNetworkAccessManager opens only a few
            // connections to one host at a time and would queue the rest.
            networks.push_back(std::make_unique<QNetworkAccessManager>());
            QNetworkRequest request(QUrl(m_server.url() + u"/auth/v1/signup"_s));
            // In milliseconds, so 120 s, and shorter than the 150 s the loop below allows: a
            // stalled request ends with an error before the loop gives up.
            request.setTransferTimeout(120000);
            request.setRawHeader("apikey", m_server.publicKey().toUtf8());
            request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
            const QJsonObject body{{u"email"_s, u"prof%1@ecole.ma"_s.arg(i)},
                                   {u"password"_s, u"motdepasse"_s}};
            replies.push_back(
                networks.back()->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
        }
        // Asked while the sign-ups are under way, to show that password hashing does not block a
        // plain listing.
        QCOMPARE(m_server.request("GET", u"/rest/v1/store_items"_s).status, 200);
        QElapsedTimer timer;
        timer.start();
        const auto allFinished = [&replies] {
            return std::all_of(replies.begin(), replies.end(),
                               [](QNetworkReply *r) { return r->isFinished(); });
        };
        // The replies advance only while events are processed, so the wait has to run the event
        // loop instead of sleeping.
        while (!allFinished() && timer.elapsed() < 150000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QSet<QString> ids;
        for (QNetworkReply *reply : replies) {
            // A request that got no answer has no status attribute and reads as 0, which fails
            // here.
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            ids.insert(QJsonDocument::fromJson(reply->readAll())
                           .object()
                           .value(u"user"_s)
                           .toObject()
                           .value(u"id"_s)
                           .toString());
            // Deleted here, while the manager that is its parent still exists; the managers go at
            // the end of the test.
            delete reply;
        }
        // A set keeps equal ids once, so two sign-ups that were given the same user would make it
        // smaller than fifty.
        QCOMPARE(ids.size(), kClients);
    }
};

ZOZ_TEST_CLASS(ServerLimitsTest)
#include "tst_ServerLimits.moc"
