/*
 * Checks how a stored run, or a performance when there is none, becomes levels for time, profile
 * and stops and then a combined level. The time comes from the run's total, else from the sum of
 * its laps, else from the performance, and an abandoned run has none. The combined level is the
 * mean weighted 0.4, 0.4 and 0.2, rounded to a whole number.
 */
#include "domain/endurance/EnduranceLevels.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::endurance;

using OptionalNumber = std::optional<double>;
Q_DECLARE_METATYPE(zoz::endurance::CourseDureeEval)

namespace {

// Sets only the fields that these rows vary. An empty total means that no time was stored.
CourseDureeEval run(OptionalNumber total, QList<double> laps, qint64 stops,
                    const QString &status = QStringLiteral("completed"))
{
    CourseDureeEval r;
    r.totalTimeSeconds = total;
    r.lapTimes = std::move(laps);
    r.stopsCount = stops;
    r.status = status;
    return r;
}

} // namespace

// A boy of TC: a time level of 4 up to 215 s, 3 up to 255 s, 2 up to 295 s, else 1.
class TestStoredRunLevels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levels_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<CourseDureeEval>("storedRun");
        QTest::addColumn<OptionalNumber>("performance");
        QTest::addColumn<OptionalNumber>("time");
        QTest::addColumn<QList<int>>("levels"); // time, profile, stops, combined
        const QList<double> even{60, 60, 60, 60, 60};
        QTest::newRow("no run: nothing measured")
            << false << CourseDureeEval() << OptionalNumber() << OptionalNumber() << QList<int>{0, 0, 0, 0};
        // Level 0 means not measured, so a performance alone gives no combined level either.
        QTest::newRow("no run, a performance: its time level only")
            << false << CourseDureeEval() << OptionalNumber(250) << OptionalNumber(250)
            << QList<int>{3, 0, 0, 0};
        QTest::newRow("even laps, no stop")
            << true << run(200, even, 0) << OptionalNumber() << OptionalNumber(200) << QList<int>{4, 4, 4, 4};
        // 0.4 x 3 + 0.4 x 2 + 0.2 x 2 = 2.4.
        QTest::newRow("slowing down, one stop")
            << true << run(250, {45, 48, 50, 52, 55}, 1) << OptionalNumber() << OptionalNumber(250)
            << QList<int>{3, 2, 2, 2};
        // Five laps of 60 s make 300 s, past 295, hence time level 1. The mean is 0.4 + 1.6 + 0.2
        // = 2.2.
        QTest::newRow("no time stored: the laps' sum")
            << true << run(std::nullopt, even, 2) << OptionalNumber() << OptionalNumber(300)
            << QList<int>{1, 4, 1, 2};
        // The stored 200 s wins over the performance of 150. The mean is 1.6 + 0.4 + 0.8 = 2.8,
        // rounded to 3.
        QTest::newRow("a time, no laps: regularity 1") << true << run(200, {}, 0) << OptionalNumber(150)
                                                       << OptionalNumber(200) << QList<int>{4, 1, 4, 3};
        QTest::newRow("a run without a time: the performance")
            << true << run(std::nullopt, {}, 0) << OptionalNumber(240) << OptionalNumber(240)
            << QList<int>{3, 1, 4, 2};
        // Neither the stored total nor the performance is used, so time falls to 1, while laps and
        // stops still count.
        QTest::newRow("abandoned: no time at all")
            << true << run(200, even, 0, QStringLiteral("dnf")) << OptionalNumber(200) << OptionalNumber()
            << QList<int>{1, 4, 4, 3};
    }
    void levels()
    {
        QFETCH(bool, stored);
        QFETCH(CourseDureeEval, storedRun);
        QFETCH(OptionalNumber, performance);
        QFETCH(OptionalNumber, time);
        QFETCH(QList<int>, levels);
        const CourseDureeConfig config = CourseDureeConfig::defaultsForCycle(1);
        // A null pointer is how the caller says that there is no run.
        const StoredRunLevels r = storedRunLevels(stored ? &storedRun : nullptr, config, QStringLiteral("M"),
                                                  QStringLiteral("TC"), performance);
        QCOMPARE(r.hasRun, stored);
        QCOMPARE(r.timeSec, time);
        QCOMPARE((QList<int>{r.timeLevel, r.profileLevel, r.stopsLevel, r.level}), levels);
        QCOMPARE(r.stops.has_value(), stored);
        // The analysis needs laps, so a run with only a time has none.
        QCOMPARE(r.analysis.has_value(), stored && !storedRun.lapTimes.isEmpty());
        // The mean is kept unrounded, unlike the combined level.
        if (stored)
            QCOMPARE(r.mean, 0.4 * levels[0] + 0.4 * levels[1] + 0.2 * levels[2]);
        else
            QCOMPARE(r.mean, 0.0);
    }
};

ZOZ_TEST_CLASS(TestStoredRunLevels)
#include "tst_StoredRunLevels.moc"
