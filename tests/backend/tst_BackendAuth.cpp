/*
 * Drives BackendClient against a running server process through the life of a session: sign-up,
 * sign-in, storage, refresh, refusal and sign-out. The tests share one server, so those that need
 * an account of their own take a new address, while the refusal tables rely on the account made in
 * initTestCase(). failureOf(), valueOf() and ZOZ_VERIFY_OK wait for the client's futures. Raw
 * requests go round the client where a test must see the server's own answer or change the session
 * without the client knowing.
 */
#include "backend/Await.h"
#include "backend/LocalServer.h"

#include "platform/Clock.h"
#include "platform/SecureStore.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QSignalSpy>
#include <QTest>

using namespace zoz;
using namespace zoz::platform;
using namespace zoz::platform::backend;
using namespace Qt::StringLiterals;
using testkit::failureOf;
using testkit::valueOf;
using Kind = BackendError::Kind;

class BackendAuthTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // Started once for the whole class. Accounts and recorded failures therefore outlive the test
    // that made them.
    testkit::LocalServer m_server;
    int m_accounts = 0;

    QString newEmail() { return u"prof%1@ecole.ma"_s.arg(++m_accounts); }

    // Spends a refresh token without touching any client's session. The token is placed in the
    // JSON as it is, without escaping.
    testkit::LocalServer::RawAnswer refreshRaw(testkit::LocalServer &server, const QString &refreshToken)
    {
        return server.request("POST", u"/auth/v1/token?grant_type=refresh_token"_s,
                              R"({"refresh_token":")" + refreshToken.toUtf8() + R"("})");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        QVERIFY(m_server.start());
        auto client = m_server.newClient(u"sb-setup"_s);
        ZOZ_VERIFY_OK(client->signUp(u"deja@ecole.ma"_s, u"motdepasse"_s));
    }
    // Runs after each test and each data row, even a failed one, so a fixed time does not leak
    // into the next.
    void cleanup() { Clock::setFixed({}); }

    void signUpGivesASessionKeptInTheSecureStore()
    {
        auto client = m_server.newClient(u"sb-test-a"_s);
        // Attached before the sign-up, so that its change of state is counted.
        QSignalSpy changes(client.get(), &BackendClient::authStateChanged);
        const AuthResponse answer = valueOf(
            client->signUp(u"  Prof.A@Ecole.MA "_s, u"motdepasse"_s,
                           {{u"full_name"_s, u"Ali Alaoui"_s}, {u"school_name"_s, u"Lycée Ibn Sina"_s}}));
        QVERIFY(answer.session && answer.user);
        // The address sent had spaces around it and capitals; it comes back trimmed and in lower
        // case.
        QCOMPARE(answer.user->email, u"prof.a@ecole.ma"_s);
        QCOMPARE(answer.user->userMetadata.value(u"full_name"_s).toString(), u"Ali Alaoui"_s);
        QVERIFY(client->hasSession());
        QCOMPARE(changes.count(), 1);
        QVERIFY(SecureStore::knownKeys().contains(u"sb-test-a"_s));

        // The same account on a second computer.
        auto other = m_server.newClient(u"sb-test-b"_s);
        const AuthResponse signedIn =
            valueOf(other->signInWithPassword(u"prof.a@ecole.ma"_s, u"motdepasse"_s));
        QCOMPARE(signedIn.user->id, answer.user->id);
        QCOMPARE(valueOf(other->fetchUser()).userMetadata.value(u"school_name"_s).toString(),
                 u"Lycée Ibn Sina"_s);

        // The program started again finds its session, and the backend still takes it.
        auto restarted = m_server.newClient(u"sb-test-a"_s);
        // Making a client does not load the stored session; restoreSession() does, under the same
        // key.
        QVERIFY(!restarted->hasSession());
        ZOZ_VERIFY_OK(restarted->restoreSession());
        QVERIFY(restarted->hasSession());
        QCOMPARE(valueOf(restarted->fetchUser()).id, answer.user->id);
    }

    void signUpRefused_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        // The capitals differ from the stored address, so this also checks that case does not make
        // a new account.
        QTest::newRow("address already used") << u"DEJA@ecole.ma"_s << u"motdepasse"_s << 422;
        // A new address leaves the password as the only ground for refusal.
        QTest::newRow("password of five characters") << newEmail() << u"court"_s << 422;
        QTest::newRow("address without a domain") << u"prof@"_s << u"motdepasse"_s << 400;
    }
    void signUpRefused()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(int, status);
        auto client = m_server.newClient(u"sb-refused"_s);
        const auto error = failureOf(client->signUp(email, password));
        QVERIFY(error);
        QCOMPARE(error->kind(), Kind::Auth);
        QCOMPARE(error->httpStatus(), status);
        QVERIFY(!error->message().isEmpty());
        QVERIFY(!client->hasSession());
    }

    void signInRefused_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << u"deja@ecole.ma"_s << u"mauvais1"_s;
        QTest::newRow("unknown address") << u"personne@ecole.ma"_s << u"motdepasse"_s;
        QTest::newRow("empty password") << u"deja@ecole.ma"_s << QString();
    }
    void signInRefused()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        auto client = m_server.newClient(u"sb-refused"_s);
        QSignalSpy changes(client.get(), &BackendClient::authStateChanged);
        const auto error = failureOf(client->signInWithPassword(email, password));
        QVERIFY(error);
        QCOMPARE(error->kind(), Kind::Auth);
        QCOMPARE(error->httpStatus(), 400);
        // All rows expect the same status and message, so the answer does not tell whether the
        // address has an account.
        QCOMPARE(error->message(), u"Identifiants de connexion invalides."_s);
        QVERIFY(!client->hasSession());
        QCOMPARE(changes.count(), 0);
    }

    void signInIsRefusedAfterFiveFailures()
    {
        // The lock stays on the server, so this test uses up an account of its own.
        const QString email = newEmail();
        auto client = m_server.newClient(u"sb-locked"_s);
        ZOZ_VERIFY_OK(client->signUp(email, u"motdepasse"_s));
        ZOZ_VERIFY_OK(client->signOut());
        for (int i = 0; i < 5; ++i)
            QCOMPARE(failureOf(client->signInWithPassword(email, u"devine%1"_s.arg(i)))->httpStatus(), 400);
        // The sixth try has the right password; only the five failures before it can explain the
        // 429.
        const auto error = failureOf(client->signInWithPassword(email, u"motdepasse"_s));
        QVERIFY(error);
        QCOMPARE(error->kind(), Kind::Auth);
        QCOMPARE(error->httpStatus(), 429);
        QVERIFY2(error->message().startsWith(u"Trop de tentatives"_s), qPrintable(error->message()));
        QVERIFY(!client->hasSession());
    }

    // Guesses from one address lock the account there only: its teacher still signs in from
    // another address.
    void wrongPasswordsLockOnlyTheirAddress()
    {
        const QString email = newEmail();
        auto client = m_server.newClient(u"sb-elsewhere"_s);
        ZOZ_VERIFY_OK(client->signUp(email, u"motdepasse"_s));
        ZOZ_VERIFY_OK(client->signOut());
        const QString stranger = u"127.0.0.2"_s;
        // This try is also the first failure. With the four of the loop it makes five, so the
        // right password after them meets the lock. Status 0 means that no answer came from that
        // address.
        if (m_server.signInFrom(stranger, email, u"devine"_s).status == 0)
            QSKIP("this machine cannot connect from 127.0.0.2");
        for (int i = 1; i < 5; ++i)
            QCOMPARE(m_server.signInFrom(stranger, email, u"devine%1"_s.arg(i)).status, 400);
        QCOMPARE(m_server.signInFrom(stranger, email, u"motdepasse"_s).status, 429);

        // The client connects from its usual address, where this account has no failures.
        const AuthResponse answer = valueOf(client->signInWithPassword(email, u"motdepasse"_s));
        QVERIFY(answer.user);
        QCOMPARE(answer.user->email, email);
    }

    void refreshesATokenExpiredOnThisComputer()
    {
        auto client = m_server.newClient(u"sb-refresh"_s);
        ZOZ_VERIFY_OK(client->signUp(newEmail(), u"motdepasse"_s));
        // A copy, because the refresh replaces the client's session.
        const BackendSession before = *client->currentSession();
        QSignalSpy changes(client.get(), &BackendClient::authStateChanged);

        // Moves only this program's clock; the server is another process and keeps its own time.
        // The client itself must see the token as expired and refresh it before asking for the
        // user.
        Clock::setFixed(QDateTime::currentDateTime().addSecs(2 * 3600));
        QCOMPARE(valueOf(client->fetchUser()).id, before.user.id);
        QCOMPARE(changes.count(), 1);
        QVERIFY(client->currentSession()->refreshToken != before.refreshToken);

        // A refresh token is good once; its second use means it was copied, and ends the session.
        QCOMPARE(refreshRaw(m_server, before.refreshToken).status, 400);
        const auto error = failureOf(client->fetchUser());
        QVERIFY(error);
        // The client held the newer tokens, yet they end too: reuse of the old one closes the
        // whole session.
        QCOMPARE(error->kind(), Kind::NotSignedIn);
        QVERIFY(!client->hasSession());
    }

    void refreshesATokenTheServerNoLongerTakes()
    {
        // Access tokens of this server last three seconds, which the wait of 3.2 seconds below
        // outlives.
        testkit::LocalServer shortLived(3);
        QVERIFY(shortLived.start());
        BackendSession stored;
        {
            auto first = shortLived.newClient(u"sb-first"_s);
            ZOZ_VERIFY_OK(first->signUp(newEmail(), u"motdepasse"_s));
            stored = *first->currentSession();
        }
        // This computer believes the token good for an hour (its clock is behind the server's).
        stored.obtainedAtMs = Clock::nowMs();
        stored.expiresAtMs = stored.obtainedAtMs + 3600 * 1000;
        // Stored under a key no client has used yet, so that the client made below restores the
        // altered times.
        ZOZ_VERIFY_OK(SecureStore::write(u"sb-late"_s, QString::fromUtf8(stored.toStored())));
        QTest::qWait(3200);
        // Confirms that the server already refuses the token. fetchUser() can then succeed only if
        // the client answers the 401 with a refresh, since by its own clock the token is still
        // good.
        QCOMPARE(shortLived
                     .request("GET", u"/auth/v1/user"_s, {},
                              {{"Authorization", "Bearer " + stored.accessToken.toUtf8()}})
                     .status,
                 401);

        auto client = shortLived.newClient(u"sb-late"_s);
        ZOZ_VERIFY_OK(client->restoreSession());
        QCOMPARE(valueOf(client->fetchUser()).id, stored.user.id);
        QVERIFY(client->currentSession()->accessToken != stored.accessToken);
    }

    void sessionRefusedByTheServerSignsOut()
    {
        auto client = m_server.newClient(u"sb-ended"_s);
        ZOZ_VERIFY_OK(client->signUp(newEmail(), u"motdepasse"_s));
        const QByteArray token = client->currentSession()->accessToken.toUtf8();
        // Logging out by a raw request leaves the client believing it is signed in until its next
        // call.
        QCOMPARE(
            m_server.request("POST", u"/auth/v1/logout"_s, {}, {{"Authorization", "Bearer " + token}}).status,
            204);

        // Attached after the sign-up, so the single change counted is the loss of the session.
        QSignalSpy changes(client.get(), &BackendClient::authStateChanged);
        const auto error = failureOf(client->fetchUser());
        QVERIFY(error);
        QCOMPARE(error->kind(), Kind::NotSignedIn);
        QVERIFY(!client->hasSession());
        QCOMPARE(changes.count(), 1);
        // The stored copy must go as well, or a restarted program would restore a dead session.
        QVERIFY(!SecureStore::knownKeys().contains(u"sb-ended"_s));
    }

    void signOutEndsTheSessionOnTheServer()
    {
        auto client = m_server.newClient(u"sb-signout"_s);
        ZOZ_VERIFY_OK(client->signUp(newEmail(), u"motdepasse"_s));
        // Copied before signing out, since the client forgets its tokens and both are tried on the
        // server below.
        const BackendSession session = *client->currentSession();
        QSignalSpy changes(client.get(), &BackendClient::authStateChanged);

        QVERIFY(!failureOf(client->signOut()));
        QVERIFY(!client->hasSession());
        QCOMPARE(changes.count(), 1);
        QVERIFY(!SecureStore::knownKeys().contains(u"sb-signout"_s));
        QCOMPARE(m_server
                     .request("GET", u"/auth/v1/user"_s, {},
                              {{"Authorization", "Bearer " + session.accessToken.toUtf8()}})
                     .status,
                 401);
        // The refresh token must be dead too; otherwise it could still obtain a new access token
        // after the sign-out.
        QCOMPARE(refreshRaw(m_server, session.refreshToken).status, 400);
    }
};

ZOZ_TEST_CLASS(BackendAuthTest)
#include "tst_BackendAuth.moc"
