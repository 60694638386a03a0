/*
 * These tests drive the one DatabaseHelper through whole lifetimes of a database file: creation,
 * reopening, upgrade of older layouts, adoption of files from older folders, purge, and refusal of
 * files it cannot use. A typical test puts files, a fixed clock or an override in place, calls
 * helper().database(), and then reads the result back with plain SQL through the returned handle.
 * Preparation has to come before that first call, because opening is what creates, copies and
 * migrates. init() gives each run its own temporary profile and log list, so file paths are built
 * from m_profile and log checks see lines of that run. The free functions at the top make files
 * without the helper, so that it meets them as foreign or old files.
 */
#include "data/DatabaseHelper.h"
#include "data/DatabaseSetup.h"
#include "data/Schema.h"
#include "domain/school/SchoolYearRules.h"
#include "data/repositories/CycleRepository.h"
#include "data/sql/Database.h"
#include "data/sql/SqlError.h"
#include "platform/Clock.h"
#include "platform/KnownFolders.h"
#include "platform/Log.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zoz;
using namespace zoz::data;
using platform::KnownFolders;

namespace {

// Creates the parent folders first, since QFile::open() does not make them, and truncates, so an
// existing file is replaced whole. Empty bytes leave a file of 0 bytes, which legacyCopy() uses as
// its empty candidate. A failed open ends this function only; the calling test is marked failed
// but runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened reads as an empty array. The byte comparisons in the tests
// therefore need expected content that is not empty, so that a vanished file shows up as a
// difference.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small database file holding one class, written outside the helper.
void makeMarkedDatabase(const QString &path, const QString &className, bool withTrigger = false)
{
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto db = Database::open(path);
    // Only this one table is made. When the helper adopts the file, it has to add the rest of the
    // schema around the row.
    db->execute(
        QStringLiteral("CREATE TABLE classroom (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                       "class_number INTEGER, level TEXT NOT NULL, school_year_id INTEGER, is_archived "
                       "BOOLEAN DEFAULT 0, created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP)"));
    db->execute(QStringLiteral("INSERT INTO classroom (name, level) VALUES (?, 'TC')"), {className});
    // Added after the row is inserted, so it does not fire here. What counts is that the file
    // holds a trigger at all: the legacyCopy() rows marked "+trigger" expect such a file to be
    // refused.
    if (withTrigger)
        db->execute(QStringLiteral("CREATE TRIGGER keep_one AFTER INSERT ON classroom BEGIN DELETE FROM "
                                   "classroom WHERE id <> new.id; END"));
    // The same number that a finished database carries in freshFileHoldsWholeSchemaAndDefaults(),
    // so the version alone does not tell that the other tables are absent.
    db->execute(QStringLiteral("PRAGMA user_version = 1"));
    db->close();
}

qint64 count(Database &db, const QString &sql, const Args &args = {})
{
    return db.scalar(sql, args).toLongLong();
}

// Every refusal names the file and says how to start again.
void checkAdvice(const QString &message, const QString &path)
{
    // The French phrases tell the user to move the file to another folder, that a new file will
    // follow, and where the backups and the cloud copy are. The match is exact, so the path must
    // appear in the message spelled as the test built it. The first absent part ends the check and
    // is appended to the failure text.
    for (const QString &part :
         {path, QStringLiteral("déplacez ce fichier dans un autre dossier"), QStringLiteral("fichier neuf"),
          QStringLiteral("Documents/ZozidORE/backups"), QStringLiteral("la copie du cloud")})
        QVERIFY2(message.contains(part), qPrintable(message + QStringLiteral(" / ") + part));
}

// A database whose index page is overwritten: the header and the table are intact.
// The bytes of a SQLite file made by statements, as another program would leave it.
QByteArray sqliteFile(const QStringList &statements)
{
    // The folder and the database in it are deleted when this function returns, so the bytes are
    // read into memory before that.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.db"));
    auto db = Database::open(path);
    for (const QString &statement : statements)
        db->execute(statement);
    // Closed before reading, so that the bytes are those of a finished file with no connection
    // still at work on it.
    db->close();
    return readFile(path);
}

// Builds a sound database, then spoils only the start of the page where the index t_v is rooted.
// Page 1, with the file header and the list of tables, stays valid, so the file opens normally and
// the damage shows only to a check that reads the index.
QByteArray withDamagedIndexPage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.db"));
    auto db = Database::open(path);
    db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
    db->execute(QStringLiteral("CREATE INDEX t_v ON t(v)"));
    // The recursive query counts i from 1 to 300 and stores 'value 00000001' to 'value 00000300'.
    // These are 300 different texts of 14 characters, 4200 in all, so the index has real content.
    db->execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                       "INSERT INTO t (v) SELECT printf('value %08d', i) FROM n"));
    // The page number is asked of the file instead of assumed, and must be read while the database
    // is still open.
    const qint64 root =
        db->scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 't_v'")).toLongLong();
    const qint64 pageSize = db->scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    db->close();
    QByteArray bytes = readFile(path);
    // SQLite numbers pages from 1, hence the minus one: root page 3 with pages of 4096 bytes
    // starts at offset 8192. A page of a table or index begins with its type byte, and 0xff is no
    // valid type. Eight bytes replace eight, so the file keeps its length and the later pages keep
    // their places.
    bytes.replace((root - 1) * pageSize, 8, QByteArray(8, '\xff'));
    return bytes;
}

} // namespace

// Each slot with a partner ending in _data runs once per row of that table, and init() and
// cleanup() surround every such run. A row therefore cannot rely on files or log lines left by the
// row before it.
class TestDatabaseHelper : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // Log lines received since init(). Tests looking for part of a line join the list first, while
    // m_log.contains() on the list itself needs a whole line to match.
    QStringList m_log;

    // The same object is returned on every call, so close() followed by database() inside a test
    // stands for leaving the program and starting it again on the same file.
    DatabaseHelper &helper() { return DatabaseHelper::instance(); }

private Q_SLOTS:
    // Must run before anything touches the helper, because the database path is taken from the
    // folders of the temporary profile. The sink keeps a pointer to this object, which is why
    // cleanup() has to take it out again.
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        m_log.clear();
        platform::Log::setSink([this](const QString &line) { m_log.append(line); });
    }
    void cleanup()
    {
        // The sink goes first, so lines logged while the profile is being torn down no longer
        // reach m_log.
        platform::Log::setSink(nullptr);
        m_profile.reset();
    }

    // The profile starts without a database, so the first database() call has to create the file,
    // its tables and indexes, the default penalties and the current school year in one go.
    void freshFileHoldsWholeSchemaAndDefaults()
    {
        auto db = helper().database();
        // Both sides are turned into absolute paths, so a difference in spelling alone does not
        // fail the comparison.
        QCOMPARE(QFileInfo(db->path()).absolutePath(), QDir(m_profile->applicationSupport()).absolutePath());
        QCOMPARE(count(*db, QStringLiteral("PRAGMA user_version")), 1);
        for (const QString &table :
             schema::scriptTables() + QStringList{QStringLiteral("classroom_custom_group_member")})
            QVERIFY2(count(*db,
                           QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"),
                           {table}) == 1,
                     qPrintable(table));
        // Counts the script's own list only; the member table joined to it by hand in the loop
        // above is not part of the 39. A table added to the script needs this number raised.
        QCOMPARE(schema::scriptTables().size(), 39);
        for (const QString &index :
             schema::scriptIndexes() +
                 QStringList{QStringLiteral("idx_custom_group_class"), QStringLiteral("idx_ass_pool_massar")})
            QVERIFY2(count(*db,
                           QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND name=?"),
                           {index}) == 1,
                     qPrintable(index));
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM penalty_config")), 42);
        // QCOMPARE compares doubles with a small tolerance, so 0.8 need not survive storage bit
        // for bit.
        QCOMPARE(db
                     ->scalar(QStringLiteral(
                         "SELECT deduction_value FROM penalty_config WHERE level='1BAC' AND state_code='AV'"))
                     .toDouble(),
                 0.8);
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM school_year WHERE is_active = 1")), 1);
        // SQLite keeps this setting per connection and not in the file, so it must be switched on
        // at every open. The cascades and refusals tested further down depend on it.
        QCOMPARE(count(*db, QStringLiteral("PRAGMA foreign_keys")), 1);
        // In this mode SQLite works with companion files ending in -wal and -shm beside the
        // database, which the copy and write-protection tests deal with.
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        // student ends with the two columns the migrations append
        const Rows cols = db->query(QStringLiteral("PRAGMA table_info(student)"));
        QCOMPARE(cols.last().value(QStringLiteral("name")).toString(), QStringLiteral("is_exempted"));
        QVERIFY(!m_log.join(u'\n').contains(QStringLiteral("warning")));
    }

    // Changes one default penalty and deletes another before reopening. The changed row must keep
    // the teacher's value, while the deleted one is filled in again: 42 rows, 41 after the delete,
    // 42 after the open. Defaults are thus added where a level and state pair is absent and never
    // written over an existing pair.
    void reopeningAddsNothing()
    {
        auto db = helper().database();
        db->execute(QStringLiteral(
            "UPDATE penalty_config SET deduction_value = 2 WHERE level='TC' AND state_code='A'"));
        db->execute(QStringLiteral("DELETE FROM penalty_config WHERE level='3AC' AND state_code='R'"));
        const qint64 years = count(*db, QStringLiteral("SELECT count(*) FROM school_year"));
        // Ends the old handle. The variable db has to be fetched again before the next query.
        helper().close();
        db = helper().database();
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM penalty_config")), 42);
        QCOMPARE(
            db->scalar(QStringLiteral(
                           "SELECT deduction_value FROM penalty_config WHERE level='TC' AND state_code='A'"))
                .toDouble(),
            2.0);
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM school_year")), years);
        // Running the whole set-up again by hand changes nothing either.
        setup::createSchema(*db);
        // Still 42, so createSchema() can run on a complete, open database without doubling the
        // defaults.
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM penalty_config")), 42);
    }

    // Each row is one statement and whether the schema must accept it. The statements rely on what
    // schemaChecksHold() puts in place first: school year 1 from the open, student 1, and cycle 1.
    void schemaChecksHold_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("accepted");
        const QString cls = QStringLiteral("INSERT INTO classroom (name, level) VALUES ('C', '%1')");
        QTest::newRow("level TC") << cls.arg(QStringLiteral("TC")) << true;
        QTest::newRow("level 4AC") << cls.arg(QStringLiteral("4AC")) << false;
        // The marker stands without quotes here, unlike in the classroom statement, so that a row
        // can pass a real NULL as well as a quoted letter.
        const QString stu = QStringLiteral("INSERT INTO student (name, gender) VALUES ('S', %1)");
        QTest::newRow("gender F") << stu.arg(QStringLiteral("'F'")) << true;
        // Accepted because a CHECK whose result is NULL does not count as broken in SQL. An
        // unknown gender is therefore stored as NULL.
        QTest::newRow("gender null") << stu.arg(QStringLiteral("NULL")) << true;
        QTest::newRow("gender X") << stu.arg(QStringLiteral("'X'")) << false;
        // Successive arg() calls fill the cycle number, the semester and the sport type in that
        // order. Row "cycle 7" becomes VALUES (1, 7, 1, 'collective'). The refused rows each carry
        // a single bad value, so the refusal can be pinned on that one.
        const QString cyc = QStringLiteral("INSERT INTO cycle (school_year_id, cycle_number, semester, "
                                           "sport_type) VALUES (1, %1, %2, '%3')");
        QTest::newRow("cycle 6") << cyc.arg(6).arg(2).arg(QStringLiteral("athletics")) << true;
        QTest::newRow("cycle 7") << cyc.arg(7).arg(1).arg(QStringLiteral("collective")) << false;
        QTest::newRow("semester 3") << cyc.arg(1).arg(3).arg(QStringLiteral("collective")) << false;
        QTest::newRow("sport type") << cyc.arg(1).arg(1).arg(QStringLiteral("gym")) << false;
        // Cycle 1 exists by the time this runs, so the number 13, one above the limit of 12, is
        // what remains to be refused.
        QTest::newRow("session 13") << QStringLiteral(
                                           "INSERT INTO session (cycle_id, session_number) VALUES (1, 13)")
                                    << false;
        QTest::newRow("penalty level")
            << QStringLiteral(
                   "INSERT INTO penalty_config (level, state_code, deduction_value) VALUES ('X', 'A', 1)")
            << false;
        // The defaults already hold the pair TC and A, so a second row for it must be refused. The
        // next row uses the pair TC and D, which the defaults leave free.
        QTest::newRow("penalty twice")
            << QStringLiteral(
                   "INSERT INTO penalty_config (level, state_code, deduction_value) VALUES ('TC', 'A', 1)")
            << false;
        QTest::newRow("penalty D")
            << QStringLiteral(
                   "INSERT INTO penalty_config (level, state_code, deduction_value) VALUES ('TC', 'D', 1)")
            << true;
        // Student 1 exists, which leaves the test code as the part that points to nothing.
        QTest::newRow("result unknown test")
            << QStringLiteral("INSERT INTO student_test_results (student_id, test_code, result_value) VALUES "
                              "(1, 'NOPE', 1)")
            << false;
        // The cycle inserted by the test refers to school year 1, and that reference must hold the
        // year in place.
        QTest::newRow("year with cycles") << QStringLiteral("DELETE FROM school_year") << false;
    }
    void schemaChecksHold()
    {
        QFETCH(QString, sql);
        QFETCH(bool, accepted);
        auto db = helper().database();
        // The first student of a new file gets id 1, which the statements in the data table name
        // directly.
        db->execute(QStringLiteral("INSERT INTO student (name) VALUES ('base')"));
        db->execute(
            QStringLiteral("INSERT INTO cycle (school_year_id, cycle_number, semester) VALUES (1, 1, 1)"));
        bool ok = true;
        try {
            // Only an SqlError counts as a refusal. Another kind of exception is not caught here
            // and fails the run instead of passing for a rejected row.
            db->execute(sql);
        } catch (const SqlError &) {
            ok = false;
        }
        QCOMPARE(ok, accepted);
    }

    // Builds two chains under one cycle: session with attendance, and criterion with sub-criterion
    // and mark. Attendance and the sub-criterion do not name the cycle themselves, so the single
    // DELETE has to pass through their parents to reach them. Parents are inserted before children
    // because foreign keys are enforced.
    void deletingACycleTakesWhatHangsOnIt()
    {
        auto db = helper().database();
        db->execute(QStringLiteral("INSERT INTO student (id, name) VALUES (1, 'S')"));
        db->execute(QStringLiteral(
            "INSERT INTO cycle (id, school_year_id, cycle_number, semester) VALUES (1, 1, 1, 1)"));
        db->execute(QStringLiteral("INSERT INTO session (id, cycle_id, session_number) VALUES (1, 1, 1)"));
        db->execute(
            QStringLiteral("INSERT INTO attendance (session_id, student_id, state_code) VALUES (1, 1, 'A')"));
        db->execute(
            QStringLiteral("INSERT INTO assessment_criterion (id, cycle_id, label) VALUES (1, 1, 'c')"));
        db->execute(
            QStringLiteral("INSERT INTO assessment_sub_criterion (criterion_id, label) VALUES (1, 's')"));
        db->execute(QStringLiteral(
            "INSERT INTO assessment_eval (cycle_id, student_id, sub_criterion_id) VALUES (1, 1, 1)"));
        db->execute(QStringLiteral("DELETE FROM cycle WHERE id = 1"));
        for (const char *table :
             {"session", "attendance", "assessment_criterion", "assessment_sub_criterion", "assessment_eval"})
            QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)), 0);
    }

    // A file of an older release: session numbers checked 1..10, no colour columns, no appended
    // student columns. The open brings it to the current layout and keeps every row.
    void olderLayoutIsBroughtUpToDate()
    {
        const QString path = QDir(m_profile->applicationSupport()).filePath(QStringLiteral("zozidore.db"));
        {
            // The old file is written through a plain connection in its own scope, so the helper
            // has no part in its layout.
            auto old = Database::open(path);
            // Switched on by hand, as this connection does not go through the helper; the rows of
            // the old file are then checked against their parents as they go in.
            old->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
            old->execute(QStringLiteral(
                "CREATE TABLE school_year (id INTEGER PRIMARY KEY AUTOINCREMENT, label TEXT NOT NULL UNIQUE, "
                "is_active BOOLEAN DEFAULT 1, created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP)"));
            old->execute(QStringLiteral(
                "CREATE TABLE classroom (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                "class_number INTEGER, level TEXT NOT NULL, school_year_id INTEGER REFERENCES "
                "school_year(id), is_archived BOOLEAN DEFAULT 0, created_at TIMESTAMP DEFAULT "
                "CURRENT_TIMESTAMP, CHECK (level IN ('1AC', '2AC', '3AC', 'TC', '1BAC', '2BAC')))"));
            old->execute(QStringLiteral(
                "CREATE TABLE student (id INTEGER PRIMARY KEY AUTOINCREMENT, classroom_id INTEGER REFERENCES "
                "classroom(id) ON DELETE SET NULL, name TEXT NOT NULL, numero TEXT, massar_code TEXT, "
                "birth_date TEXT, height_cm REAL, weight_kg REAL, gender TEXT, phone TEXT, photo_path TEXT, "
                "groupe TEXT, couleur_tenue TEXT, created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, CHECK "
                "(gender IN ('M', 'F')))"));
            old->execute(QStringLiteral(
                "CREATE TABLE cycle (id INTEGER PRIMARY KEY AUTOINCREMENT, school_year_id INTEGER NOT NULL "
                "REFERENCES school_year(id), classroom_id INTEGER REFERENCES classroom(id) ON DELETE "
                "CASCADE, cycle_number INTEGER NOT NULL, semester INTEGER NOT NULL, sport_name TEXT, "
                "sport_type TEXT DEFAULT 'collective', created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP)"));
            old->execute(
                QStringLiteral("CREATE TABLE session (id INTEGER PRIMARY KEY AUTOINCREMENT, cycle_id INTEGER "
                               "NOT NULL REFERENCES cycle(id) ON DELETE CASCADE, session_number INTEGER NOT "
                               "NULL, date TEXT, notes TEXT, created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
                               "CHECK (session_number BETWEEN 1 AND 10), UNIQUE(cycle_id, session_number))"));
            old->execute(QStringLiteral(
                "CREATE TABLE attendance (id INTEGER PRIMARY KEY AUTOINCREMENT, session_id INTEGER NOT NULL "
                "REFERENCES session(id) ON DELETE CASCADE, student_id INTEGER NOT NULL REFERENCES "
                "student(id) ON DELETE CASCADE, state_code TEXT DEFAULT 'P', penalty_applied REAL DEFAULT 0, "
                "notes TEXT, UNIQUE(session_id, student_id))"));
            old->execute(QStringLiteral(
                "CREATE TABLE assessment_eval (id INTEGER PRIMARY KEY AUTOINCREMENT, cycle_id INTEGER NOT "
                "NULL REFERENCES cycle(id) ON DELETE CASCADE, student_id INTEGER NOT NULL REFERENCES "
                "student(id) ON DELETE CASCADE, sub_criterion_id INTEGER NOT NULL, points_earned REAL "
                "DEFAULT 0, UNIQUE(cycle_id, student_id, sub_criterion_id))"));
            old->execute(
                QStringLiteral("INSERT INTO school_year (id, label, is_active) VALUES (1, '2019/2020', 1)"));
            old->execute(QStringLiteral(
                "INSERT INTO classroom (id, name, level, school_year_id) VALUES (1, 'TC1', 'TC', 1)"));
            // One date for each student, in id order. The first three cannot be read as dates and
            // must come out cleared; the last three are real dates and must come out unchanged.
            const char *dates[] = {"N/A", "", "inconnue", "2008-01-01", "2009-09-01", "2008-03-15"};
            for (int i = 0; i < 6; ++i)
                old->execute(
                    QStringLiteral(
                        "INSERT INTO student (id, classroom_id, name, birth_date) VALUES (?, 1, ?, ?)"),
                    {i + 1, QStringLiteral("S%1").arg(i + 1), QString::fromLatin1(dates[i])});
            // cycles 1..4: an ordinary cycle, then three "EPS Général" class cycles: empty, with a roll
            // call, with a summative mark; cycle 5 belongs to the whole year.
            for (int c = 1; c <= 5; ++c)
                old->execute(QStringLiteral("INSERT INTO cycle (id, school_year_id, classroom_id, "
                                            "cycle_number, semester, sport_name) VALUES (?, 1, ?, ?, 1, ?)"),
                             {c, c == 5 ? QVariant() : QVariant(1), c,
                              c == 1 ? QStringLiteral("Football") : QStringLiteral("EPS Général")});
            // Fills each of the five cycles with 10 sessions, the most the old check allows, which
            // gives 50.
            for (int c = 1; c <= 5; ++c)
                for (int s = 1; s <= 10; ++s)
                    old->execute(
                        QStringLiteral("INSERT INTO session (cycle_id, session_number) VALUES (?, ?)"),
                        {c, s});
            // One absence for student 1 in every session of cycles 1 and 3, so 2 times 10 makes 20
            // rows. These hang on session with a cascade, so a rebuild that dropped the session
            // table carelessly would take them along.
            old->execute(QStringLiteral("INSERT INTO attendance (session_id, student_id, state_code) SELECT "
                                        "id, 1, 'A' FROM session WHERE cycle_id IN (1, 3)"));
            // This mark is what sets cycle 4 apart from the empty cycle 2. The old table puts no
            // reference on sub_criterion_id, so 99 is accepted without a matching row.
            old->execute(QStringLiteral("INSERT INTO assessment_eval (cycle_id, student_id, "
                                        "sub_criterion_id, points_earned) VALUES (4, 1, 99, 3)"));
            // Endurance settings per level, a table without foreign key, for the ordinary and the
            // empty cycle.
            old->execute(QStringLiteral("CREATE TABLE course_duree_level_config (cycle_id INTEGER NOT NULL, "
                                        "school_level TEXT NOT NULL, config_json TEXT NOT NULL, PRIMARY KEY "
                                        "(cycle_id, school_level))"));
            // No cascade reaches this table, so the settings of cycle 2 go only if the upgrade
            // removes them itself. Those of cycle 1 must stay.
            old->execute(QStringLiteral("INSERT INTO course_duree_level_config VALUES (1, 'TC', '{}'), "
                                        "(2, 'TC', '{}')"));
            // Measurements of a release whose height, weight and BMI could not be unknown.
            old->execute(QStringLiteral(
                "CREATE TABLE student_anthropometry (id INTEGER PRIMARY KEY AUTOINCREMENT, student_id "
                "INTEGER "
                "NOT NULL REFERENCES student(id) ON DELETE CASCADE, height_cm REAL NOT NULL, weight_kg REAL "
                "NOT NULL, bmi REAL NOT NULL, bmi_category TEXT, measured_date TEXT DEFAULT (date('now')))"));
            // The ids 7 and 9 leave a gap on purpose for the check: a copy that numbered the rows
            // afresh would give other ids. The BMI values agree with the measures, as 40 / 1.5² is
            // 17.78 and 50 / 1.6² is 19.53.
            old->execute(
                QStringLiteral("INSERT INTO student_anthropometry (id, student_id, height_cm, weight_kg, "
                               "bmi, bmi_category, measured_date) VALUES (7, 1, 150, 40, 17.78, "
                               "'Sous-poids', '2020-01-15'), (9, 2, 160, 50, 19.53, NULL, '2020-01-16')"));
            // The pool of the release whose code index held every row.
            old->execute(QStringLiteral(
                "CREATE TABLE ass_student_pool (id INTEGER PRIMARY KEY AUTOINCREMENT, massar_code TEXT "
                "UNIQUE, name TEXT NOT NULL, gender TEXT NOT NULL DEFAULT 'M', birth_date TEXT, class_name "
                "TEXT NOT NULL, level TEXT NOT NULL, school_year_id INTEGER)"));
            old->execute(QStringLiteral(
                "CREATE INDEX idx_ass_pool_massar_key ON ass_student_pool(UPPER(TRIM(massar_code)))"));
            // ' j1' becomes 'J1' once trimmed and put in capitals, so its stored form differs from
            // its compared form. 'J2' is the same in both, so only the first belongs in the newer,
            // smaller index.
            old->execute(QStringLiteral("INSERT INTO ass_student_pool (massar_code, name, class_name, level) "
                                        "VALUES (' j1', 'Ali', 'TC1', 'TC'), ('J2', 'Omar', 'TC1', 'TC')"));
            // A finished file carries the same number, so the open cannot go by the version here;
            // it has to recognise the old layout from the tables themselves.
            old->execute(QStringLiteral("PRAGMA user_version = 1"));
            old->close();
        }

        // The upgrade happens inside this one call. Everything below reads its outcome.
        auto db = helper().database();
        QVERIFY(m_log.contains(QStringLiteral("Migrating session table CHECK constraint to 1..12...")));
        // The measurements survived, ids and dates included, and a measure may now be unknown.
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT group_concat(id || ':' || student_id || ':' || height_cm || "
                                      "':' || weight_kg || ':' || measured_date, ' ') FROM (SELECT * FROM "
                                      "student_anthropometry ORDER BY id)"))
                .toString(),
            QStringLiteral("7:1:150.0:40.0:2020-01-15 9:2:160.0:50.0:2020-01-16"));
        // The column name is quoted because NOTNULL is also an SQL operator in SQLite. The id does
        // not count, since a primary key is not reported as NOT NULL unless declared so.
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM pragma_table_info('student_anthropometry') "
                                           "WHERE \"notnull\" = 1")),
                 1); // student_id
        // Throws, and so fails the test, if either column still refuses NULL.
        db->execute(
            QStringLiteral("UPDATE student_anthropometry SET weight_kg = NULL, bmi = NULL WHERE id = 7"));
        // The rebuild works through a second table of this name; finding it afterwards would mean
        // the swap was not completed.
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = "
                                           "'student_anthropometry_new'")),
                 0);
        // sqlite_master keeps the text of the CREATE statement, so this reads the check as it now
        // stands in the file.
        QVERIFY(db->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'session'"))
                    .toString()
                    .contains(u"BETWEEN 1 AND 12"));
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'session_new'")),
                 0);
        // The pool's code index now holds only the row whose code is not stored as compared.
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = "
                                           "'idx_ass_pool_massar_key'")),
                 0);
        // INDEXED BY makes the statement fail if SQLite cannot use the named index, so the query
        // proves that the index exists and fits this condition. The count of 1 is the row ' j1'.
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM ass_student_pool INDEXED BY "
                                           "idx_ass_pool_massar_untidy WHERE UPPER(TRIM(massar_code)) > '' "
                                           "AND massar_code <> UPPER(TRIM(massar_code))")),
                 1);
        // Every roll call survived the rebuild; the empty class cycle went with its sessions.
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM attendance")), 20);
        // Five cycles less the empty class cycle 2. Cycle 5 has no roll call or mark either, but
        // belongs to no class and stays.
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM cycle")), 4);
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM cycle WHERE id = 2")), 0);
        // 50 sessions less the 10 of cycle 2.
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM session")), 40);
        QCOMPARE(
            count(*db, QStringLiteral("SELECT count(*) FROM course_duree_level_config WHERE cycle_id = 1")),
            1);
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM course_duree_level_config")), 1);
        QCOMPARE(count(*db, QStringLiteral("PRAGMA foreign_key_check")), 0);
        // Numbers 11 and 12 were beyond the old limit; each insert throws if the new one is not in
        // force.
        db->execute(QStringLiteral("INSERT INTO session (cycle_id, session_number) VALUES (1, 11)"));
        db->execute(QStringLiteral("INSERT INTO session (cycle_id, session_number) VALUES (1, 12)"));
        // Birth dates: only values that cannot be dates are cleared.
        const Rows births = db->query(QStringLiteral("SELECT birth_date FROM student ORDER BY id"));
        // A null QString equals an empty one in this comparison, and a NULL from the database
        // converts to an empty string, so these three entries stand for a cleared date.
        const QStringList expected{QString(),
                                   QString(),
                                   QString(),
                                   QStringLiteral("2008-01-01"),
                                   QStringLiteral("2009-09-01"),
                                   QStringLiteral("2008-03-15")};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(births[i].value(QStringLiteral("birth_date")).toString(), expected[i]);
        // The class was stored before the column existed, so the upgrade must give old rows a
        // colour and not only add the column.
        QCOMPARE(db->scalar(QStringLiteral("SELECT color_hex FROM classroom WHERE id = 1")).toString(),
                 QStringLiteral("#2563EB"));
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM pragma_table_info('student') WHERE name IN "
                                           "('parent_phone', 'is_exempted')")),
                 2);
        // The old active year stays in the file; today's year is the active one.
        QCOMPARE(
            count(*db, QStringLiteral(
                           "SELECT count(*) FROM school_year WHERE label = '2019/2020' AND is_active = 0")),
            1);
    }

    // The saves' and the import's lookups seek their rows instead of reading the whole table.
    void lookupsUseAnIndex_data()
    {
        // Each row pairs a lookup with the index that must serve it. The values searched for need
        // not exist, because only the plan is examined and the lookup itself is not run.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("index");
        QTest::newRow("measurement of the day")
            << "SELECT id FROM student_anthropometry WHERE student_id = 1 AND measured_date = '2025-03-10'"
            << "idx_anthropometry_student_date";
        QTest::newRow("result of the day")
            << "SELECT id FROM student_test_results WHERE student_id = 1 AND test_code = 'PWR_VJ' AND "
               "measured_date = '2025-03-10'"
            << "idx_test_results_student_date";
        QTest::newRow("pool code as stored") << "SELECT id FROM ass_student_pool WHERE massar_code = 'J1'"
                                             << "idx_ass_pool_massar";
        // The second condition looks redundant but matters: an index that holds only part of a
        // table is used when the query's own conditions show that the rest is not needed.
        QTest::newRow("pool code stored untidy")
            << "SELECT id FROM ass_student_pool WHERE UPPER(TRIM(massar_code)) = 'J1' AND "
               "massar_code <> UPPER(TRIM(massar_code))"
            << "idx_ass_pool_massar_untidy";
        QTest::newRow("pool name in a class")
            << "SELECT id FROM ass_student_pool WHERE name = 'Ali' AND class_name = 'TC1'"
            << "idx_ass_pool_class_name";
        // The unary plus keeps SQLite from choosing an index on school_year_id for that branch,
        // which leaves both sides of the OR to the classroom index.
        QTest::newRow("cycles of a class")
            << "SELECT id FROM cycle WHERE classroom_id IN (3, '3') OR (classroom_id IS NULL AND "
               "+school_year_id = 1)"
            << "idx_cycle_classroom";
        QTest::newRow("slots of a class") << "SELECT * FROM class_schedule WHERE classroom_id = 3"
                                          << "idx_class_schedule_classroom";
        QTest::newRow("observations of a class")
            << "SELECT * FROM class_observation WHERE classroom_id = 3 ORDER BY observation_date DESC"
            << "idx_class_observation_classroom";
    }
    void lookupsUseAnIndex()
    {
        QFETCH(QString, sql);
        QFETCH(QString, index);
        QStringList plan;
        // A plan may have several steps, one per row, with the text in the column detail. They are
        // gathered so that the index may appear in any of them.
        for (const Row &row : helper().database()->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
            plan << row.value(QStringLiteral("detail")).toString();
        // The space after the name is needed: without it, the expected idx_ass_pool_massar would
        // also be found inside idx_ass_pool_massar_untidy. Starting at the word INDEX lets both
        // plain and covering use of the index match.
        QVERIFY2(plan.join(u'\n').contains(QStringLiteral("INDEX ") + index + u' '),
                 qPrintable(plan.join(u'\n')));
    }

    // A rebuild of an older release that stopped after dropping the table left the rows in the copy.
    void interruptedRebuildIsFinished()
    {
        const QString path = QDir(m_profile->applicationSupport()).filePath(QStringLiteral("zozidore.db"));
        {
            // The helper first makes a complete current file, which is then taken apart to the
            // point where the rebuild stopped.
            auto db = helper().database();
            db->execute(QStringLiteral("INSERT INTO cycle (id, school_year_id, cycle_number, semester, "
                                       "sport_name) VALUES (1, 1, 1, 1, 'Hand')"));
            // With foreign keys on, dropping a table first deletes its rows, which would set off
            // cascades in the tables that refer to it.
            db->execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
            // Takes today's definition under the name of the copy and turns its limit of 12 into
            // 10, which gives a copy in the old layout.
            db->execute(schema::sessionTableDefinition(QStringLiteral("session_new"))
                            .replace(QStringLiteral("12"), QStringLiteral("10")));
            db->execute(
                QStringLiteral("INSERT INTO session_new (cycle_id, session_number) VALUES (1, 1), (1, 2)"));
            // From here the two session rows exist only in session_new. An open that simply
            // created an empty session table would lose them.
            db->execute(QStringLiteral("DROP TABLE session"));
            helper().close();
        }
        // Must notice the left-over copy and turn it back into the session table.
        auto db = helper().database();
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM session WHERE cycle_id = 1")), 2);
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'session_new'")),
                 0);
        // Makes sure the repaired file is the one that was broken, and not a new file somewhere
        // else.
        QCOMPARE(QFileInfo(db->path()).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    }

    void schoolYearLabel_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("label");
        // This row and the next lie one minute apart on either side of the change of year. August
        // 2025 still belongs to 2024/2025, and 1 September opens 2025/2026. The January and
        // December rows show that the change of calendar year by itself does not move the label.
        QTest::newRow("31 Aug 23:59")
            << QDateTime(QDate(2025, 8, 31), QTime(23, 59)) << QStringLiteral("2024/2025");
        QTest::newRow("1 Sep 00:00") << QDateTime(QDate(2025, 9, 1), QTime(0, 0))
                                     << QStringLiteral("2025/2026");
        QTest::newRow("1 Jan") << QDateTime(QDate(2026, 1, 1), QTime(8, 0)) << QStringLiteral("2025/2026");
        QTest::newRow("31 Dec") << QDateTime(QDate(2026, 12, 31), QTime(8, 0)) << QStringLiteral("2026/2027");
    }
    void schoolYearLabel()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, label);
        // The label is worked out from the platform clock, so the clock has to be fixed before the
        // call.
        platform::Clock::setFixed(now);
        QCOMPARE(currentSchoolYearLabel(), label);
    }

    void activeYearFollowsTheCalendar()
    {
        // Fixed before the open, because opening already creates the row of the current school
        // year.
        platform::Clock::setFixed(QDateTime(QDate(2025, 8, 31), QTime(23, 59)));
        auto db = helper().database();
        const qint64 first = helper().getActiveSchoolYearId();
        QCOMPARE(db->scalar(QStringLiteral("SELECT label FROM school_year WHERE id = ?"), {first}).toString(),
                 QStringLiteral("2024/2025"));
        platform::Clock::setFixed(QDateTime(QDate(2025, 9, 1), QTime(0, 1)));
        // No reopening in between: the call itself compares the calendar with the active row, so a
        // program left running over 1 September moves on to the new year.
        const qint64 second = helper().getActiveSchoolYearId();
        QVERIFY(second != first);
        // Adding the new year must also switch the old one off.
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM school_year WHERE is_active = 1")), 1);
        QCOMPARE(count(*db, QStringLiteral("SELECT is_active FROM school_year WHERE id = ?"), {second}), 1);
        // Back in an inactive year: that row is activated, no new row.
        platform::Clock::setFixed(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        // March 2025 falls in 2024/2025 again, so the id of the first row comes back and the table
        // stays at two rows.
        QCOMPARE(helper().getActiveSchoolYearId(), first);
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM school_year")), 2);
        // An already active current row writes nothing, even when another row is active too.
        db->execute(QStringLiteral("UPDATE school_year SET is_active = 1"));
        // The count of 2 that follows is the proof: had the call tidied up the flags, only one row
        // would still be active.
        QCOMPARE(helper().getActiveSchoolYearId(), first);
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM school_year WHERE is_active = 1")), 2);
    }

    void folderChoice_data()
    {
        QTest::addColumn<QString>("appData");
        QTest::addColumn<bool>("underAppData");
        QTest::newRow("APPDATA set") << QStringLiteral("appdata") << true;
        QTest::newRow("APPDATA empty") << QString() << false;
    }
    void folderChoice()
    {
        QFETCH(QString, appData);
        QFETCH(bool, underAppData);
        // This test and legacyCopy() set this override to 0 and then expect the choice between the
        // app data and support folders. The tests that leave it alone find their file in the
        // application support folder.
        KnownFolders::setTestRunOverride(0);
        // An empty string stands for an APPDATA that is not set; the database must then go to the
        // support folder.
        KnownFolders::setOverride(KnownFolders::Folder::AppData,
                                  appData.isEmpty() ? QString() : m_profile->path(appData));
        // Taken away before the call, while the last check wants the folder of the database to
        // exist; getDatabasePath() must therefore cope with a missing folder.
        QDir(m_profile->appData()).removeRecursively();
        const QString path = helper().getDatabasePath();
        const QString expected = underAppData
                                     ? m_profile->path(QStringLiteral("appdata/ZozidORE/zozidore.db"))
                                     : m_profile->path(QStringLiteral("support/zozidore.db"));
        QCOMPARE(QFileInfo(path).absoluteFilePath(), QFileInfo(expected).absoluteFilePath());
        QVERIFY(QFileInfo(path).absoluteDir().exists());
    }

    void legacyCopy_data()
    {
        QTest::addColumn<QStringList>("files");     // relative path=contents, "" contents = 0 bytes
        QTest::addColumn<QString>("expectedClass"); // class found after the open, empty: new file
        QTest::addColumn<bool>("walCopied");
        // A file of 0 bytes at the final place does not count as a database, so it must not stop
        // the older one from being taken over.
        QTest::newRow("older folder over an empty file")
            << QStringList{QStringLiteral("appdata/ZozidORE/zozidore.db="),
                           QStringLiteral("support/zozidore.db=A")}
            << QStringLiteral("A") << false;
        QTest::newRow("empty candidate skipped")
            << QStringList{QStringLiteral("support/zozidore.db="),
                           QStringLiteral("support/databases/zozidore.db=B")}
            << QStringLiteral("B") << false;
        // Both files could be used; the order of the folders decides, and the support folder wins.
        QTest::newRow("support before databases folder")
            << QStringList{QStringLiteral("support/zozidore.db=C"),
                           QStringLiteral("support/databases/zozidore.db=D")}
            << QStringLiteral("C") << false;
        QTest::newRow("databases folder")
            << QStringList{QStringLiteral("support/databases/zozidore.db=E")} << QStringLiteral("E") << false;
        QTest::newRow("with companions")
            << QStringList{QStringLiteral("support/zozidore.db=F+wal")} << QStringLiteral("F") << true;
        QTest::newRow("file with a trigger refused")
            << QStringList{QStringLiteral("support/zozidore.db=H+trigger")} << QString() << false;
        // A refusal does not end the search. Class B in the result shows that the next folder was
        // tried.
        QTest::newRow("refused file, the next one taken")
            << QStringList{QStringLiteral("support/zozidore.db=H+trigger"),
                           QStringLiteral("support/databases/zozidore.db=B")}
            << QStringLiteral("B") << false;
        // The expected class is empty, meaning a new database, although a usable file lies in the
        // current directory.
        QTest::newRow("working folder never used")
            << QStringList{QStringLiteral("cwd/zozidore.db=G")} << QString() << false;
    }
    void legacyCopy()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, expectedClass);
        QFETCH(bool, walCopied);
        KnownFolders::setTestRunOverride(0);
        QDir().mkpath(m_profile->path(QStringLiteral("cwd")));
        // The current directory belongs to the whole process. It is put back straight after the
        // open and before the checks, since a failed check returns at once and would leave later
        // tests in a folder that is about to vanish.
        const QString oldCwd = QDir::currentPath();
        QDir::setCurrent(m_profile->path(QStringLiteral("cwd")));
        QStringList sources;
        for (const QString &entry : files) {
            // Splits at the first equals sign. "support/zozidore.db=F+wal" gives the path
            // support/zozidore.db and the content "F+wal", of which the part before the plus, F,
            // becomes the class name.
            const QString rel = entry.section(u'=', 0, 0);
            const QString content = entry.section(u'=', 1);
            const QString path = m_profile->path(rel);
            // Nothing after the equals sign means a file of 0 bytes. It is left out of sources, as
            // it may be replaced.
            if (content.isEmpty()) {
                writeFile(path, {});
            } else {
                makeMarkedDatabase(path, content.section(u'+', 0, 0),
                                   content.endsWith(QStringLiteral("+trigger")));
                sources.append(path);
                if (content.endsWith(QStringLiteral("+wal"))) {
                    writeFile(path + QStringLiteral("-wal"), {});
                    writeFile(path + QStringLiteral("-shm"), {});
                }
            }
        }
        auto db = helper().database();
        QDir::setCurrent(oldCwd);
        const QString target = m_profile->path(QStringLiteral("appdata/ZozidORE/zozidore.db"));
        // The database in use is the one in the app data folder whichever source was taken, and
        // also when none was.
        QCOMPARE(QFileInfo(db->path()).absoluteFilePath(), QFileInfo(target).absoluteFilePath());
        const Rows rows = db->query(QStringLiteral("SELECT name FROM classroom"));
        // A new database has no classes, so zero rows show that no candidate was adopted.
        if (expectedClass.isEmpty()) {
            QCOMPARE(rows.size(), 0);
        } else {
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].value(QStringLiteral("name")).toString(), expectedClass);
            QVERIFY(m_log.join(u'\n').contains(QStringLiteral("Migration transparente de ")));
        }
        if (walCopied)
            QVERIFY(QFile::exists(target + QStringLiteral("-wal")) ||
                    QFile::exists(target + QStringLiteral("-shm")));
        for (const QString &src : std::as_const(sources))
            QVERIFY2(QFile::exists(src), "the legacy file stays where it was");
    }

    void purgeLeavesABlankReopenedDatabase_data()
    {
        // The purge has two ways to a blank database: deleting the file, or emptying it by SQL
        // when the file cannot be deleted. Both rows must end in the same state.
        QTest::addColumn<bool>("deletionFails");
        QTest::newRow("file deleted") << false;
        QTest::newRow("SQL fallback") << true;
    }
    void purgeLeavesABlankReopenedDatabase()
    {
        QFETCH(bool, deletionFails);
        auto db = helper().database();
        db->execute(QStringLiteral("INSERT INTO classroom (name, level) VALUES ('TC1', 'TC')"));
        db->execute(QStringLiteral("INSERT INTO student (name, classroom_id) VALUES ('S', 1)"));
        db->execute(QStringLiteral(
            "INSERT INTO cycle (school_year_id, classroom_id, cycle_number, semester) VALUES (1, 1, 1, 1)"));
        // Removes part of the defaults, so that the count of 42 at the end shows they were filled
        // in again and not merely left alone.
        db->execute(QStringLiteral("DELETE FROM penalty_config WHERE level = 'TC'"));
        // Teams and the association's pupils hang on no class; they are the teacher's all the same.
        db->execute(
            QStringLiteral("INSERT INTO ass_team (name, sport, school_year_id) VALUES ('T', 'Hand', 1)"));
        db->execute(QStringLiteral("INSERT INTO ass_team_member (team_id, student_id) VALUES (1, 1)"));
        db->execute(QStringLiteral(
            "INSERT INTO ass_student_pool (name, class_name, level) VALUES ('P', 'TC1', 'TC')"));
        // A legacy file that must not come back after the purge.
        makeMarkedDatabase(QDir(m_profile->databases()).filePath(QStringLiteral("zozidore.db")),
                           QStringLiteral("OLD"));
        QString archived;
        // Notes the path passed to the hook. It starts empty, so its later match with db->path()
        // also proves that the hook was called.
        helper().setBeforeDestructiveChange([&](const QString &path) { archived = path; });
        if (deletionFails)
            helper().setFileRemover([](const QString &) { return false; });

        // Closes the current handle and leaves the helper ready to open a blank database at the
        // next access.
        helper().purgeAllUserData();

        QCOMPARE(archived, db->path());
        QVERIFY(!db->isOpen()); // the old handle is closed; repositories must be rebuilt
        auto fresh = helper().database();
        QVERIFY(fresh != db);
        // The zero for classroom covers the old file as well: had it been adopted after the purge,
        // its class OLD would be counted here.
        for (const char *table :
             {"classroom", "student", "cycle", "session", "ass_team", "ass_team_member", "ass_student_pool"})
            QCOMPARE(count(*fresh, QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)), 0);
        QCOMPARE(count(*fresh, QStringLiteral("SELECT count(*) FROM penalty_config")), 42);
        QCOMPARE(count(*fresh, QStringLiteral("SELECT count(*) FROM school_year WHERE is_active = 1")), 1);
        const QString log = m_log.join(u'\n');
        QVERIFY(
            log.contains(QStringLiteral("DatabaseHelper: Base de données locale réinitialisée à blanc.")));
        // Compares two truth values, so the fallback must be logged when the deletion fails and
        // must not be logged when it works.
        QCOMPARE(log.contains(QStringLiteral("Purge SQL de secours")), deletionFails);
        // Asked for after the purge, so the repository has to work on the new handle and not on
        // the closed one.
        QVERIFY(helper().cycleRepository()->getAllCycles().isEmpty());
    }

    void unusableFileIsNeverOverwritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text file") << QByteArray("these are my notes, not a database\n");
        // The length is given because the 16 bytes of the SQLite signature end in a zero byte,
        // where a plain text conversion would stop. With the 4080 bytes added next the file is
        // 4096 bytes long: a correct signature with nothing usable behind it.
        QByteArray damaged("SQLite format 3\0", 16);
        damaged += QByteArray(4080, '\x5a');
        QTest::newRow("damaged database") << damaged;
        QTest::newRow("damaged index page") << withDamagedIndexPage();
        QStringList otherTables;
        for (const char *name : {"invoice", "customer", "product", "stock", "supplier", "payment"})
            otherTables << QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, label TEXT)")
                               .arg(QLatin1String(name));
        // A perfectly sound SQLite file, but with none of the helper's tables. Being readable is
        // not enough for a file to be accepted.
        QTest::newRow("another program's database") << sqliteFile(otherTables);
        const QString ourTable = QStringLiteral(
            "CREATE TABLE school_year (id INTEGER PRIMARY KEY AUTOINCREMENT, label TEXT NOT NULL UNIQUE, "
            "is_active BOOLEAN DEFAULT 1, created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP)");
        // One known table does not make the file ours if a foreign one stands beside it. The next
        // row asks the same for a view.
        QTest::newRow("one of our tables beside another one")
            << sqliteFile({ourTable, QStringLiteral("CREATE TABLE invoice (id INTEGER PRIMARY KEY)")});
        QTest::newRow("a view beside our table")
            << sqliteFile({ourTable, QStringLiteral("CREATE VIEW years AS SELECT label FROM school_year")});
    }
    void unusableFileIsNeverOverwritten()
    {
        QFETCH(QByteArray, content);
        const QString path = QDir(m_profile->applicationSupport()).filePath(QStringLiteral("zozidore.db"));
        // Placed where the helper looks for its own database, so it meets the file as if it were
        // its own.
        writeFile(path, content);
        bool refused = false;
        try {
            helper().database();
        } catch (const DatabaseFileError &e) {
            refused = true;
            // One kind covers all the rows, from plain text to a sound file of another program.
            QCOMPARE(e.kind(), DatabaseFileError::Kind::Unreadable);
            checkAdvice(e.userMessage(), path);
        }
        QVERIFY(refused);
        // Byte for byte the same, so the attempt to open added no table, changed no header and did
        // not replace the file.
        QCOMPARE(readFile(path), content);
        // Nothing was cached: the next access tries again, and fails the same way.
        QVERIFY_THROWS_EXCEPTION(DatabaseFileError, helper().database());
        QCOMPARE(readFile(path), content);
    }

    // Files of older releases and restored copies hold values the schema's checks refuse; the
    // file opens, the readable ones take their stored forms, and no row goes.
    void rowsBreakingACheckRuleAreOpenedAndNormalised()
    {
        const QString path = QDir(m_profile->applicationSupport()).filePath(QStringLiteral("zozidore.db"));
        {
            auto db = helper().database();
            // SQLite skips CHECK rules on this connection while the setting is on. It is the only
            // way to get such values into tables that already have the current rules.
            db->execute(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
            db->execute(QStringLiteral("INSERT INTO classroom (id, name, level) VALUES (1, 'A', 'tc '), "
                                       "(2, 'B', 'quatrième'), (3, 'C', '2BAC')"));
            db->execute(QStringLiteral("INSERT INTO student (id, classroom_id, name, gender) VALUES "
                                       "(1, 1, 'S1', 'm'), (2, 1, 'S2', ' Fille '), (3, 1, 'S3', 'X'), "
                                       "(4, 2, 'S4', ''), (5, 3, 'S5', 'F'), (6, 3, 'S6', NULL)"));
            db->execute(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
            helper().close();
        }
        {
            // The fixture is what a plain integrity check calls damaged.
            auto raw = Database::open(path);
            // quick_check reports broken CHECK rules as well as damaged pages, so the helper has
            // to tell the two apart: rows like these are to be opened, real damage is to be
            // refused.
            QVERIFY(raw->scalar(QStringLiteral("PRAGMA quick_check"))
                        .toString()
                        .startsWith(u"CHECK constraint failed"));
            raw->close();
        }
        auto db = helper().database();
        QStringList genders;
        // NULL is written out as the word null, so that a cleared gender differs from an empty
        // string in the comparison.
        for (const Row &row : db->query(QStringLiteral("SELECT gender FROM student ORDER BY id")))
            genders.append(row.value(QStringLiteral("gender")).isNull()
                               ? QStringLiteral("null")
                               : row.value(QStringLiteral("gender")).toString());
        // In id order: 'm' becomes M and ' Fille ' becomes F. 'X' cannot be read as a gender and
        // is kept as it is, while '' becomes NULL. The last two were valid and do not change.
        QCOMPARE(genders, (QStringList{"M", "F", "X", "null", "F", "null"}));
        QStringList levels;
        for (const Row &row : db->query(QStringLiteral("SELECT level FROM classroom ORDER BY id")))
            levels.append(row.value(QStringLiteral("level")).toString());
        // 'tc ' is trimmed and put in capitals. 'quatrième' matches no level, and is left for the
        // teacher to see instead of being replaced by a guess.
        QCOMPARE(levels, (QStringList{"TC", "quatrième", "2BAC"}));
        // All six pupils still belong to a class, so correcting a level must not loosen the pupils
        // attached to it.
        QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM student WHERE classroom_id IS NOT NULL")),
                 6);
    }

    // A file SQLite cannot write stops the open with its name and what to do, before any change.
    void unwritableFileStopsWithItsName_data()
    {
        QTest::addColumn<QString>("cause");
        // The kind travels as an int, which QFETCH and QCOMPARE handle without the enum being made
        // known to Qt; the test converts the caught value in the same way.
        QTest::addColumn<int>("kind");
        QTest::newRow("write-protected file") << "read-only" << int(DatabaseFileError::Kind::ReadOnly);
        QTest::newRow("shared-memory file not writable")
            << "shm-directory" << int(DatabaseFileError::Kind::NotWritable);
        QTest::newRow("shared-memory file cannot be made")
            << "shm-unreachable" << int(DatabaseFileError::Kind::NotWritable);
    }
    void unwritableFileStopsWithItsName()
    {
        QFETCH(QString, cause);
        QFETCH(int, kind);
        const QString path = QDir(m_profile->applicationSupport()).filePath(QStringLiteral("zozidore.db"));
        // Lets the helper make a complete, valid database first, so that the later refusal can
        // come only from the obstacle and not from the content.
        helper().database()->execute(
            QStringLiteral("INSERT INTO classroom (name, level) VALUES ('TC1', 'TC')"));
        helper().close();
        // Left-over companions would spoil the set-up: neither a directory nor a link can be
        // created under a name that is still taken.
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        const QByteArray before = readFile(path);
        // Root writes through file modes, so the tests make the failures themselves: a read-only
        // open (what SQLite does for a write-protected file), a directory or a dangling link
        // where the shared-memory file must be made (what a read-only folder gives).
        if (cause == u"read-only")
            helper().setOpener([](const QString &p) { return Database::open(p, OpenAccess::ReadOnly); });
        else if (cause == u"shm-directory")
            QVERIFY(QDir().mkdir(path + QStringLiteral("-shm")));
        else
            QVERIFY(QFile::link(m_profile->path(QStringLiteral("missing/folder/x")),
                                path + QStringLiteral("-shm")));

        // The second round shows that a failed open leaves nothing behind in the helper: it tries
        // again and reports the same cause with the same advice.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                helper().database();
                QFAIL("the file opened");
            } catch (const DatabaseFileError &e) {
                QCOMPARE(int(e.kind()), kind);
                checkAdvice(e.userMessage(), path);
                // The words for read-only must be in the message for both kinds, also when the
                // database file itself is not what blocks the writing.
                QVERIFY(e.userMessage().contains(QStringLiteral("lecture seule")));
            }
        }
        // Taken after both attempts, so neither of them may have begun a migration or any other
        // change.
        QCOMPARE(readFile(path), before);
    }
};

// The class carries Q_OBJECT inside a .cpp file, so its generated moc code has to be included
// after it; without that its slots would be unknown to Qt Test.
ZOZ_TEST_CLASS(TestDatabaseHelper)
#include "tst_DatabaseHelper.moc"
