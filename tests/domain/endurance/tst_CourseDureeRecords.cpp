/*
 * Checks the configuration and result records of an endurance run: default scores, stored JSON
 * texts, conversion to and from row maps, edits by copy, lap counts and run statuses. Most
 * defaults are scaled from one maximum regularity score, called r here, so several tests compare a
 * result with the default functions called for the same maximum. Damaged JSON texts fall back
 * quietly, whereas a wrong type in a plain column throws.
 */
#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/CourseDureeEval.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::endurance;

namespace {
QList<double> scores(const QList<RegularityBand> &bands)
{
    QList<double> out;
    for (const RegularityBand &b : bands)
        out.append(b.score);
    return out;
}
// Reads the scores in a fixed order, because the map sorts by key. A missing profile reads as 0.
QList<double> profiles(const QMap<QString, double> &p)
{
    return {p.value(QStringLiteral("metronome")), p.value(QStringLiteral("maitrise")),
            p.value(QStringLiteral("negative_split")), p.value(QStringLiteral("defaillance")),
            p.value(QStringLiteral("dents_de_scie"))};
}
} // namespace

class TestCourseDureeRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsScaleWithR_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<QList<double>>("bands");
        QTest::addColumn<QList<double>>("profile");
        // The base row: bands scale by r / 7 and are rounded to two decimals, so for r = 4 the
        // second is 5.5 * 4 / 7 = 3.14. Profiles are r, 3/4, 1/2 and 1/4 of r, and the last is a
        // fixed 0.5.
        QTest::newRow("7") << 7.0 << QList<double>{7, 5.5, 4, 2} << QList<double>{7, 5.25, 3.5, 1.75, 0.5};
        QTest::newRow("4") << 4.0 << QList<double>{4, 3.14, 2.29, 1.14} << QList<double>{4, 3, 2, 1, 0.5};
        QTest::newRow("3") << 3.0 << QList<double>{3, 2.36, 1.71, 0.86}
                           << QList<double>{3, 2.25, 1.5, 0.75, 0.5};
        // A maximum of 0 gives the unscaled bands of 7, while the profile scores do scale down to
        // 0 except for the fixed 0.5.
        QTest::newRow("0") << 0.0 << QList<double>{7, 5.5, 4, 2} << QList<double>{0, 0, 0, 0, 0.5};
        // Here 0.75 * 3.5 = 2.625 and 0.25 * 3.5 = 0.875 are exact ties in binary, so they really
        // test the rounding: 2.63 and 0.88.
        QTest::newRow("3.5: halves away from zero")
            << 3.5 << QList<double>{3.5, 2.75, 2, 1} << QList<double>{3.5, 2.63, 1.75, 0.88, 0.5};
    }
    void defaultsScaleWithR()
    {
        QFETCH(double, r);
        QFETCH(QList<double>, bands);
        QFETCH(QList<double>, profile);
        QCOMPARE(scores(CourseDureeConfig::defaultRegularityBands(r)), bands);
        QCOMPARE(profiles(CourseDureeConfig::defaultProfileScores(r)), profile);
    }

    void levelDefaults_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("r");
        // Only 2BAC, whatever its case and blanks, gets 4 among these levels; the others get 3.
        // The stops maximum is 3 for all of them.
        QTest::newRow("2BAC") << "2BAC" << 4.0;
        QTest::newRow("2bac spaced") << " 2bac " << 4.0;
        QTest::newRow("TC") << "TC" << 3.0;
        QTest::newRow("1BAC") << "1BAC" << 3.0;
    }
    void levelDefaults()
    {
        QFETCH(QString, level);
        QFETCH(double, r);
        const CourseDureeConfig c = CourseDureeConfig::defaultsForLevel(3, level);
        QCOMPARE(c.maxRegularityScore, r);
        QCOMPARE(c.maxStopsScore, 3.0);
        QCOMPARE(scores(c.thresholdsGirls), scores(CourseDureeConfig::defaultRegularityBands(r)));
    }

    // A blank or damaged band list scores on the bands of the configured maximum, never above it.
    void damagedBandsFallBackToTheConfiguredMaximum_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("maxScore");
        QTest::newRow("not json, R 3") << "not json" << 3.0;
        QTest::newRow("blank, R 4") << "  " << 4.0;
        QTest::newRow("not a list, R 4") << "{\"score\":2}" << 4.0;
        // One value of the wrong type discards the whole list, not just its entry.
        QTest::newRow("text where a number goes, R 3") << "[{\"max_diff_sec\":\"8\"}]" << 3.0;
        QTest::newRow("not json, R 7") << "not json" << 7.0;
    }
    void damagedBandsFallBackToTheConfiguredMaximum()
    {
        QFETCH(QString, json);
        QFETCH(double, maxScore);
        const QList<RegularityBand> bands = CourseDureeConfig::parseBands(json, maxScore);
        QCOMPARE(bands, CourseDureeConfig::defaultRegularityBands(maxScore));
        QCOMPARE(bands.first().score, maxScore);
        // Takes the same text through a full row as well, where the fallback has to use the
        // maximum stored in that row and not a fixed one.
        QVariantMap row = CourseDureeConfig::defaultsForCycle(1, maxScore).toMap();
        row.insert(QStringLiteral("thresholds_girls_json"), json);
        QCOMPARE(CourseDureeConfig::fromMap(row).thresholdsGirls, bands);
    }

    void storedTextsFallBack()
    {
        // An empty list is valid JSON and stays empty; it does not bring the defaults back.
        QVERIFY(CourseDureeConfig::parseBands(QStringLiteral("[]"), 7).isEmpty());
        const QList<RegularityBand> one = CourseDureeConfig::parseBands(QStringLiteral("[{\"score\":2}]"), 7);
        // A band without a limit gets 999 and one without a label gets an empty text, while its
        // own score is kept.
        QCOMPARE(one, (QList<RegularityBand>{{999, 2, QString()}}));

        // The key acceleration also sets negative_split, and both then hold 1.5. Profiles not
        // named in the text keep the default for the maximum, here 3/4 of 4 for maitrise.
        const auto p = CourseDureeConfig::parseProfileScores(QStringLiteral("{\"acceleration\":1.5}"), 4);
        QCOMPARE(p.value(QStringLiteral("negative_split")), 1.5);
        QCOMPARE(p.value(QStringLiteral("acceleration")), 1.5);
        QCOMPARE(p.value(QStringLiteral("maitrise")), 3.0);
        // One unreadable score drops the whole text, so the valid 9 for maitrise is lost too.
        QCOMPARE(
            CourseDureeConfig::parseProfileScores(QStringLiteral("{\"metronome\":\"x\",\"maitrise\":9}"), 4),
            CourseDureeConfig::defaultProfileScores(4));

        QCOMPARE(CourseDureeEval::parseLapTimes(QStringLiteral("[62, 64.5]")), (QList<double>{62, 64.5}));
        // A single lap given as text empties the whole list, so no run is read with a lap missing.
        for (const char *bad : {"", "{\"a\":1}", "[62, \"64\"]", "nope"})
            QVERIFY(CourseDureeEval::parseLapTimes(QString::fromLatin1(bad)).isEmpty());
    }

    void rowForms()
    {
        CourseDureeConfig c = CourseDureeConfig::defaultsForCycle(5);
        // Set by hand so that the comparison after the round trip also covers a date.
        c.updatedAt = QDateTime(QDate(2025, 3, 10), QTime(9, 0));
        const QVariantMap m = c.toMap();
        // An unset target leaves its key out of the row altogether.
        QVERIFY(!m.contains(QStringLiteral("target_laps")));
        QCOMPARE(CourseDureeConfig::fromMap(m), c);
        QVariantMap wrong = m;
        // A text in a number column throws and does not fall back to a default as the JSON columns
        // do.
        wrong.insert(QStringLiteral("laps_boys"), QStringLiteral("cinq"));
        QVERIFY_THROWS_EXCEPTION(std::exception, CourseDureeConfig::fromMap(wrong));
        QCOMPARE(CourseDureeConfig::fromMap({}).maxRegularityScore, 7.0);

        // Columns left out of the row take defaults, and an unset total time reads as null instead
        // of 0.
        const CourseDureeEval bare = CourseDureeEval::fromMap({{QStringLiteral("student_id"), 4}});
        QCOMPARE(bare.evalType, QStringLiteral("bilan"));
        QCOMPARE(bare.status, QStringLiteral("completed"));
        QCOMPARE(bare.waveNumber, 1);
        QCOMPARE(bare.totalTimeSeconds, std::nullopt);
        // A record that has no id yet writes no id key; withId returns a record that does.
        QVERIFY(!bare.toMap().contains(QStringLiteral("id")));
        QVERIFY(bare.toMap().value(QStringLiteral("total_time_seconds")).isNull());
        QCOMPARE(bare.withId(12).toMap().value(QStringLiteral("id")).toLongLong(), 12);
        // Even a text that spells a number, "2", is refused.
        QVERIFY_THROWS_EXCEPTION(
            std::exception, CourseDureeEval::fromMap({{QStringLiteral("stops_count"), QStringLiteral("2")}}));
    }
    void copyWithKeepsWhatTheEditorDoesNotOwn()
    {
        QVariantMap row = CourseDureeConfig::defaultsForCycle(9).toMap();
        // Target and distance are not among the edited fields below, so they must come through the
        // copy unchanged.
        row.insert(QStringLiteral("target_laps"), 6);
        row.insert(QStringLiteral("distance_girls_m"), 800);
        const CourseDureeConfig stored = CourseDureeConfig::fromMap(row);
        const QList<RegularityBand> bands{{10, 3, QStringLiteral("B")}};
        // Only the fields named here change. The profile scores stay as stored although the
        // maximum becomes 4: copyWith does not rescale them.
        const CourseDureeConfig c = stored.copyWith({.lapsGirls = 4,
                                                     .maxRegularityScore = 4,
                                                     .thresholdsGirls = bands,
                                                     .regularityMethod = QStringLiteral("auto_profiles")});
        QCOMPARE(c.lapsGirls, 4);
        QCOMPARE(c.maxRegularityScore, 4.0);
        QCOMPARE(c.thresholdsGirls, bands);
        QCOMPARE(c.regularityMethod, QStringLiteral("auto_profiles"));
        QCOMPARE(c.lapsBoys, stored.lapsBoys);
        QCOMPARE(c.thresholdsBoys, stored.thresholdsBoys);
        QCOMPARE(c.profileScores, stored.profileScores);
        QCOMPARE(c.cycleId, 9);
        QCOMPARE(c.distanceGirlsM, 800);
        QCOMPARE(c.targetLaps, std::optional<qint64>(6));
        QCOMPARE(c.updatedAt, stored.updatedAt);
        // An edit with no field set gives an equal configuration.
        QCOMPARE(stored.copyWith({}), stored);
        // A configuration without a target never writes one, edited or not.
        QVERIFY(!CourseDureeConfig::defaultsForCycle(1)
                     .copyWith({.lapsBoys = 6})
                     .toMap()
                     .contains(QStringLiteral("target_laps")));
    }

    void lapCounts_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("boys");
        QTest::addColumn<int>("girls");
        QTest::addColumn<int>("fallback"); // -1: none
        QTest::addColumn<int>("laps");
        // A positive target wins over the laps for boys and girls; 0 counts as no target.
        QTest::newRow("target for a girl") << "F" << 6 << 5 << 3 << -1 << 6;
        QTest::newRow("target 0 is no target") << "F" << 0 << 5 << 3 << -1 << 3;
        QTest::newRow("garçon spaced, lower case") << " garçon " << 0 << 5 << 3 << -1 << 5;
        QTest::newRow("fille") << "fille" << 0 << 5 << 3 << -1 << 3;
        QTest::newRow("FILLE") << "FILLE" << 0 << 6 << 2 << -1 << 2;
        // Arabic words for the gender are recognised like the French ones.
        QTest::newRow("Arabic boy") << "ذكر" << 0 << 5 << 3 << -1 << 5;
        QTest::newRow("Arabic girl") << "أنثى" << 0 << 5 << 3 << -1 << 3;
        // When the laps for the gender are 0 or less, a positive fallback is used, and failing
        // that 4 for a girl and 5 for a boy.
        QTest::newRow("girl, no laps, no fallback") << "F" << 0 << 5 << 0 << -1 << 4;
        QTest::newRow("girl, no laps, fallback 3") << "F" << 0 << 5 << 0 << 3 << 3;
        // A fallback of 0 is passed on but not used, so the boy gets 5.
        QTest::newRow("boy, no laps, fallback 0") << "M" << 0 << 0 << 3 << 0 << 5;
        QTest::newRow("boy, negative laps, fallback 7") << "M" << 0 << -2 << 3 << 7 << 7;
    }
    void lapCounts()
    {
        QFETCH(QString, gender);
        QFETCH(int, target);
        QFETCH(int, boys);
        QFETCH(int, girls);
        QFETCH(int, fallback);
        QFETCH(int, laps);
        CourseDureeConfig c = CourseDureeConfig::defaultsForCycle(1);
        // Stores 0 rather than leaving the target unset, which is the case the rows with target 0
        // check.
        c.targetLaps = target;
        c.lapsBoys = boys;
        c.lapsGirls = girls;
        const std::optional<qint64> fb = fallback < 0 ? std::nullopt : std::optional<qint64>(fallback);
        QCOMPARE(c.lapCountFor(gender, fb), laps);
    }

    void runStatuses_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("dnf");
        QTest::addColumn<bool>("dq");
        QTest::newRow("completed") << "completed" << false << false;
        QTest::newRow("dnf") << "dnf" << true << false;
        QTest::newRow("dq") << "dq" << false << true;
        // Statuses are compared with their case, so "DNF" sets neither flag.
        QTest::newRow("DNF is not a stored status") << "DNF" << false << false;
        QTest::newRow("blank") << "" << false << false;
    }
    void runStatuses()
    {
        QFETCH(QString, status);
        QFETCH(bool, dnf);
        QFETCH(bool, dq);
        const CourseDureeEval run = CourseDureeEval::fromMap({{QStringLiteral("status"), status}});
        QCOMPARE(run.isDnf(), dnf);
        QCOMPARE(run.isDisqualified(), dq);
    }
};

ZOZ_TEST_CLASS(TestCourseDureeRecords)
#include "tst_CourseDureeRecords.moc"
