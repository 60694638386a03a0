/*
 * Drives SprintWaveController through whole waves: load the results, launch a wave, start it, move
 * the fixture's clock by hand, finish or abandon lanes, then save. Each test builds its own
 * LiveTestsFixture, so it has its own clock and mutation count. An outcome is read in three
 * places: the controller's state, the signals caught by QSignalSpy, and the results the fixture
 * reads back. The photo test also runs ShuttleRunController, to check that both controllers refuse
 * a picture with the same words.
 */
#include "LiveTestsFixture.h"
#include "live_tests/ShuttleRunController.h"
#include "live_tests/SprintWaveController.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace zoz::livetests;
using zoz::testkit::await;

// Has to stand at global scope, outside any namespace, so that a QVariant can carry the summary
// out of a recorded waveSaved signal.
Q_DECLARE_METATYPE(zoz::livetests::SprintWaveSummary)

namespace {

// Gives a controller with its wave composed but not started: results are loaded first, then the
// wave is launched, and startWave() is left to the test. Returns null when either step fails.
// Callers declare the fixture before the controller, so the controller is destroyed first.
std::unique_ptr<SprintWaveController> launched(LiveTestsFixture &f, const QString &distance,
                                               const QSet<qint64> &wave)
{
    auto c = std::make_unique<SprintWaveController>(f.classroom, distance, f.services());
    if (!await(c->loadSprintResults()) || !await(c->launchWave(wave)))
        return nullptr;
    return c;
}

} // namespace

class TestSprintWaveController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other slots; saveTwiceAfterNextWave() later takes a SprintWaveSummary
    // out of a spied signal.
    void initTestCase() { qRegisterMetaType<SprintWaveSummary>(); }

    // The catalogue's 30 m thresholds (5.8, 5.3, 4.8); a time on a threshold falls below it.
    void levelsFromTheCatalogue_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<double>("time");
        QTest::addColumn<int>("level");
        // 4794 ms gives 4.79 s, under the smallest threshold of 4.8, hence level 4.
        QTest::newRow("fast") << qint64(4794) << 4.79 << 4;
        QTest::newRow("on th3") << qint64(4800) << 4.8 << 3;
        QTest::newRow("on th2") << qint64(5300) << 5.3 << 2;
        QTest::newRow("on th1") << qint64(5800) << 5.8 << 1;
        // Rounding comes before the level: 5295 ms becomes 5.30 s, which sits on the 5.3 threshold
        // and gives level 2. The raw 5.295 would be under it and give level 3.
        QTest::newRow("half up") << qint64(5295) << 5.3 << 2;
    }
    void levelsFromTheCatalogue()
    {
        QFETCH(qint64, ms);
        QFETCH(double, time);
        QFETCH(int, level);
        LiveTestsFixture f;
        auto c = launched(f, QStringLiteral("30"), {f.amine});
        QVERIFY(c);
        QSignalSpy saved(c.get(), &SprintWaveController::waveSaved);
        c->startWave();
        // Time passes only by moving this clock, so the expected times are exact and nothing
        // waits.
        f.clock.now += ms;
        c->onTick();
        c->finishRunner(0);
        // With a single runner, his finish ends the wave by itself; no call stops it.
        QVERIFY(c->state().allArrived);
        QVERIFY(!c->state().isRunning);
        QCOMPARE(*c->state().runners[0].time, time);
        // await() tells that the save has ended, result() whether it succeeded, so both are
        // checked.
        QFuture<bool> save = c->saveWave();
        QVERIFY(await(save) && save.result());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(f.value(f.amine, QStringLiteral("SPD_SPRINT_30")).toDouble(), time);
        QCOMPARE(f.level(f.amine, QStringLiteral("SPD_SPRINT_30")).toInt(), level);
        QCOMPARE(f.selectedTests(), QStringLiteral("SPD_SPRINT_30"));
        // The save wrote a result and the class's test selection, yet it counts as one mutation.
        QCOMPARE(f.mutations.count, 1);
    }

    // Amine (lane 1) and Salma (lane 2); Salma holds an earlier time. "A" abandons, "F" finishes,
    // in the order given; the wave is saved with the arrivals only.
    void abandon_data()
    {
        QTest::addColumn<QString>("moves"); // lane 0/1 and A/F, e.g. "1A 0F"
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QVariant>("amine");
        QTest::newRow("one falls, the other arrives") << "1A 0F" << true << QVariant(6.0);
        QTest::newRow("the last one abandons") << "0F 1A" << true << QVariant(6.0);
        // Without any arrival there is nothing to store: the save gives false, and the null
        // QVariant stands for no result for Amine.
        QTest::newRow("both abandon") << "0A 1A" << false << QVariant();
    }
    void abandon()
    {
        QFETCH(QString, moves);
        QFETCH(bool, saved);
        QFETCH(QVariant, amine);
        LiveTestsFixture f;
        // Inserted before launched(), which loads the existing results. The 5.1 s lets the end of
        // the test tell an untouched row from one replaced or removed.
        f.insert(QStringLiteral("student_test_results"),
                 {{QStringLiteral("student_id"), f.salma},
                  {QStringLiteral("session_id"), 1},
                  {QStringLiteral("test_code"), QStringLiteral("SPD_SPRINT_30")},
                  {QStringLiteral("result_value"), 5.1},
                  {QStringLiteral("performance_level"), 3},
                  {QStringLiteral("measured_date"), QStringLiteral("2026-02-01")}});
        auto c = launched(f, QStringLiteral("30"), {f.amine, f.salma});
        QVERIFY(c);
        c->startWave();
        f.clock.now += 6000;
        for (const QString &move : moves.split(u' ')) {
            // Checked before each move: the first lane to finish or abandon must leave the wave
            // running for the other one.
            QVERIFY(c->state().isRunning);
            const int lane = move.left(1).toInt();
            if (move.endsWith(u'A'))
                c->abandonRunner(lane);
            else
                c->finishRunner(lane);
        }
        QVERIFY(!c->state().isRunning);
        // An abandon counts as an arrival here, so the flag is set even when both lanes abandon.
        QVERIFY(c->state().allArrived);
        QVERIFY(c->state().runners[1].abandoned);
        QVERIFY(!c->state().runners[1].time);
        QFuture<bool> save = c->saveWave();
        QVERIFY(await(save));
        // A save with nothing to store still completes its future; only the result is false.
        QCOMPARE(save.result(), saved);
        QCOMPARE(f.value(f.amine, QStringLiteral("SPD_SPRINT_30")).isNull(), amine.isNull());
        if (!amine.isNull())
            QCOMPARE(f.value(f.amine, QStringLiteral("SPD_SPRINT_30")).toDouble(), amine.toDouble());
        // Nothing is stored for the one who abandoned: his earlier time stays.
        QCOMPARE(f.results(f.salma, QStringLiteral("SPD_SPRINT_30")), 1);
        QCOMPARE(f.value(f.salma, QStringLiteral("SPD_SPRINT_30")).toDouble(), 5.1);
        // A new start clears the abandon.
        c->startWave();
        // Lane 1 abandoned in each of the rows, so this check holds a real reset every time.
        QVERIFY(!c->state().runners[1].abandoned);
    }

    // A refused picture is said, in French, and changes nothing.
    void refusedPhoto_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // Empty content means that the file is never created, so the path leads nowhere.
        QTest::newRow("missing") << "absente.jpg" << QByteArray()
                                 << "❌ Le fichier choisi est introuvable ou illisible.";
        QTest::newRow("not a picture") << "notes.jpg" << QByteArray("pas une image")
                                       << "❌ Le fichier choisi n'est pas une image lisible.";
    }
    void refusedPhoto()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        LiveTestsFixture f;
        const QString path = f.profile->path(file);
        if (!content.isEmpty()) {
            // The block closes the file at its end, so the bytes are on disk before a controller
            // reads the path.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        auto sprint = launched(f, QStringLiteral("30"), {f.amine});
        QVERIFY(sprint);
        // Created after the launch, so that the count of one covers the photo alone.
        QSignalSpy sprintSnacks(sprint.get(), &SprintWaveController::snack);
        QVERIFY(await(sprint->captureRunnerPhoto(0, path)));
        QCOMPARE(sprintSnacks.size(), 1);
        QCOMPARE(sprintSnacks.first().at(0).toString(), message);
        QCOMPARE(sprintSnacks.first().at(1).toString(), QStringLiteral("error"));
        // The refusal leaves the runner without a photo path, not with the path of the bad file.
        QVERIFY(!sprint->state().runners[0].photoPath);

        // The same file goes through the shuttle run controller, whose message is compared with
        // the one the sprint controller gave.
        ShuttleRunController shuttle(f.classroom, f.services());
        QVERIFY(await(shuttle.loadResults()) && await(shuttle.launchWave({f.amine})));
        QSignalSpy shuttleSnacks(&shuttle, &ShuttleRunController::snack);
        QVERIFY(await(shuttle.captureRunnerPhoto(0, path)));
        QCOMPARE(shuttleSnacks.size(), 1);
        QCOMPARE(shuttleSnacks.first().at(0).toString(), sprintSnacks.first().at(0).toString());
        QCOMPARE(shuttleSnacks.first().at(1).toString(), QStringLiteral("error"));
        QVERIFY(!shuttle.state().runners[0].photoPath);
    }

    // The display tick only repaints: the time comes from the stopwatch when FINISH is pressed.
    void theTickNeverMakesATime()
    {
        LiveTestsFixture f;
        auto c = launched(f, QStringLiteral("10"), {f.amine, f.salma});
        // Ignored because startWave() has not been called: being launched is not enough to record
        // a time.
        c->finishRunner(0); // no wave runs
        QVERIFY(!c->state().runners[0].finished);
        c->startWave();
        f.clock.now += 61234;
        c->onTick();
        // 61234 ms is 1 min 1 s and 23 hundredths. The text is refreshed by onTick().
        QCOMPARE(c->state().elapsedText, QStringLiteral("01:01.23"));
        f.clock.now += 1000;
        c->finishRunner(1);
        // No tick came after the extra second, so the display's last value was 61.23 s; the
        // recorded time is the clock's 62234 ms, rounded to 62.23.
        QCOMPARE(*c->state().runners[1].time, 62.23);
        c->finishRunner(1);
        QCOMPARE(*c->state().runners[1].time, 62.23);
        // Lane 0 has not arrived, so pressing twice on lane 1 does not end the wave.
        QVERIFY(c->state().isRunning);
    }

    void failingSaveKeepsTheTimes()
    {
        LiveTestsFixture f;
        auto c = launched(f, QStringLiteral("20"), {f.amine, f.salma});
        QSignalSpy snacks(c.get(), &SprintWaveController::snack);
        QSignalSpy saved(c.get(), &SprintWaveController::waveSaved);
        // Salma's result is refused while Amine's is valid, which makes the save fail with one
        // good row in it.
        f.refuseResultsOf(f.salma);
        c->startWave();
        f.clock.now += 3500;
        c->finishRunner(0);
        // The clock adds up from the start: lane 1 arrives at 3500 + 200 ms, so 3.7 s.
        f.clock.now += 200;
        c->finishRunner(1);
        QFuture<bool> save = c->saveWave();
        QVERIFY(await(save));
        QCOMPARE(save.result(), false);
        QCOMPARE(saved.size(), 0);
        QCOMPARE(snacks.last().at(0).toString(), QStringLiteral("❌ Erreur lors de l'enregistrement"));
        QCOMPARE(snacks.last().at(1).toString(), QStringLiteral("error"));
        // The measured times outlive the failure, since a run cannot be measured again afterwards.
        QCOMPARE(*c->state().runners[0].time, 3.5);
        QCOMPARE(*c->state().runners[1].time, 3.7);
        // The saving flag must drop on failure too, not only on success.
        QVERIFY(!c->state().isSaving);
        // One transaction: Amine's row did not land either, nor the class's tests.
        QCOMPARE(f.results(f.amine, QStringLiteral("SPD_SPRINT_20")), 0);
        QCOMPARE(f.selectedTests(), QString());
        QCOMPARE(f.mutations.count, 0);
        // Students are not marked as tested before their results are stored.
        QVERIFY(c->state().testedStudentIds.isEmpty());
    }

    void saveTwiceAfterNextWave()
    {
        LiveTestsFixture f;
        auto c = launched(f, QStringLiteral("50"), {f.amine, f.nora});
        QSignalSpy saved(c.get(), &SprintWaveController::waveSaved);
        QSignalSpy composer(c.get(), &SprintWaveController::composerRequested);
        c->startWave();
        f.clock.now += 7200;
        c->finishRunner(0);
        c->finishRunner(1);
        QFuture<bool> first = c->saveWave();
        QVERIFY(await(first) && first.result());
        auto summary = saved.last().at(0).value<SprintWaveSummary>();
        QCOMPARE(summary.untested, 1); // Salma; Omar is exempted
        // Moves on to wave 2 and asks for the composer; it does not launch a wave by itself.
        c->startNextWave();
        QCOMPARE(composer.size(), 1);
        QCOMPARE(c->state().waveNumber, 2);
        QCOMPARE(c->state().elapsedText, QStringLiteral("00:00.00"));
        QCOMPARE(*c->state().runners[0].time, 7.2); // kept until a new launch
        // Nothing was launched in between, so this saves the same two times again.
        QFuture<bool> again = c->saveWave();
        QVERIFY(await(again) && again.result());
        QCOMPARE(saved.size(), 2);
        // The second save leaves one result for Amine, not two, and the test code is selected
        // once.
        QCOMPARE(f.results(f.amine, QStringLiteral("SPD_SPRINT_50")), 1);
        QCOMPARE(f.selectedTests(), QStringLiteral("SPD_SPRINT_50"));
    }

    void distanceChangeReloads()
    {
        LiveTestsFixture f;
        // Nora has a time at 15 m only, so she must be absent from the tested students at 10 m and
        // appear after the change.
        f.insert(QStringLiteral("student_test_results"),
                 {{QStringLiteral("student_id"), f.nora},
                  {QStringLiteral("session_id"), 1},
                  {QStringLiteral("test_code"), QStringLiteral("SPD_SPRINT_15")},
                  {QStringLiteral("result_value"), 3.1},
                  {QStringLiteral("performance_level"), 2},
                  {QStringLiteral("measured_date"), QStringLiteral("2026-01-05")}});
        auto c = launched(f, QStringLiteral("10"), {f.amine});
        QVERIFY(c->state().testedStudentIds.isEmpty());
        QSignalSpy composer(c.get(), &SprintWaveController::composerRequested);
        c->setDistance(QStringLiteral("15"));
        // The composer request marks the end of the reload; the state is read only after it.
        QTRY_COMPARE_WITH_TIMEOUT(composer.count(), 1, 20000);
        QCOMPARE(c->testCode(), QStringLiteral("SPD_SPRINT_15"));
        QCOMPARE(c->state().testedStudentIds, QSet<qint64>{f.nora});
        QCOMPARE(c->state().waveNumber, 1);
        // The runner launched at 10 m is still in the state: the change reloads results without
        // emptying the lanes.
        QCOMPARE(c->state().runners.size(), 1);
        c->setDistance(QStringLiteral("12")); // not a distance of the menu
        QCOMPARE(c->testCode(), QStringLiteral("SPD_SPRINT_15"));
    }

    void exitAsksOnlyWithTimeOnTheClock()
    {
        LiveTestsFixture f;
        auto c = launched(f, QStringLiteral("30"), {f.amine});
        QSignalSpy asks(c.get(), &SprintWaveController::exitConfirmationNeeded);
        QSignalSpy closes(c.get(), &SprintWaveController::closeRequested);
        // The wave is launched but not started, so the clock is at zero and the screen closes at
        // once.
        c->requestExit();
        QCOMPARE(closes.size(), 1);
        c->startWave();
        f.clock.now += 1500;
        c->finishRunner(0);
        // The only runner has arrived and the wave is over, but 1.5 s remain on the clock, so a
        // question is asked instead of closing.
        c->requestExit();
        QCOMPARE(asks.size(), 1);
        c->startNextWave();
        c->requestExit();
        // Two closes for three requests: the first and this one, after the next wave put the clock
        // back to zero. The middle request closed nothing.
        QCOMPARE(closes.size(), 2);
    }
};

ZOZ_TEST_CLASS(TestSprintWaveController)
#include "tst_SprintWaveController.moc"
