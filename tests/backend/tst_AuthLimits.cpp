#include "AuthService.h"
#include "HashingGate.h"
#include "PasswordHasher.h"
#include "ServerStore.h"

#include "data/sql/Database.h"
#include "testkit/TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <thread>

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

// What a client address does before the teacher signs in from it: a sign-in with a wrong
// password, with the right one, or a sign-up.
enum class Step { Fail, Succeed, SignUp };
struct Attempt
{
    Step step;
    QString email;
};
using Attempts = QList<Attempt>;

Attempts failures(const QString &email, int count)
{
    return Attempts(count, Attempt{Step::Fail, email});
}

Attempts otherAccounts(int count, int from = 0)
{
    Attempts out;
    for (int i = from; i < from + count; ++i)
        out.append({Step::Fail, u"essai%1@ecole.ma"_s.arg(i)});
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Attempts)

// The sign-in's password checks and its limits, with a password check that counts its calls and
// costs nothing.
class AuthLimitsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<data::Database> m_db;
    QStringList m_checkedAgainst;
    int m_hashed = 0;

    std::unique_ptr<AuthService> newService()
    {
        m_checkedAgainst.clear();
        m_hashed = 0;
        AuthService::PasswordWork work;
        work.check = [this](const QString &password, const QString &stored) {
            m_checkedAgainst.append(stored);
            return stored == kStored && password == kPassword;
        };
        work.hash = [this](const QString &) {
            ++m_hashed;
            return kStored;
        };
        return std::make_unique<AuthService>(m_db, QByteArray(64, 's'), 3600, work);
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

    // Failures lock the account for their address, and an address that tried too many accounts;
    // the teacher still signs in from another address. An address counts accounts, not tries:
    // a school's teachers behind one address are not locked out by their own typing errors.
    void failuresLockTheirAddress_data()
    {
        QTest::addColumn<Attempts>("attempts");
        QTest::addColumn<int>("sameAddress"); // status of the right password from that address
        const int most = AuthService::kMaxFailuresPerAddress;
        QTest::newRow("four on the account") << failures(kEmail, 4) << 200;
        QTest::newRow("five on the account") << failures(kEmail, 5) << 429;
        QTest::newRow("one short of the accounts") << otherAccounts(most - 1) << 200;
        QTest::newRow("as many accounts as allowed") << otherAccounts(most) << 429;
        Attempts fewAccounts;
        for (int i = 0; i < 6; ++i)
            fewAccounts += failures(u"collegue%1@ecole.ma"_s.arg(i), 4);
        QTest::newRow("many failures on few accounts") << fewAccounts << 200;
        // A success forgives its own account's failures and no other's.
        const Attempts forgiven = failures(kEmail, 1) + otherAccounts(most - 2) +
                                  Attempts{{Step::Succeed, kEmail}} + otherAccounts(1, most);
        QTest::newRow("a success forgives its own account") << forgiven << 200;
        QTest::newRow("and no other") << forgiven + otherAccounts(1, most + 1) << 429;
        // A sign-up for a known address tries that account.
        QTest::newRow("sign-up of a known address")
            << otherAccounts(most - 1) + Attempts{{Step::SignUp, kEmail}} << 429;
        QTest::newRow("sign-up of a new address")
            << otherAccounts(most - 1) + Attempts{{Step::SignUp, u"nouvelle@ecole.ma"_s}} << 200;
    }
    void failuresLockTheirAddress()
    {
        QFETCH(Attempts, attempts);
        QFETCH(int, sameAddress);
        auto auth = newService();
        const QString stranger = u"10.0.0.66"_s;
        for (const Attempt &attempt : std::as_const(attempts)) {
            switch (attempt.step) {
            case Step::Fail:
                QCOMPARE(auth->token(u"password"_s, credentials(attempt.email, u"devine"_s), stranger).status,
                         400);
                break;
            case Step::Succeed:
                QCOMPARE(auth->token(u"password"_s, credentials(attempt.email, kPassword), stranger).status,
                         200);
                break;
            case Step::SignUp:
                QVERIFY(auth->signUp(credentials(attempt.email, kPassword), stranger).status != 429);
                break;
            }
        }
        QCOMPARE(auth->token(u"password"_s, credentials(kEmail, kPassword), stranger).status, sameAddress);
        QCOMPARE(auth->token(u"password"_s, credentials(kEmail, kPassword), u"10.0.0.7"_s).status, 200);
        m_db->execute(u"DELETE FROM auth_users WHERE email = ?"_s, {u"nouvelle@ecole.ma"_s});
    }

    // A sign-up costs one hash whether its address has an account or not, so that its delay does
    // not tell which addresses have one.
    void signUpHashesForKnownAndNewAddresses_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("status");
        QTest::newRow("new address") << u"inconnue@ecole.ma"_s << 200;
        QTest::newRow("known address") << kEmail << 422;
        QTest::newRow("known address, other case") << u"PROF@ecole.ma"_s << 422;
    }
    void signUpHashesForKnownAndNewAddresses()
    {
        QFETCH(QString, email);
        QFETCH(int, status);
        auto auth = newService();
        QCOMPARE(auth->signUp(credentials(email, u"autre-mot"_s), u"10.0.0.8"_s).status, status);
        QCOMPARE(m_hashed, 1);
        m_db->execute(u"DELETE FROM auth_users WHERE email = ?"_s, {u"inconnue@ecole.ma"_s});
    }

    // Hashes run a few at a time; past the callers allowed to wait, one is refused at once.
    void hashingIsRefusedPastItsLine()
    {
        HashingGate gate(1, 0);
        std::promise<void> release;
        std::promise<void> entered;
        std::thread first([&] {
            gate.run([&] {
                entered.set_value();
                release.get_future().wait();
                return 1;
            });
        });
        entered.get_future().wait();
        const std::optional<int> refused = gate.run([] { return 2; });
        release.set_value();
        first.join();
        QCOMPARE(refused, std::nullopt);
        QCOMPARE(gate.run([] { return 3; }), 3);
    }

    // A sign-in that would wait for its hash past the bound is answered 503 with Retry-After
    // while the hash ahead still runs, so that its client hears it before giving up.
    void hashingWaitEndsBeforeTheClientGivesUp()
    {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::promise<void> entered;
        AuthService::PasswordWork work;
        work.parallel = 1;
        work.maxWaiting = 8;
        work.maxWaitMs = 200;
        work.check = [&, first = true](const QString &, const QString &) mutable {
            if (std::exchange(first, false)) {
                entered.set_value();
                released.wait();
            }
            return true;
        };
        AuthService auth(m_db, QByteArray(64, 's'), 3600, work);
        std::thread holder(
            [&] { auth.token(u"password"_s, credentials(kEmail, kPassword), u"10.0.0.20"_s); });
        entered.get_future().wait();
        // Released after the answer below, or after long enough to tell a gate that waits on.
        std::promise<void> answered;
        std::thread releaser([&, done = answered.get_future()]() mutable {
            done.wait_for(std::chrono::seconds(30));
            release.set_value();
        });
        const Answer busy = auth.token(u"password"_s, credentials(kEmail, kPassword), u"10.0.0.21"_s);
        answered.set_value();
        releaser.join();
        holder.join();
        QCOMPARE(busy.status, 503);
        bool ok = false;
        for (const auto &[name, value] : busy.headers) {
            if (name == "Retry-After")
                ok = value.toInt() >= 1;
        }
        QVERIFY(ok);
        QVERIFY(QString::fromUtf8(busy.body).contains(u"réessayez dans"_s));
    }
};

ZOZ_TEST_CLASS(AuthLimitsTest)
#include "tst_AuthLimits.moc"
