/*
 * Checks how the account service decides that onboarding is done and how it caches the app
 * configuration. The tests hand the constructor their own lambdas, one answering for the session
 * and one for the configuration row, so no server is needed. Results are read back from the
 * returned future, from the service's memory, and from the secure store and preferences. Those
 * stores are reached through static calls and not through the service, so a second service in the
 * same test can stand for the next run of the program.
 */
#include "account/AccountService.h"
#include "app/startup/GuidanceSettings.h"
#include "platform/async/Async.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/SecureStore.h"
#include "data/DatabaseHelper.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QSignalSpy>
#include <QTest>

using namespace zoz;
using namespace zoz::account;
using platform::Preferences;

namespace {

// Gives the future's answer, or false when it has not finished within 2 seconds.
bool await(QFuture<bool> f)
{
    // Waiting here keeps the event loop running. Calling result() on an unfinished future would
    // block this thread, and with it any continuation that has to run on it.
    if (!QTest::qWaitFor([&] { return f.isFinished(); }, 2000))
        return false;
    return f.result();
}

// The lambda holds a copy of the row, since the service calls the reader later, when the map
// passed in may be gone.
AccountService::ConfigurationReader rowReader(const QVariantMap &row)
{
    return [row] { return platform::readyFuture(std::optional<QVariantMap>(row)); };
}

} // namespace

class TestAccountService : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row too, so a row does not start from
    // the profile of the row before.
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup()
    {
        // The sink goes first: a test's sink writes into a local list by reference, and that list
        // no longer exists once the test has returned.
        platform::Log::setSink({});
        m_profile.reset();
    }

    void checkOnboarding_data()
    {
        QTest::addColumn<int>("client"); // 0 unreachable, 1 no session, 2 session
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("flagBefore");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("flagAfter");
        // An unreachable client answers false but leaves the flag as it was, so being offline does
        // not undo a finished onboarding.
        QTest::newRow("unreachable keeps the flag") << 0 << "true" << true << false << true;
        QTest::newRow("unreachable, flag false") << 0 << "true" << false << false << false;
        // A session is enough by itself: the answer is true without a stored entry, and the flag
        // is raised.
        QTest::newRow("session without entry") << 2 << "" << false << true << true;
        QTest::newRow("no session, entry true") << 1 << "true" << false << true << true;
        // Without a session the stored entry decides, and it overrides the flag in memory: true
        // before the check, false after it.
        QTest::newRow("no session, entry false") << 1 << "false" << true << false << false;
        QTest::newRow("no session, no entry") << 1 << "" << true << false << false;
    }
    void checkOnboarding()
    {
        QFETCH(int, client);
        QFETCH(QString, entry);
        QFETCH(bool, flagBefore);
        QFETCH(bool, answer);
        QFETCH(bool, flagAfter);
        if (!entry.isEmpty())
            platform::SecureStore::write(QStringLiteral("has_completed_onboarding"), entry).waitForFinished();
        // Three states in one optional: 0 gives nullopt, 1 gives false, 2 gives true.
        AccountService service([client]() -> std::optional<bool> {
            if (client == 0)
                return std::nullopt;
            return client == 2;
        });
        // Marking is the way to raise the flag in memory, but it also writes to the stores, which
        // is why the entry is set again afterwards.
        if (flagBefore)
            service.markOnboardingCompleted().waitForFinished();
        if (!entry.isEmpty()) // marking wrote "true"; put the case's entry back
            platform::SecureStore::write(QStringLiteral("has_completed_onboarding"), entry).waitForFinished();
        else
            platform::SecureStore::remove(QStringLiteral("has_completed_onboarding")).waitForFinished();
        // Where there is no keychain, marking also left a copy in the preferences. It could answer
        // in place of the entry that this row is about.
        Preferences::remove(QStringLiteral("has_completed_onboarding")); // the store's entry alone
        // The check has to finish before the flag is read, because the check is what updates it.
        QCOMPARE(await(service.checkOnboardingCompleted()), answer);
        QCOMPARE(service.onboardingCompleted(), flagAfter);
    }

    void markStoresTheEntryWithoutNotifying()
    {
        AccountService service([] { return std::optional<bool>(false); });
        // The spy is attached before the marking, so a signal sent during it would be counted.
        QSignalSpy changed(&service, &AccountService::changed);
        service.markOnboardingCompleted().waitForFinished();
        QVERIFY(service.onboardingCompleted());
        QCOMPARE(platform::SecureStore::read(QStringLiteral("has_completed_onboarding")).result(),
                 QStringLiteral("true"));
        QCOMPARE(changed.count(), 0);
        // In the preferences file only where no keychain keeps it.
        QCOMPARE(Preferences::contains(QStringLiteral("has_completed_onboarding")),
                 platform::SecureStore::isMemoryOnly());
    }

    // Without a keychain nothing secret survives a restart, but the onboarding flag does (it
    // lies in the preferences): the program opens on the teacher's data and says once per run
    // that the cloud sync needs a sign-in.
    void keychainlessRestart_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::addColumn<bool>("session"); // after the restart
        QTest::addColumn<bool>("onboarded");
        QTest::addColumn<bool>("notice");
        // Onboarded but without a session is the one combination here that raises the notice.
        QTest::newRow("no session after the restart") << false << false << true << true;
        QTest::newRow("signed in again") << false << true << true << false;
        // Signing out drops the stored flag as well, so the next run starts as not onboarded and
        // has no sync to warn about.
        QTest::newRow("signed out before") << true << false << false << false;
    }
    void keychainlessRestart()
    {
        QFETCH(bool, signOut);
        QFETCH(bool, session);
        QFETCH(bool, onboarded);
        QFETCH(bool, notice);
        // The expectations below hold only without a keychain; with one, the entry would survive
        // the restart by itself.
        QVERIFY(platform::SecureStore::isMemoryOnly());
        {
            // The inner scope destroys the first service before the restart, so its in-memory flag
            // cannot help the second one.
            AccountService before([] { return std::optional<bool>(false); });
            before.markOnboardingCompleted().waitForFinished();
            if (signOut)
                QVERIFY(testkit::await(before.signOut()));
        }
        platform::SecureStore::setMemoryOnly(true); // the restart: memory is empty again
        AccountService after([session] { return std::optional<bool>(session); });
        QCOMPARE(await(after.checkOnboardingCompleted()), onboarded);
        // The notice is asked for after the check, once the service knows both the session and the
        // stored flag.
        QCOMPARE(after.takeSignInNeededNotice(), notice);
        QVERIFY(!after.takeSignInNeededNotice()); // once per run
    }

    void signOutClearsTheFlagAndNotifies()
    {
        AccountService service([] { return std::optional<bool>(false); });
        service.markOnboardingCompleted().waitForFinished();
        // Created after the marking, so the single signal counted below belongs to the sign-out.
        QSignalSpy changed(&service, &AccountService::changed);
        QVERIFY(testkit::await(service.signOut()));
        QVERIFY(!service.onboardingCompleted());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!await(service.checkOnboardingCompleted())); // the entry went too
    }

    void configurationIsCopied()
    {
        // The same kind of setting arrives in different types: one switch is a bool and the other
        // the text "true", and the version is the text "3". All of them must end up typed in the
        // preferences.
        AccountService service(
            {}, rowReader({{"id", 1},
                           {"store_enabled", true},
                           {"promo_modal_enabled", QStringLiteral("true")},
                           {"promo_modal_title", QStringLiteral("Soldes")},
                           {"promo_modal_message", QStringLiteral("Ballons -20 %")},
                           {"promo_modal_sku", QStringLiteral("BAL-5")},
                           {"promo_modal_image_url", QStringLiteral("https://x.supabase.co/a.png")},
                           {"promo_modal_version", QStringLiteral("3")},
                           {"support_whatsapp", QStringLiteral(" +212 6 12-34-56-78 ")}}));
        QVERIFY(!service.isStoreEnabled()); // no preferences handle yet
        Preferences::setBool(QStringLiteral("zozidore_store_enabled"), true);
        // Even a stored true reads as false until a fetch has run, so callers see the shop closed
        // at first.
        QVERIFY(!service.isStoreEnabled());
        service.fetchAppConfiguration().waitForFinished();
        // Runs the event loop for 10 ms, so that work still queued on this thread is done before
        // the checks.
        QTest::qWait(10);
        QVERIFY(service.isStoreEnabled());
        QVERIFY(Preferences::getBool(QStringLiteral("zozidore_promo_modal_enabled")));
        QCOMPARE(Preferences::getString(QStringLiteral("zozidore_promo_modal_title")),
                 QStringLiteral("Soldes"));
        QCOMPARE(Preferences::getString(QStringLiteral("zozidore_promo_modal_sku")), QStringLiteral("BAL-5"));
        QCOMPARE(Preferences::getInt(QStringLiteral("zozidore_promo_modal_version")), 3);
        // Only the digits stay: the outer spaces, the plus sign, the inner spaces and the dashes
        // are dropped.
        QCOMPARE(service.supportWhatsapp(), QStringLiteral("212612345678"));
    }

    // The test starts from a store switch of true and a version of 7, so a row expecting these two
    // values for a column it lacks says that the column was left alone. An empty whatsapp stands
    // for the built-in number.
    void configurationValues_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("store");       // expected zozidore_store_enabled
        QTest::addColumn<qint64>("version");   // expected zozidore_promo_modal_version
        QTest::addColumn<QString>("whatsapp"); // expected number in memory
        QTest::newRow("text true") << QVariantMap{{"store_enabled", "true"}} << true << qint64(7) << "";
        // The text comparison is case-sensitive: "True" is stored as false, not skipped.
        QTest::newRow("text True is not true")
            << QVariantMap{{"store_enabled", "True"}} << false << qint64(7) << "";
        QTest::newRow("number 1 is not true")
            << QVariantMap{{"store_enabled", 1}} << false << qint64(7) << "";
        // A null is skipped, unlike an unusable value such as 1, which switches the store off.
        QTest::newRow("null keeps the stored value")
            << QVariantMap{{"store_enabled", QVariant()}} << true << qint64(7) << "";
        QTest::newRow("number version") << QVariantMap{{"promo_modal_version", 2}} << true << qint64(2) << "";
        // "2.5" is not a whole number, so it is stored as 0. It is neither rounded to 2 nor
        // ignored in favour of the 7.
        QTest::newRow("decimal version gives 0")
            << QVariantMap{{"promo_modal_version", "2.5"}} << true << qint64(0) << "";
        // Stripping "n/a" down to its digits leaves nothing, and an empty result does not replace
        // the number in use.
        QTest::newRow("no digits keep the number")
            << QVariantMap{{"support_whatsapp", "n/a"}} << true << qint64(7) << "";
    }
    void configurationValues()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, store);
        QFETCH(qint64, version);
        QFETCH(QString, whatsapp);
        Preferences::setBool(QStringLiteral("zozidore_store_enabled"), true);
        Preferences::setInt(QStringLiteral("zozidore_promo_modal_version"), 7);
        AccountService service;
        // Applies the row directly, so this service needs neither a session source nor a reader.
        service.applyAppConfiguration(row);
        QCOMPARE(Preferences::getBool(QStringLiteral("zozidore_store_enabled")), store);
        QCOMPARE(Preferences::getInt(QStringLiteral("zozidore_promo_modal_version")), version);
        QCOMPARE(service.supportWhatsapp(), whatsapp.isEmpty() ? app::builtInSupportWhatsapp() : whatsapp);
    }

    void unreachableConfigurationIsOnlyLogged()
    {
        // Declared before the service, so the list the sink writes to outlives it.
        QStringList log;
        platform::Log::setSink([&](const QString &line) { log << line; });
        Preferences::setBool(QStringLiteral("zozidore_store_enabled"), true);
        AccountService service({},
                               [] { return platform::failedFuture<std::optional<QVariantMap>>("offline"); });
        QFuture<void> done = service.fetchAppConfiguration();
        // Passes when the future finishes, whether with success or failure; the loop keeps running
        // meanwhile so the failure can be handled.
        QTRY_VERIFY(done.isFinished());
        QCOMPARE(log.filter(QStringLiteral("AccountService: ")).size(), 1);
        // True also shows that a failed fetch is enough to open the cached settings, which read as
        // false before any fetch.
        QVERIFY(service.isStoreEnabled()); // the cached switch stays
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated .moc has to be included
// after it.
ZOZ_TEST_CLASS(TestAccountService)
#include "tst_AccountService.moc"
