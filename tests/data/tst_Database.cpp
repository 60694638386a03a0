/*
 * Exercises the SQLite layer on a real file: single calls, nested transactions, batches, prepared
 * statements, use from several threads and the connection's settings. The tests share one file in
 * a temporary directory, and each starts by opening it and building table t anew, so ids begin at
 * 1 again. Calls go through the Database, or through the Database reference handed to a
 * transaction's function, which is also where prepared statements are made. SQL failures are
 * expected as SqlError, and most tests then check what the failure left in the table.
 */
#include "data/sql/Database.h"
#include "data/sql/SqlError.h"
#include "testkit/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

#include <tuple>

#include <atomic>
#include <thread>

using namespace zoz::data;

class TestDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after the directory and so destroyed before it: the database is let go before its
    // folder is removed.
    std::shared_ptr<Database> m_db;

private Q_SLOTS:
    void init()
    {
        m_db = Database::open(m_dir.filePath(QStringLiteral("t.db")));
        // The file outlives a single test, so the table of the previous one has to go first.
        // Dropping it also clears its AUTOINCREMENT counter, which the tests that expect id 1 rely
        // on.
        m_db->execute(QStringLiteral("DROP TABLE IF EXISTS t"));
        // k is UNIQUE but may be NULL, and SQLite lets any number of NULLs into such a column; the
        // thread test stores its rows without k.
        m_db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, k TEXT UNIQUE, "
                                     "v REAL, b BLOB, who INTEGER)"));
    }
    void cleanup() { m_db.reset(); }

    void valuesRoundTrip()
    {
        // The quotes and the comment mark in k would break the statement if the text were pasted
        // into the SQL. The blob's size is given as 2 because its first byte is zero, which would
        // otherwise end it at once.
        const qint64 id =
            m_db->insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("é'\"; --")},
                                               {QStringLiteral("v"), 2.5},
                                               {QStringLiteral("b"), QByteArray("\0x", 2)}});
        QCOMPARE(id, 1);
        const Rows rows =
            m_db->query(QStringLiteral("SELECT * FROM t WHERE k = ?"), {QStringLiteral("é'\"; --")});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(QStringLiteral("id")).typeId(), QMetaType::LongLong);
        QCOMPARE(rows[0].value(QStringLiteral("v")).toDouble(), 2.5);
        QCOMPARE(rows[0].value(QStringLiteral("b")).toByteArray(), QByteArray("\0x", 2));
        QVERIFY(rows[0].value(QStringLiteral("who")).isNull());
    }

    void insertConflicts()
    {
        m_db->insert(QStringLiteral("t"),
                     {{QStringLiteral("k"), QStringLiteral("a")}, {QStringLiteral("v"), 1}});
        // The same duplicate k meets three policies: by default it throws, Ignore returns 0 and
        // keeps the old row, Replace leaves one row holding the new v.
        QVERIFY_THROWS_EXCEPTION(
            SqlError, m_db->insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("a")}}));
        QCOMPARE(m_db->insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("a")}},
                              OnConflict::Ignore),
                 0);
        m_db->insert(QStringLiteral("t"),
                     {{QStringLiteral("k"), QStringLiteral("a")}, {QStringLiteral("v"), 9}},
                     OnConflict::Replace);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT v FROM t WHERE k = 'a'")).toDouble(), 9.0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    }

    void updateDeleteAndParts()
    {
        for (int i = 0; i < 5; ++i)
            m_db->insert(QStringLiteral("t"),
                         {{QStringLiteral("k"), QString::number(i)}, {QStringLiteral("v"), i}});
        // v runs from 0 to 4, so v >= 3 marks two rows, 3 and 4.
        QCOMPARE(
            m_db->update(QStringLiteral("t"), {{QStringLiteral("who"), 7}}, QStringLiteral("v >= ?"), {3}),
            2);
        // Both marked rows match; the descending order and the limit of 1 leave only k = "4".
        const Rows rows = m_db->queryTable(
            QStringLiteral("t"),
            QueryParts{
                {QStringLiteral("k")}, QStringLiteral("who = ?"), {7}, {}, QStringLiteral("v DESC"), 1});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(QStringLiteral("k")).toString(), QStringLiteral("4"));
        // Removes v = 0 and 1. Three rows remain, and the update without a condition reports all
        // of them.
        QCOMPARE(m_db->remove(QStringLiteral("t"), QStringLiteral("v < ?"), {2}), 2);
        QCOMPARE(m_db->rawUpdate(QStringLiteral("UPDATE t SET v = v + 1")), 3);
    }

    void refusesNamesThatAreNotIdentifiers()
    {
        // Table and column names cannot be bound as parameters in SQL, so they end up in the
        // statement's text and have to be checked first. One call tries the table name, the other
        // a column name.
        QVERIFY_THROWS_EXCEPTION(SqlError,
                                 m_db->insert(QStringLiteral("t; DROP TABLE t"), {{QStringLiteral("k"), 1}}));
        QVERIFY_THROWS_EXCEPTION(
            SqlError, m_db->update(QStringLiteral("t"), {{QStringLiteral("k = 1 --"), 1}}, {}, {}));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 't'")).toInt(),
                 1);
    }

    void plainIdentifiers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("column") << "massar_code" << true;
        QTest::newRow("leading underscore") << "_id" << true;
        // The longest name accepted is 64 characters; this row and the next sit on either side of
        // that limit.
        QTest::newRow("64 characters") << QString(64, u'a') << true;
        QTest::newRow("65 characters") << QString(65, u'a') << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("leading digit") << "1st" << false;
        QTest::newRow("space") << "a b" << false;
        // A pattern ending in $ can match just before a last line break, so a check written that
        // way would let this name through.
        QTest::newRow("final line break") << "name\n" << false;
        QTest::newRow("quote") << "a\"b" << false;
        QTest::newRow("accented letter") << "élève" << false;
        // U+0661 is a digit to Unicode, so a general digit test would accept it; only ASCII
        // letters, digits and the underscore count as plain.
        QTest::newRow("Arabic digit") << "a\u0661" << false;
    }
    void plainIdentifiers()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(Database::isPlainIdentifier(name), plain);
    }

    void wrongArgumentCountFails()
    {
        // SQLite itself treats a parameter without a value as NULL and would simply find no rows,
        // so the layer has to compare the counts and throw.
        QVERIFY_THROWS_EXCEPTION(SqlError, m_db->query(QStringLiteral("SELECT * FROM t WHERE k = ?"), {}));
        // The statement is usable again afterwards (bindings and state were reset).
        QCOMPARE(m_db->query(QStringLiteral("SELECT * FROM t WHERE k = ?"), {QStringLiteral("x")}).size(), 0);
    }

    void transactionRollsBackWholeAndNests()
    {
        // The first insert is valid, yet it must vanish with the second: the count is 0 and no
        // transaction stays open.
        QVERIFY_THROWS_EXCEPTION(SqlError, m_db->transaction([](Database &tx) {
            tx.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("a")}});
            tx.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("a")}}); // unique violation
        }));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
        QVERIFY(!m_db->inTransaction());

        m_db->transaction([](Database &tx) {
            tx.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("outer")}});
            // The inner failure is caught inside the outer function, so the outer transaction
            // still commits. Only the inner insert is undone, and the exception reaches the caller
            // of the inner transaction with its own type.
            try {
                tx.transaction([](Database &inner) {
                    inner.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("inner")}});
                    throw std::runtime_error("inner fails");
                });
            } catch (const std::runtime_error &) {
            }
        });
        const Rows rows = m_db->query(QStringLiteral("SELECT k FROM t"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(QStringLiteral("k")).toString(), QStringLiteral("outer"));
    }

    void batchCommitsTogether()
    {
        Batch batch = m_db->batch();
        batch.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("x")}});
        batch.execute(QStringLiteral("UPDATE t SET v = 3 WHERE k = ?"), {QStringLiteral("x")});
        batch.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("x")}}); // fails
        // Queuing the duplicate does not throw; the violation surfaces in commit(), which then
        // undoes the first insert and the update as well.
        QVERIFY_THROWS_EXCEPTION(SqlError, batch.commit());
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);

        Batch ok = m_db->batch();
        ok.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("x")}});
        ok.execute(QStringLiteral("UPDATE t SET v = 3 WHERE k = ?"), {QStringLiteral("x")});
        // commit() returns one number for each queued statement, in the order they were added.
        QCOMPARE(ok.commit(), (QList<qint64>{1, 1}));
    }

    // One prepared statement run row after row: values of each kind, the rows changed, the last
    // row id; a row that fails throws and the statement runs on with the next.
    void statementRunsRowAfterRow()
    {
        m_db->transaction([](Database &tx) {
            Statement insert = tx.prepare(QStringLiteral("INSERT INTO t (k, v, b, who) VALUES (?, ?, ?, ?)"));
            QCOMPARE(
                insert.run(QStringLiteral("é'\"; --"), 2.5, QVariant(QByteArray("\0x", 2)), std::nullopt), 1);
            QCOMPARE(insert.lastInsertRowId(), 1);
            QCOMPARE(insert.run(QStringLiteral("b"), 3, QVariant(), std::optional<qint64>(7)), 1);
            // This run and the next must fail without spoiling the statement or using up an id:
            // the row after them gets id 3.
            QVERIFY_THROWS_EXCEPTION(SqlError, insert.run(QStringLiteral("b"), 4, QVariant(), 1)); // unique k
            QVERIFY_THROWS_EXCEPTION(SqlError, insert.run(QStringLiteral("c"), 4));                // 2 of 4
            QCOMPARE(insert.run(QString(), 5.5, QVariant(), std::optional<qint64>()), 1);
            QCOMPARE(insert.lastInsertRowId(), 3);
            Statement update = tx.prepare(QStringLiteral("UPDATE t SET who = ? WHERE v >= ?"));
            // Two of the stored values, 3.0 and 5.5, reach the bound of 3.0; 2.5 does not, so its
            // who stays null.
            QCOMPARE(update.run(9, 3.0), 2);
            QCOMPARE(update.run(true, 100.0), 0);
        });
        const Rows rows = m_db->query(QStringLiteral("SELECT * FROM t ORDER BY id"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].value(QStringLiteral("k")).toString(), QStringLiteral("é'\"; --"));
        QCOMPARE(rows[0].value(QStringLiteral("v")).toDouble(), 2.5);
        QCOMPARE(rows[0].value(QStringLiteral("b")).toByteArray(), QByteArray("\0x", 2));
        QVERIFY(rows[0].value(QStringLiteral("who")).isNull());
        QCOMPARE(rows[1].value(QStringLiteral("v")).toDouble(), 3.0);
        QCOMPARE(rows[1].value(QStringLiteral("who")).toLongLong(), 9);
        // A null text is an empty one, as a bound QString is.
        QCOMPARE(rows[2].value(QStringLiteral("k")).typeId(), QMetaType::QString);
        QCOMPARE(rows[2].value(QStringLiteral("k")).toString(), QString());
        QCOMPARE(rows[2].value(QStringLiteral("who")).toLongLong(), 9);
    }

    // Many texts bound for one run (more than a first block of their bytes holds), of several
    // scripts, come out whole; a second run of the same statement binds its own.
    void statementBindsManyTextsInOneRun()
    {
        constexpr int kRows = 40;
        QString sql = QStringLiteral("INSERT INTO t (k) VALUES (?)");
        // The text already holds one placeholder, so 39 more are added for 40 rows in a single
        // INSERT.
        for (int i = 1; i < kRows; ++i)
            sql += QStringLiteral(", (?)");
        const auto texts = [](const QString &tag) {
            QStringList out;
            // The index and the tag keep all 80 texts distinct, as the UNIQUE column demands. The
            // repeat count cycles from 1 to 7, so the lengths vary within a run.
            for (int i = 0; i < kRows; ++i)
                out << tag + QString::number(i) + u' ' + QStringLiteral("محمد Élise ").repeated(i % 7 + 1);
            return out;
        };
        const QStringList first = texts(QStringLiteral("a"));
        const QStringList second = texts(QStringLiteral("b"));
        m_db->transaction([&](Database &tx) {
            Statement insert = tx.prepare(sql);
            // Each element supplies the values for one placeholder group. std::tie passes
            // references, not copies, so the lists must stay alive while the statement runs.
            for (const QStringList *run : {&first, &second})
                QCOMPARE(insert.runEach(*run, [](const QString &k) { return std::tie(k); }), kRows);
        });
        QStringList stored;
        for (const Row &row : m_db->query(QStringLiteral("SELECT k FROM t ORDER BY id")))
            stored << row.value(QStringLiteral("k")).toString();
        QCOMPARE(stored, first + second);
    }

    // A statement held while more texts than the cache keeps are run stays usable, and its
    // text runs again afterwards; one is made on the worker only.
    void statementOutlivesTheCache()
    {
        m_db->transaction([](Database &tx) {
            Statement insert = tx.prepare(QStringLiteral("INSERT INTO t (k) VALUES (?)"));
            insert.run(QStringLiteral("a"));
            // Each number makes a different SQL text, so these 200 queries cannot share one cached
            // statement.
            for (int i = 0; i < 200; ++i)
                tx.scalar(QStringLiteral("SELECT %1").arg(i));
            insert.run(QStringLiteral("b"));
            // The same text is prepared again while the first statement is still held; both must
            // work.
            Statement again = tx.prepare(QStringLiteral("INSERT INTO t (k) VALUES (?)"));
            again.run(QStringLiteral("c"));
        });
        m_db->execute(QStringLiteral("INSERT INTO t (k) VALUES (?)"), {QStringLiteral("d")});
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT group_concat(k, '') FROM (SELECT k FROM t ORDER BY id)"))
                     .toString(),
                 QStringLiteral("abcd"));
        // Called directly from the test, outside a transaction's function, so preparing must be
        // refused.
        QVERIFY_THROWS_EXCEPTION(SqlError, m_db->prepare(QStringLiteral("SELECT 1")));
    }

    // Calls from several threads run one at a time in the order each thread issued them, and a
    // transaction is never interleaved with another thread's statements.
    void callsFromThreadsAreSerialised()
    {
        constexpr int kPerThread = 150;
        std::atomic<int> ready{0};
        auto work = [&](int who) {
            ++ready;
            // Holds each thread until all three have started, so that their calls really overlap.
            // The 3 must match the number of threads started below; with fewer, this loop would
            // never end.
            while (ready < 3) {
            }
            for (int i = 0; i < kPerThread; ++i) {
                if (i % 10 == 0) {
                    m_db->transaction([&](Database &tx) {
                        const qint64 a = tx.insert(QStringLiteral("t"),
                                                   {{QStringLiteral("who"), who}, {QStringLiteral("v"), i}});
                        // Leaves time between the two inserts for another thread to get in. If one
                        // did, its row would take the next id and b would no longer be a + 1.
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                        const qint64 b = tx.insert(QStringLiteral("t"), {{QStringLiteral("who"), who},
                                                                         {QStringLiteral("v"), i + 0.5}});
                        if (b != a + 1)
                            throw std::runtime_error("transaction interleaved");
                    });
                } else {
                    m_db->insert(QStringLiteral("t"),
                                 {{QStringLiteral("who"), who}, {QStringLiteral("v"), i}});
                }
            }
        };
        std::thread a(work, 1), b(work, 2), c(work, 3);
        a.join();
        b.join();
        c.join();
        for (int who = 1; who <= 3; ++who) {
            const Rows rows = m_db->query(QStringLiteral("SELECT v FROM t WHERE who = ? ORDER BY id"), {who});
            // Every tenth step stores two rows: 150 steps give 150 + 15 = 165 rows per thread.
            QCOMPARE(rows.size(), kPerThread + kPerThread / 10);
            double last = -1;
            for (const Row &row : rows) {
                const double v = row.value(QStringLiteral("v")).toDouble();
                // By id, a thread's values must rise strictly, for instance 10, 10.5, 11; a call
                // run out of turn would break this.
                QVERIFY(v > last);
                last = v;
            }
        }
    }

    // A schema from a file of unknown origin: SQL cannot rewrite it, and its code runs only
    // innocuous functions.
    void connectionsAreDefensive_data()
    {
        QTest::addColumn<QStringList>("setUp");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("reason"); // part of the SQLite message
        QTest::newRow("schema rewritten by hand")
            << QStringList{QStringLiteral("PRAGMA writable_schema = ON")}
            << QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE TABLE t (x)' WHERE name = 't'")
            << QStringLiteral("may not be modified");
        // Creating the view only stores its text; the function is judged when the view is read.
        QTest::newRow("unsafe function in a view")
            << QStringList{QStringLiteral("CREATE VIEW v AS SELECT load_extension('none') AS c")}
            << QStringLiteral("SELECT * FROM v") << QStringLiteral("unsafe use");
    }
    void connectionsAreDefensive()
    {
        QFETCH(QStringList, setUp);
        QFETCH(QString, refused);
        QFETCH(QString, reason);
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA trusted_schema")).toInt(), 0);
        // init() rebuilds only t, so a view left in the file by an earlier run of this test has to
        // be dropped here.
        m_db->execute(QStringLiteral("DROP VIEW IF EXISTS v"));
        for (const QString &sql : setUp)
            m_db->execute(sql);
        try {
            m_db->execute(refused);
            // QFAIL records the failure and leaves the test; the handler below is for SqlError
            // alone.
            QFAIL("the statement ran");
        } catch (const SqlError &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    }

    void closedConnectionFails()
    {
        m_db->close();
        QVERIFY(!m_db->isOpen());
        // A closed database must throw, neither reopening by itself nor answering with an empty
        // result.
        QVERIFY_THROWS_EXCEPTION(SqlError, m_db->query(QStringLiteral("SELECT 1")));
    }
};

ZOZ_TEST_CLASS(TestDatabase)
#include "tst_Database.moc"
