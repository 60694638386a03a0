/*
 * Runs whole waves on a hand-set clock and reads the database rows back to check what the saves
 * left. Wave does the set-up: it adds students to the fixture, stores a short lap config and
 * builds the notifier with a mutation counter and a clock that reads its own field. A timed test
 * then goes through loadAndCompose, startWave and tapAt, usually a save, and settle before it
 * looks at a row, because the writes run as tasks on RepositoryHub. The expected values follow
 * from the tap times, so changing a tap means reworking the laps, total and mark checked after it.
 */
#include "EnduranceFixture.h"
#include "data/repositories/CourseDureeRepository.h"
#include "domain/athletics/OfficialAthleticsScale.h"
#include "domain/marks/MarkRules.h"
#include "endurance/RunMark.h"
#include "endurance/WaveTimingNotifier.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QSignalSpy>
#include <QTest>

using namespace zoz;
using namespace zoz::endurance;
using testkit::await;

namespace {

// Three laps for a boy, two for a girl, on the TC level of the fixture's cycle.
void storeShortConfig(qint64 cycle)
{
    // Starting from the level's defaults leaves the scoring settings at their default values,
    // which saves() relies on when it works out the stops criterion.
    CourseDureeConfig config = CourseDureeConfig::defaultsForLevel(cycle, QStringLiteral("TC"));
    config.lapsBoys = 3;
    config.lapsGirls = 2;
    // Waits for the write to end, so the config is stored before a notifier loads it. The lambda
    // takes its own copy of config.
    data::RepositoryHub::instance()
        .run([config](data::RepositoryHub &hub) {
            hub.courseDureeRepository()->saveCourseDureeConfig(config, QStringLiteral("TC"));
        })
        .waitForFinished();
}

// One wave ready to be loaded: two students who can run, one exempted, and the notifier under
// test. Members are destroyed in reverse order, so n goes before the mutation counter and the
// clock value it was handed. The order of the fields therefore matters.
struct Wave
{
    EnduranceFixture f;
    qint64 girl2 = 0;
    qint64 exempted = 0;
    // Starts at 0, and the tests call startWave with it still at 0, so without a pause a tap's
    // clock value is also the running time.
    qint64 now = 0; // the manual clock, in ms
    CountingMutations mutations;
    std::unique_ptr<WaveTimingNotifier> n;

    explicit Wave(const QString &evalType = QStringLiteral("bilan"))
    {
        // Numero 3 sorts Nora before the fixture's boy, so she is runners[0] and he is runners[1].
        girl2 =
            f.student(f.tcClass, QStringLiteral("Nora Idrissi"), QStringLiteral("3"), QStringLiteral("F"));
        exempted =
            f.student(f.tcClass, QStringLiteral("Karim Tazi"), QStringLiteral("9"), QStringLiteral("M"));
        // The exempted student is in the same class, so the runner count of 2 in loadAndCompose
        // shows that he was left out.
        f.db().update(QStringLiteral("student"), {{QStringLiteral("is_exempted"), 1}},
                      QStringLiteral("id = ?"), {exempted});
        storeShortConfig(f.cycle);
        WaveTimingRequest request;
        request.cycleId = f.cycle;
        request.classroomId = f.tcClass;
        request.schoolLevel = QStringLiteral("TC");
        request.evalType = evalType;
        // The clock captures this, so a Wave has to stay at the address where it was built.
        n = std::make_unique<WaveTimingNotifier>(
            request, WaveTimingServices{.mutations = &mutations, .clock = [this] { return now; }});
    }

    // Gives false when the load times out, when it reports an error, or when the ticked students
    // do not make exactly two runners. Tests call it before startWave.
    bool loadAndCompose()
    {
        if (!await(n->load()) || n->state().loadError)
            return false;
        n->validateWave();
        return n->state().runners.size() == 2;
    }
    // ms is the absolute clock value, not the length of a lap: taps at 60000 and 120000 after a
    // start at 0 give two laps of 60 s.
    void tapAt(qint64 ms, qint64 student)
    {
        now = ms;
        n->recordLap(student);
    }
    // To be called before reading rows or state that depend on saves the test holds no future for.
    void settle()
    {
        // Every save is one worker task; a read queued after them sees them all.
        data::RepositoryHub::instance().run([](data::RepositoryHub &) { return 0; }).waitForFinished();
        // Lets this thread handle what the finished tasks posted to it; the second pass gives a
        // turn to whatever the first one set off.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The row is returned only when there is exactly one. No row and duplicate rows both give an
    // empty map, so a later comparison of a field fails in either case.
    QVariantMap runRow(qint64 student, const QString &type = QStringLiteral("bilan"))
    {
        const auto rows =
            f.db().query(QStringLiteral("SELECT * FROM course_duree_eval WHERE student_id = ? AND "
                                        "eval_type = ?"),
                         {student, type});
        return rows.size() == 1 ? rows.first() : QVariantMap();
    }
    // The table name is joined into the text because SQL placeholders bind values, not
    // identifiers. As in runRow, anything but a single row gives an empty map.
    QVariantMap markRow(qint64 student, const QString &table = QStringLiteral("athletics_eval"))
    {
        const auto rows = f.db().query(
            QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE student_id = ?"), {student});
        return rows.size() == 1 ? rows.first() : QVariantMap();
    }
};

} // namespace

// Each test builds its own fixture or Wave, so no notifier state passes from one data row to the
// next.
class TestWaveTimingNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The class's students by numero, exempted ones not ticked: from the given list, from the
    // class, or with class id 0 from the cycle's class.
    void load_data()
    {
        QTest::addColumn<bool>("givenList");
        QTest::addColumn<bool>("classFromCycle");
        QTest::newRow("class id") << false << false;
        QTest::newRow("class id 0: the cycle's class") << false << true;
        QTest::newRow("the opening screen's list") << true << false;
    }
    void load()
    {
        QFETCH(bool, givenList);
        QFETCH(bool, classFromCycle);
        EnduranceFixture f;
        // Numero 2 puts Karim ahead of the fixture's boy, which fixes the order of the names
        // expected below.
        const qint64 exempted =
            f.student(f.tcClass, QStringLiteral("Karim Tazi"), QStringLiteral("2"), QStringLiteral("M"));
        f.db().update(QStringLiteral("student"), {{QStringLiteral("is_exempted"), 1}},
                      QStringLiteral("id = ?"), {exempted});
        WaveTimingRequest request;
        request.cycleId = f.cycle;
        request.classroomId = classFromCycle ? 0 : f.tcClass;
        if (givenList) {
            // These records are filled by hand with only the fields this case needs; the exemption
            // flag is what keeps Karim from being ticked.
            data::StudentRecord karim;
            karim.id = exempted;
            karim.name = QStringLiteral("Karim Tazi");
            karim.isExempted = true;
            data::StudentRecord yassine;
            yassine.id = f.boy;
            yassine.name = QStringLiteral("Yassine Alaoui");
            request.students = {karim, yassine};
            request.classroomId = f.bacClass; // not read
        }
        WaveTimingNotifier n(request);
        QVERIFY(await(n.load()));
        QVERIFY(!n.state().loadError);
        QVERIFY(n.state().config);
        QStringList names;
        for (const data::StudentRecord &s : n.state().students)
            names.append(s.name);
        QCOMPARE(names, (QStringList{"Karim Tazi", "Yassine Alaoui"}));
        // Karim is listed but not selected: exemption affects the ticks, not the list.
        QCOMPARE(n.state().selected, QSet<qint64>{f.boy});
    }

    // A whole wave: the runners, the clock paused and resumed, and the last runner ending it.
    void waveEndsWithTheLastRunner()
    {
        Wave w;
        QVERIFY(w.loadAndCompose());
        // The targets come from the stored config by gender: 2 laps for the girl, 3 for the boy.
        QCOMPARE(w.n->state().runners[0].targetLaps, 2); // Nora, numero 3
        QCOMPARE(w.n->state().runners[1].targetLaps, 3);
        QSignalSpy ended(w.n.get(), &WaveTimingNotifier::waveEnded);
        // A tap before the start has to be ignored, otherwise his third lap would come one tap too
        // early.
        w.n->recordLap(w.f.boy); // before the start
        QCOMPARE(w.n->state().runners[1].lapsDone, 0);
        w.n->startWave();
        w.tapAt(60000, w.f.boy);
        w.now = 90000;
        w.n->pauseWave();
        // The pause lasts from 90000 to 300000, that is 210 s, and must not count: the tap at
        // 310000 falls at 310 - 210 = 100 s of running.
        w.now = 300000;
        w.n->resumeWave();
        w.tapAt(310000, w.f.boy); // 100 s of running
        QCOMPARE(w.n->state().runners[1].passageTimes, (QList<double>{60, 100}));
        w.n->recordStop(w.f.boy);
        // His third lap, at 320 - 210 = 110 s, reaches his target and finishes him. The wave goes
        // on, since the girl is still running.
        w.tapAt(320000, w.f.boy);
        QVERIFY(w.n->state().runners[1].finished);
        QCOMPARE(ended.count(), 0);
        // With the boy finished, her abandon leaves nobody running, so the signal comes now, and
        // once.
        w.n->abandonRunner(w.girl2);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!w.n->state().running);
        // Ending the wave clears running but leaves started set, so the two flags tell an ended
        // wave from one that has not begun.
        QVERIFY(w.n->state().started);
        // saveWave is not called in this test: the rows read next come from saves the notifier
        // made by itself.
        w.settle();
        const QVariantMap boy = w.runRow(w.f.boy);
        QCOMPARE(boy.value("status").toString(), QStringLiteral("completed"));
        QCOMPARE(boy.value("total_time_seconds").toDouble(), 110.0);
        QCOMPARE(boy.value("stops_count").toInt(), 1);
        QCOMPARE(w.runRow(w.girl2).value("status").toString(), QStringLiteral("dnf"));
        // A lower bound, so the test does not depend on the exact number of automatic saves.
        QVERIFY(w.mutations.count >= 3);
    }

    // The rows each save leaves: the run in seconds, the athletics mark in m.ss with the official
    // points as the individual part and the regularity as the collective part.
    void saves_data()
    {
        QTest::addColumn<QString>("evalType");
        QTest::addColumn<bool>("girlAbandons");
        // She is still running when the wave is saved, yet the run is expected as dnf, just as
        // after an explicit abandon.
        QTest::newRow("bilan, girl still running") << "bilan" << false;
        QTest::newRow("diagnostic, girl abandons") << "diagnostic" << true;
    }
    void saves()
    {
        QFETCH(QString, evalType);
        QFETCH(bool, girlAbandons);
        Wave w(evalType);
        QVERIFY(w.loadAndCompose());
        w.n->startWave();
        // The girl's only lap. The boy's taps at 80000, 161000 and 245370 make laps of 80, 81 and
        // 84.37 s, with two stops during the second.
        w.tapAt(65000, w.girl2);
        w.tapAt(80000, w.f.boy);
        w.n->recordStop(w.f.boy);
        w.n->recordStop(w.f.boy);
        w.tapAt(161000, w.f.boy);
        w.tapAt(245370, w.f.boy);
        if (girlAbandons)
            w.n->abandonRunner(w.girl2);
        QVERIFY(await(w.n->saveWave(false)));
        w.settle();
        QVERIFY(!w.n->state().saveError);
        // The evaluation type decides which table receives the mark; the runs of both types share
        // course_duree_eval and differ by eval_type.
        const QString table = evalType == u"diagnostic" ? QStringLiteral("athletics_diagnostic_eval")
                                                        : QStringLiteral("athletics_eval");
        // One row for each runner and none for the exempted student, even though the boy had
        // already finished before the wave was saved.
        QCOMPARE(w.f.count(QStringLiteral("SELECT COUNT(*) FROM course_duree_eval")), 2);
        const QVariantMap run = w.runRow(w.f.boy, evalType);
        QCOMPARE(run.value("status").toString(), QStringLiteral("completed"));
        // QCOMPARE compares doubles with a relative tolerance, so 245.37 need not match bit for
        // bit.
        QCOMPARE(run.value("total_time_seconds").toDouble(), 245.37);
        QCOMPARE(run.value("wave_number").toInt(), 1);
        const QVariantMap mark = w.markRow(w.f.boy, table);
        QCOMPARE(mark.value("performance_value").toDouble(), 4.0537); // 4 min 05.37 s
        // The expected points come from the scale itself, so a change to its table does not break
        // this test. The scale is given the m.ss form, 4.0537, not 245.37 seconds.
        const double points = athletics::OfficialAthleticsScale::scoreFor(
            QStringLiteral("1000m"), QStringLiteral("M"), QStringLiteral("TC"), 4.0537);
        QCOMPARE(mark.value("individual_score").toDouble(), points);
        // The motor part as the summative grid counts it: R, and the stops criterion less two stops.
        const CourseDureeConfig config = CourseDureeConfig::defaultsForLevel(w.f.cycle, QStringLiteral("TC"));
        // The regularity is read back from the saved run, so this checks how the parts are added
        // up, not the regularity itself. The max keeps a stop penalty larger than the criterion
        // from going below zero.
        const double motor = run.value("regularity_score").toDouble() +
                             std::max(0.0, config.maxStopsScore - 2 * config.stopPenaltyPerStop);
        QCOMPARE(mark.value("collective_score").toDouble(), motor);
        // The total is held between 0 and the level's motor maximum, so it can be less than the
        // sum of its two parts.
        QCOMPARE(mark.value("total_score").toDouble(),
                 std::clamp(points + motor, 0.0, marks::motorMaxForLevel(QStringLiteral("TC"))));
        // The girl ran one lap of two: not a completed run, and no time to score.
        const QVariantMap girl = w.runRow(w.girl2, evalType);
        QCOMPARE(girl.value("status").toString(), QStringLiteral("dnf"));
        // Her total is her last passage, 65 s, although the clock had reached 245.37 s when the
        // wave was saved.
        QCOMPARE(girl.value("total_time_seconds").toDouble(), 65.0);
        QCOMPARE(girl.value("lap_times_json").toString(), QStringLiteral("[65]"));
        // A dnf run leaves no mark row at all, rather than a mark of zero.
        QVERIFY(w.markRow(w.girl2, table).isEmpty());
    }

    // A runner ticked in the wave who ran no lap keeps the run stored before (another wave, the
    // lap sheet) and its mark; an abandon without a lap is written only where nothing is stored.
    void runnerWithoutLapKeepsHisRun_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("abandons");
        QTest::addColumn<QString>("status"); // the girl's run after the wave; empty: none
        QTest::newRow("stored, ticked, ended by hand") << true << false << "completed";
        QTest::newRow("stored, abandons before a lap") << true << true << "completed";
        // With no row, runRow gives an empty map and its status reads as an empty string, which
        // matches the "" here.
        QTest::newRow("nothing stored, ended by hand") << false << false << "";
        QTest::newRow("nothing stored, abandons before a lap") << false << true << "dnf";
    }
    void runnerWithoutLapKeepsHisRun()
    {
        QFETCH(bool, stored);
        QFETCH(bool, abandons);
        QFETCH(QString, status);
        Wave w;
        if (stored) {
            // The space in "[62, 62]" is useful: the notifier writes its lists without one, as in
            // "[60,60]", so the text also shows whether the row was rewritten.
            w.f.storedRun(w.girl2, QStringLiteral("[62, 62]"), 124);
            data::StudentRecord girl;
            girl.id = w.girl2;
            girl.gender = QStringLiteral("F");
            // Capturing by reference works only because waitForFinished keeps w and girl alive
            // until the task is done.
            data::RepositoryHub::instance()
                .run([&](data::RepositoryHub &hub) {
                    writeRunMark(hub, w.f.cycle, QStringLiteral("bilan"), girl, QStringLiteral("TC"));
                })
                .waitForFinished();
        }
        const QVariantMap markBefore = w.markRow(w.girl2);
        // Checks the starting point: a mark exists exactly when a run was stored, so the
        // comparison at the end is not between two empty maps.
        QCOMPARE(markBefore.isEmpty(), !stored);
        QVERIFY(w.loadAndCompose());
        w.n->startWave();
        // Two laps of the boy's three: he gives the wave something to save while the girl has no
        // lap.
        for (qint64 t : {60000, 120000})
            w.tapAt(t, w.f.boy);
        if (abandons)
            w.n->abandonRunner(w.girl2);
        QVERIFY(await(w.n->saveWave(false)));
        w.settle();
        QVERIFY(!w.n->state().saveError);
        QCOMPARE(w.runRow(w.f.boy).value("lap_times_json").toString(), QStringLiteral("[60,60]"));
        const QVariantMap girl = w.runRow(w.girl2);
        QCOMPARE(girl.value("status").toString(), status);
        if (stored) {
            QCOMPARE(girl.value("lap_times_json").toString(), QStringLiteral("[62, 62]"));
            QCOMPARE(girl.value("total_time_seconds").toDouble(), 124.0);
            // The rows are compared whole, so a mark rewritten with any column changed would fail,
            // not just one with another score.
            QCOMPARE(w.markRow(w.girl2), markBefore);
        }
    }

    // Nora holds a complete run of two laps; in this wave she taps `laps` laps, abandons or not,
    // and the teacher answers `replace` when asked. A shorter run is held, never written unasked.
    void shorterRunWaitsForTheTeacher_data()
    {
        QTest::addColumn<int>("laps");
        QTest::addColumn<bool>("abandons");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("stored"); // her lap times after the answer
        QTest::newRow("abandon after one lap, kept") << 1 << true << false << true << "[62, 62]";
        QTest::newRow("abandon after one lap, replaced") << 1 << true << true << true << "[50]";
        QTest::newRow("ended by hand after one lap, kept") << 1 << false << false << true << "[62, 62]";
        // Two laps equal her target and the stored count, so the run is written without a question
        // even though its times differ.
        QTest::newRow("a complete run replaces it") << 2 << false << false << false << "[50,50]";
    }
    void shorterRunWaitsForTheTeacher()
    {
        QFETCH(int, laps);
        QFETCH(bool, abandons);
        QFETCH(bool, replace);
        QFETCH(bool, asked);
        QFETCH(QString, stored);
        Wave w;
        w.f.storedRun(w.girl2, QStringLiteral("[62, 62]"), 124);
        QVERIFY(w.loadAndCompose());
        w.n->startWave();
        // Laps of 50 s each: one tap gives [50], two taps at 50000 and 100000 give [50,50].
        for (int i = 1; i <= laps; ++i)
            w.tapAt(50000 * i, w.girl2);
        if (abandons)
            w.n->abandonRunner(w.girl2);
        QVERIFY(await(w.n->saveWave(false)));
        w.settle();
        // A held run is not a save error: saveWave completes, and the run waits in heldRuns for an
        // answer.
        QCOMPARE(w.n->state().heldRuns.isEmpty(), !asked);
        if (asked) {
            QCOMPARE(w.n->state().heldRuns.size(), 1);
            const HeldRun held = w.n->state().heldRuns.first();
            QCOMPARE(held.studentId, w.girl2);
            QCOMPARE(held.storedLaps, 2);
            QCOMPARE(held.laps, laps);
            QVERIFY(heldRunsQuestion(w.n->state().heldRuns).contains(QStringLiteral("Nora Idrissi")));
            // Nothing of hers was written meanwhile.
            QCOMPARE(w.runRow(w.girl2).value("lap_times_json").toString(), QStringLiteral("[62, 62]"));
            // False drops the new run and keeps [62, 62]; true writes the shorter [50] over it.
            // Either answer empties heldRuns.
            QVERIFY(await(w.n->resolveHeldRuns(replace)));
            w.settle();
            QVERIFY(w.n->state().heldRuns.isEmpty());
        }
        QCOMPARE(w.runRow(w.girl2).value("lap_times_json").toString(), stored);
        QVERIFY(!w.n->state().saveError);
    }

    // The automatic save and the wave save of one runner issued back to back: the later wins.
    void backToBackSaves()
    {
        Wave w;
        QVERIFY(w.loadAndCompose());
        w.n->startWave();
        for (qint64 t : {60000, 120000, 180000})
            w.tapAt(t, w.f.boy);
        // Deliberately not awaited here, so the next saves are issued before the test has waited
        // for this one.
        QFuture<bool> first = w.n->autoSaveRunner(w.f.boy);
        w.n->recordStop(w.f.boy); // saved again, then the wave
        QFuture<bool> wave = w.n->saveWave(true);
        QVERIFY(await(first));
        QVERIFY(await(wave));
        w.settle();
        // The saves must meet in a single row: a second insert for the same boy would make the
        // count 2.
        QCOMPARE(w.f.count(QStringLiteral("SELECT COUNT(*) FROM course_duree_eval WHERE student_id = ?"),
                           {w.f.boy}),
                 1);
        // The stop was recorded after the first save was requested, so a count of 1 shows that the
        // older state did not end up on top.
        QCOMPARE(w.runRow(w.f.boy).value("stops_count").toInt(), 1);
        QCOMPARE(
            w.f.count(QStringLiteral("SELECT COUNT(*) FROM athletics_eval WHERE student_id = ?"), {w.f.boy}),
            1);
    }

    // A refused write keeps nothing of the wave and says so.
    void failingWrite()
    {
        Wave w;
        QVERIFY(w.loadAndCompose());
        // Only inserts of a mark are refused. A SQLite TEMP trigger belongs to the connection that
        // created it, so this works as long as the saves use the connection behind db().
        w.f.db().execute(QStringLiteral("CREATE TEMP TRIGGER refuse_mark BEFORE INSERT ON athletics_eval "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        w.n->startWave();
        // Taken just before the taps, so that changes counted while the wave was being set up do
        // not matter.
        const int before = w.mutations.count;
        for (qint64 t : {60000, 120000, 180000}) // a whole run: it has a mark to write
            w.tapAt(t, w.f.boy);
        QFuture<bool> save = w.n->saveWave(false);
        // await only tells that the future finished; whether the save succeeded is in its result.
        QVERIFY(await(save));
        QVERIFY(!save.result());
        QCOMPARE(w.n->state().saveError, QStringLiteral("❌ Erreur sauvegarde vague"));
        QVERIFY(!w.n->state().isSaving);
        // The trigger does not touch this table, so zero rows shows that a run is not kept when
        // its mark is refused.
        QCOMPARE(w.f.count(QStringLiteral("SELECT COUNT(*) FROM course_duree_eval")), 0);
        // A failed save must not be announced as a change either.
        QCOMPARE(w.mutations.count, before);
    }
};

ZOZ_TEST_CLASS(TestWaveTimingNotifier)
#include "tst_WaveTimingNotifier.moc"
