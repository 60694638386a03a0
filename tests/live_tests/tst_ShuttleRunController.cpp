/*
 * Drives ShuttleRunController through waves of runners and checks its state, its signals, the
 * stored rows and the audio log. A test builds a LiveTestsFixture, loads the results, launches a
 * wave, and starts it with toggleRun. Time then moves in one of two ways: onElapsed sets the
 * wave's clock directly in seconds, while f.audio.reach gives a recording position in milliseconds
 * and works together with f.clock.now and tick. Saves finish asynchronously, so the tests wait for
 * a state change, a row or the waveEnded signal before they read the database.
 */
#include "LiveTestsFixture.h"
#include "domain/live_tests/BeepWav.h"
#include "domain/live_tests/LiveTestLevels.h"
#include "domain/live_tests/ShuttleTimetable.h"
#include "live_tests/ShuttleRunController.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QSignalSpy>
#include <QTest>

using namespace zoz::livetests;
using zoz::testkit::await;
using zoz::testkit::waitUntil;

// Lets value<ShuttleWaveSummary>() take the summary back out of the QVariant that QSignalSpy
// stores. The macro has to stand outside the namespaces.
Q_DECLARE_METATYPE(zoz::livetests::ShuttleWaveSummary)

namespace {

const QString kCode = QStringLiteral("END_SHUTTLE_20M");
const QString kSingle = QStringLiteral("pcm:%1").arg(buildSingleBeepWav().size());
const QString kDouble = QStringLiteral("pcm:%1").arg(buildDoubleBeepWav().size());

// Stops go by position on the board, and the board is in number order, not in the order of the
// launch set. Looking the position up by student id keeps a test independent of that order. An id
// that is not on the board gives -1.
int indexOf(const ShuttleRunController &c, qint64 id)
{
    for (int i = 0; i < c.state().runners.size(); ++i) {
        if (c.state().runners[i].student.id == id)
            return i;
    }
    return -1;
}

// A loaded controller with these runners on the board, not started.
std::unique_ptr<ShuttleRunController> launched(LiveTestsFixture &f, const QSet<qint64> &wave)
{
    auto c = std::make_unique<ShuttleRunController>(f.classroom, f.services());
    // The results are loaded before the wave is launched, and a failed load skips the launch. The
    // fixture is declared before the controller in the tests, so it is destroyed after it; the
    // controller still uses the audio outputs while it is being destroyed.
    if (!await(c->loadResults()) || !await(c->launchWave(wave)))
        return nullptr;
    return c;
}

} // namespace

class TestShuttleRunController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so the type is known at run time when a spy records
    // waveEnded.
    void initTestCase() { qRegisterMetaType<ShuttleWaveSummary>(); }

    void stopAt_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("label");
        // This row and the next both store stage 0 at level 1, and only the label tells them
        // apart: at 5.0 s the countdown, which ends at 8.45, still runs, while at 30.0 s stage 1
        // is under way.
        QTest::newRow("countdown") << 5.0 << 0 << 1 << "Décompte initial";
        QTest::newRow("first stage") << 30.0 << 0 << 1 << "Palier 1 en cours (non validé)";
        QTest::newRow("after stage 1") << 100.0 << 1 << 1 << "Palier 1 validé";
        // Stage 5 ends at 304.57 s. A hundredth earlier the runner keeps stage 4 and level 1; on
        // the exact time the stage counts and the level rises to 2, so the boundary is inclusive.
        QTest::newRow("just before stage 5") << 304.56 << 4 << 1 << "Palier 4 validé";
        QTest::newRow("stage 5 exactly") << 304.57 << 5 << 2 << "Palier 5 validé";
        QTest::newRow("stage 7") << 426.31 << 7 << 3 << "Palier 7 validé";
        QTest::newRow("stage 8") << 486.31 << 8 << 3 << "Palier 8 validé";
        QTest::newRow("stage 9") << 543.89 << 9 << 4 << "Palier 9 validé";
    }
    void stopAt()
    {
        QFETCH(double, t);
        QFETCH(int, stage);
        QFETCH(int, level);
        QFETCH(QString, label);
        LiveTestsFixture f;
        // Two runners, so that stopping Amine does not end the wave and the controller is still
        // running at the end of the test.
        auto c = launched(f, {f.amine, f.salma});
        QVERIFY(c);
        QSignalSpy snacks(c.get(), &ShuttleRunController::snack);
        c->toggleRun();
        c->onElapsed(t);
        c->stopRunner(indexOf(*c, f.amine));
        // A student joins testedStudentIds only once the save has succeeded, so after this wait
        // the row can be read.
        QVERIFY(waitUntil([&] { return c->state().testedStudentIds.contains(f.amine); }));
        QCOMPARE(f.value(f.amine, kCode).toDouble(), double(stage));
        QCOMPARE(f.level(f.amine, kCode).toInt(), level);
        QCOMPARE(snacks.last().at(0).toString(),
                 QStringLiteral("🛑 #1 Amine : ") + label +
                     QStringLiteral(" (Score enregistré : Palier %1)").arg(stage));
        QCOMPARE(f.mutations.count, 1);
        QVERIFY(c->state().isRunning); // Salma runs on
    }

    void stopWhilePausedSavesNothing()
    {
        LiveTestsFixture f;
        auto c = launched(f, {f.amine});
        QSignalSpy snacks(c.get(), &ShuttleRunController::snack);
        c->toggleRun();
        c->onElapsed(100);
        c->toggleRun(); // pause
        c->stopRunner(0);
        QCOMPARE(snacks.last().at(0).toString(),
                 QStringLiteral("Démarrez le chrono avant d’arrêter un élève."));
        QVERIFY(!c->state().runners[0].stopped);
        // A save that must not happen cannot be waited for. The short pause gives one started by
        // mistake the time to land before the rows are counted.
        QTest::qWait(50);
        QCOMPARE(f.results(f.amine, kCode), 0);
    }

    // The last stop ends the wave: one save pass, one dialog, the class's tests gain the code.
    void lastStopEndsTheWave_data()
    {
        // The code is appended behind the stored ones, whose order is kept, and is not added a
        // second time when it is already in the list.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing stored") << QString() << "END_SHUTTLE_20M";
        QTest::newRow("two stored") << "FLX_SIT_REACH,PWR_VJ"
                                    << "FLX_SIT_REACH,PWR_VJ,END_SHUTTLE_20M";
        QTest::newRow("already there") << "END_SHUTTLE_20M,PWR_VJ"
                                       << "END_SHUTTLE_20M,PWR_VJ";
    }
    void lastStopEndsTheWave()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        LiveTestsFixture f;
        // An empty column stands for a class without a configuration row, so the end of the wave
        // has to create the selection instead of extending one.
        if (!stored.isEmpty())
            f.insert(QStringLiteral("class_physical_config"),
                     {{QStringLiteral("classroom_id"), f.classroom},
                      {QStringLiteral("selected_test_codes"), stored}});
        auto c = launched(f, {f.amine, f.salma});
        QSignalSpy ended(c.get(), &ShuttleRunController::waveEnded);
        c->toggleRun();
        // onElapsed takes the time since the start of the wave, not a step. At 130 s two stages
        // are complete, and at 250 s four, since the fifth ends only at 304.57; these are the
        // values expected below.
        c->onElapsed(130);
        c->stopRunner(0);
        c->onElapsed(250);
        c->stopRunner(1);
        // The end of the wave waits for the saves still under way, so the signal arrives some time
        // after the last stop. The macro runs the event loop while it waits.
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() > 0, 20000);
        const auto summary = ended.first().at(0).value<ShuttleWaveSummary>();
        QCOMPARE(summary.runnerCount, 2);
        QCOMPARE(summary.notSaved, 0);
        QCOMPARE(summary.untested, 1); // Nora; Omar is exempted
        QCOMPARE(f.value(f.amine, kCode).toDouble(), 2.0);
        QCOMPARE(f.value(f.salma, kCode).toDouble(), 4.0);
        QCOMPARE(f.selectedTests(), expected);
        // A late tick and a late request to finish must find the wave already over: no second
        // signal, and the recording is stopped only once.
        c->tick();
        c->saveAllResults();
        QTest::qWait(50);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(f.audio.count(QStringLiteral("stop")), 1);
    }

    void finishTwiceEndsOnce()
    {
        LiveTestsFixture f;
        auto c = launched(f, {f.amine, f.salma, f.nora});
        QSignalSpy ended(c.get(), &ShuttleRunController::waveEnded);
        c->toggleRun();
        c->onElapsed(200);
        // Three requests to end the same wave arrive in a row, before the first one's saves are
        // done. The first takes effect; the others must neither send another signal nor write
        // another row for a student.
        c->saveAllResults();
        c->saveAllResults();
        c->onRecordingComplete();
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() > 0, 20000);
        QTest::qWait(50);
        QCOMPARE(ended.size(), 1);
        const auto summary = ended.first().at(0).value<ShuttleWaveSummary>();
        QCOMPARE(summary.notSaved, 0);
        QCOMPARE(summary.untested, 0);
        for (qint64 id : {f.amine, f.salma, f.nora}) {
            QCOMPARE(f.results(id, kCode), 1);
            // The three were still running at 200 s, so each is given the stage completed by then:
            // 3.
            QCOMPARE(f.value(id, kCode).toDouble(), 3.0);
        }
        QVERIFY(c->state().waveFinished);
        QCOMPARE(shuttlePhase(c->state()), ShuttlePhase::finished);
    }

    // Ended before the countdown was over: the runners still on the board keep today's stored
    // stage; one stopped after the countdown is saved as usual.
    void endedBeforeTheRunKeepsStored_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<double>("t");
        QTest::newRow("never started") << false << 0.0;
        QTest::newRow("during the countdown") << true << 5.0;
        // The countdown ends at 8.45 s, so this is the last moment at which ending the wave stores
        // nothing.
        QTest::newRow("last millisecond of the countdown") << true << 8.449;
    }
    void endedBeforeTheRunKeepsStored()
    {
        QFETCH(bool, started);
        QFETCH(double, t);
        LiveTestsFixture f;
        // A stage of 6 is already stored for both. A 0 written at the end of the wave would
        // replace it, which the comparison with 6.0 would show.
        for (qint64 id : {f.amine, f.salma})
            f.insert(QStringLiteral("student_test_results"),
                     {{QStringLiteral("student_id"), id},
                      {QStringLiteral("test_code"), kCode},
                      {QStringLiteral("result_value"), 6.0},
                      {QStringLiteral("performance_level"), 2},
                      {QStringLiteral("measured_date"), QStringLiteral("2026-03-10")}});
        auto c = launched(f, {f.amine, f.salma});
        QVERIFY(c);
        QSignalSpy ended(c.get(), &ShuttleRunController::waveEnded);
        if (started) {
            c->toggleRun();
            c->onElapsed(t);
        }
        // Ending the wave differs from stopping a runner: stopRunner at 5.0 s stores stage 0, as
        // the countdown row of stopAt shows, while this call at 5.0 s writes nothing. It is not
        // counted as a failed save either.
        c->saveAllResults();
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() > 0, 20000);
        const auto summary = ended.first().at(0).value<ShuttleWaveSummary>();
        QCOMPARE(summary.notSaved, 0);
        for (qint64 id : {f.amine, f.salma}) {
            QCOMPARE(f.results(id, kCode), 1);
            QCOMPARE(f.value(id, kCode).toDouble(), 6.0);
        }
        QVERIFY(c->state().waveFinished);
        // The runners are closed without a score. An empty stage means not measured and has to
        // stay distinct from 0, which is a real result.
        for (const ShuttleRunner &r : c->state().runners) {
            QVERIFY(r.stopped);
            QVERIFY(!r.stage);
        }
    }

    // A failed stop and a failed end of wave: counted, the students stay untested, and the end of
    // the wave writes none of its rows.
    void failingSaves()
    {
        LiveTestsFixture f;
        auto c = launched(f, {f.amine, f.salma, f.nora});
        QSignalSpy ended(c.get(), &ShuttleRunController::waveEnded);
        // Set before the first stop, so that Salma's own save is the one that fails while Amine's,
        // made at the same moment, goes through.
        f.refuseResultsOf(f.salma);
        c->toggleRun();
        c->onElapsed(130);
        c->stopRunner(indexOf(*c, f.amine));
        c->stopRunner(indexOf(*c, f.salma));
        c->onElapsed(200);
        c->saveAllResults(); // Nora alone: she lands
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() > 0, 20000);
        const auto summary = ended.first().at(0).value<ShuttleWaveSummary>();
        // The count covers the whole wave, not just its last save: the stop that failed at 130 s
        // is still in it, although the final save succeeded.
        QCOMPARE(summary.notSaved, 1); // Salma's stop
        QCOMPARE(f.results(f.amine, kCode), 1);
        QCOMPARE(f.results(f.salma, kCode), 0);
        QCOMPARE(f.results(f.nora, kCode), 1);
        QVERIFY(!c->state().testedStudentIds.contains(f.salma));
        QCOMPARE(summary.untested, 1);
    }

    void failingEndOfWaveWritesNothing()
    {
        LiveTestsFixture f;
        auto c = launched(f, {f.amine, f.salma, f.nora});
        QSignalSpy ended(c.get(), &ShuttleRunController::waveEnded);
        f.refuseResultsOf(f.salma);
        c->toggleRun();
        c->onElapsed(130);
        c->stopRunner(indexOf(*c, f.amine));
        // The runners left at the end are written as one unit, so Salma's refusal also undoes
        // Nora's row. Both count as not saved and untested, while Amine's earlier stop was a save
        // of its own and stays.
        c->saveAllResults(); // Salma and Nora together, Salma refused
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() > 0, 20000);
        const auto summary = ended.first().at(0).value<ShuttleWaveSummary>();
        QCOMPARE(summary.notSaved, 2);
        QCOMPARE(summary.untested, 2);
        QCOMPARE(f.results(f.amine, kCode), 1);
        QCOMPARE(f.results(f.nora, kCode), 0);
        // The class does not gain the test code when the final save fails, even though Amine has a
        // stored result.
        QCOMPARE(f.selectedTests(), QString());
        QVERIFY(!c->state().testedStudentIds.contains(f.nora));
    }

    void reinstateAndStopAgain_data()
    {
        QTest::addColumn<bool>("nextDay");
        QTest::addColumn<int>("rows");
        // A result is kept per student, test and day: a second stop on the same day replaces the
        // row, and one on the next day adds a second.
        QTest::newRow("same day") << false << 1;
        QTest::newRow("next day") << true << 2;
    }
    void reinstateAndStopAgain()
    {
        QFETCH(bool, nextDay);
        QFETCH(int, rows);
        LiveTestsFixture f;
        auto c = launched(f, {f.amine, f.salma});
        c->toggleRun();
        c->onElapsed(100);
        c->stopRunner(0);
        // The first save has to land before the runner is reinstated; otherwise the number of rows
        // could depend on which save finishes first.
        QVERIFY(waitUntil([&] { return f.results(f.amine, kCode) == 1; }));
        c->reinstateRunner(0);
        QVERIFY(!c->state().runners[0].stopped);
        QVERIFY(!c->state().runners[0].stage);
        if (nextDay)
            zoz::platform::Clock::setFixed(QDateTime(QDate(2026, 3, 11), QTime(10, 0)));
        // 310 s is past the end of stage 5 at 304.57, so the second stop gives stage 5 and level 2
        // in place of the stage 1 reached at 100 s.
        c->onElapsed(310);
        c->stopRunner(0);
        QVERIFY(waitUntil([&] { return f.value(f.amine, kCode).toDouble() == 5.0; }));
        QCOMPARE(f.results(f.amine, kCode), rows);
        QCOMPARE(f.level(f.amine, kCode).toInt(), 2);
    }

    // Positions that stop coming: the clock waits 600 ms, then counts on by itself.
    void stalledRecording()
    {
        LiveTestsFixture f;
        auto c = launched(f, {f.amine});
        c->toggleRun();
        QCOMPARE(f.audio.events.filter(QStringLiteral("play:")),
                 QStringList{QStringLiteral("play:luc_leger.mp3")});
        f.audio.reach(1000);
        QCOMPARE(c->state().elapsed, 1.0);
        f.clock.now = 500;
        // A repeated position must not restart the 600 ms wait, or a stuck player would hold the
        // clock for ever.
        c->pollAudio(); // the same position: no news
        c->tick();
        QCOMPARE(c->state().elapsed, 1.0);
        // The limit itself still counts as waiting. From 601 ms on, a tick adds a fixed 0.25 s:
        // 1.0 becomes 1.25, then 1.5.
        f.clock.now = 600;
        c->tick();
        QCOMPARE(c->state().elapsed, 1.0);
        f.clock.now = 601;
        c->tick();
        QCOMPARE(c->state().elapsed, 1.25);
        f.clock.now = 851;
        c->tick();
        QCOMPARE(c->state().elapsed, 1.5);
        f.audio.reach(1200); // behind the clock: news, but never back
        QCOMPARE(c->state().elapsed, 1.5);
        // The position of 1.2 s was only 300 ms behind, so it restarted the wait at 851 ms. Just
        // 149 ms have passed since, and this tick adds nothing.
        f.clock.now = 1000;
        c->tick();
        QCOMPARE(c->state().elapsed, 1.5);
        // A position ahead of the clock is taken over at once, here through the poll.
        f.audio.position = 2000;
        c->pollAudio();
        QCOMPARE(c->state().elapsed, 2.0);
    }

    // The recording fails at failAt: only a wave that has not moved takes the fallback from its
    // start; later the wave goes on by the ticks, says so, and what the player says from its start
    // is no news.
    void recordingFailure_data()
    {
        QTest::addColumn<qint64>("failAt");
        QTest::addColumn<bool>("fallback");
        QTest::newRow("within the first poll") << qint64(200) << true;
        QTest::newRow("during the countdown") << qint64(4000) << false;
        QTest::newRow("mid-wave") << qint64(130000) << false;
    }
    void recordingFailure()
    {
        QFETCH(qint64, failAt);
        QFETCH(bool, fallback);
        LiveTestsFixture f;
        auto c = launched(f, {f.amine, f.salma});
        c->toggleRun();
        // Clock and position advance together in steps of 100 ms, so the recording never looks
        // stalled. The failure times are multiples of 100, so the last step lands exactly on
        // failAt.
        for (qint64 ms = 100; ms <= failAt; ms += 100) {
            f.clock.now = ms;
            f.audio.reach(ms);
        }
        const double at = double(failAt) / 1000.0;
        QCOMPARE(c->state().elapsed, at);
        // Empties the log of the first start, so that a play entry found below can only come from
        // the failure.
        f.audio.clear();
        f.audio.fail(QStringLiteral("décodage"));
        QCOMPARE(f.audio.events.filter(QStringLiteral("play:")),
                 fallback ? QStringList{QStringLiteral("play:test-luc-leger-navette-vma.mp3")}
                          : QStringList());
        QCOMPARE(c->state().audioNotice.has_value(), !fallback);
        if (fallback) {
            // The fallback drives the clock from its own start: 900 ms gives 0.9 s.
            f.audio.reach(900);
            QCOMPARE(c->state().elapsed, 0.9);
            return;
        }
        QCOMPARE(*c->state().audioNotice, kAudioLostNotice);
        f.audio.reach(100);
        QCOMPARE(c->state().elapsed, at);
        // Eight ticks of 250 ms add exactly 2.0 s. The first comes only 250 ms after the last real
        // position and already counts, so a lost recording has no 600 ms wait. The positions
        // reported in between must not hold the clock up.
        for (int i = 0; i < 8; ++i) {
            f.clock.now += ShuttleRunController::kTickMs;
            f.audio.reach(100 + 250 * (i + 1));
            c->tick();
        }
        QCOMPARE(c->state().elapsed, at + 2.0);
        c->stopRunner(0);
        // The fallback value of -1 makes a missing stage fail the comparison. With 0 it would pass
        // unnoticed in the countdown row, where no stage is complete at 6.0 s.
        QCOMPARE(c->state().runners[0].stage.value_or(-1), double(shuttleCompletedStages(at + 2.0)));
        // Resuming after a pause does not start a recording again.
        c->toggleRun();
        c->toggleRun();
        QCOMPARE(f.audio.events.filter(QStringLiteral("play:")).size(), 0);
    }

    // A recording far behind the clock (more than the stale delay) is no news: the ticks go on.
    void recordingBehindTheClock()
    {
        LiveTestsFixture f;
        auto c = launched(f, {f.amine});
        c->toggleRun();
        f.audio.reach(1000);
        f.clock.now = 601;
        // A tick adds its fixed 0.25 s without measuring the time since the last one, so three at
        // the same clock reading take 1.0 to 1.75.
        c->tick();
        c->tick();
        c->tick();
        QCOMPARE(c->state().elapsed, 1.75);
        f.audio.reach(1100); // 650 ms behind
        f.clock.now = 700;
        // Had the position at 1.1 s counted as news, the wait would have restarted at 601 ms and
        // this tick, 99 ms later, would add nothing. It adds its 0.25 s, giving 2.0.
        c->tick();
        QCOMPARE(c->state().elapsed, 2.0);
    }

    void noRecordingAtAll()
    {
        LiveTestsFixture f;
        // With nothing playable, the start tries the main recording and then the fallback, and the
        // wave runs on without either.
        f.audio.playable.clear();
        auto c = launched(f, {f.amine});
        c->toggleRun();
        QCOMPARE(f.audio.events.filter(QStringLiteral("play:")),
                 (QStringList{QStringLiteral("play:luc_leger.mp3"),
                              QStringLiteral("play:test-luc-leger-navette-vma.mp3")}));
        f.audio.clear();
        // The fixture's clock stands still here, yet each tick counts: without a recording there
        // is no position to wait for. 70 ticks of 0.25 s make 17.5 s, just past the first shuttle
        // beep at 17.43.
        for (int i = 0; i < 70; ++i)
            c->tick();
        QCOMPARE(c->state().elapsed, 17.5);
        // The end of the countdown and the first shuttle, from the tables.
        QCOMPARE(f.audio.count(kSingle), 2);
        // The index counts shuttle beeps only. Two beeps have sounded, but the countdown's is not
        // part of it.
        QCOMPARE(c->state().nextBeepIndex, 1);
        // Pausing and resuming without a recording goes on by the clock, never a restart at 0.
        c->toggleRun();
        c->toggleRun();
        QCOMPARE(f.audio.events.filter(QStringLiteral("play:")).size(), 0);
        QVERIFY(c->state().isRunning);
    }

    void resumeFollowsThePausedRecording()
    {
        LiveTestsFixture f;
        auto c = launched(f, {f.amine});
        c->toggleRun();
        f.audio.reach(400); // paused within the first second
        c->toggleRun();
        QVERIFY(f.audio.paused);
        // Resuming continues the paused recording even at 0.4 s; a second play would send it back
        // to the start and out of step with the clock.
        c->toggleRun();
        QCOMPARE(f.audio.events.filter(QStringLiteral("play:")).size(), 1);
        QCOMPARE(f.audio.count(QStringLiteral("resume")), 1);
        QCOMPARE(c->state().elapsed, 0.4);
    }

    // A jump of the clock over three beeps: one beep per step until the index caught up.
    void catchUpBeeps()
    {
        LiveTestsFixture f;
        auto c = launched(f, {f.amine});
        c->toggleRun();
        // Stops short of the countdown's end at 8.45 s, so that the beep for it falls into the
        // jump below.
        c->onElapsed(8.0);
        f.audio.clear();
        c->onElapsed(40.0); // past 8.45 (countdown), 17.43, 25.98 and 34.46
        QCOMPARE(c->state().nextBeepIndex, 1);
        QCOMPARE(f.audio.count(kSingle), 2); // the countdown's and one shuttle's
        // Each further step sounds one overdue beep, 25.98 and then 34.46, which brings the index
        // to 3.
        c->onElapsed(40.25);
        c->onElapsed(40.5);
        QCOMPARE(c->state().nextBeepIndex, 3);
        c->onElapsed(40.75); // caught up: 42.93 is still ahead
        QCOMPARE(c->state().nextBeepIndex, 3);
        QCOMPARE(f.audio.count(kSingle), 4);
        // A stage end sounds the double beep after the shuttle's, and shows the banner.
        c->onElapsed(68.23);
        // Only the last four entries are compared. Each beep comes with its own pcmStop, so the
        // order shows the shuttle's single beep first and the stage's double beep last.
        QCOMPARE(f.audio.events.mid(f.audio.events.size() - 4),
                 (QStringList{QStringLiteral("pcmStop"), kSingle, QStringLiteral("pcmStop"), kDouble}));
        QCOMPARE(c->state().bannerStage, std::optional<int>(1));
        QCOMPARE(f.audio.count(QStringLiteral("stop")), 0); // a beep never stops the recording
        c->hideStageBanner();
        QVERIFY(!c->state().bannerStage);
    }

    void mutedSilencesBeepsOnly()
    {
        LiveTestsFixture f;
        auto c = launched(f, {f.amine});
        // Muted before the start, so the test also shows that starting the recording does not turn
        // its volume back up.
        c->toggleAudio();
        QCOMPARE(f.audio.volume, 0.0);
        c->toggleRun();
        QCOMPARE(f.audio.volume, 0.0);
        f.feedback.calls.clear();
        f.audio.clear();
        // 20 s passes the countdown's end and the first shuttle. No beep reaches the player, but
        // the alert feedback still comes.
        c->onElapsed(20);
        QCOMPARE(f.audio.count(kSingle), 0);
        QVERIFY(f.feedback.calls.contains(QStringLiteral("alert")));
        c->toggleAudio();
        QCOMPARE(f.audio.volume, 1.0);
    }

    void exitPaths()
    {
        LiveTestsFixture f;
        auto c = launched(f, {f.amine, f.salma});
        QSignalSpy asks(c.get(), &ShuttleRunController::exitConfirmationNeeded);
        QSignalSpy closes(c.get(), &ShuttleRunController::closeRequested);
        // Before the start there is nothing to lose, so the request closes at once without asking.
        c->requestExit();
        QCOMPARE(closes.size(), 1);
        QCOMPARE(closes.first().at(0).toBool(), false);
        c->toggleRun();
        c->onElapsed(80);
        // The wave is paused here: the question depends on a run having begun, not on the clock
        // running.
        c->toggleRun();
        c->requestExit();
        QCOMPARE(asks.size(), 1);
        // Declining keeps the screen open and the time at 80 s; only the second answer closes it.
        c->confirmExit(false);
        QCOMPARE(closes.size(), 1);
        QCOMPARE(c->state().elapsed, 80.0);
        c->confirmExit(true);
        QCOMPARE(closes.size(), 2);
        QTest::qWait(50);
        QCOMPARE(f.results(f.amine, kCode), 0); // leaving saves nothing more
        QCOMPARE(f.selectedTests(), QString());
    }

    // After "Autre Vague" the finished board stays for the composer's ticks but cannot start.
    void nextWaveNeedsALaunch()
    {
        LiveTestsFixture f;
        auto c = launched(f, {f.amine});
        QSignalSpy ended(c.get(), &ShuttleRunController::waveEnded);
        QSignalSpy composer(c.get(), &ShuttleRunController::composerRequested);
        c->toggleRun();
        c->onElapsed(100);
        c->stopRunner(0);
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() > 0, 20000);
        c->startNextWave();
        QCOMPARE(composer.size(), 1);
        QCOMPARE(c->state().waveNumber, 2);
        QCOMPARE(c->state().elapsed, 0.0);
        QCOMPARE(c->state().runners.size(), 1);
        QCOMPARE(shuttlePhase(c->state()), ShuttlePhase::noWave);
        // The old runner is still listed, so a filled board is not enough to start. The call asks
        // for the composer again instead, which makes the second request.
        c->toggleRun();
        QVERIFY(!c->state().isRunning);
        QCOMPARE(composer.size(), 2);
        // Finishing between two waves must not end the previous one again.
        c->saveAllResults();
        QTest::qWait(50);
        QCOMPARE(ended.size(), 1);
        QVERIFY(await(c->launchWave({f.salma})));
        c->toggleRun();
        QVERIFY(c->state().isRunning);
    }

    void loadCountsAndComposer()
    {
        LiveTestsFixture f;
        // The row carries an older date than the day the other tests store: a student counts as
        // tested whatever the day of the result.
        f.insert(QStringLiteral("student_test_results"),
                 {{QStringLiteral("student_id"), f.salma},
                  {QStringLiteral("session_id"), 1},
                  {QStringLiteral("test_code"), kCode},
                  {QStringLiteral("result_value"), 3},
                  {QStringLiteral("performance_level"), 1},
                  {QStringLiteral("measured_date"), QStringLiteral("2026-01-05")}});
        ShuttleRunController c(f.classroom, f.services());
        QSignalSpy composer(&c, &ShuttleRunController::composerRequested);
        QVERIFY(await(c.loadResults()));
        QCOMPARE(composer.size(), 1);
        QCOMPARE(c.state().students.size(), 4);
        QCOMPARE(c.state().testedStudentIds, QSet<qint64>{f.salma});
        QCOMPARE(shuttlePhase(c.state()), ShuttlePhase::noWave);
        QVERIFY(await(c.launchWave({f.nora, f.amine})));
        QCOMPARE(c.state().runners.size(), 2);
        QCOMPARE(c.state().runners[0].student.id, std::optional<qint64>(f.amine)); // number order
        QCOMPARE(shuttlePhase(c.state()), ShuttlePhase::ready);
        // Moves Amine from the first place to the second, so Nora takes the first; the manual
        // order replaces the number order.
        c.moveRunner(0, 1);
        QCOMPARE(c.state().runners[0].student.id, std::optional<qint64>(f.nora));
    }

    void disposeLetsTheOutputsGo()
    {
        LiveTestsFixture f;
        {
            // The inner block destroys the controller in the middle of a run while the fixture
            // lives on, so its log can still be read. Both outputs are released exactly once, and
            // the fixture's beep helper is left uninitialised.
            auto c = launched(f, {f.amine});
            c->toggleRun();
        }
        QCOMPARE(f.audio.count(QStringLiteral("release")), 1);
        QCOMPARE(f.audio.count(QStringLiteral("pcmRelease")), 1);
        QVERIFY(!f.beeps.isInitialised());
    }
};

ZOZ_TEST_CLASS(TestShuttleRunController)
#include "tst_ShuttleRunController.moc"
