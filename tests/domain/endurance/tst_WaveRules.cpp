/*
 * Table-driven Qt Test cases for the wave stopwatch, the lap and stop rules of one runner, and the
 * board that sorts a group of runners. A runner is built from a student and a config, changed in
 * place by the lap, stop and abandon calls, and then turned into a stored result or compared with
 * the lap sheet's analysis. The tests hand every instant in as a number, so no result depends on
 * real time. The same config goes to the building call and to the later calls on that runner,
 * because the lap target comes from it.
 */
#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/LapEntry.h"
#include "domain/endurance/WaveClock.h"
#include "domain/endurance/WaveRules.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::endurance;

using Doubles = QList<double>;
using OptionalSeconds = std::optional<double>;

namespace {

// Shared settings with a different lap target for each gender, so a test can tell which target was
// applied: two taps finish a girl but leave a boy with one lap to go. Tests that need other values
// change their own copy.
CourseDureeConfig threeAndTwo()
{
    CourseDureeConfig c = CourseDureeConfig::defaultsForCycle(4);
    c.lapsBoys = 3;
    c.lapsGirls = 2;
    c.thresholdsBoys = CourseDureeConfig::defaultRegularityBands(7);
    c.thresholdsGirls = {{1, 7, QStringLiteral("serrée")}, {999, 1, QStringLiteral("large")}};
    return c;
}

// Fills just the fields these rules are tested on. The id defaults to 1; results() passes 9 so
// that it can check the id arrives in the stored result.
data::StudentRecord student(const QString &name, const QString &gender, qint64 id = 1)
{
    data::StudentRecord s;
    s.id = id;
    s.name = name;
    s.gender = gender;
    return s;
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name plus "_data". The names given to
// QFETCH and QTEST must match the column names, which are looked up as text when the test runs.
class TestWaveRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The stopwatch over a manual source: each step is "start", "stop" or "reset" at an instant.
    void clock_data()
    {
        // The steps and readAt are in milliseconds while the expected value is in seconds: started
        // at 1000 and read at 63437 gives 62437 ms, so 62.437.
        QTest::addColumn<QStringList>("steps"); // "op@ms"
        QTest::addColumn<qint64>("readAt");
        QTest::addColumn<double>("seconds");
        QTest::newRow("before the start") << QStringList{} << qint64(5000) << 0.0;
        QTest::newRow("running") << QStringList{"start@1000"} << qint64(63437) << 62.437;
        QTest::newRow("paused keeps its time")
            << QStringList{"start@0", "stop@90000"} << qint64(500000) << 90.0;
        // The pause from 90000 to 200000 is left out: 90 s before it plus 10 s after it gives 100.
        QTest::newRow("resumed adds on")
            << QStringList{"start@0", "stop@90000", "start@200000"} << qint64(210000) << 100.0;
        QTest::newRow("reset") << QStringList{"start@0", "stop@9000", "reset@9000"} << qint64(20000) << 0.0;
    }
    void clock()
    {
        QFETCH(QStringList, steps);
        QFETCH(qint64, readAt);
        QFETCH(double, seconds);
        qint64 now = 0;
        // The clock asks this lambda for the time. It holds a reference to now, so assigning now
        // moves the clock, and now must be declared first to outlive it.
        WaveClock clock([&now] { return now; });
        for (const QString &step : steps) {
            const QStringList parts = step.split(u'@');
            // The instant is set before the operation, because the operation itself reads the time
            // source. The other way round, "start@1000" would start at 0.
            now = parts[1].toLongLong();
            if (parts[0] == u"start")
                clock.start();
            else if (parts[0] == u"stop")
                clock.stop();
            else
                clock.reset();
        }
        // Moving the source after the last step shows whether the clock still runs: a stopped one
        // must not count this extra time.
        now = readAt;
        QCOMPARE(clock.elapsedSeconds(), seconds);
    }

    // Taps of one runner at given instants, with 3 laps for a boy and 2 for a girl.
    void taps_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<bool>("running");
        QTest::addColumn<Doubles>("taps");
        QTest::addColumn<Doubles>("laps");
        QTest::addColumn<Doubles>("passages");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<OptionalSeconds>("finalTime");
        // The second lap is 125.1 - 62.437 = 62.663, kept as 62.66. Two of a boy's three laps
        // leave him unfinished, so there is no final time.
        QTest::newRow("lap and passage rounded")
            << "M" << true << Doubles{62.437, 125.1} << Doubles{62.44, 62.66} << Doubles{62.44, 125.1}
            << false << OptionalSeconds();
        // Laps and passages are rounded to hundredths, but the final time keeps the tap as given:
        // 183.456 beside a last passage of 183.46.
        QTest::newRow("target reached") << "M" << true << Doubles{60, 121, 183.456} << Doubles{60, 61, 62.46}
                                        << Doubles{60, 121, 183.46} << true << OptionalSeconds(183.456);
        // The girl is done at her second tap, so the tap at 200 adds no lap and the final time
        // stays at 141.
        QTest::newRow("tap after the finish ignored")
            << "Fille" << true << Doubles{70, 141, 200} << Doubles{70, 71} << Doubles{70, 141} << true
            << OptionalSeconds(141.0);
        QTest::newRow("lower-case girl") << "f" << true << Doubles{70, 141} << Doubles{70, 71}
                                         << Doubles{70, 141} << true << OptionalSeconds(141.0);
        // The same two taps as the row above, but without a finish: a gender that is not given
        // falls under the three-lap target.
        QTest::newRow("blank gender runs the boys' laps") << "" << true << Doubles{70, 141} << Doubles{70, 71}
                                                          << Doubles{70, 141} << false << OptionalSeconds();
        // With the clock stopped a tap leaves no trace, not even a passage.
        QTest::newRow("clock stopped")
            << "M" << false << Doubles{62} << Doubles{} << Doubles{} << false << OptionalSeconds();
    }
    void taps()
    {
        QFETCH(QString, gender);
        QFETCH(bool, running);
        QFETCH(Doubles, taps);
        const CourseDureeConfig config = threeAndTwo();
        WaveRunner runner = waveRunnerFor(student(QStringLiteral("A"), gender), config);
        // The return value is left aside here; the runner's lists show whether a tap was taken.
        for (double t : taps)
            recordLap(runner, t, running, config);
        QTEST(runner.lapTimes, "laps");
        QTEST(runner.passageTimes, "passages");
        QTEST(runner.finished, "finished");
        QTEST(runner.finalTime, "finalTime");
        // lapsDone is held apart from the list, so the two must move together, also when a tap is
        // ignored.
        QCOMPARE(runner.lapsDone, runner.lapTimes.size());
        // The analysis is made at the finishing tap and not before, so code reading it must first
        // check that it is there.
        QCOMPARE(runner.analysis.has_value(), runner.finished);
    }

    // What a save stores as the wave ends: finished, abandoned, and still on the track.
    void results_data()
    {
        QTest::addColumn<Doubles>("taps");
        QTest::addColumn<bool>("abandon");
        QTest::addColumn<QString>("status");
        QTest::addColumn<OptionalSeconds>("total");
        QTest::addColumn<double>("regularity");
        // Three equal laps of 60 s have no spread and earn 7.0 with the bands built for 7 points.
        QTest::newRow("finished") << Doubles{60, 120, 180} << false << "completed" << OptionalSeconds(180.0)
                                  << 7.0;
        QTest::newRow("abandoned after two laps")
            << Doubles{60, 121.5} << true << "dnf" << OptionalSeconds(121.5) << 0.0;
        // A runner nobody abandoned is still saved as "dnf" when his laps are short of the target,
        // with his last passage, 122, as total.
        QTest::newRow("still on the track")
            << Doubles{60, 122} << false << "dnf" << OptionalSeconds(122.0) << 0.0;
        // Without a passage the total stays empty rather than 0, which would read as a real time.
        QTest::newRow("no lap at all") << Doubles{} << false << "dnf" << OptionalSeconds() << 0.0;
    }
    void results()
    {
        QFETCH(Doubles, taps);
        QFETCH(bool, abandon);
        const CourseDureeConfig config = threeAndTwo();
        WaveRunner runner = waveRunnerFor(student(QStringLiteral("A"), QStringLiteral("M"), 9), config);
        for (double t : taps)
            recordLap(runner, t, true, config);
        // The stop comes before the abandon because an abandoned runner takes no more stops, and
        // the result below expects one.
        recordStop(runner, true, config);
        if (abandon) {
            // The first call changes the runner and the second reports that nothing changed. The
            // tap at 500 must then be ignored, or the total would no longer be 121.5.
            QVERIFY(abandonRunner(runner, config));
            QVERIFY(!abandonRunner(runner, config));
            QCOMPARE(recordLap(runner, 500, true, config), LapTap::ignored);
        }
        const CourseDureeEval r = waveResult(runner, 4, QStringLiteral("diagnostic"), 2, QDateTime());
        QTEST(r.status, "status");
        QTEST(r.totalTimeSeconds, "total");
        QTEST(r.regularityScore, "regularity");
        QCOMPARE(r.lapTimes, runner.lapTimes);
        QCOMPARE(r.stopsCount, 1);
        QCOMPARE(r.waveNumber, 2);
        QCOMPARE(r.studentId, 9);
        QCOMPARE(r.evalType, QStringLiteral("diagnostic"));
        // An unfinished runner's total is stored but does not count as a time: the 121.5 of the
        // abandoned row is kept, yet waveTimeCounts is false.
        QCOMPARE(waveTimeCounts(runner), r.status == u"completed");
    }

    // A stop after the finish analyses the runner again, so he is saved again; an abandoned
    // runner's stops stay.
    void stopsAfterTheEnd()
    {
        const CourseDureeConfig config = threeAndTwo();
        WaveRunner done = waveRunnerFor(student(QStringLiteral("A"), QStringLiteral("M")), config);
        for (double t : {60.0, 120.0, 180.0})
            recordLap(done, t, true, config);
        QVERIFY(recordStop(done, true, config));
        QCOMPARE(done.stops, 1);
        WaveRunner out = waveRunnerFor(student(QStringLiteral("B"), QStringLiteral("M")), config);
        // Abandoned before a single lap, so the refusal below comes from the abandon and not from
        // a reached target.
        abandonRunner(out, config);
        QVERIFY(!recordStop(out, true, config));
        QCOMPARE(out.stops, 0);
    }

    // The wave's analysis is the lap sheet's for the same passages, whatever the method.
    void analysisMatchesTheLapSheet_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("gender");
        QTest::newRow("bands, boy") << "manual_thresholds"
                                    << "M";
        QTest::newRow("profiles, boy") << "auto_profiles"
                                       << "M";
        QTest::newRow("profiles, girl") << "auto_profiles"
                                        << "F";
    }
    void analysisMatchesTheLapSheet()
    {
        QFETCH(QString, method);
        QFETCH(QString, gender);
        CourseDureeConfig config = threeAndTwo();
        // Both targets become four so that the same four passages finish a boy or a girl. With the
        // shared two laps a girl would be done at 140.
        config.lapsBoys = 4;
        config.lapsGirls = 4;
        config.regularityMethod = method;
        WaveRunner runner = waveRunnerFor(student(QStringLiteral("A"), gender), config);
        // The laps are 70, 70, 75 and 85 s, uneven so that the regularity rules have a spread to
        // judge. The sheet below gets the same passages as minutes and seconds, 215 s being 03:35.
        for (double t : {70.0, 140.0, 215.0, 300.0})
            recordLap(runner, t, true, config);
        // QVERIFY leaves the test on failure, which protects the reads through the optional
        // analysis below.
        QVERIFY(runner.finished);
        const LapEntryCheck sheet = checkLapEntries({"01:10", "02:20", "03:35", "05:00"}, config, gender, 4);
        QCOMPARE(runner.analysis->regularityScore, sheet.analysis.regularityScore);
        QCOMPARE(runner.analysis->profileKey, sheet.analysis.profileKey);
        QCOMPARE(runner.analysis->meanSpeedKmh, sheet.analysis.meanSpeedKmh);
    }

    // Runners on the track by last passage then name; done runners in the wave's order.
    void board()
    {
        const CourseDureeConfig config = threeAndTwo();
        QList<WaveRunner> runners;
        for (const char *name : {"Zineb", "Adam", "Omar", "Badr"})
            runners.append(waveRunnerFor(student(QString::fromLatin1(name), QStringLiteral("M")), config));
        recordLap(runners[1], 60, true, config); // Adam passed
        abandonRunner(runners[0], config);       // Zineb out
        // The board holds positions in the runners list, not runners, so it is valid only while
        // that list keeps its order. Here 0 is Zineb, 1 Adam, 2 Omar and 3 Badr.
        const WaveBoard b = waveBoard(runners);
        // The brackets around the list are needed: without them the macro would split its
        // arguments at the commas between the braces.
        QCOMPARE(b.onTrack, (QList<int>{3, 2, 1})); // Badr, Omar (not passed, by name), Adam
        QCOMPARE(b.done, QList<int>{0});
        QVERIFY(!everyRunnerDone(runners));
    }
};

// The test class sits in a .cpp file, so its moc output has to be included here, after the class
// definition.
ZOZ_TEST_CLASS(TestWaveRules)
#include "tst_WaveRules.moc"
