#include "AuthService.h"
#include "PasswordHasher.h"
#include "ServerStore.h"

#include "data/sql/Database.h"
#include "testkit/TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace zoz;
using namespace zoz::server;
using namespace Qt::StringLiterals;

namespace {

const QString kEmail = u"prof@ecole.ma"_s;
const QString kPassword = u"motdepasse"_s;
// A stored hash of the server's shape; the counting check below knows its password.
const QString kStored = u"scrypt$32768$8$3$c2VsLXRlc3Q$ZW1wcmVpbnRlLXRlc3Q"_s;

QByteArray credentials(const QString &email, const QString &password)
{
    return QJsonDocument(QJsonObject{{u"email"_s, email}, {u"password"_s, password}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

// The sign-in's password checks and its limits, with a password check that counts its calls and
// costs nothing.
class AuthLimitsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<data::Database> m_db;
    QStringList m_checkedAgainst;

    std::unique_ptr<AuthService> newService()
    {
        m_checkedAgainst.clear();
        return std::make_unique<AuthService>(m_db, QByteArray(64, 's'), 3600,
                                             [this](const QString &password, const QString &stored) {
                                                 m_checkedAgainst.append(stored);
                                                 return stored == kStored && password == kPassword;
                                             });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = ServerStore::open(m_dir.path());
        m_db->execute(
            u"INSERT INTO auth_users (id, email, password_hash, created_at) VALUES (?, ?, ?, ?)"_s,
            {u"11111111-1111-4111-8111-111111111111"_s, kEmail, kStored, u"2024-09-01T08:00:00Z"_s});
    }

    // Every sign-in checks one hash of the same cost, so that its delay does not tell whether
    // the e-mail has an account.
    void everySignInChecksOneHash_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("againstTheAccount");
        QTest::newRow("unknown e-mail") << u"personne@ecole.ma"_s << kPassword << 400 << false;
        QTest::newRow("wrong password") << kEmail << u"mauvais1"_s << 400 << true;
        QTest::newRow("right password") << kEmail << kPassword << 200 << true;
    }
    void everySignInChecksOneHash()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(bool, againstTheAccount);
        auto auth = newService();
        QCOMPARE(auth->token(u"password"_s, credentials(email, password), u"10.0.0.1"_s).status, status);
        QCOMPARE(m_checkedAgainst.size(), 1);
        const QString stored = m_checkedAgainst.first();
        if (againstTheAccount) {
            QCOMPARE(stored, kStored);
        } else {
            QCOMPARE(stored, PasswordHasher::dummyHash());
            const QString cost = u"scrypt$%1$%2$%3$"_s.arg(PasswordHasher::kCostN)
                                     .arg(PasswordHasher::kBlockSizeR)
                                     .arg(PasswordHasher::kParallelP);
            QVERIFY2(stored.startsWith(cost), qPrintable(stored));
            QCOMPARE(stored.split(u'$').size(), 6);
        }
    }

    // Failures lock the account for their address, and an address that tries too many accounts;
    // the teacher still signs in from another address.
    void failuresLockTheirAddress_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("oneAccount"); // else a new e-mail each time, none of them known
        QTest::addColumn<int>("sameAddress"); // status of the right password from that address
        QTest::newRow("four on the account") << 4 << true << 200;
        QTest::newRow("five on the account") << 5 << true << 429;
        QTest::newRow("nineteen on other accounts")
            << AuthService::kMaxFailuresPerAddress - 1 << false << 200;
        QTest::newRow("twenty on other accounts") << AuthService::kMaxFailuresPerAddress << false << 429;
    }
    void failuresLockTheirAddress()
    {
        QFETCH(int, failures);
        QFETCH(bool, oneAccount);
        QFETCH(int, sameAddress);
        auto auth = newService();
        const QString stranger = u"10.0.0.66"_s;
        for (int i = 0; i < failures; ++i) {
            const QString email = oneAccount ? kEmail : u"essai%1@ecole.ma"_s.arg(i);
            QCOMPARE(auth->token(u"password"_s, credentials(email, u"devine"_s), stranger).status, 400);
        }
        QCOMPARE(auth->token(u"password"_s, credentials(kEmail, kPassword), stranger).status, sameAddress);
        QCOMPARE(auth->token(u"password"_s, credentials(kEmail, kPassword), u"10.0.0.7"_s).status, 200);
    }
};

ZOZ_TEST_CLASS(AuthLimitsTest)
#include "tst_AuthLimits.moc"
