/*
 * Signs an account out in four situations and checks what goes and what stays. Each test adds a
 * class, fills the preferences and the secure store, then awaits signOut, which tries a last sync
 * before it purges the database. Three of the four end in checkSignedOut, the shared list of
 * expectations, which finishes by restoring the safety archive. The wait for the last sync has a
 * bound, set very high here and reached by hand in the one test about it.
 */
#include "SyncFixture.h"

#include "account/AccountService.h"
#include "platform/SecureStore.h"
#include "testkit/TestMain.h"

#include <QSignalSpy>

using namespace zoz;
using namespace zoz::account;
using namespace synctest;
using platform::Preferences;
using platform::SecureStore;

namespace {

// Each of these is seeded and must be gone afterwards. A sweep of the zozidore_ prefix would not
// do: five names here lack it, and zozidore_last_local_write_ms and zozidore_backend_url, which
// have it, must stay.
const QStringList kRemovedKeys{"has_completed_onboarding",
                               "zozidore_session_active",
                               "zozidore_user_id",
                               "zozidore_user_email",
                               "zozidore_access_token",
                               "zozidore_refresh_token",
                               "last_logged_user_id",
                               "zozidore_last_sync_epoch_ms",
                               "zozidore_last_sync_iso",
                               "zozidore_last_sync_device_id",
                               "zozidore_last_local_write_epoch_ms",
                               "zozidore_has_explicit_mutation",
                               "sb-projet-auth-token",
                               "ancien-auth-token-x",
                               "cache.supabase.session"};
// The email and the onboarding mark exist in both stores, so both places have to be cleared.
const QStringList kRemovedEntries{"zozidore_user_email", "zozidore_full_name", "zozidore_school_name",
                                  "zozidore_phone",      "zozidore_city",      "has_completed_onboarding"};

} // namespace

// Sign-out: the last sync, the backend, the purge with its safety archive, the removals.
class TestSignOut : public QObject
{
    Q_OBJECT

    SyncFixture m_f;
    std::unique_ptr<AccountService> m_account;

    // Call it after notifyLocalMutation: it overwrites markers with "x". It also makes "x" the
    // last logged user, the name under which the purge files its archive.
    void fillAccountState()
    {
        for (const QString &key : kRemovedKeys)
            Preferences::setString(key, QStringLiteral("x"));
        Preferences::setString(QStringLiteral("zozidore_last_cloud_sync"),
                               QStringLiteral("2024-05-01T10:00:00.000Z"));
        // This is 09:50 UTC on 2024-05-01, ten minutes before the last sync text above.
        Preferences::setInt(QStringLiteral("zozidore_last_local_write_ms"), 1'714'557'000'000);
        Preferences::setString(QStringLiteral("zozidore_backend_url"), QStringLiteral("http://127.0.0.1"));
        // Writes are asynchronous; each is waited for so that sign-out finds the entry in place.
        for (const QString &entry : kRemovedEntries)
            SecureStore::write(entry, QStringLiteral("x")).waitForFinished();
        SecureStore::write(QStringLiteral("zozidore_device_id"), kThisDevice).waitForFinished();
    }

    // Of the account whose data the purge emptied ("x", as fillAccountState leaves it).
    QStringList safetyArchives() { return DatabaseBackupService::safetyArchivesOf(QStringLiteral("x")); }

    // Expects the test to have added the class "Non synchronisée" and nothing else. Its last step
    // puts that class back into the database, so checks on the emptied database must come before.
    void checkSignedOut()
    {
        QVERIFY(!m_f.client->hasSession());
        QVERIFY(!m_account->onboardingCompleted());
        QCOMPARE(m_f.localClasses(), QStringList());
        for (const QString &key : kRemovedKeys)
            QVERIFY2(!Preferences::contains(key), qPrintable(key));
        for (const QString &entry : kRemovedEntries)
            QVERIFY2(SecureStore::read(entry).result().isEmpty(), qPrintable(entry));
        // What stays: the device, the write time, the text of the last sync, the settings.
        QCOMPARE(SecureStore::read(QStringLiteral("zozidore_device_id")).result(), kThisDevice);
        QVERIFY(Preferences::contains(QStringLiteral("zozidore_last_local_write_ms")));
        QVERIFY(Preferences::contains(QStringLiteral("zozidore_last_cloud_sync")));
        // The millisecond key is removed, so the value comes from the text: 10:00 UTC gives
        // 1714557600000. The comparison is "at least" because a final sync that succeeds writes a
        // later time.
        QVERIFY(m_f.sync->getLastSyncMs() >= 1'714'557'600'000); // read from the text that stays
        QVERIFY(Preferences::contains(QStringLiteral("zozidore_backend_url")));
        // The purged data is kept in a safety archive that restores it.
        const QStringList kept = safetyArchives();
        QCOMPARE(kept.size(), 1);
        QVERIFY(DatabaseBackupService().restoreFromFileNow(kept.first()));
        QCOMPARE(m_f.localClasses(), QStringList{QStringLiteral("Non synchronisée")});
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_f.startServer()); }
    void init()
    {
        m_f.setUp();
        DatabaseBackupService().installSafetyHook();
        // Both callbacks look at the fixture's client when called, so the service follows the
        // session as it changes.
        m_account = std::make_unique<AccountService>(
            [this] { return std::optional<bool>(m_f.client->hasSession()); });
        m_account->setSyncService(m_f.sync.get());
        m_account->setClientSource([this] { return m_f.client.get(); });
        // The bound is reached on purpose only; a loaded machine never reaches it.
        m_account->setFinalSyncBoundForTests(600'000);
        // Set beforehand, so that finding it unset after sign-out proves a removal.
        m_account->markOnboardingCompleted().waitForFinished();
    }
    void cleanup()
    {
        // The account service holds a raw pointer to the sync service and callbacks into the
        // fixture, so it goes first.
        m_account.reset();
        m_f.tearDown();
    }

    // Unsynced work is pushed by the final sync before the purge.
    void signOutPushesThenPurges()
    {
        m_f.fx.addClass(QStringLiteral("Non synchronisée"));
        m_f.sync->notifyLocalMutation();
        fillAccountState();
        QSignalSpy changed(m_account.get(), &AccountService::changed);
        const int revision = app::AppRefreshBus::instance().revision();
        QVERIFY(testkit::await(m_account->signOut()));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(app::AppRefreshBus::instance().revision(), revision + 2);
        // A push still scheduled would send the purged, empty database over the copy just
        // uploaded.
        QVERIFY(!m_f.timer->isPending());
        checkSignedOut();
        QVERIFY(!testkit::valueOf(m_account->checkOnboardingCompleted()));
        // Signing in again gives the cloud check a session. It has to follow checkSignedOut, which
        // requires that there is none.
        testkit::valueOf(m_f.client->signInWithPassword(m_f.email, QStringLiteral("motdepasse")));
        QCOMPARE(m_f.cloudClassNames(), QStringList{QStringLiteral("Non synchronisée")});
    }

    // Offline, with a backend that does not answer: the purge and the removals happen all the same.
    void signOutOffline()
    {
        m_f.fx.addClass(QStringLiteral("Non synchronisée"));
        fillAccountState();
        m_f.network = false;
        m_f.server.stop();
        QVERIFY(testkit::await(m_account->signOut()));
        checkSignedOut();
        // Polled because the backend's failure may be logged after the sign-out has finished.
        QTRY_VERIFY(m_f.fx.logged(QStringLiteral("ZozidORE: Erreur lors du signOut Supabase (")));
        // The server is shared by the whole class, so the next test needs it running again.
        QVERIFY(m_f.server.start());
    }

    // Asked to, the sign-out deletes the safety copy it wrote, and that account's only.
    void signOutDeletingTheSafetyCopy()
    {
        m_f.fx.addClass(QStringLiteral("Non synchronisée"));
        fillAccountState();
        // Read while the session still exists, then put in place of "x" so that the archive is
        // filed under the real account.
        const QString id = m_f.userId();
        Preferences::setString(QStringLiteral("last_logged_user_id"), id);
        m_f.network = false;
        // Another account's archive, with no content: the listing goes by place and name, so an
        // empty file counts.
        const QString other = DatabaseBackupService::safetyDirectory(QStringLiteral("autre-compte"));
        QFile kept(QDir(other).filePath(
            QStringLiteral("securite_avant_remplacement_20250101_080000_000.epsbackup")));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.close();
        QVERIFY(testkit::await(m_account->signOut(true)));
        QCOMPARE(m_f.localClasses(), QStringList());
        QVERIFY(DatabaseBackupService::safetyArchivesOf(id).isEmpty());
        // The signed-out account's folder has gone too, not just the archive in it.
        QCOMPARE(QDir(DatabaseBackupService::backupDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(other).fileName()});
        QCOMPARE(DatabaseBackupService::safetyArchivesOf(QStringLiteral("autre-compte")).size(), 1);
        // Shows that the archive was written and then deleted, rather than never made.
        QVERIFY(m_f.fx.logged(QStringLiteral("DatabaseBackupService: Archive de sécurité écrite (")));
    }

    // A final sync that outlasts its bound is left running but never pushes the purged database
    // or records a sync.
    void finalSyncOutlastingItsBound()
    {
        m_f.fx.addClass(QStringLiteral("Non synchronisée"));
        m_f.sync->notifyLocalMutation();
        fillAccountState();
        m_f.storage->holdTransfers = true;
        auto signOut = m_account->signOut();
        // The upload must have reached the server before the bound is forced, so that the sync is
        // caught in the middle of a transfer.
        QTRY_COMPARE_WITH_TIMEOUT(m_f.storage->held(), 1, 60000);
        QVERIFY(!signOut.isFinished());
        m_account->reachFinalSyncBoundForTests();
        QVERIFY(testkit::await(signOut));
        // Sign-out is over while the sync is not: the bound ends the wait, not the work.
        QVERIFY(m_f.sync->isBusy());
        m_f.storage->release();
        QTRY_VERIFY(!m_f.sync->isBusy());
        // The only upload is the one begun before the purge. A second one would carry the emptied
        // database.
        QCOMPARE(m_f.storage->backupUploads, 1);
        checkSignedOut();
    }
};

ZOZ_TEST_CLASS(TestSignOut)
#include "tst_SignOut.moc"
