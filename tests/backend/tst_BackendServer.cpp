/*
 * Starts a real local backend process and checks what it refuses, how it guards its data folder
 * and signing key, and which secrets could leak into files or output. initTestCase signs up one
 * teacher and keeps that user's id and access token, from which the data functions build their
 * rows. Requests go out either through a client object, as ready-made HTTP requests, or as raw
 * bytes when the header block alone must be judged. The slots share one server, apart from the
 * folder-mode test, which must prepare its folder before the first start. The restart test relies
 * on the token issued at the beginning still being accepted.
 */
#include "backend/Await.h"
#include "backend/LocalServer.h"

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

using namespace zoz;
using namespace zoz::platform;
using namespace zoz::platform::backend;
using namespace Qt::StringLiterals;
using testkit::failureOf;
using testkit::valueOf;

namespace {

// A file that cannot be opened reads as empty, the same as an empty file. Callers therefore first
// check that the content has a size or a known word before they draw anything from what it lacks.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The form JSON Web Tokens use for their parts: '-' and '_' in place of '+' and '/', and no '='
// padding.
QByteArray base64Url(const QByteArray &b)
{
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

class BackendServerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // Shared by the slots, so what one test leaves on it, accounts and objects included, is still
    // there for the next. Qt Test runs the slots in the order they are declared.
    testkit::LocalServer m_server;
    QString m_userId;
    // Taken once after sign-up and never renewed, so it also serves as the token from before the
    // restart in secretIsKeptAcrossRestartsAndNeverShown.
    QByteArray m_token;

    QString secretPath() const { return QDir(m_server.dataDir()).filePath(u"token_signing.key"_s); }

private Q_SLOTS:
    void initTestCase()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        QVERIFY(m_server.start());
        auto client = m_server.newClient(u"sb-server"_s);
        ZOZ_VERIFY_OK(client->signUp(u"prof@ecole.ma"_s, u"motdepasse"_s));
        // Qt Test calls the _data functions after initTestCase, so the rows can use the id and the
        // token stored here.
        m_userId = client->currentUser()->id;
        m_token = client->currentSession()->accessToken.toUtf8();
    }

    void refusedRequests_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<QByteArray>("apikey"); // empty: the right key
        QTest::addColumn<int>("status");

        const QByteArray bearer = "Bearer " + m_token;
        QByteArray tampered = bearer;
        // Changes the character before the last, because the last one of unpadded base64 may carry
        // bits that decoding drops, and a change there could leave the signature as it was. 'A'
        // becomes 'B' and anything else becomes 'A', so the token differs whatever it held.
        tampered[tampered.size() - 2] = tampered.at(tampered.size() - 2) == 'A' ? 'B' : 'A';
        const QList<QByteArray> parts = m_token.split('.');
        // A token whose header claims the algorithm "none", with the real payload and an empty
        // signature after the last dot. The payload is a valid one, so only the missing signature
        // can be the reason for the 401.
        const QByteArray unsigned_ =
            "Bearer " + base64Url(R"({"alg":"none","typ":"JWT"})") + '.' + parts.at(1) + '.';
        // The caller's own folder, so that the storage rows below are refused for their size or
        // path and not for whose folder it is.
        const QString ownFolder = u"/storage/v1/object/teacher_backups/"_s + m_userId;

        QTest::newRow("no public key") << QByteArray("GET") << u"/rest/v1/store_items"_s << QByteArray()
                                       << QByteArray() << QByteArray("-") << 401;
        QTest::newRow("wrong public key") << QByteArray("GET") << u"/rest/v1/store_items"_s << QByteArray()
                                          << QByteArray() << QByteArray("not-the-key") << 401;
        QTest::newRow("tampered access token")
            << QByteArray("GET") << u"/auth/v1/user"_s << QByteArray() << tampered << QByteArray() << 401;
        QTest::newRow("unsigned access token")
            << QByteArray("GET") << u"/auth/v1/user"_s << QByteArray() << unsigned_ << QByteArray() << 401;
        QTest::newRow("tampered token on a table") << QByteArray("GET") << u"/rest/v1/store_orders"_s
                                                   << QByteArray() << tampered << QByteArray() << 401;
        QTest::newRow("unknown filter") << QByteArray("GET") << u"/rest/v1/store_items?title=like.x"_s
                                        << QByteArray() << QByteArray() << QByteArray() << 400;
        QTest::newRow("insert into a read-only table")
            << QByteArray("POST") << u"/rest/v1/store_items"_s << QByteArray(R"({"sku":"X"})") << bearer
            << QByteArray() << 403;
        // The filler alone is 1200 * 1024 = 1228800 bytes, past 1 MiB (1048576). The bearer is
        // valid, so the answer is 413 rather than 401.
        QTest::newRow("JSON body over the limit")
            << QByteArray("POST") << u"/rest/v1/store_orders"_s
            << QByteArray(R"({"notes":")") + QByteArray(1200 * 1024, 'x') + QByteArray(R"("})") << bearer
            << QByteArray() << 413;
        // One byte more than 50 MiB: 52428801 bytes.
        QTest::newRow("object over the limit")
            << QByteArray("POST") << ownFolder + u"/big.bin"_s << QByteArray(50 * 1024 * 1024 + 1, 'x')
            << bearer << QByteArray() << 413;
        // %5C is an encoded backslash: decoded, the name reads ..\..\other\x.bin, which climbs out
        // of the folder wherever a backslash separates path parts.
        QTest::newRow("path with backslashes")
            << QByteArray("POST") << ownFolder + u"/..%5C..%5Cother%5Cx.bin"_s << QByteArray("x") << bearer
            << QByteArray() << 400;
        // The folder followed by "//x.bin" leaves nothing between the two slashes.
        QTest::newRow("path with an empty segment") << QByteArray("POST") << ownFolder + u"//x.bin"_s
                                                    << QByteArray("x") << bearer << QByteArray() << 400;
    }
    void refusedRequests()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, authorization);
        QFETCH(QByteArray, apikey);
        QFETCH(int, status);
        testkit::LocalServer::Headers headers;
        if (!authorization.isEmpty())
            headers.emplaceBack("Authorization", authorization);
        // The apikey column has three cases: empty leaves the right key to request(), whose last
        // argument is then true; "-" sends no key at all; any other text is sent as the key
        // itself.
        if (!apikey.isEmpty() && apikey != "-")
            headers.emplaceBack("apikey", apikey);
        if (method == "POST" && path.startsWith(u"/storage"_s))
            headers.emplaceBack("Content-Type", "application/octet-stream");
        QCOMPARE(m_server.request(method, path, body, headers, apikey.isEmpty()).status, status);
    }

    // Uploads the caller may not make are answered from the headers alone: the test sends none
    // of the body it announces.
    void uploadRefusedBeforeItsBody_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        const QString otherFolder =
            u"/storage/v1/object/teacher_backups/00000000-0000-4000-8000-000000000000"_s;
        const QString ownFolder = u"/storage/v1/object/teacher_backups/"_s + m_userId;
        QTest::newRow("another user's folder") << otherFolder + u"/zozidore_backup.enc"_s << true << 403;
        QTest::newRow("without session") << ownFolder + u"/zozidore_backup.enc"_s << false << 401;
        QTest::newRow("unknown bucket")
            << u"/storage/v1/object/autre/"_s + m_userId + u"/zozidore_backup.enc"_s << true << 404;
    }
    void uploadRefusedBeforeItsBody()
    {
        QFETCH(QString, path);
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        // The header block is written by hand so that it can announce a body that never follows.
        // 20971520 bytes are 20 MiB, well below the 50 MiB used for the oversized object, so size
        // is not what gets these uploads refused.
        QByteArray head = "POST " + path.toUtf8() +
                          " HTTP/1.1\r\nHost: " + QUrl(m_server.url()).authority().toUtf8() +
                          "\r\napikey: " + m_server.publicKey().toUtf8() +
                          "\r\nContent-Type: application/octet-stream\r\nContent-Length: 20971520\r\n";
        if (signedIn)
            head += "Authorization: Bearer " + m_token + "\r\n";
        // The extra line break ends the header block. A server that waited for the body before
        // deciding would give no status here.
        QCOMPARE(m_server.rawRequest(head + "\r\n").status, status);
    }

    // The folder and every file in it are the server's alone, even when they existed with wider
    // modes before it started.
    void dataFolderIsOwnerOnly()
    {
        // A server of its own, since the folder and its files must exist with wide modes before
        // the first start.
        testkit::LocalServer server;
        QVERIFY(QDir().mkpath(server.dataDir()));
        const QDir dir(server.dataDir());
        // Adds the extra bits to those already set, so the owner keeps access.
        const auto widen = [](const QString &path, QFileDevice::Permissions extra) {
            QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | extra));
        };
        widen(server.dataDir(), QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
        // backend.db is left empty, which SQLite opens as a new database. ancien.txt stands for a
        // file the server has no use for: its mode must be narrowed too.
        for (const QString &name : {u"backend.db"_s, u"ancien.txt"_s}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            widen(file.fileName(), QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
        QVERIFY(server.start());
        auto client = server.newClient(u"sb-modes"_s);
        // The sign-up makes the server write to its database, so that the -wal and -shm files
        // exist when they are checked. The server must still be running then, because SQLite
        // removes both when the last connection closes cleanly.
        ZOZ_VERIFY_OK(client->signUp(u"modes@ecole.ma"_s, u"motdepasse"_s));

        // Every group and other bit. The owner's own bits are left out of the comparison.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(server.dataDir()) & others, QFileDevice::Permissions());
        const QStringList files{u"backend.db"_s, u"backend.db-wal"_s, u"backend.db-shm"_s,
                                u"token_signing.key"_s, u"ancien.txt"_s};
        for (const QString &name : files) {
            const QString path = dir.filePath(name);
            // Checked before the mode: a missing file reports no permissions and would pass the
            // next line.
            QVERIFY2(QFile::exists(path), qPrintable(name));
            QVERIFY2((QFile::permissions(path) & others) == QFileDevice::Permissions(), qPrintable(name));
        }
    }

    void secretIsKeptAcrossRestartsAndNeverShown()
    {
        const QByteArray secret = readFile(secretPath());
        // Also catches a missing key file, which readFile returns as empty: two empty reads would
        // compare equal after the restart.
        QVERIFY(secret.size() >= 32);
        QCOMPARE(QFile::permissions(secretPath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                     QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());

        // After the restart both the key file and the older token are tried. A server that made a
        // new key would answer 401 to a token signed with the former one.
        m_server.stop();
        QVERIFY(m_server.start());
        QCOMPARE(readFile(secretPath()), secret);
        QCOMPARE(
            m_server.request("GET", u"/auth/v1/user"_s, {}, {{"Authorization", "Bearer " + m_token}}).status,
            200);

        const QByteArray output = m_server.output();
        // The key is looked for as raw bytes and in the three text forms in which it could have
        // been printed.
        for (const QByteArray &form : {secret, secret.toHex(), secret.toBase64(), base64Url(secret)})
            QVERIFY(!output.contains(form));
    }

    // Tokens, passwords and addresses stay in the secure store: never in the preferences file,
    // the log or what the server prints.
    void secretsStayOutOfPreferencesAndLogs()
    {
        const QString logPath = m_profile->path(u"zozidore.log"_s);
        Log::setLogFile(logPath);
        // A known entry, looked for at the end, which proves that the preferences file was written
        // and read. Without it an empty file would pass every check for absent secrets.
        Preferences::setString(u"probe"_s, u"1"_s);
        const QString email = u"secret.prof@ecole.ma"_s;
        const QString password = u"Mot2Passe-Tres-Secret"_s;
        // Grows with each pair of tokens the client receives: at sign-up, after the refresh and at
        // the second sign-in. A pair must be added before the next step replaces the session.
        QByteArrayList secrets{email.toUtf8(), password.toUtf8()};

        auto client = m_server.newClient(u"sb-secrets"_s);
        ZOZ_VERIFY_OK(client->signUp(email, password, {{u"full_name"_s, u"Prof Secret"_s}}));
        secrets << client->currentSession()->accessToken.toUtf8()
                << client->currentSession()->refreshToken.toUtf8();
        ZOZ_VERIFY_OK(client->refreshSession());
        secrets << client->currentSession()->accessToken.toUtf8()
                << client->currentSession()->refreshToken.toUtf8();
        ZOZ_VERIFY_OK(
            client->upload(u"teacher_backups"_s, client->currentUser()->id + u"/zozidore_backup.enc"_s, "x"));
        // A failed sign-in is another moment at which the address could reach the log.
        QVERIFY(failureOf(client->signInWithPassword(email, u"mauvais1"_s)));
        // The backend ends the session behind the client's back: the client logs why it signs out.
        QCOMPARE(m_server
                     .request("POST", u"/auth/v1/logout"_s, {},
                              {{"Authorization", "Bearer " + client->currentSession()->accessToken.toUtf8()}})
                     .status,
                 204);
        // The access token was just logged out on the server, so this call has to fail, and the
        // client writes its reason to the log.
        QVERIFY(failureOf(client->fetchUser()));
        ZOZ_VERIFY_OK(client->signInWithPassword(email, password));
        secrets << client->currentSession()->accessToken.toUtf8()
                << client->currentSession()->refreshToken.toUtf8();
        ZOZ_VERIFY_OK(client->signOut());
        // Writes pending preferences to disk before the file is read below.
        Preferences::sync();
        Log::setLogFile({});

        const QByteArray prefs = readFile(Preferences::filePath());
        const QByteArray log = readFile(logPath);
        const QByteArray serverOutput = m_server.output();
        QVERIFY(prefs.contains("probe"));
        // Proves that the client did log something, so that the absence of the secrets means more
        // than an empty log.
        QVERIFY2(log.contains("BackendClient: "), log.constData());
        for (const QByteArray &secret : secrets) {
            QVERIFY(!prefs.contains(secret));
            QVERIFY(!log.contains(secret));
            QVERIFY(!serverOutput.contains(secret));
        }
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the generated .moc has to be included at
// the end, after the class definition.
ZOZ_TEST_CLASS(BackendServerTest)
#include "tst_BackendServer.moc"
