/*
 * Checks how the settings and results of an endurance-run cycle are stored and read back. Settings
 * live in two tables, one row for the cycle and one JSON copy per level, and reads fall back to
 * defaults when a row is missing or unusable. Results are kept once per cycle, student and
 * evaluation type, so saving again updates the same row. Several checks make a write fail halfway,
 * to show that nothing of it remains.
 */
#include "RepoFixture.h"

#include "data/repositories/CourseDureeRepository.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::data;
using zoz::endurance::CourseDureeConfig;
using zoz::endurance::CourseDureeEval;

class TestCourseDureeRepository : public QObject
{
    Q_OBJECT

    RepoFixture f;
    // Set anew by init for each test, since the ids belong to the database the fixture has just
    // set up.
    qint64 m_cycle = 0;
    qint64 m_student = 0;
    std::shared_ptr<CourseDureeRepository> repo() { return f.hub().courseDureeRepository(); }

private Q_SLOTS:
    void init()
    {
        // Has to come first: the cycle and the student are rows in the database it prepares.
        f.setUp();
        m_cycle = f.addCycle(std::nullopt, 1, 1, QStringLiteral("Course de durée"));
        m_student = f.addStudent(f.addClass(QStringLiteral("TC1")), QStringLiteral("Ali"));
    }
    void cleanup() { f.tearDown(); }

    // Walks one cycle through its states in order: nothing stored, cycle row, level row, then
    // damaged rows. Each step relies on what the previous ones stored.
    void configurationOfACycleAndALevel()
    {
        // Nothing stored: the cycle defaults for R = 4, and nothing is written.
        QCOMPARE(repo()->getCourseDureeConfig(m_cycle).maxRegularityScore, 4.0);
        QCOMPARE(f.rows(QStringLiteral("course_duree_cycle_config")), 0);

        CourseDureeConfig cycle = CourseDureeConfig::defaultsForCycle(m_cycle, 6);
        // The default is 5 laps, as the last check of this test shows, so reading 6 proves that
        // the stored row was used.
        cycle.lapsBoys = 6;
        cycle.targetLaps = 4; // kept by the level copy only: the cycle table has no such column
        repo()->saveCourseDureeConfig(cycle);
        QCOMPARE(repo()->getCourseDureeConfig(m_cycle).lapsBoys, 6);

        // A first read of a level gives its defaults and writes nothing.
        const CourseDureeConfig level = repo()->getCourseDureeConfig(m_cycle, QStringLiteral(" 2bac "));
        QCOMPARE(level.maxRegularityScore, 4.0);
        QCOMPARE(level.maxStopsScore, 3.0);
        QCOMPARE(f.rows(QStringLiteral("course_duree_level_config")), 0);
        // Asking for a level must not disturb the cycle's own settings.
        QCOMPARE(repo()->getCourseDureeConfig(m_cycle).lapsBoys, 6);

        CourseDureeConfig edited = level;
        // Differs from the level default of 3, so the value can later show whether a stored row or
        // the defaults were read.
        edited.lapsGirls = 2;
        edited.targetLaps = 4;
        repo()->saveCourseDureeConfig(edited, QStringLiteral("2BAC"));
        const CourseDureeConfig back = repo()->getCourseDureeConfig(m_cycle, QStringLiteral("2BAC"));
        QCOMPARE(back.lapsGirls, 2);
        QCOMPARE(back.targetLaps, 4);
        // The thresholds have to survive the trip through the JSON text unchanged.
        QCOMPARE(back.thresholdsBoys, edited.thresholdsBoys);
        QCOMPARE(repo()->getCourseDureeConfig(m_cycle).lapsGirls, 2); // a level save rewrites the cycle row

        // An empty level copy is replaced by the level defaults.
        f.db().execute(QStringLiteral("UPDATE course_duree_level_config SET config_json = ''"));
        // The cycle row still says 2 at this point, so getting 3 shows that an empty level copy
        // falls back to the level defaults and not to the cycle row.
        QCOMPARE(repo()->getCourseDureeConfig(m_cycle, QStringLiteral("2BAC")).lapsGirls, 3);
        // An unreadable cycle row gives the defaults.
        f.db().execute(QStringLiteral("UPDATE course_duree_cycle_config SET laps_boys = 'six'"));
        // One unreadable column discards the row as a whole: the answer is the default 5, with no
        // error for the caller.
        QCOMPARE(repo()->getCourseDureeConfig(m_cycle).lapsBoys, 5);
    }

    // The level's row and the cycle's row land together: a refused write of either leaves both
    // as they were and reaches the caller.
    void levelAndCycleRowsLandTogether_data()
    {
        // Holds a table name. The test runs once per table because the failure may hit the first
        // or the second of the two writes, and only a transaction around both covers each case.
        QTest::addColumn<QString>("refused");
        QTest::newRow("level row refused") << QStringLiteral("course_duree_level_config");
        QTest::newRow("cycle row refused") << QStringLiteral("course_duree_cycle_config");
    }
    void levelAndCycleRowsLandTogether()
    {
        QFETCH(QString, refused);
        CourseDureeConfig first = CourseDureeConfig::defaultsForLevel(m_cycle, QStringLiteral("TC"));
        first.lapsBoys = 6;
        // Saved before the trigger exists, so both tables hold 6 laps as the state to return to.
        repo()->saveCourseDureeConfig(first, QStringLiteral("TC"));
        // The trigger makes the next insert into the chosen table fail. The table name is put into
        // the text because SQL parameters cannot stand for table names.
        f.db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, "
                                      "'refused'); END")
                           .arg(refused));
        CourseDureeConfig edited = first;
        edited.lapsBoys = 9;
        bool thrown = false;
        try {
            repo()->saveCourseDureeConfig(edited, QStringLiteral("TC"));
        } catch (const std::exception &) {
            thrown = true;
        }
        QVERIFY(thrown);
        // Only one table refused the write, so without a rollback the other would now say 9.
        QCOMPARE(repo()->getCourseDureeConfig(m_cycle, QStringLiteral("TC")).lapsBoys, 6);
        QCOMPARE(repo()->getCourseDureeConfig(m_cycle).lapsBoys, 6);
    }

    // Saves the same student's run twice, then under another type, then in a list with a bad
    // entry. The clock is moved between saves to tell the creation date from the update date.
    void resultsAreOnePerStudentAndType()
    {
        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        CourseDureeEval run;
        run.cycleId = m_cycle;
        run.studentId = m_student;
        // The three laps add up to the total below: 62 + 64.5 + 61 = 187.5. No type is set, and
        // the run is then found under bilan.
        run.lapTimes = {62, 64.5, 61};
        run.totalTimeSeconds = 187.5;
        repo()->saveCourseDureeEval(run);
        const CourseDureeEval first =
            *repo()->getCourseDureeEval(m_cycle, QStringLiteral("bilan"), m_student);
        QCOMPARE(first.lapTimes, run.lapTimes);

        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 3, 17), QTime(9, 0)));
        // The object still carries no id from the first save, so the stored row has to be found by
        // cycle, student and type.
        run.stopsCount = 2;
        repo()->saveCourseDureeEval(run); // no creation date carried: the stored one stays
        CourseDureeEval diagnostic = run;
        diagnostic.evalType = QStringLiteral("diagnostic");
        repo()->saveCourseDureeEval(diagnostic);
        // Three saves leave two rows: the second bilan save updated the first, and the diagnostic
        // one stands beside it.
        QCOMPARE(f.rows(QStringLiteral("course_duree_eval")), 2);
        const CourseDureeEval second =
            *repo()->getCourseDureeEval(m_cycle, QStringLiteral("bilan"), m_student);
        QCOMPARE(second.id, first.id);
        QCOMPARE(second.stopsCount, 2);
        QCOMPARE(second.createdAt->date(), QDate(2025, 3, 10));
        QCOMPARE(second.updatedAt->date(), QDate(2025, 3, 17));
        // The results are keyed by student id, and the diagnostic row does not show up among the
        // bilan ones.
        QCOMPARE(repo()->getCourseDureeEvals(m_cycle, QStringLiteral("bilan")).keys(),
                 QList<qint64>{m_student});
        QCOMPARE(repo()->getCourseDureeEval(m_cycle, QStringLiteral("bilan"), 9999), std::nullopt);

        // A list is saved whole or not at all.
        CourseDureeEval stranger = run;
        stranger.studentId = 9999;
        // The good entry comes first in the list, so it may already be written when the unknown
        // student is refused. Reading 2 afterwards, not 5, shows it was undone.
        run.stopsCount = 5;
        QVERIFY_THROWS_EXCEPTION(std::exception, repo()->saveCourseDureeEvals({run, stranger}));
        QCOMPARE(repo()->getCourseDureeEval(m_cycle, QStringLiteral("bilan"), m_student)->stopsCount, 2);
    }
};

ZOZ_TEST_CLASS(TestCourseDureeRepository)
#include "tst_CourseDureeRepository.moc"
