/*
 * Follows one configuration row from a local server through the client into the service's cache,
 * then stops the server to see what remains. The steps build on each other: the first fetch fills
 * the cache, the second changes part of it, and the later ones run offline against what the
 * earlier ones stored. A second service then separates the settings that outlive a run from the
 * number held in memory.
 */
#include "account/AccountService.h"
#include "app/startup/GuidanceSettings.h"
#include "backend/LocalServer.h"
#include "platform/Preferences.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QTest>

using namespace zoz;
using account::AccountService;
using platform::Preferences;

// The configuration row read from our own server, then with the server gone.
class TestAppConfiguration : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

    // Tells only that the future finished within 10 seconds, not that it succeeded. That suits the
    // offline fetches below, which have to end as well.
    static bool settle(QFuture<void> future)
    {
        return testkit::waitUntil([&] { return future.isFinished(); }, 10000);
    }

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    void rowIsCachedAndOutlivesTheBackend()
    {
        testkit::LocalServer server;
        QVERIFY(server.start());
        // The switches go in as the number 1 and must come back as enabled. The email has outer
        // spaces and the phone number has separators, to show what is cleaned on reading.
        server.execute(QStringLiteral(
            "INSERT INTO app_configuration (id, store_enabled, promo_modal_enabled, promo_modal_title, "
            "promo_modal_version, promo_modal_image_url, support_whatsapp, support_email) "
            "VALUES (1, 1, 1, 'Soldes <b>EPS</b>', 3, 'https://x.supabase.co/p.png', '+212 6 12-34-56', "
            "'  aide@zozidore.ma ')"));
        auto client = server.newClient(QStringLiteral("config-test"));
        AccountService service;
        // The lambda refers to the local client. The client is declared before both services, so
        // it is destroyed after them.
        service.setClientSource([&client] { return client.get(); });
        QCOMPARE(service.supportWhatsapp(), app::builtInSupportWhatsapp()); // before any read
        QVERIFY(!service.isStoreEnabled());                                 // no handle yet

        QVERIFY(settle(service.fetchAppConfiguration()));
        QVERIFY(service.isStoreEnabled());
        QVERIFY(service.promoModalEnabled());
        // The markup in the title is cached as it came, neither escaped nor stripped.
        QCOMPARE(service.promoModalTitle(), QStringLiteral("Soldes <b>EPS</b>"));
        QCOMPARE(service.promoModalVersion(), 3);
        QCOMPARE(service.promoModalImageUrl(), QStringLiteral("https://x.supabase.co/p.png"));
        QCOMPARE(service.supportWhatsapp(), QStringLiteral("2126123456"));
        // This reads the contacts apart from the cached settings and delivers them through its own
        // future.
        auto contacts = service.readSupportContacts(4000);
        QVERIFY(testkit::waitUntil([&] { return contacts.isFinished(); }, 5000));
        QCOMPARE(contacts.result().email, QStringLiteral("aide@zozidore.ma"));
        // The contact keeps the plus sign, spaces and dashes for display, while supportWhatsapp()
        // reduces the same column to its digits.
        QCOMPARE(contacts.result().whatsapp, QStringLiteral("+212 6 12-34-56"));

        // A later row without some columns changes only the columns it has.
        server.execute(
            QStringLiteral("UPDATE app_configuration SET promo_modal_title = NULL, promo_modal_version = 4 "
                           "WHERE id = 1"));
        QVERIFY(settle(service.fetchAppConfiguration()));
        // The NULL title leaves the cached one in place, while the version in the same row moves
        // from 3 to 4.
        QCOMPARE(service.promoModalTitle(), QStringLiteral("Soldes <b>EPS</b>"));
        QCOMPARE(service.promoModalVersion(), 4);

        server.stop();
        QVERIFY(settle(service.fetchAppConfiguration()));
        QVERIFY(service.isStoreEnabled()); // offline: the cached settings stay
        QCOMPARE(service.promoModalVersion(), 4);
        AccountService nextRun; // they survive a restart too, the number does not
        nextRun.setClientSource([&client] { return client.get(); });
        // The new service needs this fetch although it cannot succeed: before one has run, the
        // switch reads as false whatever the cache holds.
        QVERIFY(settle(nextRun.fetchAppConfiguration()));
        QVERIFY(nextRun.isStoreEnabled());
        QCOMPARE(nextRun.supportWhatsapp(), app::builtInSupportWhatsapp());
        auto offline = nextRun.readSupportContacts(4000);
        QVERIFY(testkit::waitUntil([&] { return offline.isFinished(); }, 20000));
        // Contacts have no cached fallback, so the failure reaches the caller. waitForFinished()
        // rethrows the exception stored in the future.
        QVERIFY_THROWS_EXCEPTION(std::exception, offline.waitForFinished());
    }
};

ZOZ_TEST_CLASS(TestAppConfiguration)
#include "tst_AppConfiguration.moc"
