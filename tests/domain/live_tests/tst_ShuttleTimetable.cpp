/*
 * Checks the shuttle run timetable functions, which turn an elapsed time in seconds into completed
 * stages, laps, distance, current stage, speed, progress, label and clock text. Table rows pin
 * chosen instants, while loops over the beep and stage end tables check the stage boundaries and
 * the tables themselves. Those tables hold whole milliseconds and the queries take seconds as
 * double, so the loops divide by 1000.0 before asking. QtTest runs a slot once per row of its
 * matching _data slot, or just once when there is none.
 */
#include "domain/live_tests/ShuttleTimetable.h"
#include "domain/physical_tests/ShuttleRun.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::livetests;

class TestShuttleTimetable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void edgeCases_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<int>("stages");
        QTest::addColumn<int>("laps");
        QTest::addColumn<int>("current");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("clock");
        const QString countdown = QStringLiteral("Décompte initial");
        const QString first = QStringLiteral("Palier 1 en cours (non validé)");
        QTest::newRow("start") << 0.0 << 0 << 0 << 1 << 8.5 << 0.0 << countdown << "00:00";
        QTest::newRow("countdown half") << 4.225 << 0 << 0 << 1 << 8.5 << 0.5 << countdown << "00:04";
        // Progress restarts at 0 here: the countdown fills it from 0 to 8.45 s (4.225 / 8.45 = 0.5
        // above), then stage 1 fills it again from 8.45 s to 68.23 s. Stage 1 is already the
        // current stage during the countdown.
        QTest::newRow("countdown over") << 8.45 << 0 << 0 << 1 << 8.5 << 0.0 << first << "00:08";
        QTest::newRow("before first beep")
            << 17.42 << 0 << 0 << 1 << 8.5 << (17.42 - 8.45) / (68.23 - 8.45) << first << "00:17";
        // A lap counts from the very instant of its beep: 17.42 s still gives 0 laps, 17.43 s
        // gives 1.
        QTest::newRow("first beep") << 17.43 << 0 << 1 << 1 << 8.5 << (17.43 - 8.45) / (68.23 - 8.45) << first
                                    << "00:17";
        QTest::newRow("stage 1 end") << 68.23 << 1 << 7 << 2 << 9.0 << 0.0 << "Palier 1 validé"
                                     << "01:08";
        // Beep 216 is at 1188.44 s and beep 217 at 1196.44 s, so halfway between them the lap
        // count holds at 216 while progress keeps moving with time.
        QTest::newRow("in the gap") << 1192.44 << 19 << 216 << 20 << 18.0
                                    << (1192.44 - 1144.37) / (1204.44 - 1144.37) << "Palier 19 validé"
                                    << "19:52";
        QTest::newRow("after the gap") << 1196.44 << 19 << 217 << 20 << 18.0
                                       << (1196.44 - 1144.37) / (1204.44 - 1144.37) << "Palier 19 validé"
                                       << "19:56";
        QTest::newRow("last stage end") << 1204.44 << 20 << 219 << 21 << 18.5 << 0.0 << "Palier 20 validé"
                                        << "20:04";
        // Past stage 20 the current stage is 21, which adds no laps. Its progress fills over 60 s,
        // (1234.44 - 1204.44) / 60 = 0.5, and then stays at 1.0.
        QTest::newRow("half after last") << 1234.44 << 20 << 219 << 21 << 18.5 << 0.5 << "Palier 20 validé"
                                         << "20:34";
        QTest::newRow("span over") << 1264.44 << 20 << 219 << 21 << 18.5 << 1.0 << "Palier 20 validé"
                                   << "21:04";
        QTest::newRow("long after") << 1500.0 << 20 << 219 << 21 << 18.5 << 1.0 << "Palier 20 validé"
                                    << "25:00";
        QTest::newRow("clock truncates")
            << 61.9 << 0 << 6 << 1 << 8.5 << (61.9 - 8.45) / (68.23 - 8.45) << first << "01:01";
        QTest::newRow("ten minutes") << 600.0 << 9 << 88 << 10 << 13.0 << (600.0 - 543.89) / (604.91 - 543.89)
                                     << "Palier 9 validé"
                                     << "10:00";
    }
    void edgeCases()
    {
        QFETCH(double, t);
        QFETCH(int, stages);
        QCOMPARE(shuttleCompletedStages(t), stages);
        QFETCH(int, laps);
        QCOMPARE(shuttleCompletedLaps(t), laps);
        QCOMPARE(shuttleDistance(t), 20 * laps);
        QFETCH(int, current);
        QCOMPARE(shuttleCurrentStage(t), current);
        QFETCH(double, speed);
        QCOMPARE(shuttleStageSpeed(t), speed);
        QFETCH(double, progress);
        // QCOMPARE on doubles uses a relative tolerance, which is of no help around 0.0, so
        // progress is compared with an absolute one.
        QVERIFY2(qAbs(shuttleStageProgress(t) - progress) < 1e-9,
                 qPrintable(QString::number(shuttleStageProgress(t))));
        QFETCH(QString, label);
        QCOMPARE(shuttleStageLabel(t), label);
        QFETCH(QString, clock);
        QCOMPARE(shuttleClockText(t), clock);
    }

    // Each stage counts from its end exactly, not a hundredth before.
    void stageEndSweep()
    {
        const auto ends = shuttleStageEndTimesMs();
        for (int i = 0; i < int(ends.size()); ++i) {
            const double end = ends[i] / 1000.0;
            QCOMPARE(shuttleCompletedStages(end - 0.01), i);
            QCOMPARE(shuttleCompletedStages(end), i + 1);
            // ends[i] closes stage i + 1, so stage i + 2 is current from that instant; the last
            // pass expects 21.
            QCOMPARE(shuttleCurrentStage(end), i + 2);
            QCOMPARE(shuttleStageLabel(end), QStringLiteral("Palier %1 validé").arg(i + 1));
        }
    }

    void integrity()
    {
        const auto beeps = shuttleBeepTimesMs();
        const auto ends = shuttleStageEndTimesMs();
        const auto laps = shuttleLapsPerStage();
        QCOMPARE(int(beeps.size()), 219);
        QCOMPARE(int(ends.size()), 20);
        const QList<int> expectedLaps{7,  7,  8,  8,  9,  9,  10, 10, 10, 11,
                                      11, 12, 12, 12, 13, 13, 14, 14, 15, 14};
        QCOMPARE(QList<int>(laps.begin(), laps.end()), expectedLaps);
        int position = 0;
        for (int s = 0; s < 20; ++s) {
            // position is the running lap total, which makes position - 1 the index of the stage's
            // last beep: 7 laps lead to beeps[6], 14 to beeps[13].
            position += laps[s];
            QCOMPARE(beeps[position - 1], ends[s]); // a stage ends with its last shuttle
        }
        for (int i = 1; i < 219; ++i)
            QVERIFY(beeps[i] > beeps[i - 1]);
        // Stage 20 beeps every 4 s but once: no beep between 1188.44 s and 1196.44 s.
        for (int i = 206; i < 219; ++i) {
            // The 14 beeps of stage 20 have indexes 205 to 218, so starting at 206 keeps each gap
            // inside that stage.
            const int gap = beeps[i] - beeps[i - 1];
            if (beeps[i - 1] == 1188440)
                QCOMPARE(gap, 8000);
            else
                QVERIFY2(gap >= 3980 && gap <= 4060, qPrintable(QString::number(beeps[i])));
        }
        QCOMPARE(beeps[0], 17430);
        QCOMPARE(beeps[215], 1188440);
        QCOMPARE(beeps[218], 1204440);
        QCOMPARE(ends[4], 304570);
        QCOMPARE(ends[18], 1144370);
    }

    // The speed shown during a stage is the VMA credited to a run that completes it.
    void stageSpeedsMatchStoredVma()
    {
        const auto ends = shuttleStageEndTimesMs();
        for (int n = 1; n <= 21; ++n) {
            // Stage 1 has no earlier end to start from, so it is sampled at 10 s, after the
            // countdown. For n = 21 the sample is the end of stage 20 and the speed 8.5 + 0.5 * 20
            // = 18.5.
            const double t = n == 1 ? 10.0 : ends[n - 2] / 1000.0;
            QCOMPARE(shuttleCurrentStage(t), n);
            QCOMPARE(shuttleStageSpeed(t), *zoz::physicaltests::shuttleVmaForCompletedStages(n));
            QCOMPARE(shuttleStageSpeed(t), 8.5 + 0.5 * (n - 1));
        }
    }

    void nextBeepIndex_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<int>("index");
        QTest::newRow("start") << 0.0 << 0;
        // A beep falling exactly at t no longer counts as next: at 17.43 s index 0 is done and the
        // answer is 1.
        QTest::newRow("on a beep") << 17.43 << 1;
        QTest::newRow("between") << 30.0 << 2;
        // 219 equals the number of beeps, one past the last index 218, so the result must be
        // checked before it is used as an index.
        QTest::newRow("end") << 1204.44 << 219;
    }
    void nextBeepIndex()
    {
        QFETCH(double, t);
        QFETCH(int, index);
        QCOMPARE(shuttleNextBeepIndex(t), index);
    }
};

ZOZ_TEST_CLASS(TestShuttleTimetable)
#include "tst_ShuttleTimetable.moc"
