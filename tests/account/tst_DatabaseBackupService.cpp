/*
 * Checks that a database backup can be written, read by an outside tool, refused when damaged or
 * forged, and restored without losing what it replaces. Most tests put a recognisable class in the
 * live database, build an archive or raw bytes from its checkpointed file, and pass them to a
 * restore. A refusal must leave the live file and its folder as they were. A success is followed
 * by reopening the repositories, and the class names then tell which state is live.
 */
#include "account/AccountError.h"
#include "account/DatabaseBackupService.h"
#include "account/EncryptionService.h"
#include "data/RepoFixture.h"
#include "platform/Clock.h"
#include "platform/KnownFolders.h"
#include "platform/Preferences.h"
#include "testkit/TestMain.h"
#include "AccountTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace zoz;
using namespace zoz::account;
using namespace accounttest;
using Backup = zoz::account::DatabaseBackupService;

namespace {

// Sorted by name, so the expected lists do not depend on the order of insertion.
QStringList classNames(data::Database &db)
{
    QStringList names;
    for (const auto &row : db.query(QStringLiteral("SELECT name FROM classroom ORDER BY name")))
        names << row.value(QStringLiteral("name")).toString();
    return names;
}

// No account signed in: the folder of the archives written without one.
QString safetyFolder()
{
    return Backup::safetyDirectory({});
}

// Sorted by name; the timestamp in the name runs from year to second, so the first is the oldest.
QStringList safetyArchiveNames()
{
    return QDir(safetyFolder())
        .entryList({QStringLiteral("securite_avant_remplacement_*.epsbackup")}, QDir::Files, QDir::Name);
}

// A valid SQLite file that is not one of ours.
QByteArray foreignDatabase(const QString &scratch)
{
    // The connection is closed before the file is read, so that what was written is in the
    // database file itself and not in a journal beside it.
    auto db = data::Database::open(scratch);
    db->execute(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)"));
    db->execute(QStringLiteral("INSERT INTO notes (text) VALUES ('x')"));
    db->close();
    return readFile(scratch);
}

// The database bytes base with statements run on them, through a scratch file.
QByteArray altered(const QString &scratch, const QByteArray &base, const QStringList &statements)
{
    // Removes what an earlier call left, as one test uses the same scratch path more than once. An
    // empty base gives an empty file, which SQLite opens as a new database; an empty statement
    // list just puts the bytes through an open and close.
    QFile::remove(scratch);
    writeFile(scratch, base);
    auto db = data::Database::open(scratch);
    for (const QString &sql : statements)
        db->execute(sql);
    db->close();
    return readFile(scratch);
}

} // namespace

class TestDatabaseBackupService : public QObject
{
    Q_OBJECT

    RepoFixture m_fx;

    QString dbPath() { return data::DatabaseHelper::instance().getDatabasePath(); }
    data::Database &db() { return m_fx.db(); }

    // The live database as plain bytes, checkpointed.
    QByteArray liveBytes()
    {
        // Recent writes may still lie in the -wal file. TRUNCATE moves them into the database file
        // and empties the journal; without it the bytes read here could lack the class a test has
        // just added.
        db().execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        return readFile(dbPath());
    }

private Q_SLOTS:
    // Runs before each data row as well, so a row that replaces or empties the database does not
    // affect the next.
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    // The archive is what the format says: signature, vector, then AES-256-CBC of the database
    // file under SHA-256 of the master text; the openssl command line reads it back.
    void archiveReadByOpenssl()
    {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            QSKIP("openssl command line not installed");
        m_fx.addClass(QStringLiteral("TC-1"));
        // The archive's name is made from this clock: 9 March 2025 at 14:05:07 becomes
        // 20250309_140507.
        platform::Clock::setFixed(QDateTime(QDate(2025, 3, 9), QTime(14, 5, 7)));
        const QString file = Backup().createBackupFile().result();
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("zozidore_backup_20250309_140507.epsbackup"));
        QCOMPARE(QFileInfo(file).absolutePath(),
                 QDir(platform::KnownFolders::documents()).filePath(QStringLiteral("ZozidORE/backups")));

        // Read after the backup with no write in between, so the two must match byte for byte.
        const QByteArray plain = liveBytes();
        const QByteArray archive = readFile(file);
        QCOMPARE(archive.first(25), QByteArray("ZOZIDORE_SECURE_BACKUP_V1"));
        // 25 bytes of signature, 16 of vector, then the padded ciphertext. PKCS#7 adds a whole
        // block when the size is already a multiple of 16: 4096 bytes become 16 * (256 + 1) =
        // 4112, and the archive 4153.
        QCOMPARE(archive.size(), 25 + 16 + 16 * (plain.size() / 16 + 1));

        const QString cipherFile = dbPath() + QStringLiteral(".cipher");
        // The ciphertext starts at 25 + 16 = 41. openssl gets it without the signature and vector,
        // which it would otherwise decrypt as data.
        writeFile(cipherFile, archive.sliced(41));
        QProcess process;
        // With -K and -iv the key and vector are used as given, with no password derivation or
        // salt, so this checks the format itself.
        process.start(openssl,
                      {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-cbc"),
                       QStringLiteral("-K"), QString::fromLatin1(EncryptionService::backupKey().toHex()),
                       QStringLiteral("-iv"), QString::fromLatin1(archive.sliced(25, 16).toHex()),
                       QStringLiteral("-in"), cipherFile});
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitCode(), 0);
        // openssl removes the padding on its own, so its output has the exact length of the
        // database.
        QCOMPARE(process.readAllStandardOutput(), plain);
    }

    void predicates_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("signature");
        QTest::addColumn<bool>("sqlite");
        const QByteArray sig("ZOZIDORE_SECURE_BACKUP_V1");
        // The explicit length of 16 takes in the closing zero byte after the 15 characters, which
        // is part of SQLite's header string.
        const QByteArray header("SQLite format 3", 16);
        // 57 is the smallest possible archive: 25 of signature, 16 of vector and one cipher block
        // of 16. The filler decrypts to nothing useful, since this test looks at size and
        // signature alone.
        QTest::newRow("archive of 57 bytes") << sig + QByteArray(32, 'x') << true << false;
        QTest::newRow("archive of 56 bytes") << sig + QByteArray(31, 'x') << false << false;
        QTest::newRow("other signature")
            << QByteArray("ZOZIDORE_SECURE_BACKUP_V2") + QByteArray(40, 'x') << false << false;
        // 16 + 84 = 100 bytes, the size of SQLite's file header. One byte less cannot hold it and
        // is turned down.
        QTest::newRow("sqlite of 100 bytes") << header + QByteArray(84, '\0') << false << true;
        QTest::newRow("sqlite of 99 bytes") << header + QByteArray(83, '\0') << false << false;
        QTest::newRow("empty") << QByteArray() << false << false;
    }
    void predicates()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, signature);
        QFETCH(bool, sqlite);
        // The rows share one name with the archive extension, so the answers come from the
        // content.
        const QString file = QDir(Backup::backupDirectory()).filePath(QStringLiteral("candidate.epsbackup"));
        writeFile(file, content);
        QCOMPARE(Backup::hasBackupSignature(file), signature);
        QCOMPARE(Backup::hasSqliteHeader(file), sqlite);
        QVERIFY(!Backup::hasBackupSignature(file + QStringLiteral(".missing")));
    }

    // Every refusal comes before the live database is touched.
    void refusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // The messages are compared as beginnings, because some continue with details that vary.
        QTest::newRow("raw, too short") << 0 << "Données trop courtes.";
        QTest::newRow("raw, no header")
            << 1
            << "Fichier invalide : les données ne correspondent pas à une base de données SQLite valide.";
        QTest::newRow("archive of 56 bytes") << 2 << "Fichier de sauvegarde trop court ou corrompu.";
        QTest::newRow("archive, bad signature")
            << 3
            << "Fichier invalide : signature de sauvegarde ZozidORE (.epsbackup) introuvable ou corrompue.";
        QTest::newRow("archive, damaged ciphertext") << 4 << "remplissage PKCS#7 invalide";
        QTest::newRow("archive of something else")
            << 5 << "Archive corrompue : la base de données déchiffrée n'est pas un fichier SQLite valide.";
        QTest::newRow("raw, header over garbage") << 6 << "Échec de vérification d'intégrité SQLite (";
        QTest::newRow("raw, a database of another program")
            << 7 << "Fichier invalide : la base de données ne contient pas les tables de ZozidORE (";
    }
    void refusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        m_fx.addClass(QStringLiteral("Gardée"));
        // Taken before the attempt and compared with the file afterwards, to prove that the
        // refusal did not change a byte.
        const QByteArray before = liveBytes();
        const QByteArray good = Backup::buildArchive(before);
        QByteArray bytes;
        bool raw = false;
        switch (kind) {
        case 0:
            // 13 bytes, fewer than the header string, so the length is refused before the content
            // is looked at.
            bytes = QByteArray("SQLite format"), raw = true;
            break;
        case 1:
            bytes = QByteArray(4096, 'x'), raw = true;
            break;
        case 2:
            // Cuts a good archive to one byte below the minimum of 57.
            bytes = good.first(56);
            break;
        case 3:
            // Swaps the 25 bytes of signature for others of the same length; vector and ciphertext
            // stay good, so the signature alone is at fault.
            bytes = QByteArray("ZOZIDORE_SECURE_BACKUP_V0") + good.sliced(25);
            break;
        case 4:
            // The padding lies in the last cipher block, so that one is overwritten. The length
            // stays a multiple of 16 and gives no earlier reason to refuse.
            bytes = good.chopped(16) + QByteArray(16, '\x55');
            break;
        case 5:
            // A correctly encrypted archive around 300 bytes that are no database: it decrypts
            // without error and has to be caught by the header check after that.
            bytes = Backup::buildArchive(QByteArray(300, 'x'));
            break;
        case 6:
            // The right 16 bytes at the front pass the header check, so the garbage behind them is
            // left to SQLite's integrity check.
            bytes = QByteArray("SQLite format 3", 16) + QByteArray(8192, '\x7f'), raw = true;
            break;
        case 7:
            // A sound SQLite file passes both the header and the integrity check; what gives it
            // away is the missing tables.
            bytes = foreignDatabase(dbPath() + QStringLiteral(".foreign")), raw = true;
            break;
        }
        const QString error = failureOf([&] { Backup().restoreFromBytesNow(bytes, raw); });
        QVERIFY2(error.startsWith(message), qPrintable(error));
        QCOMPARE(readFile(dbPath()), before);
        QCOMPARE(classNames(db()), QStringList{QStringLiteral("Gardée")});
        // Neither the copy of the live file nor the unpacked candidate may stay behind after a
        // refusal.
        QVERIFY(!QFile::exists(dbPath() + QStringLiteral(".pre_restore_bak")));
        QVERIFY(!QFile::exists(dbPath() + QStringLiteral(".restore_candidate")));
        // The safety archive belongs to a replacement that really happens, so a refused one must
        // not leave any.
        QVERIFY(safetyArchiveNames().isEmpty());
    }

    // A forged or damaged archive never becomes the live database; a sound one does.
    void forgedArchives_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // empty: restored
        const QString code = QStringLiteral("Fichier refusé : la base de données contient des déclencheurs "
                                            "ou des vues qui ne viennent pas de ZozidORE.");
        const QString objects = QStringLiteral("Fichier refusé : la base de données contient des tables ou "
                                               "des index qui ne viennent pas de ZozidORE.");
        const QString columns = QStringLiteral(
            "Fichier refusé : les colonnes de la base de données ne correspondent pas à celles de ZozidORE.");
        QTest::newRow("trigger deleting the other classes") << "trigger" << code;
        // The same forged database passed in as plain bytes; the ending "raw" selects that path
        // further down.
        QTest::newRow("trigger, as a cloud copy") << "trigger raw" << code;
        QTest::newRow("view only") << "view" << code;
        QTest::newRow("extra table") << "table" << objects;
        QTest::newRow("extra index") << "index" << objects;
        QTest::newRow("extra column") << "column" << columns;
        QTest::newRow("roll-call states narrowed to present") << "check" << columns;
        QTest::newRow("a class's delete takes its students") << "cascade" << columns;
        QTest::newRow("look-alike: the six tables, other columns") << "look-alike" << columns;
        QTest::newRow("aimed bit flip in the ciphertext")
            << "bit flip"
            << "Fichier refusé : la base de données contient des textes illisibles (archive endommagée).";
        // The BLOB has the same bytes as the text. Only the storage type differs, so a check of
        // the characters alone would let it through.
        QTest::newRow("a class name stored as a BLOB")
            << "blob"
            << "Fichier refusé : la base de données contient des textes illisibles (archive endommagée).";
        QTest::newRow("sound archive") << "sound" << QString();
    }
    void forgedArchives()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        m_fx.addClass(QStringLiteral("Gardée"));
        const QByteArray before = liveBytes();
        const QString scratch = dbPath() + QStringLiteral(".forged");
        // 64 letters are long enough to hold two whole 16-byte blocks wherever the name starts in
        // the file.
        const QString marker(64, u'A');
        const QString addClass =
            QStringLiteral("INSERT INTO classroom (name, level, school_year_id) VALUES ('%1', 'TC', 1)");
        QByteArray database;
        // Covers both trigger rows. The trigger would do nothing during the restore and act later:
        // adding a class would delete the others.
        if (kind.startsWith(u"trigger")) {
            database = altered(scratch, before,
                               {QStringLiteral("CREATE TRIGGER keep_one AFTER INSERT ON classroom BEGIN "
                                               "DELETE FROM classroom WHERE id <> new.id; END"),
                                QStringLiteral("CREATE VIEW every_class AS SELECT * FROM classroom")});
        } else if (kind == u"view") {
            // A view without a trigger, so the row shows that a view is refused by itself.
            database =
                altered(scratch, before, {QStringLiteral("CREATE VIEW v AS SELECT name FROM student")});
        } else if (kind == u"table") {
            database =
                altered(scratch, before, {QStringLiteral("CREATE TABLE notes (id INTEGER, text TEXT)")});
        } else if (kind == u"index") {
            database =
                altered(scratch, before, {QStringLiteral("CREATE INDEX idx_class_name ON classroom(name)")});
        } else if (kind == u"column") {
            database = altered(scratch, before, {QStringLiteral("ALTER TABLE student ADD COLUMN note TEXT")});
        } else if (kind == u"check" || kind == u"cascade") {
            // The same columns and indexes, one rule rewritten in the table's CREATE text.
            const QString table = kind == u"check" ? QStringLiteral("attendance") : QStringLiteral("student");
            // This must match the text of the real CREATE statement to the letter, or the
            // replacement below finds nothing to change.
            const QString from =
                kind == u"check"
                    ? QStringLiteral("state_code IN ('P', 'A', 'M', 'R', 'D', 'U', 'ST', 'SD', 'AV')")
                    : QStringLiteral("ON DELETE SET NULL");
            const QString to =
                kind == u"check" ? QStringLiteral("state_code = 'P'") : QStringLiteral("ON DELETE CASCADE");
            QFile::remove(scratch);
            writeFile(scratch, before);
            // The table is rebuilt under its own name. With foreign keys on, dropping the old one
            // would first delete its rows and set off their cascades. Without the legacy rename,
            // SQLite would turn the references in other tables towards forged_old, and the forgery
            // would show in more than the one rule.
            QStringList statements{QStringLiteral("PRAGMA foreign_keys = OFF"),
                                   QStringLiteral("PRAGMA legacy_alter_table = ON"),
                                   QStringLiteral("ALTER TABLE %1 RENAME TO forged_old").arg(table)};
            {
                auto live = data::Database::open(scratch);
                const QString create =
                    live->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table})
                        .toString();
                // Stops the test if the schema text has changed. replace() would then do nothing,
                // and an unforged table would be tried.
                QVERIFY2(create.contains(from), qPrintable(create));
                // The order matters: the new table is created, then filled from the renamed one,
                // and the old one is dropped last.
                statements << QString(create).replace(from, to)
                           << QStringLiteral("INSERT INTO %1 SELECT * FROM forged_old").arg(table)
                           << QStringLiteral("DROP TABLE forged_old");
                // The indexes went with the old table and their names are free once it is dropped,
                // so they are created again after that. Those that SQLite makes itself for keys
                // have no SQL text and come back with the table.
                for (const data::Row &index : live->query(
                         QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                        "AND sql IS NOT NULL"),
                         {table}))
                    statements << index.value(QStringLiteral("sql")).toString();
                // Closed before altered() deletes this scratch file and writes it anew.
                live->close();
            }
            database = altered(scratch, before, statements);
            // Makes sure the rebuild left a database that differs from the live one.
            QVERIFY(database != before);
        } else if (kind == u"blob") {
            database =
                altered(scratch, before, {QStringLiteral("UPDATE classroom SET name = CAST(name AS BLOB)")});
        } else if (kind == u"look-alike") {
            QStringList tables;
            for (const char *name : {"school_year", "classroom", "student", "cycle", "session", "attendance"})
                tables << QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, data TEXT)")
                              .arg(QLatin1String(name));
            // Starts from an empty file and not from the live bytes, so just the table names
            // resemble ours.
            database = altered(scratch, {}, tables);
        } else {
            // Two rows end here. The sound one adds a class with an ordinary name, the bit flip
            // one a class named by the marker, which is damaged after encryption.
            database = altered(scratch, before,
                               {addClass.arg(kind == u"sound" ? QStringLiteral("Restaurée") : marker)});
        }
        // The archive is built the proper way around the forged content, so signature, decryption
        // and padding pass and the refusal has to come from checking the database.
        QByteArray archive = Backup::buildArchive(database);
        if (kind == u"bit flip") {
            // Flipping a bit of ciphertext block k-1 flips the same bit of plain block k (and
            // garbles block k-1): inside the class name, 'A' becomes the byte 0xC1.
            const qsizetype at = database.indexOf(marker.toLatin1());
            // Finds the stored name. Text lies as plain bytes in an SQLite page, so the marker can
            // be searched for directly.
            QVERIFY(at > 0);
            // Picks a block that lies inside the marker together with the one before it. With the
            // name at byte 100, 131 / 16 gives block 8, bytes 128 to 143; block 7 covers 112 to
            // 127, and the marker reaches to 163. The garbled block then hits letters of the name
            // too and not the page structure.
            const qsizetype block = (at + 31) / 16;
            // Skips signature and vector: for block 8 this is byte 41 + 16 * 7 = 153 of the
            // archive. The flipped top bit turns 0x41 into 0xC1, a byte that does not occur in
            // valid UTF-8.
            archive[25 + 16 + 16 * (block - 1)] = char(archive.at(25 + 16 + 16 * (block - 1)) ^ 0x80);
            // The damaged file still passes SQLite's own check.
            const QByteArray plain = Backup::openArchive(archive);
            // The padding is untouched, so the archive opens without complaint and at its full
            // length.
            QCOMPARE(plain.size(), database.size());
            altered(scratch, plain, {});
            auto check = data::Database::open(scratch);
            // Since the integrity check is satisfied, just a look at the texts themselves can find
            // this damage.
            QCOMPARE(check->scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                     QStringLiteral("ok"));
            check->close();
        }
        // Raw rows hand over the database as it is; the others go through the archive, including
        // the damaged one.
        const bool raw = kind.endsWith(u"raw");
        const QString error = failureOf([&] { Backup().restoreFromBytesNow(raw ? database : archive, raw); });
        if (message.isEmpty()) {
            QCOMPARE(error, QString());
            // The repositories have to open the replaced file again before its content is read
            // through them.
            data::RepositoryHub::instance().reinitialize().waitForFinished();
            // The sound archive was made from the live data plus one class, so both names are
            // expected.
            QCOMPARE(classNames(db()), (QStringList{QStringLiteral("Gardée"), QStringLiteral("Restaurée")}));
            return;
        }
        // Compared in full, unlike in refusals(), because these messages carry no varying detail.
        QCOMPARE(error, message);
        // Read without a checkpoint before it, so a write to the file by the refused restore would
        // show.
        QCOMPARE(readFile(dbPath()), before);
        QCOMPARE(classNames(db()), QStringList{QStringLiteral("Gardée")});
        QVERIFY(!QFile::exists(dbPath() + QStringLiteral(".restore_candidate")));
        QVERIFY(safetyArchiveNames().isEmpty());
    }

    // These cases concern what the file restore checks beyond the content checks above: that the
    // file exists, what it is called, and whether it is encrypted.
    void restoreFromFileRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("content"); // 0 none, 1 a valid archive, 2 a plain database
        QTest::addColumn<QString>("message");
        const QString rawRefused =
            QStringLiteral("Restauration refusée : les fichiers SQLite bruts (.db) non chiffrés ne sont pas "
                           "autorisés. Seules les "
                           "archives chiffrées officielles (.epsbackup) peuvent être restaurées.");
        QTest::newRow("missing") << "absent.epsbackup" << 0 << "Fichier de sauvegarde introuvable.";
        // The content is a good archive, so the name alone is refused; the upper-case ending shows
        // that case does not matter.
        QTest::newRow("archive named .DB") << "copie.DB" << 1 << rawRefused;
        // The right ending does not help a plain database: the content is looked at as well.
        QTest::newRow("plain database named .epsbackup") << "copie.epsbackup" << 2 << rawRefused;
    }
    void restoreFromFileRefusals()
    {
        QFETCH(QString, name);
        QFETCH(int, content);
        QFETCH(QString, message);
        m_fx.addClass(QStringLiteral("Gardée"));
        const QString file = QDir(Backup::backupDirectory()).filePath(name);
        if (content == 1)
            writeFile(file, Backup::buildArchive(liveBytes()));
        else if (content == 2)
            writeFile(file, liveBytes());
        QCOMPARE(failureOf([&] { Backup().restoreFromFileNow(file); }), message);
        QCOMPARE(classNames(db()), QStringList{QStringLiteral("Gardée")});
    }

    // Two archives made in one second both stay, each readable by the computer's user only, and
    // each restores its own state.
    void sameSecondArchivesKept()
    {
        m_fx.addClass(QStringLiteral("Première"));
        // The stopped clock gives both archives the same timestamp, so the second has to find a
        // free name and takes the ending _2.
        platform::Clock::setFixed(QDateTime(QDate(2025, 3, 9), QTime(14, 5, 7)));
        const QString first = Backup().createBackupFileNow();
        m_fx.addClass(QStringLiteral("Seconde"));
        const QString second = Backup().createBackupFileNow();
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("zozidore_backup_20250309_140507.epsbackup"));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("zozidore_backup_20250309_140507_2.epsbackup"));
#ifdef Q_OS_UNIX
        // Qt's User flags describe the rights of whoever runs the test and can accompany the Owner
        // flags, so they are masked out. What remains must be exactly read and write for the
        // owner.
        for (const QString &file : {first, second})
            QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
                     QFile::ReadOwner | QFile::WriteOwner);
#endif
        // Going back to the first archive and then forward to the second shows that neither was
        // overwritten: they differ by one class.
        QVERIFY(Backup().restoreFromFileNow(first));
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        QCOMPARE(classNames(db()), QStringList{QStringLiteral("Première")});
        QVERIFY(Backup().restoreFromFileNow(second));
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        QCOMPARE(classNames(db()), (QStringList{QStringLiteral("Première"), QStringLiteral("Seconde")}));
    }

    // An archive restores over newer work; that work is kept in a safety archive first.
    void restoreKeepsWhatItReplaces()
    {
        m_fx.addClass(QStringLiteral("Ancienne"));
        const QString archive = Backup().createBackupFileNow();
        m_fx.addClass(QStringLiteral("Nouvelle"));

        // Goes through the future-returning variant; result() waits for it and gives its answer.
        QVERIFY(Backup().restoreFromFile(archive).result());
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        // The class added after the backup is gone from the live data, which is why it must turn
        // up in the safety archive below.
        QCOMPARE(classNames(db()), QStringList{QStringLiteral("Ancienne")});
        // The temporary copy of the replaced file is removed after a success as well.
        QVERIFY(!QFile::exists(dbPath() + QStringLiteral(".pre_restore_bak")));

        const QStringList kept = safetyArchiveNames();
        QCOMPARE(kept.size(), 1);
        // The safety archive has the ordinary format, so the normal restore brings the replaced
        // work back.
        QVERIFY(Backup().restoreFromFileNow(QDir(safetyFolder()).filePath(kept.first())));
        QCOMPARE(classNames(db()), (QStringList{QStringLiteral("Ancienne"), QStringLiteral("Nouvelle")}));
    }

    void safetyArchives_data()
    {
        QTest::addColumn<bool>("withData");
        QTest::newRow("teacher data") << true;
        QTest::newRow("nothing of the teacher's") << false;
    }
    void safetyArchives()
    {
        QFETCH(bool, withData);
        if (withData)
            m_fx.addClass(QStringLiteral("Classe"));
        // Called for its checkpoint, not for the bytes: the class must be in the database file
        // before the archives are made from it.
        liveBytes();
        // Seven archives one second apart, from 08:00:00 to 08:00:06, two more than are kept.
        for (int i = 0; i < 7; ++i) {
            platform::Clock::setFixed(QDateTime(QDate(2025, 1, 1), QTime(8, 0, i)));
            Backup::writeSafetyArchive(dbPath());
        }
        const QStringList kept = safetyArchiveNames();
        // A database with nothing of the teacher's gives no archive, so empty copies cannot push
        // real ones out of the five.
        if (!withData) {
            QVERIFY(kept.isEmpty());
            return;
        }
        QCOMPARE(kept.size(), 5);
        // The archives of seconds 0 and 1 were the oldest and are gone, which leaves seconds 2 to
        // 6.
        QCOMPARE(kept.first(), QStringLiteral("securite_avant_remplacement_20250101_080002_000.epsbackup"));
        QCOMPARE(kept.last(), QStringLiteral("securite_avant_remplacement_20250101_080006_000.epsbackup"));
        // The same moment twice never replaces the first copy.
        Backup::writeSafetyArchive(dbPath());
        // The clock still stands at 08:00:06, so the name is taken and the new copy gets the
        // ending _2.
        QVERIFY(safetyArchiveNames().contains(
            QStringLiteral("securite_avant_remplacement_20250101_080006_000_2.epsbackup")));
        // A teacher's own archives are never pruned.
        QVERIFY(QFile::exists(Backup().createBackupFileNow()));
    }

    // Reading the live database for an archive keeps the program's hold on the file: an outside
    // reader that closes afterwards neither folds nor deletes the program's journal, and still
    // sees what the program writes next.
    void readsKeepTheLiveFileHeld_data()
    {
        QTest::addColumn<bool>("safety");
        QTest::newRow("backup file") << false;
        QTest::newRow("safety archive") << true;
    }
    void readsKeepTheLiveFileHeld()
    {
        QFETCH(bool, safety);
        // liveBytes() is not used in this test, because its checkpoint would empty the journal
        // that the test is about.
        m_fx.addClass(QStringLiteral("Avant"));
        const int before = db().scalar(QStringLiteral("SELECT count(*) FROM classroom")).toInt();
        if (safety)
            QVERIFY(!Backup::writeSafetyArchive(dbPath()).isEmpty());
        else
            QVERIFY(QFile::exists(Backup().createBackupFileNow()));
        // This call is also the outside reader itself: it opens the live database, counts and
        // closes. A negative count means that the tool is missing.
        if (outsideClassCount(dbPath()) < 0)
            QSKIP("sqlite3 command line not installed");
        // The last SQLite connection to close folds the -wal file into the database and deletes
        // it. That it is still there shows the outside reader did not take itself for the last
        // one.
        QVERIFY(QFile::exists(dbPath() + QStringLiteral("-wal")));
        m_fx.addClass(QStringLiteral("Après"));
        // The outside reader finds the class just added, so the program and the tool still share
        // one journal.
        QCOMPARE(outsideClassCount(dbPath()), before + 1);
    }

    // Each account's archives lie in a folder of its own, named by a digest of its id, that only
    // the computer's user may read.
    void safetyArchivesPerAccount()
    {
        m_fx.addClass(QStringLiteral("Classe"));
        liveBytes();
        const QString a = QStringLiteral("5f0c-compte-a");
        const QString b = QStringLiteral("9e1d-compte-b");
        // The owner comes from this preference at the moment of writing. The order a, b, a shows
        // that going back to an account uses its earlier folder again: two archives for a, one for
        // b.
        for (const QString &owner : {a, b, a}) {
            platform::Preferences::setString(QStringLiteral("last_logged_user_id"), owner);
            QVERIFY(!Backup::writeSafetyArchive(dbPath()).isEmpty());
        }
        const QStringList ofA = Backup::safetyArchivesOf(a);
        QCOMPARE(ofA.size(), 2);
        QCOMPARE(Backup::safetyArchivesOf(b).size(), 1);
        // An empty id matches no account and lists nothing, although archives of two accounts
        // exist.
        QVERIFY(Backup::safetyArchivesOf(QString()).isEmpty());
        const QFileInfo folder(QFileInfo(ofA.first()).absolutePath());
        // The account folder lies directly inside the backup folder, not deeper.
        QCOMPARE(folder.absolutePath(), QFileInfo(Backup::backupDirectory()).absoluteFilePath());
        QVERIFY(folder.fileName().startsWith(QStringLiteral("compte_")));
        // The id must not be readable from the folder's name.
        QVERIFY(!folder.fileName().contains(a));
#ifdef Q_OS_UNIX
        // The rights of group and others are tested as a mask that must come out empty, on the
        // folder as well as on the files in it.
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                            QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(folder.absoluteFilePath()) & others, QFile::Permissions());
        for (const QString &file : ofA) {
            QCOMPARE(QFile::permissions(file) & others, QFile::Permissions());
            QVERIFY(QFile::permissions(file) & QFile::ReadOwner);
        }
#endif
        QVERIFY(Backup::removeSafetyArchivesOf(a));
        QVERIFY(Backup::safetyArchivesOf(a).isEmpty());
        // The folder goes together with its archives, so no trace of the account stays in the
        // backup folder.
        QVERIFY(!folder.exists());
        // Removing the archives of one account leaves those of the other.
        QCOMPARE(Backup::safetyArchivesOf(b).size(), 1);
        // Back to no account signed in, the state that safetyFolder() assumes.
        platform::Preferences::remove(QStringLiteral("last_logged_user_id"));
    }

    // A purge (sign-out, change of account) writes its safety archive before emptying the file.
    void purgeWritesSafetyArchive()
    {
        // The hook is set on a temporary object that is gone after this line, so it has to work
        // without it. It must be in place before the purge below.
        Backup().installSafetyHook();
        m_fx.addClass(QStringLiteral("Avant purge"));
        data::DatabaseHelper::instance().purgeAllUserData();
        // The live table is empty, so the class found after the restore can come from nowhere but
        // the safety archive.
        QCOMPARE(m_fx.rows(QStringLiteral("classroom")), 0);
        const QStringList kept = safetyArchiveNames();
        QCOMPARE(kept.size(), 1);
        // Restoring the archive proves that it was written while the data was still there; one
        // made after the purge would hold no class.
        QVERIFY(Backup().restoreFromFileNow(QDir(safetyFolder()).filePath(kept.first())));
        QCOMPARE(classNames(db()), QStringList{QStringLiteral("Avant purge")});
    }
};

ZOZ_TEST_CLASS(TestDatabaseBackupService)
#include "tst_DatabaseBackupService.moc"
