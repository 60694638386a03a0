/*
 * Drives the notifier behind the settings screen, then the screen itself, through archives, cloud
 * pushes and restores, and checks the messages, the local classes and the cloud copy that result.
 * An action on the notifier starts work that may end after the call has returned, so the tests
 * pass through waitIdle or a QTRY macro before they read results. Outcomes arrive by two routes:
 * signals watched with spies, and message texts gathered in one list whose last entry is compared.
 * The fixture's server lives for the whole class, while the notifier is rebuilt around each test.
 */
#include "SyncFixture.h"

#include "account/SafetyArchiveDialog.h"
#include "account/SettingsScreen.h"
#include "account/SettingsScreenNotifier.h"
#include "testkit/TestMain.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

using namespace zoz;
using namespace zoz::account;
using namespace synctest;

// The settings screen's actions against a real database and the local server.
class TestSettings : public QObject
{
    Q_OBJECT

    SyncFixture m_f;
    // Built from a raw pointer to the fixture's sync service, so it is created after setUp and
    // destroyed before tearDown.
    std::unique_ptr<SettingsScreenNotifier> m_notifier;
    QStringList m_messages;

    // The sync service is asked too, as it can be busy without a flag of the notifier saying so.
    // The wait passes at once when nothing is raised, so it relies on an action raising its flag
    // before returning. After a timeout the macro leaves only this helper; the calling test runs
    // on.
    void waitIdle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!m_notifier->state().isBackingUp && !m_notifier->state().isSyncing &&
                                     !m_notifier->state().isRestoringCloud && !m_f.sync->isBusy(),
                                 30000);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_f.startServer()); }
    void init()
    {
        m_f.setUp();
        m_notifier = std::make_unique<SettingsScreenNotifier>(m_f.sync.get());
        m_messages.clear();
        // The connection ends with the notifier, so the next test's list gets nothing from this
        // one.
        connect(m_notifier.get(), &SettingsScreenNotifier::message, this,
                [this](const QString &text, app::SnackTone) { m_messages << text; });
    }
    void cleanup()
    {
        m_notifier.reset();
        m_f.tearDown();
    }

    // A second tap while the first archive is written is ignored.
    void backupTwiceQuickly()
    {
        m_f.fx.addClass(QStringLiteral("Classe"));
        QSignalSpy created(m_notifier.get(), &SettingsScreenNotifier::backupCreated);
        m_notifier->createBackup();
        // The flag is up as soon as createBackup returns, before any turn of the event loop. That
        // is what lets the second call below see a backup under way.
        QVERIFY(m_notifier->state().isBackingUp);
        m_notifier->createBackup();
        waitIdle();
        // One signal for two calls: the second is dropped, not queued behind the first.
        QCOMPARE(created.count(), 1);
        const QString path = created.first().first().toString();
        QVERIFY(DatabaseBackupService::hasBackupSignature(path));
        QVERIFY(m_messages.isEmpty());
    }

    // A plain database is refused before any question; an archive restores and every screen
    // hears of it.
    void restoreFromFile()
    {
        m_f.fx.addClass(QStringLiteral("Sauvegardée"));
        // Taken between the two additions, the archive holds "Sauvegardée" but not "Après". The
        // restore must therefore make "Après" disappear, which shows that it replaces the data and
        // does not merge it.
        const QString archive = DatabaseBackupService().createBackupFileNow();
        m_f.fx.addClass(QStringLiteral("Après"));
        // The live database file serves as the plain, unarchived file.
        QVERIFY(!m_notifier->acceptPickedFile(data::DatabaseHelper::instance().getDatabasePath()));
        QCOMPARE(m_messages.last(),
                 QStringLiteral("Fichier invalide : le fichier choisi n'est pas une archive de base "
                                "EPS valide (.epsbackup)."));
        QVERIFY(m_notifier->acceptPickedFile(archive));
        // The bus is shared by the whole process, so its count is compared with a value read just
        // before the restore, not with a fixed number.
        const int revision = app::AppRefreshBus::instance().revision();
        m_notifier->restoreFromFile(archive);
        QTRY_COMPARE(app::AppRefreshBus::instance().revision(), revision + 1);
        QCOMPARE(m_messages.last(),
                 QStringLiteral("✅ Base de données restaurée avec succès ! Les données sont à jour."));
        QCOMPARE(m_f.localClasses(), QStringList{QStringLiteral("Sauvegardée")});

        // This path skips acceptPickedFile, so the missing file is met by the restore itself,
        // which reports it as a message.
        m_notifier->restoreFromFile(archive + QStringLiteral(".absent"));
        QTRY_COMPARE(m_messages.last(),
                     QStringLiteral("Erreur de restauration : Fichier de sauvegarde introuvable."));
    }

    // An empty database replaces a cloud copy holding classes only after the teacher said yes;
    // the replaced copy is kept and restores from the settings screen.
    void syncNowAsksBeforeErasingTheCloudCopy()
    {
        const QString previous = QStringLiteral("zozidore_backup.prev.enc");
        const QStringList cloud{QStringLiteral("Cloud A"), QStringLiteral("Cloud B")};
        m_f.seedCloud(cloud);
        m_notifier->load();
        QVERIFY(m_notifier->lastSyncText().isEmpty());
        QSignalSpy asked(m_notifier.get(), &SettingsScreenNotifier::confirmEmptyPush);
        m_notifier->syncNow();
        QTRY_COMPARE(asked.count(), 1);
        // The signal carries the number of classes at stake in the cloud: "Cloud A" and "Cloud B"
        // make 2.
        QCOMPARE(asked.first().first().toInt(), 2);
        waitIdle();
        // Asking ends the sync without uploading; nothing stays busy while the question is open.
        QCOMPARE(m_f.storage->backupUploads, 0);
        QCOMPARE(m_f.cloudClassNames(), cloud);

        // The teacher's yes: this push does not ask again. The empty database becomes the current
        // copy and the two classes move to the previous one.
        m_notifier->pushNow();
        waitIdle();
        QCOMPARE(m_messages.last(), QStringLiteral("✅ Synchronisation cloud terminée avec succès."));
        QCOMPARE(m_f.cloudClassNames(), QStringList());
        QCOMPARE(*m_f.cloudClasses(previous), cloud);
        // Polled because waitIdle does not cover this flag.
        QTRY_VERIFY(m_notifier->state().hasPreviousCloudCopy);
        QVERIFY(m_notifier->state().lastSyncAt);
        // A second push of the empty database asks nothing and keeps the copy that has classes.
        m_notifier->syncNow();
        waitIdle();
        QCOMPARE(asked.count(), 1);
        // One upload from pushNow and one from the second syncNow, which had no class left to ask
        // about.
        QCOMPARE(m_f.storage->backupUploads, 2);
        // Had the empty current copy been moved here as well, the last copy with classes would be
        // gone.
        QCOMPARE(*m_f.cloudClasses(previous), cloud);

        m_notifier->restorePreviousCloudCopy();
        waitIdle();
        QCOMPARE(m_messages.last(),
                 QStringLiteral("✅ Vos données ont été restaurées avec succès depuis le Cloud !"));
        QCOMPARE(m_f.localClasses(), cloud);
        // The restored data goes up again as the current copy.
        QVERIFY(m_f.sync->isPushPending());
    }

    // With classes at hand the push asks nothing; the copy it replaces is kept.
    void syncNowKeepsTheReplacedCopy()
    {
        m_f.seedCloud({QStringLiteral("Ancienne")});
        m_f.fx.addClass(QStringLiteral("Locale"));
        QSignalSpy asked(m_notifier.get(), &SettingsScreenNotifier::confirmEmptyPush);
        // Day, month, hour and minute, the form lastSyncText must have, since the strings are
        // compared whole.
        const QString minute = QStringLiteral("dd/MM HH:mm");
        const QString before = QDateTime::currentDateTime().toString(minute);
        m_notifier->syncNow();
        waitIdle();
        const QString after = QDateTime::currentDateTime().toString(minute);
        QCOMPARE(asked.count(), 0);
        QCOMPARE(m_messages.last(), QStringLiteral("✅ Synchronisation cloud terminée avec succès."));
        QCOMPARE(m_f.cloudClassNames(), QStringList{QStringLiteral("Locale")});
        QCOMPARE(*m_f.cloudClasses(QStringLiteral("zozidore_backup.prev.enc")),
                 QStringList{QStringLiteral("Ancienne")});
        QVERIFY(m_notifier->state().lastSyncAt);
        // The push's own minute, which a run across a minute's turn may see change.
        QVERIFY2(m_notifier->lastSyncText() == before || m_notifier->lastSyncText() == after,
                 qPrintable(m_notifier->lastSyncText()));

        m_f.network = false;
        m_notifier->syncNow();
        waitIdle();
        QCOMPARE(m_messages.last(), QStringLiteral("⚠️ Aucune connexion Internet disponible."));
    }

    // The restore offers the signed-in account's safety archives, never another account's.
    void restoreOffersOnlyThisAccountsArchives()
    {
        m_f.fx.addClass(QStringLiteral("Classe"));
        // In WAL mode, recent commits can sit in a side file. The checkpoint moves them into the
        // main file, the only path that writeSafetyArchive is given.
        m_f.db().execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QString path = data::DatabaseHelper::instance().getDatabasePath();
        platform::Preferences::setString(QStringLiteral("last_logged_user_id"),
                                         QStringLiteral("autre-compte"));
        DatabaseBackupService::writeSafetyArchive(path);
        // The preference still names the other account here, yet the list is empty: the notifier
        // goes by the signed-in account, not by this preference.
        QVERIFY(m_notifier->safetyArchives().isEmpty());
        platform::Preferences::setString(QStringLiteral("last_logged_user_id"), m_f.userId());
        const QString own = DatabaseBackupService::writeSafetyArchive(path);
        QCOMPARE(m_notifier->safetyArchives(), QStringList{own});

        app::ShellContext context;
        SettingsScreen::Services services;
        services.sync = m_f.sync.get();
        // Declared before the screen, which keeps a callback holding a reference to it.
        int picks = 0;
        services.pickBackupFile = [&picks](QWidget *) {
            ++picks;
            return QString();
        };
        SettingsScreen screen(context, services);
        screen.restoreFromFile();
        SafetyArchiveDialog *chooser = nullptr;
        // The chooser is a child of the screen and may open after the call returns, hence the
        // polling; the inner parentheses hold an assignment, not a comparison.
        QTRY_VERIFY((chooser = screen.findChild<SafetyArchiveDialog *>()));
        QCOMPARE(chooser->list()->count(), 1);
        QTest::mouseClick(chooser->otherFileButton(), Qt::LeftButton);
        QTRY_COMPARE(picks, 1); // the file picker opens on the next turn of the event loop
        platform::Preferences::remove(QStringLiteral("last_logged_user_id"));
    }

    // With the local database empty, the restore needs no answer from the user and announces
    // itself once through cloudRestored.
    void restoreFromCloud()
    {
        m_f.seedCloud({QStringLiteral("Cloud")});
        QSignalSpy restored(m_notifier.get(), &SettingsScreenNotifier::cloudRestored);
        m_notifier->restoreFromCloud();
        waitIdle();
        QCOMPARE(m_messages.last(),
                 QStringLiteral("✅ Vos données ont été restaurées avec succès depuis le Cloud !"));
        QCOMPARE(restored.count(), 1);
        QCOMPARE(m_f.localClasses(), QStringList{QStringLiteral("Cloud")});
    }

    // The screen: no "Dernière synchro" line before the first sync; the cloud buttons wait for
    // each other.
    void screen()
    {
        app::ShellContext context;
        SettingsScreen::Services services;
        services.sync = m_f.sync.get();
        SettingsScreen screen(context, services);
        screen.resize(900, 1000);
        screen.show();
        // isHidden reads the label's own state, so the check does not depend on the window being
        // exposed.
        QVERIFY(screen.lastSyncLabel()->isHidden());
        SettingsTile *push = screen.tile(QStringLiteral("Sauvegarder maintenant"));
        SettingsTile *restore = screen.tile(QStringLiteral("Restaurer depuis le Cloud"));
        QVERIFY(push && restore);
        QVERIFY(!screen.tile(QStringLiteral("Assistance / Contactez-nous"))->isEnabled());
        m_f.fx.addClass(QStringLiteral("Classe"));
        // The server holds the transfer open, so the disabled buttons can be observed; otherwise
        // the push might end before the checks.
        m_f.storage->holdTransfers = true;
        QTest::mouseClick(push, Qt::LeftButton);
        QVERIFY(!push->isEnabled());
        QVERIFY(!restore->isEnabled());
        // The transfer must have reached the server before release, or there would be nothing to
        // let go.
        QTRY_COMPARE(m_f.storage->held(), 1);
        m_f.storage->release();
        QTRY_VERIFY_WITH_TIMEOUT(push->isEnabled(), 30000);
        QVERIFY(restore->isEnabled());
        QVERIFY(!screen.lastSyncLabel()->isHidden());
        QVERIFY(screen.lastSyncLabel()->text().startsWith(QStringLiteral("Dernière synchro : ")));
    }
};

ZOZ_TEST_CLASS(TestSettings)
#include "tst_Settings.moc"
