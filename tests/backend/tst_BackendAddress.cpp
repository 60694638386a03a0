/*
 * Checks which server addresses the program accepts, first through backendAddressRefusal() on a
 * table of URLs, then through BackendClient itself. Each refusal is compared with its full French
 * message, so the table also tells a forbidden plain connection from an invalid address. No server
 * is needed, since the client tests use a refused address.
 */
#include "backend/Await.h"

#include "platform/backend/BackendAddress.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::platform::backend;
using namespace Qt::StringLiterals;
using testkit::failureOf;
using Kind = BackendError::Kind;

namespace {
const QString kPlainHttp = u"L'adresse du serveur doit commencer par https:// : une connexion non chiffrée "
                           "n'est permise que vers cet ordinateur."_s;
const QString kInvalid = u"L'adresse du serveur est invalide : elle doit commencer par https://."_s;
} // namespace

// Passwords and tokens travel in clear only to this computer.
class BackendAddressTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    void initTestCase() { m_profile = std::make_unique<testkit::TempProfile>(); }

    void addressRule_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::newRow("https to a hosted project") << u"https://abc.supabase.co"_s << QString();
        QTest::newRow("https to a school server") << u"https://192.168.1.20:8443"_s << QString();
        QTest::newRow("http to 127.0.0.1") << u"http://127.0.0.1:54321"_s << QString();
        QTest::newRow("http to another loopback address") << u"http://127.8.9.10"_s << QString();
        QTest::newRow("http to ::1") << u"http://[::1]:8080"_s << QString();
        QTest::newRow("http to localhost") << u"http://localhost:3000"_s << QString();
        // Host names ignore case, so this is the same host as localhost.
        QTest::newRow("http to LocalHost") << u"http://LocalHost"_s << QString();
        QTest::newRow("http to a local network address") << u"http://192.168.1.20:8000"_s << kPlainHttp;
        QTest::newRow("http to a name") << u"http://serveur.ecole.ma"_s << kPlainHttp;
        // The whole host must match. A test on the beginning of the text would accept this row and
        // the next.
        QTest::newRow("name that begins with localhost") << u"http://localhost.example.com"_s << kPlainHttp;
        QTest::newRow("name that begins with 127") << u"http://127.0.0.1.example.com"_s << kPlainHttp;
        // What precedes the @ is a user name; the connection would go to example.com.
        QTest::newRow("loopback only as user name") << u"http://127.0.0.1@example.com"_s << kPlainHttp;
        QTest::newRow("any address") << u"http://0.0.0.0:8000"_s << kPlainHttp;
        QTest::newRow("http to another IPv6 address") << u"http://[2001:db8::1]"_s << kPlainHttp;
        // A loopback host does not excuse another scheme, and the message is the one for invalid
        // addresses.
        QTest::newRow("other scheme") << u"ftp://127.0.0.1"_s << kInvalid;
        QTest::newRow("no host") << u"https://"_s << kInvalid;
    }
    void addressRule()
    {
        QFETCH(QString, url);
        QFETCH(QString, refusal);
        // An accepted address gives no refusal, which value_or() turns into the empty string of
        // its row.
        QCOMPARE(backendAddressRefusal(url).value_or(QString()), refusal);
    }

    // A client on a refused address sends nothing and says why.
    void refusedAddressSendsNothing()
    {
        // This address belongs to a range reserved for documentation. The short timeout bounds an
        // attempt to connect, which would not end with the refusal message expected below.
        const QString url = u"http://192.0.2.10:8000"_s;
        BackendClientOptions options;
        options.requestTimeoutMs = 1000;
        options.persistSession = false;
        BackendClient client(url, u"cle-publique"_s, options);
        const auto error = failureOf(client.signInWithPassword(u"prof@ecole.ma"_s, u"motdepasse"_s));
        QVERIFY(error);
        QCOMPARE(error->kind(), Kind::Rejected);
        QCOMPARE(error->message(), kPlainHttp);

        const auto start = failureOf(BackendClient::initialize(url, u"cle-publique"_s));
        QVERIFY(start);
        QCOMPARE(start->message(), kPlainHttp);
        // A refused initialize() must leave no shared client behind.
        QVERIFY(!BackendClient::instance());
    }
};

ZOZ_TEST_CLASS(BackendAddressTest)
#include "tst_BackendAddress.moc"
