/*
 * Checks how cycles and their sessions are stored and read, against a database that the fixture
 * sets up before each test and takes down after it. A test puts rows in through the fixture or a
 * repository, reads them back through a repository, then uses the fixture again to count rows or
 * look at the log. Failure is expected as a return value (-1, false, an empty list or
 * std::nullopt), in several cases with a log entry, so no test here waits for an exception.
 */
#include "RepoFixture.h"

#include "data/repositories/CycleRepository.h"
#include "data/repositories/SessionRepository.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::data;

class TestCycleRepositories : public QObject
{
    Q_OBJECT

    RepoFixture f;
    std::shared_ptr<CycleRepository> cycles() { return f.hub().cycleRepository(); }
    std::shared_ptr<SessionRepository> sessions() { return f.hub().sessionRepository(); }

private Q_SLOTS:
    // Qt Test calls this before every data row too, so the row counts below never include what an
    // earlier row stored.
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void createSchoolYearCycle_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("semester");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("athletics 2/1") << 2 << 1 << QStringLiteral("athletics") << true;
        // Each refused row has one value out of range and the others acceptable, so the refusal
        // can be put down to that value.
        QTest::newRow("number 7") << 7 << 1 << QStringLiteral("collective") << false;
        QTest::newRow("semester 3") << 1 << 3 << QStringLiteral("collective") << false;
        QTest::newRow("unknown type") << 1 << 1 << QStringLiteral("gym") << false;
    }
    void createSchoolYearCycle()
    {
        QFETCH(int, number);
        QFETCH(int, semester);
        QFETCH(QString, type);
        QFETCH(bool, accepted);
        const qint64 id =
            cycles()->createSchoolYearCycle(number, f.year(), semester, QStringLiteral("Course"), type);
        if (!accepted) {
            QCOMPARE(id, -1);
            // A refusal must leave neither the cycle nor part of its sessions behind.
            QCOMPARE(f.rows(QStringLiteral("cycle")), 0);
            QCOMPARE(f.rows(QStringLiteral("session")), 0);
            QVERIFY(f.logged(QStringLiteral("Error saving cycle: ")));
            return;
        }
        const auto cycle = cycles()->getCycleById(id);
        QVERIFY(cycle);
        QCOMPARE(cycle->classroomId, std::nullopt);
        QCOMPARE(cycle->sportType, type);
        const QList<Session> list = sessions()->getSessionsByCycle(id);
        QCOMPARE(list.size(), 12);
        for (int i = 0; i < 12; ++i) {
            // The list comes back in session order: index 0 holds session 1, index 11 holds
            // session 12.
            QCOMPARE(list[i].sessionNumber, i + 1);
            QCOMPARE(list[i].date, std::nullopt);
        }
    }

    void readersAndOrder()
    {
        // Added as semester/number 2/3, 1/2, 2/1 and expected back as 1/2, 2/1, 2/3: semester
        // first, then number. Sorting by number alone would put 2/1 in front.
        f.addCycle(std::nullopt, 3, 2, QStringLiteral("Foot"));
        f.addCycle(std::nullopt, 2, 1, {});
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        const qint64 own = f.addCycle(cls, 1, 2, QStringLiteral("Hand"));
        // Clears the type in all three rows; a stored NULL must read as "collective".
        f.db().execute(QStringLiteral("UPDATE cycle SET sport_type = NULL"));
        const QList<Cycle> all = cycles()->getAllCycles();
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].semester, 1);
        QCOMPARE(all[0].sportName, QString());
        QCOMPARE(all[0].sportType, QStringLiteral("collective"));
        QCOMPARE(all[1].cycleNumber, 1);
        QCOMPARE(all[2].cycleNumber, 3);
        QCOMPARE(cycles()->getCyclesBySchoolYear(f.year()).size(), 3);
        const QList<Cycle> ofClass = cycles()->getCyclesByClassroom(cls);
        QCOMPARE(ofClass.size(), 1);
        QCOMPARE(ofClass[0].id, own);
        QCOMPARE(ofClass[0].classroomId, cls);
        QCOMPARE(cycles()->getCycleById(9999), std::nullopt);
    }

    void oneBadRowFailsTheWholeRead()
    {
        f.addCycle(std::nullopt, 1);
        f.legacy(QStringLiteral(
                     "INSERT INTO cycle (school_year_id, cycle_number, semester) VALUES (?, 'deux', 1)"),
                 {f.year()});
        // The valid cycle 1 is withheld as well: a caller gets an empty list, not a partial one.
        QVERIFY(cycles()->getAllCycles().isEmpty());
        QVERIFY(f.logged(QStringLiteral("Error fetching all cycles: ")));
    }

    void deleteCycleTakesItsSessionsAndRollCalls()
    {
        const qint64 id = cycles()->createSchoolYearCycle(1, f.year(), 1, QStringLiteral("Volley"),
                                                          QStringLiteral("collective"));
        const qint64 other = cycles()->createSchoolYearCycle(2, f.year(), 1, QStringLiteral("Hand"),
                                                             QStringLiteral("collective"));
        const qint64 student = f.addStudent(f.addClass(QStringLiteral("TC1")), QStringLiteral("Ali"));
        f.addAttendance(sessions()->getSessionsByCycle(id).first().id, student, QStringLiteral("A"));
        QVERIFY(cycles()->deleteCycle(id));
        QCOMPARE(f.rows(QStringLiteral("attendance")), 0);
        // Two cycles make 24 sessions; the 12 left are those of the other cycle.
        QCOMPARE(f.rows(QStringLiteral("session")), 12);
        QCOMPARE(cycles()->getCycleById(other)->sportName, QStringLiteral("Hand"));
        // Deleting an id that is already gone returns false but counts as no error, hence the
        // empty log.
        QVERIFY(!cycles()->deleteCycle(id));
        QVERIFY(f.log().isEmpty());
    }

    void createSession()
    {
        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(8, 15, 30, 250)));
        const qint64 cycle = f.addCycle(std::nullopt, 1);
        const qint64 id = sessions()->createSession(cycle, 4);
        QVERIFY(id > 0);
        // A session made to fill a gap is not planned: it has no date, whatever today is.
        QCOMPARE(sessions()->getSessionById(id)->date, std::nullopt);
        // Number 4 is already taken in this cycle, so the second call must fail.
        QCOMPARE(sessions()->createSession(cycle, 4), -1);
        QVERIFY(f.logged(QStringLiteral("Error creating session: ")));
        QCOMPARE(sessions()->getSessionById(id + 100), std::nullopt);
    }
};

ZOZ_TEST_CLASS(TestCycleRepositories)
#include "tst_CycleRepositories.moc"
