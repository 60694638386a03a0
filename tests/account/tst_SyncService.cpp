/*
 * Drives the sync service through whole transfers and reads the outcome in three places: the
 * stored markers, the objects on the local test server and the rows of the local database. A test
 * prepares a cloud copy or local classes, makes a storage step fail or wait where it needs to,
 * then waits for the returned result. A held transfer has to be seen by the server before the test
 * acts on it, and released before its result is read. The debounce runs on a manual timer, which
 * the tests advance themselves.
 */
#include "AccountTestSupport.h"
#include "SyncFixture.h"

#include "account/AccountProfileRules.h"
#include "platform/SecureStore.h"
#include "testkit/TestMain.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace zoz;
using namespace zoz::account;
using namespace synctest;
using accounttest::outsideClassCount;
using platform::Preferences;

// Markers, the debounced push, the push and the restore, against the local server.
class TestSyncService : public QObject
{
    Q_OBJECT

    SyncFixture m_f;

    // Fixes the program's clock at a known millisecond, so that markers can be compared exactly.
    // Advancing the fixture's timer moves this clock too: ten steps of 100 ms from
    // 1'700'000'000'000 leave it at 1'700'000'001'000.
    void startAt(qint64 ms) { platform::Clock::setFixed(QDateTime::fromMSecsSinceEpoch(ms)); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_f.startServer()); }
    // Runs before each data row as well as before each plain test. A restore later writes these
    // values into the profile: full_name is split into the two names, school_name becomes the
    // establishment and city the direction.
    void init()
    {
        m_f.setUp({{QStringLiteral("full_name"), QStringLiteral("Alaoui Karim Ben")},
                   {QStringLiteral("school_name"), QStringLiteral("Lycée Ibn Sina")},
                   {QStringLiteral("city"), QStringLiteral("Rabat")}});
    }
    void cleanup() { m_f.tearDown(); }

    // Ten saves within a second start one push, two seconds after the tenth.
    void debouncedPush()
    {
        m_f.fx.addClass(QStringLiteral("6e A"));
        startAt(1'700'000'000'000);
        // The saves fall at 0, 100 and so on up to 900 ms, and the loop ends at 1000 ms. Each save
        // restarts the two-second wait, so the push is due at 900 + 2000 = 2900 ms, which is 1900
        // ms after the loop.
        for (int i = 0; i < 10; ++i) {
            m_f.sync->notifyLocalMutation();
            m_f.timer->advance(100);
        }
        QCOMPARE(Preferences::getInt(QStringLiteral("zozidore_last_local_write_ms")), 1'700'000'000'900);
        QVERIFY(Preferences::getBool(QStringLiteral("zozidore_has_explicit_mutation")));
        // Stops at 2899 ms, one millisecond early. A wait counted from the first save would
        // already have ended at 2000 ms.
        m_f.timer->advance(1899);
        QVERIFY(!m_f.sync->isBusy());
        QCOMPARE(m_f.storage->backupUploads, 0);
        m_f.timer->advance(1);
        QVERIFY(m_f.sync->isBusy());
        QTRY_VERIFY(!m_f.sync->isBusy());
        QCOMPARE(m_f.storage->backupUploads, 1);
        QVERIFY(!m_f.timer->isPending());
        QCOMPARE(m_f.cloudClassNames(), QStringList{QStringLiteral("6e A")});
        // The write marker moved to the push; the sync marker lies after it.
        QCOMPARE(m_f.sync->getLastLocalWriteMs(), 1'700'000'002'900);
        // The push sets the write marker at 2900 ms and the sync marker 5000 ms after it, so
        // comparing the two says that nothing local is waiting.
        QCOMPARE(m_f.sync->getLastSyncMs(), 1'700'000'002'900 + 5000);
        // The fallback of true makes a missing key fail here as well: the push has to store false,
        // not just remove the flag.
        QVERIFY(!Preferences::getBool(QStringLiteral("zozidore_has_explicit_mutation"), true));
        QCOMPARE(m_f.cloudMeta()->value(QStringLiteral("updated_at_ms")).toInteger(), 1'700'000'002'900);
    }

    // A save made while the copy is being sent reaches the cloud with a second push, and the
    // markers never say the cloud holds it before that.
    void saveDuringUpload()
    {
        m_f.fx.addClass(QStringLiteral("Avant"));
        startAt(1'700'000'000'000);
        m_f.storage->holdTransfers = true;
        m_f.sync->notifyLocalMutation();
        m_f.timer->advance(2000);
        QTRY_COMPARE(m_f.storage->held(), 1);

        m_f.fx.addClass(QStringLiteral("Pendant"));
        m_f.sync->notifyLocalMutation();
        m_f.timer->advance(2000); // the timer fires while the first push runs
        QVERIFY(m_f.sync->isBusy());
        m_f.storage->release();
        // Once released, the push ends with the copy it took before the second save. If it cleared
        // the mutation flag or moved the sync marker past the write marker, Pendant would look
        // saved while the cloud lacks it.
        QTRY_VERIFY(!m_f.sync->isBusy());
        QCOMPARE(m_f.cloudClassNames(), QStringList{QStringLiteral("Avant")});
        QVERIFY(Preferences::getBool(QStringLiteral("zozidore_has_explicit_mutation")));
        QVERIFY(m_f.sync->getLastLocalWriteMs() > m_f.sync->getLastSyncMs());

        // The timer that fired during the push could not start another one, so the wait has to be
        // armed again; otherwise the second save would stay local until the next change.
        QVERIFY(m_f.timer->isPending());
        m_f.timer->advance(2000);
        QVERIFY(m_f.sync->isBusy());
        QTRY_VERIFY(!m_f.sync->isBusy());
        QCOMPARE(m_f.storage->backupUploads, 2);
        QCOMPARE(m_f.cloudClassNames(), (QStringList{QStringLiteral("Avant"), QStringLiteral("Pendant")}));
        QVERIFY(!Preferences::getBool(QStringLiteral("zozidore_has_explicit_mutation"), true));
        QVERIFY(!m_f.timer->isPending());
    }

    // The first push is started but its result is not awaited, so it is still running when the
    // other calls come. They are refused instead of queued, and each kind answers in its own way:
    // the push and the restore with a message, the automatic sync with offlineOrError.
    void oneTransferAtATime()
    {
        m_f.fx.addClass(QStringLiteral("Classe"));
        m_f.storage->holdTransfers = true;
        auto first = m_f.sync->pushToCloud();
        QCOMPARE(m_f.result(m_f.sync->pushToCloud()).message,
                 QStringLiteral("Synchronisation déjà en cours."));
        QCOMPARE(m_f.result(m_f.sync->restoreFromCloud()).message,
                 QStringLiteral("Une opération est déjà en cours."));
        QCOMPARE(m_f.result(m_f.sync->smartAutoSync()), SyncResolution::offlineOrError);
        QTRY_COMPARE(m_f.storage->held(), 1);
        m_f.storage->release();
        QVERIFY(m_f.result(first).success);
    }

    // An empty database never replaces a copy on its own; a copy that cannot be looked for
    // counts as one.
    void antiOverwriteGuard_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<bool>("explicitSave");
        QTest::addColumn<bool>("listingFails");
        QTest::addColumn<QString>("refusal"); // empty: uploaded
        const QString guard = QStringLiteral(
            "Protection anti-écrasement : la base locale est vide alors qu'une sauvegarde Cloud existe.");
        QTest::newRow("no flag") << false << false << false << false << guard;
        QTest::newRow("listing fails") << false << false << false << true
                                       << "Protection anti-écrasement : impossible de vérifier la sauvegarde "
                                          "Cloud (réseau coupé (test)).";
        QTest::newRow("forced by the button") << true << false << false << true << "";
        QTest::newRow("deleting the last class") << false << true << false << false << "";
        QTest::newRow("a save since the last push") << false << false << true << false << "";
    }
    // The local database has no class while the cloud holds one, which is the case the guard
    // stops. One of force, allowEmpty or the stored mutation flag is enough to get past it, and
    // force does so even when the listing fails.
    void antiOverwriteGuard()
    {
        QFETCH(bool, force);
        QFETCH(bool, allowEmpty);
        QFETCH(bool, explicitSave);
        QFETCH(bool, listingFails);
        QFETCH(QString, refusal);
        m_f.seedCloud({QStringLiteral("Cloud")});
        Preferences::setBool(QStringLiteral("zozidore_has_explicit_mutation"), explicitSave);
        m_f.storage->failListing = listingFails;
        const SyncResult result = m_f.result(m_f.sync->pushToCloud(force, allowEmpty));
        if (refusal.isEmpty()) {
            QVERIFY2(result.success, qPrintable(result.message));
            QCOMPARE(result.message, QStringLiteral("Synchronisation cloud terminée avec succès."));
            QVERIFY(result.syncedAt);
            QCOMPARE(m_f.cloudClassNames(), QStringList());
        } else {
            QVERIFY(!result.success);
            QCOMPARE(result.message, refusal);
            QCOMPARE(m_f.cloudClassNames(), QStringList{QStringLiteral("Cloud")});
            // A refused push must leave the sync marker at 0, or the device would look up to date
            // with a copy it never sent.
            QCOMPARE(m_f.sync->getLastSyncMs(), 0);
        }
    }

    void pushRefusals_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("message");
        QTest::newRow("offline") << true << "Aucune connexion Internet disponible.";
        QTest::newRow("signed out") << false << "Aucun utilisateur connecté pour la synchronisation cloud.";
    }
    // The push is forced and has a class to send, so the guard cannot be what refuses it: being
    // offline or signed out stops even a forced push. The mutation flag stays set, so the class
    // still counts as unsent.
    void pushRefusals()
    {
        QFETCH(bool, offline);
        QFETCH(QString, message);
        m_f.fx.addClass(QStringLiteral("Classe"));
        Preferences::setBool(QStringLiteral("zozidore_has_explicit_mutation"), true);
        if (offline)
            m_f.network = false;
        else
            testkit::valueOf(m_f.client->signOut());
        const SyncResult result = m_f.result(m_f.sync->pushToCloud(true));
        QCOMPARE(result.message, message);
        QCOMPARE(m_f.storage->backupUploads, 0);
        QCOMPARE(m_f.sync->getLastSyncMs(), 0);
        QVERIFY(Preferences::getBool(QStringLiteral("zozidore_has_explicit_mutation")));
    }

    // A step that fails ends the push once: one log line, its French message, no sync recorded and
    // the cloud copy as it was.
    void pushFailures_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        QTest::newRow("the copy cannot be sent")
            << false << "Erreur lors de la synchronisation : réseau coupé (test)"
            << "SyncService: Échec de la synchronisation cloud (réseau coupé (test))";
        QTest::newRow("the previous copy cannot be kept")
            << true << "Impossible de conserver la copie Cloud précédente : réseau coupé (test)"
            << "SyncService: Échec de la conservation de la copie Cloud précédente (réseau coupé (test))";
    }
    // In the manual row the backup upload itself would work, and just the step that keeps the
    // previous copy fails. The cloud still holding Cloud afterwards shows that a manual push stops
    // there rather than replace a copy it could not keep.
    void pushFailures()
    {
        QFETCH(bool, manual);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        m_f.seedCloud({QStringLiteral("Cloud")});
        m_f.fx.addClass(QStringLiteral("Classe"));
        m_f.storage->failBackupUpload = !manual;
        m_f.storage->failPreviousUpload = manual;
        const SyncResult result = m_f.result(manual ? m_f.sync->pushManually() : m_f.sync->pushToCloud(true));
        QVERIFY(!result.success);
        QCOMPARE(result.message, message);
        QCOMPARE(m_f.fx.log().filter(logged).size(), 1);
        QCOMPARE(m_f.sync->getLastSyncMs(), 0);
        QCOMPARE(m_f.cloudClassNames(), QStringList{QStringLiteral("Cloud")});
        // A failed push has to free the busy state, since later pushes and restores are refused
        // while it is set.
        QVERIFY(!m_f.sync->isBusy());
    }

    // The push reads the live file through SQLite: an outside reader closing afterwards leaves
    // the program's journal in place and sees what the program writes next.
    void pushKeepsTheLiveFileHeld()
    {
        // On POSIX systems, closing any descriptor of a file drops the locks the process holds on
        // it. Had the push opened the database file directly, the outside sqlite3 could take
        // itself for the last user and remove the -wal file on closing, while the program still
        // writes to it.
        m_f.fx.addClass(QStringLiteral("Avant"));
        QVERIFY(m_f.result(m_f.sync->pushToCloud(true)).success);
        const QString path = zoz::data::DatabaseHelper::instance().getDatabasePath();
        const int before = outsideClassCount(path);
        if (before < 0)
            QSKIP("sqlite3 command line not installed");
        QVERIFY(QFile::exists(path + QStringLiteral("-wal")));
        m_f.fx.addClass(QStringLiteral("Après"));
        QCOMPARE(outsideClassCount(path), before + 1);
    }

    // A manual push sends the database once: the copy it replaces is kept on the server, its
    // classes read from its metadata; only a copy without that count comes down to be counted.
    void manualPushSendsTheDatabaseOnce_data()
    {
        QTest::addColumn<QStringList>("cloud"); // the classes of the cloud copy
        QTest::addColumn<bool>("counted");      // pushed by the program, its classes in its metadata
        QTest::addColumn<QStringList>("kept");  // the previous copy before the push, if any
        QTest::addColumn<QStringList>("keptAfter");
        QTest::addColumn<int>("downloads");
        QTest::addColumn<int>("copies");
        const QStringList old{QStringLiteral("Ancienne")}, kept{QStringLiteral("Gardée")};
        QTest::newRow("a copy with classes") << old << true << kept << old << 0 << 1;
        QTest::newRow("a copy without class") << QStringList() << true << kept << kept << 0 << 0;
        QTest::newRow("a copy without its count") << old << false << kept << old << 1 << 1;
        QTest::newRow("an uncounted copy without class") << QStringList() << false << kept << kept << 1 << 0;
    }
    // Each row starts with a previous copy holding Gardée, so the end state tells whether it was
    // replaced. With Ancienne in the cloud, the server copies that backup over Gardée. With a
    // classless backup nothing is copied and Gardée stays, since an empty copy must not push out a
    // useful one.
    void manualPushSendsTheDatabaseOnce()
    {
        QFETCH(QStringList, cloud);
        QFETCH(bool, counted);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, keptAfter);
        QFETCH(int, downloads);
        QFETCH(int, copies);
        const auto &enc = EncryptionService::instance();
        m_f.upload(QStringLiteral("zozidore_backup.prev.enc"),
                   enc.encryptForUser(m_f.databaseWith(kept), m_f.userId()));
        // The counted rows need a copy that the program pushed itself, since that is what writes
        // the class count into the metadata. Their classes are then deleted locally, so that the
        // push under test sends Nouvelle alone.
        if (counted) {
            QList<qint64> ids;
            for (const QString &name : cloud)
                ids << m_f.fx.addClass(name);
            QVERIFY(m_f.result(m_f.sync->pushToCloud(true)).success);
            for (qint64 id : ids)
                m_f.db().execute(QStringLiteral("DELETE FROM classroom WHERE id = ?"), {id});
        } else {
            m_f.seedCloud(cloud);
        }
        QCOMPARE(m_f.cloudClassNames(), cloud);
        m_f.fx.addClass(QStringLiteral("Nouvelle"));
        TestStorage &storage = *m_f.storage;
        // The preparation has already used these counters, so they are cleared right before the
        // push being measured.
        storage.encryptedUploads = storage.encryptedDownloads = storage.serverCopies = 0;
        storage.encryptedBytesUp = 0;

        QVERIFY(m_f.result(m_f.sync->pushManually()).success);
        QCOMPARE(storage.encryptedUploads, 1);
        // Zero is a valid count: the counted copy without class expects 0 downloads, so a stored 0
        // must not be taken for a missing count.
        QCOMPARE(storage.encryptedDownloads, downloads);
        QCOMPARE(storage.serverCopies, copies);
        const QString path = data::DatabaseHelper::instance().getDatabasePath();
        // One encrypted copy may exceed the database file by at most 32 bytes, which leaves no
        // room for sending the previous copy up again beside it.
        QVERIFY(storage.encryptedBytesUp <= QFileInfo(path).size() + 32);
        QCOMPARE(m_f.cloudClassNames(), QStringList{QStringLiteral("Nouvelle")});
        // value_or turns an absent previous copy into an empty list. No row expects an empty list,
        // so a lost copy fails here.
        QCOMPARE(m_f.cloudClasses(QStringLiteral("zozidore_backup.prev.enc")).value_or(QStringList{}),
                 keptAfter);
    }

    // Without sync_meta.json the next decision takes the object's date.
    void metaUploadFailureStillSucceeds()
    {
        // A failed metadata upload is logged as a warning and the push still counts as done, since
        // the backup itself arrived. readSyncMeta then gives no value, yet getCloudBackupUpdatedAt
        // must still find a date.
        m_f.fx.addClass(QStringLiteral("Classe"));
        m_f.storage->failMetaUpload = true;
        QVERIFY(m_f.result(m_f.sync->pushToCloud()).success);
        QVERIFY(m_f.fx.logged(QStringLiteral("SyncService: Avertissement upload sync_meta.json (")));
        QVERIFY(!m_f.result(m_f.sync->readSyncMeta()));
        const auto at = m_f.result(m_f.sync->getCloudBackupUpdatedAt());
        QVERIFY(at);
        QVERIFY(qAbs(at->toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) < 60'000);
    }

    void restoreRefusals_data()
    {
        QTest::addColumn<int>("copy"); // 0 empty object, 1 another user's copy, 2 not a database
        QTest::addColumn<QString>("message");
        QTest::newRow("zero bytes") << 0 << "L'archive de sauvegarde sur le serveur est vide (0 octet).";
        QTest::newRow("another user's copy") << 1 << "";
        QTest::newRow("not a database") << 2
                                        << "Clé de déchiffrement incorrecte ou archive corrompue (en-tête "
                                           "SQLite invalide : \"ceci n'est pas u\").";
    }
    // Each bad copy is refused with the local data as it was: Locale is still there and the sync
    // marker stays at 0. The third copy is encrypted for the right user, so it is the header check
    // that stops it. Its message quotes the first 16 characters of the content, the length of the
    // SQLite header string.
    void restoreRefusals()
    {
        QFETCH(int, copy);
        QFETCH(QString, message);
        const QByteArray other = m_f.databaseWith({QStringLiteral("Autre")});
        const auto &enc = EncryptionService::instance();
        m_f.upload(QStringLiteral("zozidore_backup.enc"),
                   copy == 0 ? QByteArray()
                   : copy == 1
                       ? enc.encryptForUser(other, QStringLiteral("quelqu-un-d-autre"))
                       : enc.encryptForUser(QByteArray("ceci n'est pas une base SQLite"), m_f.userId()));
        m_f.fx.addClass(QStringLiteral("Locale"));
        const app::SyncResult result = m_f.result(m_f.sync->restoreFromCloud());
        QVERIFY(!result.success);
        // A wrong key can make decryption itself fail, or yield bytes that are no database, so
        // either message is accepted for another user's copy.
        if (message.isEmpty())
            QVERIFY2(
                result.message.startsWith(QStringLiteral("Échec du déchiffrement de la sauvegarde cloud")) ||
                    result.message.startsWith(QStringLiteral("Clé de déchiffrement incorrecte")),
                qPrintable(result.message));
        else
            QCOMPARE(result.message, message);
        QCOMPARE(m_f.localClasses(), QStringList{QStringLiteral("Locale")});
        QCOMPARE(m_f.sync->getLastSyncMs(), 0);
    }

    // The restored database gets the account's profile; an existing profile keeps its subject.
    void restoreWritesTheProfile()
    {
        // This row travels into the cloud copy with seedCloud and is then deleted locally, so SVT
        // and 0600 can come back just through the restored database. The names X and Y must give
        // way to the account's, while the subject and the phone are kept.
        m_f.db().insert(QStringLiteral("professor_profile"),
                        {{QStringLiteral("first_name"), QStringLiteral("X")},
                         {QStringLiteral("last_name"), QStringLiteral("Y")},
                         {QStringLiteral("subject"), QStringLiteral("SVT")},
                         {QStringLiteral("phone"), QStringLiteral("0600")}});
        m_f.seedCloud({QStringLiteral("Cloud")});
        m_f.db().execute(QStringLiteral("DELETE FROM professor_profile"));
        m_f.fx.addClass(QStringLiteral("Locale"));
        const int revision = app::AppRefreshBus::instance().revision();
        const app::SyncResult result = m_f.result(m_f.sync->restoreFromCloud());
        QVERIFY2(result.success, qPrintable(result.message));
        QCOMPARE(result.message,
                 QStringLiteral("Vos données ont été restaurées avec succès depuis le Cloud !"));
        QCOMPARE(m_f.localClasses(), QStringList{QStringLiteral("Cloud")});
        const auto rows = m_f.db().query(QStringLiteral("SELECT * FROM professor_profile"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(QStringLiteral("last_name")).toString(), QStringLiteral("Alaoui"));
        QCOMPARE(rows[0].value(QStringLiteral("first_name")).toString(), QStringLiteral("Karim Ben"));
        QCOMPARE(rows[0].value(QStringLiteral("subject")).toString(), QStringLiteral("SVT"));
        QCOMPARE(rows[0].value(QStringLiteral("establishment")).toString(), QStringLiteral("Lycée Ibn Sina"));
        QCOMPARE(rows[0].value(QStringLiteral("direction")).toString(), QStringLiteral("Rabat"));
        QCOMPARE(rows[0].value(QStringLiteral("phone")).toString(), QStringLiteral("0600"));
        QCOMPARE(rows[0].value(QStringLiteral("email")).toString(), m_f.client->currentUser()->email);
        // One restore is announced exactly once. Reading the revision before the call keeps
        // earlier changes out of the check.
        QCOMPARE(app::AppRefreshBus::instance().revision(), revision + 1);
        QVERIFY(m_f.sync->getLastSyncMs() > 0);
        // The replaced database is kept.
        QVERIFY(!DatabaseBackupService::safetyArchivesOf(
                     platform::Preferences::getString(QStringLiteral("last_logged_user_id")))
                     .isEmpty());
    }

    // The first word is taken as the last name and the remaining words, joined by single spaces,
    // as the first name, so tabs and double spaces vanish. With one word the first name falls back
    // to Professeur, and with none the last name falls back to EPS as well.
    void profileOfTheAccount_data()
    {
        QTest::addColumn<QVariantMap>("metadata");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("one word") << QVariantMap{{"full_name", " Karim "}} << "Professeur"
                                  << "Karim";
        QTest::newRow("three words") << QVariantMap{{"full_name", "Alaoui  Karim\tBen"}} << "Karim Ben"
                                     << "Alaoui";
        QTest::newRow("name when no full name") << QVariantMap{{"name", "Sara Idrissi"}} << "Idrissi"
                                                << "Sara";
        QTest::newRow("blank") << QVariantMap{{"full_name", "   "}} << "Professeur"
                               << "EPS";
        QTest::newRow("none") << QVariantMap{} << "Professeur"
                              << "EPS";
    }
    void profileOfTheAccount()
    {
        QFETCH(QVariantMap, metadata);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const AccountProfile p = accountProfileOf({QStringLiteral("id"), QStringLiteral("a@b.ma"), metadata});
        QCOMPARE(p.firstName, first);
        QCOMPARE(p.lastName, last);
        // In SQL a NULL operand makes the whole concatenation NULL, so EPS/ also proves that a
        // missing school is stored as an empty string, not as NULL.
        writeAccountProfile(m_f.db(), p);
        QCOMPARE(m_f.db()
                     .scalar(QStringLiteral("SELECT subject || '/' || establishment FROM professor_profile"))
                     .toString(),
                 QStringLiteral("EPS/"));
    }

    // What was typed at sign-up becomes the profile row once; a profile already there is kept.
    void signUpProfileWrittenOnce_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no profile yet") << false << true << "Karim Alaoui/Lycée Ibn Sina";
        QTest::newRow("a profile the teacher edited") << true << false << "Sara Idrissi/Lycée Al Khansaa";
    }
    // The call returns whether it wrote: true when it filled the empty table, false when it left
    // the edited row alone. The count of 1 in both rows rules out a second profile beside the
    // first. Alaoui Karim reads last name first, hence Karim Alaoui in the query.
    void signUpProfileWrittenOnce()
    {
        QFETCH(bool, existing);
        QFETCH(bool, written);
        QFETCH(QString, shown);
        m_f.db().execute(QStringLiteral("DELETE FROM professor_profile"));
        if (existing)
            m_f.db().insert(QStringLiteral("professor_profile"),
                            {{QStringLiteral("first_name"), QStringLiteral("Sara")},
                             {QStringLiteral("last_name"), QStringLiteral("Idrissi")},
                             {QStringLiteral("establishment"), QStringLiteral("Lycée Al Khansaa")}});
        const AccountProfile typed =
            accountProfileOf({QStringLiteral("id"), QStringLiteral("k@b.ma"),
                              QVariantMap{{"full_name", "Alaoui Karim"}, {"school_name", "Lycée Ibn Sina"}}});
        QCOMPARE(writeAccountProfileIfMissing(m_f.db(), typed), written);
        QCOMPARE(m_f.db().scalar(QStringLiteral("SELECT count(*) FROM professor_profile")).toInt(), 1);
        QCOMPARE(
            m_f.db()
                .scalar(QStringLiteral(
                    "SELECT first_name || ' ' || last_name || '/' || establishment FROM professor_profile"))
                .toString(),
            shown);
    }

    // A sign-out that begins while a transfer runs: the transfer touches neither the cloud copy
    // nor the database file again.
    void endOfSessionStopsTransfers_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("push") << false;
        QTest::newRow("restore") << true;
    }
    // The order matters. The transfer has to be waiting at the server before the session ends, and
    // the purge comes before the release, so whatever the transfer still does meets an emptied
    // database. A restore that went on would bring Cloud back after the sign-out; a push that went
    // on would replace pc-maison in the metadata.
    void endOfSessionStopsTransfers()
    {
        QFETCH(bool, restore);
        m_f.seedCloud({QStringLiteral("Cloud")}, QStringLiteral("pc-maison"), 100);
        m_f.fx.addClass(QStringLiteral("Locale"));
        m_f.storage->holdTransfers = true;
        auto transfer = restore ? m_f.sync->restoreTransfer() : m_f.sync->pushToCloud(true);
        QTRY_COMPARE(m_f.storage->held(), 1);
        m_f.sync->endAccountSession();
        data::DatabaseHelper::instance().purgeAllUserData();
        m_f.storage->release();
        const SyncResult result = m_f.result(transfer);
        QVERIFY(!result.success);
        QVERIFY2(result.message.contains(QStringLiteral("déconnecté")), qPrintable(result.message));
        QCOMPARE(m_f.localClasses(), QStringList());
        QCOMPARE(m_f.cloudMeta()->value(QStringLiteral("device_id")).toString(), QStringLiteral("pc-maison"));
        QCOMPARE(m_f.sync->getLastSyncMs(), 0);
    }

    // An invalid QVariant means that the key is not stored at all. The text is used when there is
    // no millisecond marker: 2024-05-01T10:00:00.000Z is 1'714'557'600'000 ms since the epoch. A
    // text that does not parse counts as no sync, not as an error.
    void markers_data()
    {
        QTest::addColumn<QVariant>("writeMarker");
        QTest::addColumn<QVariant>("syncMs");
        QTest::addColumn<QVariant>("cloudSyncText");
        QTest::addColumn<qint64>("lastSync");
        QTest::newRow("nothing stored") << QVariant() << QVariant() << QVariant() << qint64(0);
        QTest::newRow("sync marker") << QVariant(5) << QVariant(qint64(1'700'000'000'000)) << QVariant()
                                     << qint64(1'700'000'000'000);
        QTest::newRow("only the text kept by sign-out")
            << QVariant() << QVariant() << QVariant("2024-05-01T10:00:00.000Z") << qint64(1'714'557'600'000);
        QTest::newRow("unparsable text") << QVariant() << QVariant() << QVariant("hier") << qint64(0);
    }
    void markers()
    {
        QFETCH(QVariant, writeMarker);
        QFETCH(QVariant, syncMs);
        QFETCH(QVariant, cloudSyncText);
        QFETCH(qint64, lastSync);
        // An absent database file leaves nothing but the preferences to answer from: without a
        // stored marker, the write time has to read 0.
        data::DatabaseHelper::instance().reset();
        QFile::remove(m_f.fx.hub().databaseHelper().getDatabasePath());
        if (writeMarker.isValid())
            Preferences::setInt(QStringLiteral("zozidore_last_local_write_ms"), writeMarker.toLongLong());
        if (syncMs.isValid())
            Preferences::setInt(QStringLiteral("zozidore_last_sync_epoch_ms"), syncMs.toLongLong());
        if (cloudSyncText.isValid())
            Preferences::setString(QStringLiteral("zozidore_last_cloud_sync"), cloudSyncText.toString());
        QCOMPARE(m_f.sync->getLastLocalWriteMs(), writeMarker.isValid() ? writeMarker.toLongLong() : 0);
        QCOMPARE(m_f.sync->getLastSyncMs(), lastSync);
        QCOMPARE(m_f.sync->getLastCloudSyncDate().has_value(), lastSync > 0);
    }

    // The date is stored as UTC text with milliseconds and a Z, the form that the markers test
    // reads back. An empty device id leaves its key unset instead of storing an empty text, so
    // contains can tell that the device is unknown.
    void recordedSync()
    {
        m_f.sync->recordSuccessfulSync(QDateTime::fromMSecsSinceEpoch(1'714'557'600'000, Qt::UTC), {});
        QCOMPARE(Preferences::getString(QStringLiteral("zozidore_last_cloud_sync")),
                 QStringLiteral("2024-05-01T10:00:00.000Z"));
        QVERIFY(!Preferences::contains(QStringLiteral("zozidore_last_sync_device_id")));
        m_f.sync->recordSuccessfulSync(QDateTime::fromMSecsSinceEpoch(1'714'557'600'000, Qt::UTC),
                                       kThisDevice);
        QCOMPARE(Preferences::getString(QStringLiteral("zozidore_last_sync_device_id")), kThisDevice);
    }

    void deviceId_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("stored is kept as it is") << " pc-1 "
                                                 << "machine"
                                                 << "^ pc-1 $";
        QTest::newRow("blank is replaced by the machine's") << "   "
                                                            << "machine-42"
                                                            << "^machine-42$";
        QTest::newRow("no machine id") << ""
                                       << ""
                                       << "^zozidore_dev_\\d+_\\d{1,3}$";
    }
    // Builds a second service with its own source of machine id, so the answer depends on the row
    // alone. A stored id is returned with its spaces, since trimming it would change the id of a
    // known device. A blank one counts as missing, and with no machine id either, one is
    // generated.
    void deviceId()
    {
        QFETCH(QString, stored);
        QFETCH(QString, machine);
        QFETCH(QString, pattern);
        // The store works asynchronously, so the write has to finish before the service asks for
        // the id.
        if (!stored.isEmpty())
            platform::SecureStore::write(QStringLiteral("zozidore_device_id"), stored).waitForFinished();
        SyncService::Platform platform;
        platform.machineId = [machine] { return machine; };
        SyncService service(std::move(platform));
        const QString id = m_f.result(service.getDeviceId());
        QVERIFY2(QRegularExpression(pattern).match(id).hasMatch(), qPrintable(id));
        // The id is saved as well as returned, so a generated one can stay the same at the next
        // call.
        QCOMPARE(platform::SecureStore::read(QStringLiteral("zozidore_device_id")).result(), id);
    }

    // Anything of the teacher's makes the database not empty, not only classes.
    void emptiness_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("empty");
        QTest::newRow("fresh database") << "" << true;
        QTest::newRow("a student without class")
            << "INSERT INTO student (name, classroom_id) VALUES ('Sans classe', NULL)" << false;
        QTest::newRow("a cycle")
            << "INSERT INTO cycle (school_year_id, cycle_number, semester) VALUES (1, 1, 1)" << false;
        QTest::newRow("only the profile")
            << "INSERT INTO professor_profile (first_name, last_name) VALUES ('a', 'b')" << true;
    }
    // A profile alone still counts as empty. Sign-up writes one without any teaching data, and if
    // it counted as content, a new device could replace a full cloud copy without meeting the
    // guard.
    void emptiness()
    {
        QFETCH(QString, sql);
        QFETCH(bool, empty);
        m_f.fx.year();
        if (!sql.isEmpty())
            m_f.fx.legacy(sql);
        QCOMPARE(m_f.result(m_f.sync->isLocalDatabaseEmpty()), empty);
    }
};

ZOZ_TEST_CLASS(TestSyncService)
#include "tst_SyncService.moc"
