/*
 * Checks the rules behind the lap entry sheet, from the text typed in a field to the run that is
 * stored. Typed texts are running times; checkLapEntries turns them into an analysis, which the
 * field notes, the save refusal, the stored run and the profile points then use. The configuration
 * is built from the defaults of cycle 3, so expected distances and points follow from those.
 * Everything is called as plain functions, without a database or a window.
 */
#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/EnduranceRunAnalysis.h"
#include "endurance/LapTimingRules.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::endurance;

namespace {

CourseDureeConfig defaults()
{
    return CourseDureeConfig::defaultsForCycle(3);
}

// Five fields are assumed even when fewer texts are given, so a short list stands for a run with
// its last fields still empty.
LapEntryCheck check(const QStringList &texts, const QString &gender = QStringLiteral("M"))
{
    return checkLapEntries(texts, defaults(), gender, 5);
}

} // namespace

class TestLapTimingRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");   // while typing
        QTest::addColumn<QString>("leaving"); // after the field loses focus
        // A point or comma turns into a colon while typing; the leading zero comes only when the
        // field is left.
        QTest::newRow("1.15") << "1.15"
                              << "1:15"
                              << "01:15";
        QTest::newRow("1,15") << "1,15"
                              << "1:15"
                              << "01:15";
        QTest::newRow("1:15") << "1:15"
                              << "1:15"
                              << "01:15";
        // A bare number counts as seconds, provided it is below 60; compare 75 further down.
        QTest::newRow("45 s") << "45"
                              << "45"
                              << "00:45";
        QTest::newRow("60:59") << "60:59"
                               << "60:59"
                               << "60:59";
        QTest::newRow("75 stays as typed") << "75"
                                           << "75"
                                           << "75";
        // Seconds need two digits: 1:5 might mean 1:05 or 1:50, so it is not completed.
        QTest::newRow("1:5 stays as typed") << "1.5"
                                            << "1:5"
                                            << "1:5";
    }
    void fieldTexts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, leaving);
        const QString now = typedLapText(typed);
        QCOMPARE(now, shown);
        // Works on the text already changed by typing, as happens in the field. No value means the
        // text cannot be normalized, and it then stays as it is.
        QCOMPARE(normalizedLapText(now).value_or(now), leaving);
    }

    void fieldNotes_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<int>("fields");
        QTest::addColumn<QStringList>("notes");
        // The entries are running times: 1:05, 2:12 and 3:20 are 65, 132 and 200 s, so the laps
        // take 65, 67 and 68 s. The gap compares a lap with the one before it, and 200 m in 67 s
        // is 10.7 km/h.
        QTest::newRow("three laps of 200 m")
            << QStringList{"1:05", "2:12", "3:20"} << "M" << 5
            << QStringList{"Durée: 01:05\nVitesse: 11.1 km/h", "Durée: 01:07\nÉcart: 2s\nVitesse: 10.7 km/h",
                           "Durée: 01:08\nÉcart: 1s\nVitesse: 10.6 km/h"};
        // The lap length is the girls' 600 m divided by the four fields. The gap has no sign:
        // going from 46 to 44 s shows 2s.
        QTest::newRow("a girl over four fields runs 150 m laps")
            << QStringList{"0:45", "1:30", "2:16", "3:00"} << "F" << 4
            << QStringList{"Durée: 00:45\nVitesse: 12.0 km/h", "Durée: 00:45\nÉcart: 0s\nVitesse: 12.0 km/h",
                           "Durée: 00:46\nÉcart: 1s\nVitesse: 11.7 km/h",
                           "Durée: 00:44\nÉcart: 2s\nVitesse: 12.3 km/h"};
        // The third time is compared with the last one filled in, T1, as the second field is
        // blank: 60 s is not above 65 s.
        QTest::newRow("missing lap, not increasing")
            << QStringList{"1:05", "", "1:00"} << "M" << 5
            << QStringList{"Durée: 01:05\nVitesse: 11.1 km/h", "⚠️ Tour manquant",
                           "⚠️ Non croissant (≤ T1)"};
        // 4:28 and 5:35 are well formed and increasing, but with T3 missing their lap times cannot
        // be known.
        QTest::newRow("nothing under the fields after a blank one")
            << QStringList{"1:05", "2:12", "", "4:28", "5:35"} << "M" << 5
            << QStringList{"Durée: 01:05\nVitesse: 11.1 km/h", "Durée: 01:07\nÉcart: 2s\nVitesse: 10.7 km/h",
                           "⚠️ Tour manquant", "", ""};
    }
    void fieldNotes()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, gender);
        QFETCH(int, fields);
        QFETCH(QStringList, notes);
        const CourseDureeConfig config = defaults();
        const LapEntryCheck c = checkLapEntries(texts, config, gender, fields);
        // The notes need the lap length for these fields, which comes from the same configuration,
        // gender and field count as the check.
        const LapGeometry g = lapGeometry(config, gender, fields);
        QStringList out;
        for (int i = 0; i < texts.size(); ++i)
            out.append(lapFieldNote(texts, i, c.analysis, g.lapLengthM).text);
        QCOMPARE(out, notes);
    }

    void headerLine_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<int>("laps");
        QTest::addColumn<QString>("line");
        QTest::newRow("boy") << "7"
                             << "M" << 5 << "N° 7 · 1000m (Garçon) · 5 tours";
        // A number made only of blanks counts as missing.
        QTest::newRow("girl without number") << " "
                                             << "F" << 3 << "N° N/A · 600m (Fille) · 3 tours";
        // The distance follows the lap count given, here 4 laps of 200 m, and not the girls' usual
        // 600 m.
        QTest::newRow("girl over four laps") << "3"
                                             << "F" << 4 << "N° 3 · 800m (Fille) · 4 tours";
        QTest::newRow("FILLE") << "3"
                               << "FILLE" << 3 << "N° 3 · 600m (Fille) · 3 tours";
    }
    void headerLine()
    {
        QFETCH(QString, numero);
        QFETCH(QString, gender);
        QFETCH(int, laps);
        QFETCH(QString, line);
        QCOMPARE(lapTimingHeaderLine(numero, defaults(), gender, laps), line);
    }

    void shortTexts()
    {
        // As usual in French, zero takes the singular; the plural starts at two.
        QCOMPARE((QStringList{stopsText(0), stopsText(1), stopsText(2)}),
                 (QStringList{"0 arrêt", "1 arrêt", "2 arrêts"}));
        // Whole seconds show no decimal; others are rounded to one, halves upwards: 67.25 gives
        // 67.3.
        QCOMPARE(secondsList({65, 67.25, 0.05}), QStringLiteral("[65, 67.3, 0.1]"));
    }

    // A save goes ahead only without field messages, and with three valid times or an end of run.
    void saveRefusals_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("dnf");
        QTest::addColumn<bool>("dq");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        const QString none;
        // Blank fields after the last time are no gap, so the run is accepted.
        QTest::newRow("three times") << QStringList{"1:05", "2:12", "3:20", ""} << false << false << none;
        QTest::newRow("DNF, one time") << QStringList{"1:05"} << true << false << none;
        // An ended run needs no time at all, but whatever was typed must still be well formed and
        // in order, as the later rows show.
        QTest::newRow("DQ, no time") << QStringList{"", ""} << false << true << none;
        QTest::newRow("two times")
            << QStringList{"1:05", "2:12"} << false << false
            << "⚠️ Moins de 3 temps de passage (2 saisis) : au moins 3 temps (2 écarts) sont requis.";
        QTest::newRow("DQ does not excuse a missing lap")
            << QStringList{"1:05", "", "3:20"} << false << true
            << "⚠️ Saisie incomplète : veuillez renseigner les tours dans l'ordre sans sauter de tour.";
        QTest::newRow("DNF does not excuse a bad format")
            << QStringList{"1:05", "2:3"} << true << false
            << "⚠️ Erreur au Tour 2 : Format m:ss (ex: 1:05).";
        // With no entry at all the message asks for times, where one naming the count would have
        // nothing to count.
        QTest::newRow("nothing")
            << QStringList{"", "", ""} << false << false
            << "⚠️ Veuillez saisir au moins 3 temps de passage valides et strictement "
               "croissants (format m:ss).";
    }
    void saveRefusals()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, dnf);
        QFETCH(bool, dq);
        QFETCH(QString, refusal);
        // No value means the save may go ahead; it becomes the empty text that the accepted rows
        // expect.
        QCOMPARE(saveRefusal(texts, check(texts), dnf, dq).value_or(QString()), refusal);
    }

    void runToStore()
    {
        const QStringList texts{"1:05", "2:12", "3:20"};
        const LapEntryCheck c = check(texts);
        const QDateTime now(QDate(2026, 3, 2), QTime(9, 30));
        // The last two flags mark the run as both DNF and DQ; the stored status must then be "dq".
        RunEntries entries{5, 9, QStringLiteral("diagnostic"), texts, 2, true, true};
        CourseDureeEval stored;
        // Saving over a stored run keeps its id, wave and creation time; only the update time
        // becomes now.
        stored.id = 41;
        stored.waveNumber = 2;
        stored.createdAt = QDateTime(QDate(2026, 1, 10), QTime(8, 0));
        const CourseDureeEval run = runToSave(entries, c.analysis, stored, now);
        QCOMPARE(run.id, std::optional<qint64>(41));
        QCOMPARE(run.waveNumber, qint64(2));
        QCOMPARE(run.createdAt, stored.createdAt);
        QCOMPARE(run.updatedAt, std::optional<QDateTime>(now));
        QCOMPARE(run.status, QStringLiteral("dq"));
        // The running times are stored as single laps, 65, 67 and 68 s, and the total is the last
        // running time, 200 s.
        QCOMPARE(run.lapTimes, (QList<double>{65, 67, 68}));
        QCOMPARE(run.totalTimeSeconds, std::optional<double>(200));
        QCOMPARE(run.stopsCount, qint64(2));
        QCOMPARE(run.regularityDiffSec, c.analysis.stdDevSec);
        QCOMPARE(run.regularityScore, c.analysis.regularityScore);

        // The other half of the rule: no earlier run and no times. With DQ cleared the DNF flag
        // shows through, the total stays absent rather than 0, and the wave starts at 1.
        entries.texts = {};
        entries.dq = false;
        const CourseDureeEval fresh = runToSave(entries, EnduranceRunAnalysis::empty(), std::nullopt, now);
        QVERIFY(!fresh.id);
        QCOMPARE(fresh.status, QStringLiteral("dnf"));
        QVERIFY(!fresh.totalTimeSeconds);
        QCOMPARE(fresh.waveNumber, qint64(1));
        QCOMPARE(fresh.createdAt, std::optional<QDateTime>(now));
    }

    void profilePointsOfTheSheet_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<double>("r");
        QTest::addColumn<bool>("accelerationOnly");
        QTest::addColumn<double>("points");
        // Laps 70, 66, 63, 60, 58: a negative split.
        const QStringList split{"1:10", "2:16", "3:19", "4:19", "5:17"};
        // The default points for this profile are 3.5 when R is 7.
        QTest::newRow("negative split, defaults") << split << 7.0 << false << 3.5;
        // Without a "negative_split" entry, the points stored under "acceleration" are used for
        // the same profile.
        QTest::newRow("only acceleration stored") << split << 7.0 << true << 2.0;
        QTest::newRow("R = 0") << split << 0.0 << false << 0.0;
        // Two times are too few to find a profile, so there are no points to give.
        QTest::newRow("not analysed") << QStringList{"1:10", "2:16"} << 7.0 << false << 0.0;
    }
    void profilePointsOfTheSheet()
    {
        QFETCH(QStringList, texts);
        QFETCH(double, r);
        QFETCH(bool, accelerationOnly);
        QFETCH(double, points);
        CourseDureeConfig config = CourseDureeConfig::defaultsForCycle(3, r);
        // Sets R again after the defaults are built, so the configuration holds exactly the row's
        // value, 0 included.
        config.maxRegularityScore = r;
        if (accelerationOnly) {
            config.profileScores.remove(QStringLiteral("negative_split"));
            config.profileScores.insert(QStringLiteral("acceleration"), 2);
        }
        const LapEntryCheck c = checkLapEntries(texts, config, QStringLiteral("M"), 5);
        QCOMPARE(profilePoints(config, c.analysis), points);
    }
};

ZOZ_TEST_CLASS(TestLapTimingRules)
#include "tst_LapTimingRules.moc"
