/*
 * Data-driven Qt tests for the endurance module: reading lap entries, turning passages into laps,
 * grading regularity, classing the pace profile, formatting run times and deriving levels. Typed
 * texts become cumulative seconds, then lap durations, then an analysis holding a band, a profile,
 * speeds and points, and the tests enter that path at several depths. Some call the parser or the
 * lap subtraction alone, others go through the whole entry check or straight into the analysis.
 * The tests share only constants and a default band list, so they do not depend on running order.
 * Expected texts are French and compared exactly, so a change of wording breaks rows here.
 */
#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/EnduranceLevels.h"
#include "domain/endurance/EnduranceRunAnalysis.h"
#include "domain/endurance/GenreCourse.h"
#include "domain/endurance/LapEntry.h"
#include "domain/endurance/PaceProfile.h"
#include "domain/endurance/RunTimeFormat.h"
#include "testkit/TestMain.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace zoz::endurance;

namespace {
using Scores = QMap<QString, double>;
// These two strings choose where the regularity points come from: the score map keyed by pace
// profile, or the band that the gap sum falls in.
const QString kAuto = QStringLiteral("auto_profiles");
const QString kManual = QStringLiteral("manual_thresholds");

// With 7 as argument, the rows below rely on four bands worth 7, 5.5, 4 and 2 points, with upper
// bounds of 8, 12 and 16 seconds and an open last one.
QList<RegularityBand> defaultBands()
{
    return CourseDureeConfig::defaultRegularityBands(7);
}
} // namespace

// Qt Test pairs slots by name: it runs a slot ending in _data first, then calls the matching slot
// once per row. Renaming one of the two breaks the pair. Each QFETCH must use the name and the
// exact type given to addColumn, and the values in a row must follow the column order.
class TestEnduranceAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runnerGender_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<bool>("boy");
        QTest::newRow("M") << "M" << true;
        QTest::newRow("m") << "m" << true;
        // The spaces around the word are part of the input, so this row also fixes that the text
        // is trimmed.
        QTest::newRow("Garçon") << " Garçon " << true;
        QTest::newRow("enum text") << "GenreCourse.garcon" << true;
        QTest::newRow("Arabic boy") << "ذكر" << true;
        QTest::newRow("F") << "F" << false;
        QTest::newRow("FILLE") << "FILLE" << false;
        QTest::newRow("Arabic girl") << "بنت" << false;
        QTest::newRow("enum text girl") << "GenreCourse.fille" << false;
    }
    void runnerGender()
    {
        QFETCH(QString, gender);
        QFETCH(bool, boy);
        QCOMPARE(genreCourseOf(gender) == GenreCourse::garcon, boy);
        // Round trip: the text written for a gender must be read back as the same gender, which is
        // why the enum texts appear among the accepted inputs above.
        QCOMPARE(genreCourseOf(genreCourseText(genreCourseOf(gender))), genreCourseOf(gender));
    }

    // A bare number is taken as seconds only from 1 to 59. With a colon, minutes may go up to 60
    // and seconds need two digits below 60, so 60:59 gives 60 * 60 + 59 = 3659. A time of zero is
    // refused in both forms.
    void parsesOneEntry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds"); // -1: none
        QTest::newRow("45") << "45" << 45;
        QTest::newRow("59") << "59" << 59;
        QTest::newRow("75 is not 1:15") << "75" << -1;
        QTest::newRow("0") << "0" << -1;
        QTest::newRow("1:05 spaced") << " 1:05 " << 65;
        QTest::newRow("0:01") << "0:01" << 1;
        QTest::newRow("60:59") << "60:59" << 3659;
        QTest::newRow("0:00") << "0:00" << -1;
        QTest::newRow("61:00") << "61:00" << -1;
        QTest::newRow("1:60") << "1:60" << -1;
        QTest::newRow("2:3") << "2:3" << -1;
        QTest::newRow(":05") << ":05" << -1;
        QTest::newRow("1:2:03") << "1:2:03" << -1;
        QTest::newRow("-1:05") << "-1:05" << -1;
        QTest::newRow("1.05") << "1.05" << -1;
        QTest::newRow("text") << "abc" << -1;
        QTest::newRow("blank") << "  " << -1;
    }
    void parsesOneEntry()
    {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        // No accepted entry is negative, so -1 is free to stand for a refused text in an int
        // column.
        QCOMPARE(parseLapTime(text), seconds < 0 ? std::nullopt : std::optional<int>(seconds));
    }

    // A field can break several rules at once, so the rows fix which message wins. Seconds are
    // checked for length, then range, before minutes: 61:7 complains about the digits and x:75
    // about the seconds. The order against earlier passages matters only once the field itself can
    // be read.
    void fieldMessagesInOrder_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("message"); // empty: none
        // A blank is an error only when a later field is filled. Trailing blanks are laps not yet
        // typed, as the next row shows.
        QTest::newRow("blank before a filled one") << QStringList{"1:05", "", "3:20"} << 1 << "Tour manquant";
        QTest::newRow("blank at the end") << QStringList{"1:05", " "} << 1 << "";
        QTest::newRow("75") << QStringList{"75"} << 0 << "Format mm:ss (ex: 1:15)";
        QTest::newRow("0") << QStringList{"0"} << 0 << "Format m:ss";
        QTest::newRow("0:00") << QStringList{"0:00"} << 0 << "Format m:ss";
        QTest::newRow("two colons") << QStringList{"1:2:03"} << 0 << "Format m:ss";
        QTest::newRow("blank minutes") << QStringList{" :05"} << 0 << "Format m:ss";
        QTest::newRow("one-digit seconds") << QStringList{"2:3"} << 0 << "Format m:ss (ex: 1:05)";
        QTest::newRow("seconds length before minutes")
            << QStringList{"61:7"} << 0 << "Format m:ss (ex: 1:05)";
        QTest::newRow("1:60") << QStringList{"1:60"} << 0 << "Sec < 60";
        QTest::newRow("seconds range before minutes") << QStringList{"x:75"} << 0 << "Sec < 60";
        QTest::newRow("61:00") << QStringList{"61:00"} << 0 << "Min ≤ 60";
        QTest::newRow("negative minutes") << QStringList{"-1:05"} << 0 << "Format m:ss";
        // The index is zero-based while the message counts from one: field 1 compared with field 0
        // reports T1. Equal times are refused too, since the lap between them would last 0
        // seconds.
        QTest::newRow("equal to the one before")
            << QStringList{"1:05", "1:05"} << 1 << "Non croissant (≤ T1)";
        // The comparison skips blanks going backwards, so 1:00 is set against 1:05 and the message
        // names T1, not the blank field T2.
        QTest::newRow("nearest filled field")
            << QStringList{"1:05", "", "1:00"} << 2 << "Non croissant (≤ T1)";
        // Here 2:00 is below the first field but above its neighbour 1:00, so this field gets no
        // message; the drop belongs to the middle field.
        QTest::newRow("only the nearest filled field") << QStringList{"3:00", "1:00", "2:00"} << 2 << "";
        // The search stops at the nearest filled field even when it cannot be read. It does not go
        // on to 2:00, so the last field stays without a message.
        QTest::newRow("nearest one unreadable") << QStringList{"2:00", "abc", "1:00"} << 2 << "";
        QTest::newRow("increasing") << QStringList{"1:05", "2:12"} << 1 << "";
    }
    void fieldMessagesInOrder()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, index);
        QFETCH(QString, message);
        QCOMPARE(lapFieldError(texts, index),
                 message.isEmpty() ? std::nullopt : std::optional<QString>(message));
    }

    void lapsFromCumulative_data()
    {
        QTest::addColumn<QList<double>>("cumulative");
        QTest::addColumn<QList<double>>("laps");
        QTest::newRow("none") << QList<double>{} << QList<double>{};
        QTest::newRow("whole") << QList<double>{65, 132, 200} << QList<double>{65, 67, 68};
        // Laps are rounded to two decimals with halves going up: 65.125 gives 65.13, and 132.5 -
        // 65.125 = 67.375 gives 67.38.
        QTest::newRow("two decimals")
            << QList<double>{65.125, 132.5, 200.25} << QList<double>{65.13, 67.38, 67.75};
        // In binary, 0.3 - 0.1 comes out slightly under 0.2; the rounding of each lap removes that
        // residue.
        QTest::newRow("binary noise") << QList<double>{0.1, 0.3} << QList<double>{0.1, 0.2};
    }
    void lapsFromCumulative()
    {
        QFETCH(QList<double>, cumulative);
        QFETCH(QList<double>, laps);
        QCOMPARE(lapTimesFromCumulative(cumulative), laps);
    }

    // Laps are expected on failing rows as well: they are the differences between the passages
    // that could be read, whatever the message says.
    void checksTheEntries_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("message"); // empty: valid
        QTest::addColumn<QList<double>>("laps");
        QTest::newRow("three passages")
            << QStringList{"1:05", "2:12", "3:20", "", ""} << "" << QList<double>{65, 67, 68};
        QTest::newRow("nothing typed") << QStringList{"", "", ""} << "" << QList<double>{};
        // The blank is left out of the subtraction, so the second lap is 200 - 65 = 135 and really
        // covers two laps.
        QTest::newRow("gap in the middle")
            << QStringList{"1:05", "", "3:20"}
            << "Saisie incomplète : veuillez renseigner les tours dans l'ordre sans sauter de tour."
            << QList<double>{65, 135};
        // Both faults are present, and the missing lap is reported before the wrong order. The
        // laps still show the drop: 60 - 65 = -5.
        QTest::newRow("gap first, then not increasing")
            << QStringList{"1:05", "", "1:00"}
            << "Saisie incomplète : veuillez renseigner les tours dans l'ordre sans sauter de tour."
            << QList<double>{65, -5};
        QTest::newRow("equal passages") << QStringList{"1:05", "1:05"}
                                        << "Erreur au Tour 2 : Non croissant (≤ T1)." << QList<double>{65, 0};
        // An unreadable passage adds no lap, so only the first 65 seconds remain.
        QTest::newRow("short seconds") << QStringList{"1:05", "2:3"}
                                       << "Erreur au Tour 2 : Format m:ss (ex: 1:05)." << QList<double>{65};
        // The count in the message governs the French agreement: 1 saisi here, 2 saisis in the
        // next row. Completely blank input is not an error, as the second row of this table shows.
        QTest::newRow("one passage")
            << QStringList{"1:05", ""}
            << "Moins de 3 temps de passage (1 saisi) : au moins 3 temps (2 écarts) sont "
               "requis."
            << QList<double>{65};
        QTest::newRow("two passages")
            << QStringList{"1:05", "2:10", ""}
            << "Moins de 3 temps de passage (2 saisis) : au moins 3 temps (2 écarts) "
               "sont requis."
            << QList<double>{65, 65};
    }
    void checksTheEntries()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, message);
        QFETCH(QList<double>, laps);
        const LapEntryCheck check =
            checkLapEntries(texts, CourseDureeConfig::defaultsForCycle(1), QStringLiteral("M"), 5);
        // Checked before the branch because the laps must be right for valid and refused input
        // alike.
        QCOMPARE(check.analysis.lapTimes, laps);
        if (message.isEmpty()) {
            QCOMPARE(check.message, std::nullopt);
            // A valid entry is not always computable: with nothing typed there is no message, yet
            // no analysis either, so the flag follows the three-lap minimum.
            QCOMPARE(check.analysis.isComputable, laps.size() >= 3);
            return;
        }
        QCOMPARE(check.message, std::optional<QString>(message));
        // On refusal the analysis carries the message in its band label, keeps the neutral profile
        // and has no speeds.
        QCOMPARE(check.analysis.bandLabel, message);
        QCOMPARE(check.analysis.profileKey, QStringLiteral("none"));
        QCOMPARE(check.analysis.profileLabel, QStringLiteral("Non évalué"));
        QVERIFY(!check.analysis.isComputable);
        QVERIFY(check.analysis.lapSpeedsKmh.isEmpty());
        QCOMPARE(check.analysis.meanSpeedKmh, 0.0);
        // The total is the last readable passage. Calling last() needs a non-empty list, so a new
        // failing row must hold at least one readable time.
        QCOMPARE(check.analysis.totalTimeSec, check.cumulativeTimes.last());
    }

    // The bands, distance and lap length are the runner's: a girl's three laps are 600 m.
    void entriesUseTheRunnersSettings_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<int>("fields");
        QTest::addColumn<double>("bandScore");
        QTest::addColumn<double>("meanSpeed");
        QTest::addColumn<double>("firstLapSpeed");
        // Lap length is the runner's distance over the number of fields: 600 / 3 = 200 m, and 200
        // / 65 * 3.6 = 11.08, shown as 11.1.
        QTest::newRow("fille, 3 fields") << "fille" << 3 << 1.5 << 600 / 200.0 * 3.6 << 11.1;
        QTest::newRow("m, 5 fields") << "m" << 5 << 7.0 << 1000 / 200.0 * 3.6 << 11.1;
        // One more field shortens the lap to 600 / 4 = 150 m, so the first speed falls to 150 / 65
        // * 3.6 = 8.31, shown as 8.3. The mean speed does not move, as it takes the distance over
        // 200 seconds.
        QTest::newRow("F, 4 fields") << "F" << 4 << 1.5 << 600 / 200.0 * 3.6 << 8.3;
    }
    void entriesUseTheRunnersSettings()
    {
        QFETCH(QString, gender);
        QFETCH(int, fields);
        QFETCH(double, bandScore);
        QFETCH(double, meanSpeed);
        QFETCH(double, firstLapSpeed);
        CourseDureeConfig c = CourseDureeConfig::defaultsForCycle(1);
        // A single wide band worth 1.5 replaces the girls' list, a score the boys' defaults do not
        // give here. The band score thus shows which list was used.
        c.thresholdsGirls = {{999, 1.5, QStringLiteral("Filles")}};
        QStringList texts{"1:05", "2:12", "3:20"};
        // Padding with blanks changes the number of fields, and through it the lap length, without
        // adding a passage.
        while (texts.size() < fields)
            texts.append(QString());
        const EnduranceRunAnalysis a = checkLapEntries(texts, c, gender, fields).analysis;
        QVERIFY(a.isComputable);
        QCOMPARE(a.bandScore, bandScore);
        QCOMPARE(a.totalTimeSec, 200.0);
        QCOMPARE(a.meanSpeedKmh, meanSpeed);
        QCOMPARE(a.lapSpeedsKmh.first(), firstLapSpeed);
    }

    // The gap sum adds the absolute differences between neighbouring laps: 61, 63, 62, 64, 62
    // gives 2 + 1 + 2 + 2 = 7. The deviation divides by n - 1: the squares add up to 5.2, and the
    // root of 5.2 / 4 is 1.14. The gap sum picks the band. The points are the band score in manual
    // mode and the profile's score in automatic mode, kept between 0 and R.
    void fullAnalysis_data()
    {
        QTest::addColumn<QList<double>>("laps");
        QTest::addColumn<QList<RegularityBand>>("bands");
        QTest::addColumn<double>("r");
        QTest::addColumn<QString>("method");
        QTest::addColumn<Scores>("scores"); // empty: the defaults for R
        QTest::addColumn<double>("gapSum");
        QTest::addColumn<double>("stdDev");
        QTest::addColumn<double>("bandScore");
        QTest::addColumn<QString>("bandLabel");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<double>("points");
        const QList<double> metronome{61, 63, 62, 64, 62};
        const QList<double> fading{60, 62, 64, 66, 68};
        const QList<double> faster{70, 66, 63, 60, 58};
        const QList<double> saw{55, 70, 58, 75, 60};
        QList<RegularityBand> reversed = defaultBands();
        std::reverse(reversed.begin(), reversed.end());
        QTest::newRow("metronome, 8 s band") << metronome << defaultBands() << 7.0 << kManual << Scores{}
                                             << 7.0 << 1.14 << 7.0 << "Très régulière (0 à 8s) (<= 8s)"
                                             << "metronome" << 7.0;
        // A gap sum of exactly 8 still belongs to the 8-second band. The band score stays 7
        // although the automatic points come from the profile, 1.75 here.
        QTest::newRow("bound inclusive, auto: defaillance")
            << fading << defaultBands() << 7.0 << kAuto << Scores{} << 8.0 << 3.16 << 7.0
            << "Très régulière (0 à 8s) (<= 8s)"
            << "defaillance" << 1.75;
        QTest::newRow("12 s band, auto: negative split")
            << faster << defaultBands() << 7.0 << kAuto << Scores{} << 12.0 << 4.77 << 5.5
            << "Régulière (9 à 12s) (<= 12s)"
            << "negative_split" << 3.5;
        // The map has no entry for negative_split, so the score stored under acceleration is used
        // instead. The profile key in the result stays negative_split.
        QTest::newRow("acceleration stands for negative split")
            << faster << defaultBands() << 7.0 << kAuto << Scores{{QStringLiteral("acceleration"), 2.5}}
            << 12.0 << 4.77 << 5.5 << "Régulière (9 à 12s) (<= 12s)"
            << "negative_split" << 2.5;
        // The result must match the sorted list: taking the first band in stored order whose bound
        // fits would give a wrong score for a gap sum of 12.
        QTest::newRow("bands stored out of order") << faster << reversed << 7.0 << kManual << Scores{} << 12.0
                                                   << 4.77 << 5.5 << "Régulière (9 à 12s) (<= 12s)"
                                                   << "negative_split" << 5.5;
        // The gaps are 15 + 12 + 17 + 15 = 59. Despite the zigzag, the last two laps average 67.5
        // against 62.5 for the first two, and the expected profile is the slowing one. The open
        // band's label gets no bound suffix.
        QTest::newRow("open last band") << saw << defaultBands() << 7.0 << kManual << Scores{} << 59.0 << 8.5
                                        << 2.0 << "Irrégulière (17s et plus)"
                                        << "defaillance" << 2.0;
        // With the open band cut off, 59 exceeds every bound and falls back to the last band, 4
        // points, again without a suffix.
        QTest::newRow("above every bound") << saw << defaultBands().mid(0, 3) << 7.0 << kManual << Scores{}
                                           << 59.0 << 8.5 << 4.0 << "Moyenne (13 à 16s)"
                                           << "defaillance" << 4.0;
        QTest::newRow("bound with a decimal")
            << metronome << QList<RegularityBand>{{7.5, 3, QStringLiteral("X")}} << 7.0 << kManual << Scores{}
            << 7.0 << 1.14 << 3.0 << "X (<= 7.5s)"
            << "metronome" << 3.0;
        QTest::newRow("no bands") << metronome << QList<RegularityBand>{} << 7.0 << kManual << Scores{} << 7.0
                                  << 1.14 << 0.0 << ""
                                  << "metronome" << 0.0;
        // A negative score in a band is raised to 0, both for the band score and for the points.
        QTest::newRow("negative band score")
            << metronome << QList<RegularityBand>{{8, -2, QStringLiteral("N")}} << 7.0 << kManual << Scores{}
            << 7.0 << 1.14 << 0.0 << "N (<= 8s)"
            << "metronome" << 0.0;
        // R caps the points but not the band score: the map offers 7, the points become 0, and the
        // band still reports 7. The next row does the same with a cap of 4.
        QTest::newRow("R 0, auto") << metronome << defaultBands() << 0.0 << kAuto
                                   << Scores{{QStringLiteral("metronome"), 7}} << 7.0 << 1.14 << 7.0
                                   << "Très régulière (0 à 8s) (<= 8s)"
                                   << "metronome" << 0.0;
        QTest::newRow("profile points above R")
            << metronome << defaultBands() << 4.0 << kAuto << Scores{{QStringLiteral("metronome"), 7}} << 7.0
            << 1.14 << 7.0 << "Très régulière (0 à 8s) (<= 8s)"
            << "metronome" << 4.0;
    }
    void fullAnalysis()
    {
        QFETCH(QList<double>, laps);
        QFETCH(QList<RegularityBand>, bands);
        QFETCH(double, r);
        QFETCH(QString, method);
        // The Scores alias is needed here: the comma in QMap<QString, double> would split the
        // macro's arguments.
        QFETCH(Scores, scores);
        QFETCH(double, gapSum);
        QFETCH(double, stdDev);
        QFETCH(double, bandScore);
        QFETCH(QString, bandLabel);
        QFETCH(QString, profile);
        QFETCH(double, points);
        EnduranceRunOptions options;
        options.regularityMethod = method;
        // Assigning an empty map would overwrite the scores the options supply by default, so they
        // are touched only when a row brings its own.
        if (!scores.isEmpty())
            options.profileScores = scores;
        const EnduranceRunAnalysis a = analyzeEnduranceRun(laps, bands, r, options);
        QVERIFY(a.isComputable);
        QCOMPARE(a.regularityGapSec, gapSum);
        QCOMPARE(a.stdDevSec, stdDev);
        QCOMPARE(a.bandScore, bandScore);
        QCOMPARE(a.bandLabel, bandLabel);
        QCOMPARE(a.profileKey, profile);
        QCOMPARE(a.regularityScore, points);
        // No total time is set in the options, so the total must be the plain sum of the laps.
        QCOMPARE(a.totalTimeSec, std::accumulate(laps.cbegin(), laps.cend(), 0.0));
        QCOMPARE(a.lapTimes, laps);
    }

    // With no options the run counts as 1000 m in 200 m laps. Lap speeds are rounded to one
    // decimal, while the mean speed keeps full precision and is compared with a tolerance.
    void speedsAndProfileFigures()
    {
        const EnduranceRunAnalysis a = analyzeEnduranceRun({61, 63, 62, 64, 62}, defaultBands(), 7);
        QCOMPARE(a.lapSpeedsKmh, (QList<double>{11.8, 11.4, 11.6, 11.3, 11.6}));
        QCOMPARE(a.minSpeedKmh, 11.3);
        QCOMPARE(a.maxSpeedKmh, 11.8);
        QVERIFY(std::abs(a.meanSpeedKmh - 1000.0 / 312 * 3.6) < 1e-9);
        // This figure divides by n, unlike stdDevSec: about 1.02 / 62.4 gives 1.63 percent, where
        // the n - 1 deviation of 1.14 would give 1.83 and miss the tolerance.
        QVERIFY(std::abs(a.cvPercent - 1.63) < 0.005);
        QCOMPARE(a.lapGaps, (QList<double>{2, 1, 2, 2}));
        QCOMPARE(a.cumulativeTimes, (QList<double>{61, 124, 186, 250, 312}));
        QCOMPARE(a.profileLabel, QStringLiteral("Métronome (Régularité excellente)"));

        // 200 / 64 * 3.6 = 11.25 rounds away from zero; the middle lap of five is in neither half.
        const EnduranceRunAnalysis fading = analyzeEnduranceRun({60, 62, 64, 66, 68}, defaultBands(), 7);
        QCOMPARE(fading.lapSpeedsKmh.at(2), 11.3);
        // The halves average 61 and 67 seconds, and their difference is taken over the mean lap: 6
        // / 64 = 9.375 percent. A positive value means the runner slowed down.
        QVERIFY(std::abs(fading.itPercent - 9.375) < 1e-9);
        QCOMPARE(fading.profileLabel, QStringLiteral("Défaillance (Départ trop rapide)"));

        // Both halves average 65 seconds, so there is no drift and the wide swings alone decide
        // the profile. The next case has equal halves too, at 63 seconds, but swings of only 6
        // seconds count as controlled.
        QCOMPARE(analyzeEnduranceRun({50, 80, 50, 80, 50}, defaultBands(), 7).profileKey,
                 QStringLiteral("dents_de_scie"));
        QCOMPARE(analyzeEnduranceRun({60, 66, 60, 66, 60}, defaultBands(), 7).profileKey,
                 QStringLiteral("maitrise"));

        // The given distance and lap length, and a given total time.
        EnduranceRunOptions girl;
        girl.gender = QStringLiteral("F");
        girl.distanceM = 600;
        girl.lapLengthM = 150;
        girl.totalTimeSec = 190.5;
        // The laps add up to 252 seconds, not the given 190.5. The given total is reported as it
        // stands, while the mean speed still uses the sum of the laps. The first lap runs at 150 /
        // 60 * 3.6 = 9.0.
        const EnduranceRunAnalysis g = analyzeEnduranceRun({60, 62, 64, 66}, defaultBands(), 7, girl);
        QCOMPARE(g.totalTimeSec, 190.5);
        QCOMPARE(g.lapSpeedsKmh.first(), 9.0);
        QVERIFY(std::abs(g.meanSpeedKmh - 600.0 / 252 * 3.6) < 1e-9);
    }

    void paceProfileDefaults_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("lapLength");
        QTest::newRow("boy") << "M" << 1000.0 << 200.0;
        QTest::newRow("Garçon") << "Garçon" << 1000.0 << 200.0;
        QTest::newRow("girl") << "F" << 600.0 << 200.0;
    }
    void paceProfileDefaults()
    {
        QFETCH(QString, gender);
        QFETCH(double, distance);
        QFETCH(double, lapLength);
        // Both optional lengths are left out, so the distance must come from the gender. Three
        // equal laps give a variation of 0 and a total of 180 seconds, hence 20 km/h for a boy and
        // 12 for a girl.
        const std::optional<PaceProfile> p =
            analyzePaceProfile(std::nullopt, gender, std::nullopt, {60, 60, 60});
        QVERIFY(p);
        QCOMPARE(p->distanceM, distance);
        QCOMPARE(p->lapLengthM, lapLength);
        QCOMPARE(p->lapCount, 3);
        QCOMPARE(p->meanSpeedKmh, distance / 180 * 3.6);
        QCOMPARE(p->cvPercent, 0.0);
        QCOMPARE(p->key, QStringLiteral("metronome"));
        // Without laps there is no profile at all, rather than one filled with zeros.
        QCOMPARE(analyzePaceProfile(std::nullopt, gender, std::nullopt, {}), std::nullopt);
    }

    void shortOrInvalidRuns_data()
    {
        QTest::addColumn<QList<double>>("laps");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QList<double>>("kept");
        QTest::addColumn<QList<double>>("speeds");
        QTest::addColumn<double>("meanSpeed");
        // A run that cannot be graded still gets speeds from the laps it has. The mean covers only
        // those laps, 2 * 200 = 400 m over 124 seconds, not the full distance.
        QTest::newRow("two laps") << QList<double>{60, 64}
                                  << "Moins de 3 temps de passage (régularité non calculable)"
                                  << QList<double>{60, 64} << QList<double>{12, 11.3} << 400.0 / 124 * 3.6;
        // The zero lap is dropped from the kept list, but the run stays ungraded although three
        // good laps remain.
        QTest::newRow("a lap of 0") << QList<double>{60, 0, 62, 64} << "Données invalides"
                                    << QList<double>{60, 62, 64} << QList<double>{12, 11.6, 11.3}
                                    << 600.0 / 186 * 3.6;
        QTest::newRow("a negative lap")
            << QList<double>{-5, 60, 62, 64} << "Données invalides" << QList<double>{60, 62, 64}
            << QList<double>{12, 11.6, 11.3} << 600.0 / 186 * 3.6;
        // Two laps are left after dropping the bad one, yet the label speaks of invalid data: that
        // check comes before the one on the number of laps.
        QTest::newRow("not a number")
            << QList<double>{60, std::nan(""), 62} << "Données invalides" << QList<double>{60, 62}
            << QList<double>{12, 11.6} << 400.0 / 122 * 3.6;
        // With no laps the mean speed must be 0 and not the result of dividing by a total of zero.
        QTest::newRow("no laps") << QList<double>{} << "Aucun tour saisi" << QList<double>{}
                                 << QList<double>{} << 0.0;
    }
    void shortOrInvalidRuns()
    {
        QFETCH(QList<double>, laps);
        QFETCH(QString, label);
        QFETCH(QList<double>, kept);
        QFETCH(QList<double>, speeds);
        QFETCH(double, meanSpeed);
        const EnduranceRunAnalysis a = analyzeEnduranceRun(laps, defaultBands(), 7);
        QVERIFY(!a.isComputable);
        QCOMPARE(a.bandLabel, label);
        QCOMPARE(a.lapTimes, kept);
        QCOMPARE(a.lapSpeedsKmh, speeds);
        QVERIFY(std::abs(a.meanSpeedKmh - meanSpeed) < 1e-9);
        // The total also leaves out the dropped laps, so a negative entry cannot shorten it or NaN
        // spoil it.
        QCOMPARE(a.totalTimeSec, std::accumulate(kept.cbegin(), kept.cend(), 0.0));
        QCOMPARE(a.profileKey, QStringLiteral("none"));
        QCOMPARE(a.profileLabel, QStringLiteral("Non évalué"));
        QCOMPARE(a.regularityScore, 0.0);
        QCOMPARE(a.stdDevSec, 0.0);
    }

    // The neutral result differs from analysing an empty list: its band label says the run was not
    // assessed, whereas the empty list is labelled as having no laps.
    void emptyAnalysis()
    {
        const EnduranceRunAnalysis e = EnduranceRunAnalysis::empty();
        QCOMPARE(e.bandLabel, QStringLiteral("Non évalué"));
        QCOMPARE(e.profileLabel, QStringLiteral("Non évalué"));
        QCOMPARE(e.profileKey, QStringLiteral("none"));
        QVERIFY(!e.isComputable);
        QVERIFY(e.lapTimes.isEmpty() && e.lapSpeedsKmh.isEmpty());
        QCOMPARE(e.totalTimeSec, 0.0);
    }

    void runTimeText_data()
    {
        QTest::addColumn<double>("seconds"); // NaN: none
        QTest::addColumn<bool>("tenths");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << std::nan("") << true << "--:--";
        QTest::newRow("0") << 0.0 << true << "--:--";
        QTest::newRow("negative") << -3.0 << true << "--:--";
        QTest::newRow("65") << 65.0 << true << "01:05.0";
        QTest::newRow("65 without tenths") << 65.0 << false << "01:05";
        // Minutes are not turned into hours: 6000 / 60 = 100, and the minutes field simply widens.
        QTest::newRow("6000") << 6000.0 << true << "100:00.0";
        // In binary, 245.7 lies just below its decimal value, and cutting the fraction times ten
        // directly would give 6. The formatter has to absorb that error while still cutting real
        // digits, as 245.79 shows.
        QTest::newRow("245.7 keeps its tenth") << 245.7 << true << "04:05.7";
        QTest::newRow("1.9 keeps its tenth") << 1.9 << true << "00:01.9";
        QTest::newRow("245.7 without tenths") << 245.7 << false << "04:05";
        QTest::newRow("two decimals cut, not rounded") << 245.79 << true << "04:05.7";
        // Rounding would turn this into 60.0 seconds and call for a carry into the minutes;
        // cutting keeps 59.9.
        QTest::newRow("59.99") << 59.99 << true << "00:59.9";
        QTest::newRow("125.05") << 125.05 << true << "02:05.0";
    }
    void runTimeText()
    {
        QFETCH(double, seconds);
        QFETCH(bool, tenths);
        QFETCH(QString, text);
        // The table column holds plain doubles, so NaN marks a missing time and is turned into an
        // empty optional before the call.
        const std::optional<double> value =
            std::isnan(seconds) ? std::nullopt : std::optional<double>(seconds);
        QCOMPARE(formatRunTime(value, tenths), text);
    }

    // Each limit belongs to the better level: for a boy in TC, up to 215 seconds gives 4, up to
    // 255 gives 3, up to 295 gives 2, and anything slower gives 1. Rows sit on a limit and just
    // past it to catch a strict comparison.
    void timeLevels_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("seconds"); // NaN: none
        QTest::addColumn<int>("expected");
        QTest::newRow("boy TC 215") << "M"
                                    << "TC" << 215.0 << 4;
        QTest::newRow("boy TC 215.5") << "M"
                                      << "TC" << 215.5 << 3;
        QTest::newRow("boy TC 255") << "M"
                                    << "TC" << 255.0 << 3;
        QTest::newRow("boy TC 295") << "M"
                                    << "TC" << 295.0 << 2;
        QTest::newRow("boy TC 296") << "M"
                                    << "TC" << 296.0 << 1;
        QTest::newRow("boy TC faster than fast") << "M"
                                                 << "TC" << 100.0 << 4;
        QTest::newRow("girl 1AC 161.25") << "F"
                                         << "1AC" << 161.25 << 4;
        QTest::newRow("girl 1AC 187.5") << "F"
                                        << "1AC" << 187.5 << 3;
        QTest::newRow("girl 1AC 213.75") << "F"
                                         << "1AC" << 213.75 << 2;
        QTest::newRow("girl 1AC 214") << "F"
                                      << "1AC" << 214.0 << 1;
        // The level text is trimmed and its case ignored.
        QTest::newRow("2bac read as 2BAC") << "M"
                                           << " 2bac" << 199.0 << 3;
        QTest::newRow("1BAC girl") << "F"
                                   << "1BAC" << 144.0 << 3;
        // For a boy in TC 220 seconds would be level 3, so the 4 expected here shows that an
        // unknown level does not fall back on the TC limits.
        QTest::newRow("unknown level") << "M"
                                       << "6AP" << 220.0 << 4;
        QTest::newRow("Garçon uses the boys' bounds") << "Garçon"
                                                      << "TC" << 216.0 << 3;
        QTest::newRow("an unknown gender reads as a boy") << ""
                                                          << "TC" << 216.0 << 3;
        // The same 216 seconds give 3 with the boys' limits and 1 with the girls', so this value
        // reveals which set was used.
        QTest::newRow("fille uses the girls' bounds") << "fille"
                                                      << "TC" << 216.0 << 1;
        // Zero would pass every upper limit and earn a 4. It is treated as no time and gets 1,
        // like the missing value below.
        QTest::newRow("0") << "M"
                           << "TC" << 0.0 << 1;
        QTest::newRow("none") << "M"
                              << "TC" << std::nan("") << 1;
    }
    void timeLevels()
    {
        QFETCH(QString, gender);
        QFETCH(QString, level);
        QFETCH(double, seconds);
        QFETCH(int, expected);
        const std::optional<double> value =
            std::isnan(seconds) ? std::nullopt : std::optional<double>(seconds);
        QCOMPARE(enduranceTimeLevel(gender, level, value), expected);
    }

    // Keys are matched whole and with their exact case; whatever is not recognised gets the lowest
    // level, as none does.
    void profileLevels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("metronome") << "metronome" << 4;
        QTest::newRow("maitrise") << "maitrise" << 4;
        QTest::newRow("negative_split") << "negative_split" << 3;
        QTest::newRow("acceleration") << "acceleration" << 3;
        QTest::newRow("defaillance") << "defaillance" << 2;
        QTest::newRow("dents_de_scie") << "dents_de_scie" << 1;
        QTest::newRow("none") << "none" << 1;
        QTest::newRow("capital first letter") << "Metronome" << 1;
        QTest::newRow("part of a longer key") << "metronome_x" << 1;
    }
    void profileLevels()
    {
        QFETCH(QString, key);
        QFETCH(int, expected);
        QCOMPARE(paceProfileLevel(key), expected);
    }

    // The result is not the plain mean: 4, 3, 1 and 2, 2, 4 both add up to 8, yet give 3 and 2.
    // Swapping arguments at a call can therefore change the level.
    void combinedLevels_data()
    {
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("profile");
        QTest::addColumn<int>("stops");
        QTest::addColumn<int>("expected");
        QTest::newRow("4 3 1") << 4 << 3 << 1 << 3;
        QTest::newRow("3 2 2") << 3 << 2 << 2 << 2;
        QTest::newRow("4 4 1") << 4 << 4 << 1 << 3;
        QTest::newRow("2 2 4") << 2 << 2 << 4 << 2;
        QTest::newRow("1 1 1") << 1 << 1 << 1 << 1;
        QTest::newRow("4 4 4") << 4 << 4 << 4 << 4;
        // Arguments outside the scale are accepted, and the result is held between 1 and 4.
        QTest::newRow("below 1") << 0 << 0 << 0 << 1;
        QTest::newRow("above 4") << 9 << 9 << 9 << 4;
    }
    void combinedLevels()
    {
        QFETCH(int, time);
        QFETCH(int, profile);
        QFETCH(int, stops);
        QFETCH(int, expected);
        QCOMPARE(combinedEnduranceLevel(time, profile, stops), expected);
    }
};

// Q_OBJECT is used in a source file here, so the generated moc code has to be included after the
// full class definition, as the last line does.
ZOZ_TEST_CLASS(TestEnduranceAnalysis)
#include "tst_EnduranceAnalysis.moc"
