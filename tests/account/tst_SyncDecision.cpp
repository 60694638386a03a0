/*
 * Puts the local database, the cloud copy and the saved sync markers into known states, asks for
 * the automatic decision, and checks the answer with what both sides then hold. The main test is a
 * table with one row per case; its checks then branch on whether the answer was a push or a
 * restore. A second table runs the same service through the dashboard, where the restore check has
 * to finish before the automatic sync starts. The remaining tests cover failures, which must
 * answer offlineOrError and leave classes and markers untouched.
 */
#include "SyncFixture.h"

#include "app/dashboard/DashboardChecks.h"
#include "app/dashboard/DashboardNotifier.h"
#include "app/widgets/SnackBar.h"
#include "testkit/TestMain.h"

#include <QWidget>

using namespace zoz;
using namespace zoz::account;
using namespace synctest;
using platform::Preferences;

// Lets the enum be a column of the test tables: addColumn and QFETCH need it known as a metatype
// before their first use.
Q_DECLARE_METATYPE(zoz::account::SyncResolution)

// The automatic decision, row by row, against the local server.
class TestSyncDecision : public QObject
{
    Q_OBJECT

    SyncFixture m_f;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_f.startServer()); }
    // Runs before each row of a table as well as before each plain test, so rows share only the
    // server.
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }

    // In short: for this device's copy, W is weighed against S; for another device's copy, R
    // against W. An empty local database takes the cloud copy, unless X is set and the copy is
    // this device's own.
    void decision_data()
    {
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("cloud"); // empty: no copy
        QTest::addColumn<QString>("device");    // "self", "other", or "" (no sync_meta.json)
        QTest::addColumn<qint64>("remote");     // R of sync_meta.json
        QTest::addColumn<qint64>("lastWrite");  // W
        QTest::addColumn<qint64>("lastSync");   // S
        QTest::addColumn<bool>("explicitSave"); // X
        QTest::addColumn<SyncResolution>("answer");
        QTest::addColumn<QStringList>("localAfter");
        QTest::addColumn<QStringList>("cloudAfter");

        const QStringList none;
        const QStringList mine{QStringLiteral("Locale")};
        const QStringList theirs{QStringLiteral("Cloud")};
        using R = SyncResolution;
        // Case A: nothing in the cloud yet; even an empty database is pushed.
        QTest::newRow("A: no copy, empty database") << none << none << "" << qint64(0) << qint64(5)
                                                    << qint64(0) << false << R::pushedToCloud << none << none;
        // With no copy in the cloud there is nothing to weigh: W = 5 and S = 0 play against no R.
        QTest::newRow("A: no copy") << mine << none << "" << qint64(0) << qint64(5) << qint64(0) << false
                                    << R::pushedToCloud << mine << mine;
        // Rule 1, this device's copy.
        QTest::newRow("1: last class deleted on purpose")
            << none << theirs << "self" << qint64(100) << qint64(50) << qint64(40) << true << R::pushedToCloud
            << none << none;
        // This device's copy over an empty database: the file was lost.
        QTest::newRow("1: empty without a save")
            << none << theirs << "self" << qint64(100) << qint64(50) << qint64(40) << false
            << R::autoRestoredFromCloud << theirs << theirs;
        // W = 200 is past S = 100, so there is work the cloud has not seen.
        QTest::newRow("1: newer local write") << mine << theirs << "self" << qint64(10) << qint64(200)
                                              << qint64(100) << false << R::pushedToCloud << mine << mine;
        // W equals S, so nothing is new. R = 999 would call for a pull if it were compared, and X
        // is set: neither counts here.
        QTest::newRow("1: up to date") << mine << theirs << "self" << qint64(999) << qint64(100)
                                       << qint64(100) << true << R::upToDate << mine << theirs;
        // Rule 2, another device's copy: R against W.
        QTest::newRow("2: local write newer") << mine << theirs << "other" << qint64(100) << qint64(200)
                                              << qint64(900) << false << R::pushedToCloud << mine << mine;
        // A tie of R and W at 200 moves nothing either way. S = 0 would mean a push under rule 1,
        // which shows that it is left out for another device's copy.
        QTest::newRow("2: as old as the write") << mine << theirs << "other" << qint64(200) << qint64(200)
                                                << qint64(0) << false << R::upToDate << mine << theirs;
        // R = 300 is past W = 200, so the cloud wins and "Locale" is replaced. S = 900, later than
        // both, does not hold it back.
        QTest::newRow("2: cloud newer") << mine << theirs << "other" << qint64(300) << qint64(200)
                                        << qint64(900) << false << R::autoPulledFromCloud << theirs << theirs;
        // By dates alone, W = 200 over R = 100 would push. The empty database turns this into a
        // pull, even with X set, unlike the deletion row of rule 1.
        QTest::newRow("2: empty database") << none << theirs << "other" << qint64(100) << qint64(200)
                                           << qint64(0) << true << R::autoPulledFromCloud << theirs << theirs;
        // No sync_meta.json: R is the object's date (now), the device unknown.
        QTest::newRow("no meta: object date") << mine << theirs << "" << qint64(0) << qint64(1) << qint64(0)
                                              << false << R::autoRestoredFromCloud << theirs << theirs;
    }
    void decision()
    {
        QFETCH(QStringList, local);
        QFETCH(QStringList, cloud);
        QFETCH(QString, device);
        QFETCH(qint64, remote);
        QFETCH(qint64, lastWrite);
        QFETCH(qint64, lastSync);
        QFETCH(bool, explicitSave);
        QFETCH(SyncResolution, answer);
        QFETCH(QStringList, localAfter);
        QFETCH(QStringList, cloudAfter);

        // An empty list means no copy is uploaded at all, which differs from a copy without
        // classes.
        if (!cloud.isEmpty())
            m_f.seedCloud(cloud,
                          device == u"self"    ? kThisDevice
                          : device == u"other" ? QStringLiteral("pc-maison")
                                               : QString(),
                          remote);
        for (const QString &name : local)
            m_f.fx.addClass(name);
        // Set last, so the row's values stand whatever seeding the classes did to the markers.
        Preferences::setInt(QStringLiteral("zozidore_last_local_write_ms"), lastWrite);
        Preferences::setInt(QStringLiteral("zozidore_last_sync_epoch_ms"), lastSync);
        Preferences::setBool(QStringLiteral("zozidore_has_explicit_mutation"), explicitSave);
        const int revision = app::AppRefreshBus::instance().revision();

        QCOMPARE(m_f.result(m_f.sync->smartAutoSync()), answer);
        QCOMPARE(m_f.localClasses(), localAfter);
        const auto inCloud = m_f.cloudClasses();
        // Tells a missing copy from an empty one: the first row of case A expects a copy that
        // exists and holds no class.
        QVERIFY(inCloud);
        QCOMPARE(*inCloud, cloudAfter);

        if (answer == SyncResolution::pushedToCloud) {
            const auto meta = m_f.cloudMeta();
            QVERIFY(meta);
            QCOMPARE(meta->value(QStringLiteral("device_id")).toString(), kThisDevice);
            // The default is true, so the flag must have been stored as false; a key merely
            // removed would fail here.
            QVERIFY(!Preferences::getBool(QStringLiteral("zozidore_has_explicit_mutation"), true));
            // The next decision on the same data finds nothing to do (an empty database would
            // take the copy back, which is the same empty database).
            if (!localAfter.isEmpty())
                QCOMPARE(m_f.result(m_f.sync->smartAutoSync()), SyncResolution::upToDate);
        }
        if (answer == SyncResolution::autoPulledFromCloud ||
            answer == SyncResolution::autoRestoredFromCloud) {
            // Once by the restore, once by the decision.
            QCOMPARE(app::AppRefreshBus::instance().revision(), revision + 2);
            // Without sync_meta.json, R is the upload's own date, which the test does not know and
            // cannot compare.
            if (!device.isEmpty()) {
                // Both markers take R. In the row with R = 300, S and W become 300, so the next
                // decision finds R equal to W and nothing to do.
                QCOMPARE(m_f.sync->getLastSyncMs(), remote);
                QCOMPARE(m_f.sync->getLastLocalWriteMs(), remote);
            }
            // The recorded device is the one the copy came from, not the one that restored it.
            QCOMPARE(Preferences::getString(QStringLiteral("zozidore_last_sync_device_id")),
                     device == u"other"  ? QStringLiteral("pc-maison")
                     : device == u"self" ? kThisDevice
                                         : QString());
            if (device == u"other")
                QCOMPARE(m_f.result(m_f.sync->smartAutoSync()), SyncResolution::upToDate);
        }
    }

    // The dashboard's restore check then its sync, over what the cloud holds: the empty copy
    // this device has just pushed is never restored over the same empty database, and another
    // device is named only for a copy that came from one.
    void dashboardAfterTheCloudCopy_data()
    {
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("cloud"); // empty: the first sync pushes the empty database
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("restoreDialog");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<QStringList>("localAfter");
        const QStringList none;
        // The sync at the start of the test has pushed an empty copy. Restoring it would show a
        // dialog and a message for no data.
        QTest::newRow("first sign-up") << none << none << "" << false << QString() << none;
        // The local database has a class, so the restore check stays silent and the replacement
        // falls to runAutoSync.
        QTest::newRow("another device's newer copy")
            << QStringList{QStringLiteral("Locale")} << QStringList{QStringLiteral("Cloud")} << "pc-maison"
            << false
            << QStringLiteral(
                   "✅ Synchronisation automatique : données mises à jour depuis votre autre appareil.")
            << QStringList{QStringLiteral("Cloud")};
        // Here the database is empty, so the dialog appears and the message speaks of a restore,
        // not of another device.
        QTest::newRow("this device's copy, database file lost")
            << none << QStringList{QStringLiteral("Cloud")} << kThisDevice << true
            << QStringLiteral("✅ Vos données cloud ont été restaurées avec succès !")
            << QStringList{QStringLiteral("Cloud")};
    }
    void dashboardAfterTheCloudCopy()
    {
        QFETCH(QStringList, local);
        QFETCH(QStringList, cloud);
        QFETCH(QString, device);
        QFETCH(bool, restoreDialog);
        QFETCH(QString, message);
        QFETCH(QStringList, localAfter);
        if (cloud.isEmpty()) {
            // The sign-up's own sync: nothing in the cloud yet, the empty database goes up.
            QCOMPARE(m_f.result(m_f.sync->smartAutoSync()), SyncResolution::pushedToCloud);
        } else {
            m_f.seedCloud(cloud, device, 200);
            // With R = 200, another device's copy beats W = 100 and is pulled. For this device's
            // own copy, W = 100 is behind S = 300, so no local write asks for a push.
            Preferences::setInt(QStringLiteral("zozidore_last_local_write_ms"), 100);
            Preferences::setInt(QStringLiteral("zozidore_last_sync_epoch_ms"), 300);
        }
        for (const QString &name : local)
            m_f.fx.addClass(name);
        const int revision = app::AppRefreshBus::instance().revision();

        QWidget host;
        host.resize(800, 600);
        host.show();
        // The notifier gets a bus of its own, while the revision read above belongs to the shared
        // one.
        app::AppRefreshBus bus;
        app::dashboard::DashboardNotifier notifier(&bus);
        // Declared after the host and the notifier it points to, so it is destroyed before them.
        app::dashboard::DashboardChecks checks(&host, {}, {.sync = m_f.sync.get()}, &notifier);
        bool dialogSeen = false;
        QFuture<void> check = checks.checkAutoRestoreIfEmpty();
        // The dialog comes and goes without a click, and may be gone once the check ends. It is
        // therefore looked for every 5 ms while the event loop runs.
        while (!check.isFinished()) {
            dialogSeen = dialogSeen || checks.restoreDialog();
            QTest::qWait(5);
        }
        QCOMPARE(dialogSeen, restoreDialog);
        QVERIFY(testkit::await(checks.runAutoSync(), 30000));
        if (message.isEmpty()) {
            // Gives a late snack bar time to appear; an immediate check for its absence would
            // prove little.
            QTest::qWait(50);
            QVERIFY(!app::SnackBar::current(&host));
            QCOMPARE(app::AppRefreshBus::instance().revision(), revision); // nothing was restored
        } else {
            QTRY_VERIFY(app::SnackBar::current(&host));
            QCOMPARE(app::SnackBar::current(&host)->text(), message);
        }
        QCOMPARE(m_f.localClasses(), localAfter);
    }

    // A cloud that cannot be asked is never taken for an empty one: nothing is pushed over the
    // copy, nothing is restored.
    void unknownCloudDecidesNothing_data()
    {
        QTest::addColumn<bool>("listingFails");
        QTest::addColumn<bool>("metaFails");
        // Without sync_meta.json the date of the copy has to come from the listing, and that is
        // the request that fails.
        QTest::newRow("listing fails, no meta") << true << false;
        // The file exists but its download fails, which must not be read as a copy without
        // metadata.
        QTest::newRow("meta cannot be read") << false << true;
    }
    void unknownCloudDecidesNothing()
    {
        QFETCH(bool, listingFails);
        QFETCH(bool, metaFails);
        m_f.seedCloud({QStringLiteral("Cloud")}, metaFails ? QStringLiteral("pc-maison") : QString(), 100);
        m_f.storage->failListing = listingFails;
        m_f.storage->failMetaDownload = metaFails;
        QCOMPARE(m_f.result(m_f.sync->smartAutoSync()), SyncResolution::offlineOrError);
        // The local database is empty. Had the failure passed for "no copy", case A would have
        // pushed that empty database over "Cloud".
        QCOMPARE(m_f.storage->backupUploads, 0);
        QCOMPARE(m_f.cloudClassNames(), QStringList{QStringLiteral("Cloud")});
        QCOMPARE(m_f.localClasses(), QStringList());
    }

    void offlineOrSignedOut_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("no connection") << true;
        QTest::newRow("nobody signed in") << false;
    }
    void offlineOrSignedOut()
    {
        QFETCH(bool, offline);
        m_f.fx.addClass(QStringLiteral("Locale"));
        // W = 500 with no sync recorded: there is work to push, so only the missing connection or
        // session holds it back.
        Preferences::setInt(QStringLiteral("zozidore_last_local_write_ms"), 500);
        if (offline)
            m_f.network = false;
        else
            testkit::valueOf(m_f.client->signOut());
        QCOMPARE(m_f.result(m_f.sync->smartAutoSync()), SyncResolution::offlineOrError);
        QCOMPARE(m_f.storage->backupUploads, 0);
        // The write stays marked as unsynced: W keeps 500 and S stays 0, so a later decision can
        // still see it.
        QCOMPARE(m_f.sync->getLastLocalWriteMs(), 500);
        QCOMPARE(m_f.sync->getLastSyncMs(), 0);
        // The log line is expected in the signed-out row and must be absent in the offline one.
        QCOMPARE(m_f.fx.logged(QStringLiteral("SyncService [smartAutoSync]: Utilisateur non connecté.")),
                 !offline);
    }

    // A restore that fails after the download leaves the database and the markers as they were.
    void failedRestoreChangesNothing()
    {
        // These 64 bytes download well but are no backup that can be opened, so the failure comes
        // in the restore step.
        m_f.upload(QStringLiteral("zozidore_backup.enc"), QByteArray(64, 'x'));
        // R = 900 against W = 200 makes the decision choose a pull; with an older date the damaged
        // copy would not be fetched to restore.
        m_f.upload(QStringLiteral("sync_meta.json"), R"({"device_id":"pc-maison","updated_at_ms":900})");
        m_f.fx.addClass(QStringLiteral("Locale"));
        Preferences::setInt(QStringLiteral("zozidore_last_local_write_ms"), 200);
        Preferences::setInt(QStringLiteral("zozidore_last_sync_epoch_ms"), 150);
        QCOMPARE(m_f.result(m_f.sync->smartAutoSync()), SyncResolution::offlineOrError);
        QCOMPARE(m_f.localClasses(), QStringList{QStringLiteral("Locale")});
        // Had the markers moved to 900, the next decision would see R equal to W and answer
        // upToDate, although nothing was restored.
        QCOMPARE(m_f.sync->getLastLocalWriteMs(), 200);
        QCOMPARE(m_f.sync->getLastSyncMs(), 150);
    }
};

ZOZ_TEST_CLASS(TestSyncDecision)
#include "tst_SyncDecision.moc"
