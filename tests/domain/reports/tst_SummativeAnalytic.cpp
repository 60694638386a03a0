/*
 * Checks the figures of the summative report, from level counts to class means. The verdict
 * functions take the counts per level of td and tb, compare the acquired shares, and return a row
 * with the gain, its wording and the tb counts. Other tests cover how a stored row is matched to a
 * criterion, how selections and run data become levels, and how summativeReportData averages
 * classes. A gain is a difference of two percentages in points, not a relative growth.
 */
#include "domain/reports/SummativeAnalytic.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::reports;

using Counts4 = std::array<int, 4>;
using Counts3 = std::array<int, 3>;

class TestSummativeAnalytic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // rule: 0 four-level endurance, 1 three-level gymnastics, 2 assessment criteria.
    void verdicts_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<Counts4>("td");
        QTest::addColumn<Counts4>("tb");
        QTest::addColumn<double>("delta");
        QTest::addColumn<QString>("verdict");

        // TD 0 % acquired, TB 25 %: exactly 25 takes the first verdict.
        QTest::newRow("endurance 25") << 0 << Counts4{2, 2, 0, 0} << Counts4{2, 1, 1, 0} << 25.0
                                      << QStringLiteral("Progression excellente (+25.0%)");
        // td has no one acquired and tb has 1 of 10, so the gain is exactly 10 and the limit
        // itself belongs to the second verdict.
        QTest::newRow("endurance 10") << 0 << Counts4{5, 5, 0, 0} << Counts4{5, 4, 1, 0} << 10.0
                                      << QStringLiteral("Gain satisfaisant (+10.0%)");
        // N3 and N4 weigh the same in the acquired share: one of two students is acquired on both
        // sides, although the levels differ.
        QTest::newRow("endurance 0") << 0 << Counts4{1, 0, 1, 0} << Counts4{0, 1, 0, 1} << 0.0
                                     << QStringLiteral("Maintien (+0.0%)");
        // From 100 % to 0 % is -100 points. Any loss takes the last verdict, and its text carries
        // no figure.
        QTest::newRow("endurance below")
            << 0 << Counts4{0, 0, 1, 0} << Counts4{1, 0, 0, 0} << -100.0 << QStringLiteral("Stagnation");
        // Without TD the endurance and gymnastics gains are 0.
        QTest::newRow("endurance no TD")
            << 0 << Counts4{} << Counts4{0, 0, 3, 2} << 0.0 << QStringLiteral("Maintien (+0.0%)");
        QTest::newRow("gym 25") << 1 << Counts4{4, 0, 0, 0} << Counts4{3, 0, 1, 0} << 25.0
                                << QStringLiteral("Excellente maîtrise (+25.0%)");
        // The limits 25, 10 and 0 are the same as for endurance; only the wording changes.
        // Gymnastics also drops the figure at 0.
        QTest::newRow("gym 10") << 1 << Counts4{10, 0, 0, 0} << Counts4{9, 0, 1, 0} << 10.0
                                << QStringLiteral("Gain significatif (+10.0%)");
        QTest::newRow("gym 0") << 1 << Counts4{0, 0, 1, 0} << Counts4{0, 0, 2, 0} << 0.0
                               << QStringLiteral("Acquis consolidé");
        QTest::newRow("gym below") << 1 << Counts4{0, 0, 1, 0} << Counts4{0, 1, 0, 0} << -100.0
                                   << QStringLiteral("À approfondir");
        // tb is fully acquired, yet the gain is 0: without td there is nothing to compare with, so
        // the row reads as consolidated.
        QTest::newRow("gym no TD") << 1 << Counts4{} << Counts4{0, 0, 2, 0} << 0.0
                                   << QStringLiteral("Acquis consolidé");
        // Assessment criteria treat a missing td as 0 % acquired, unlike the two other rules: 3 of
        // 5 in tb gives the full 60 points.
        QTest::newRow("criteria no TD")
            << 2 << Counts4{} << Counts4{1, 1, 2, 1} << 60.0 << QStringLiteral("Forte progression (+60.0%)");
        QTest::newRow("criteria 10") << 2 << Counts4{5, 5, 0, 0} << Counts4{5, 4, 1, 0} << 10.0
                                     << QStringLiteral("Gain positif (+10.0%)");
        QTest::newRow("criteria 0") << 2 << Counts4{1, 0, 0, 1} << Counts4{0, 1, 1, 0} << 0.0
                                    << QStringLiteral("Consolidation");
        // An empty tb gives a gain of 0, not the -100 that 0 % against 100 % would make, so an
        // evaluation still to come does not read as a loss.
        QTest::newRow("criteria no TB")
            << 2 << Counts4{0, 0, 4, 0} << Counts4{} << 0.0 << QStringLiteral("Consolidation");
        QTest::newRow("criteria below") << 2 << Counts4{0, 0, 1, 0} << Counts4{1, 0, 0, 0} << -100.0
                                        << QStringLiteral("Renforcement nécessaire");
    }
    void verdicts()
    {
        QFETCH(int, rule);
        QFETCH(Counts4, td);
        QFETCH(Counts4, tb);
        QFETCH(double, delta);
        QFETCH(QString, verdict);
        CriterionProgressRow row;
        // The rule number picks the function. Gymnastics has three levels, so the fourth count of
        // the row is dropped and has to be 0 in the data.
        if (rule == 0)
            row = criterionVerdict(QStringLiteral("Vitesse"), td, tb);
        else if (rule == 1)
            row = gymCriterionVerdict(QStringLiteral("Difficultés"), Counts3{td[0], td[1], td[2]},
                                      Counts3{tb[0], tb[1], tb[2]});
        else
            row = assessmentCriterionVerdict(QStringLiteral("Passe"), QString(), td, tb);
        QCOMPARE(row.deltaPct, delta);
        QCOMPARE(row.verdict, verdict);
        // The first two rules take no type and give "individual". The third gets an empty type
        // here and falls back to the same word.
        QCOMPARE(row.type, QStringLiteral("individual"));
        // The row's counts come from tb; td enters only through its acquired share.
        QCOMPARE(row.countN1, tb[0]);
        // Gymnastics has no fourth level, but the shared row type has a field for it, which must
        // be 0.
        QCOMPARE(row.countN4, rule == 1 ? 0 : tb[3]);
    }

    void sharesAndMeanLevel()
    {
        // Gymnastics: acquired is N3 alone.
        const CriterionProgressRow gym = gymCriterionVerdict(QStringLiteral("G"), {1, 1, 2}, {0, 2, 2});
        QCOMPARE(gym.diagnosticAcquiredPct, 50.0);
        QCOMPARE(gym.bilanAcquiredPct, 50.0);
        // The mean is that of tb: (0 x 1 + 2 x 2 + 2 x 3) / 4 = 2.5. The td counts would give
        // 2.25.
        QCOMPARE(gym.meanLevel, 2.5);
        // Four levels: N3 and N4 acquired; mean weighted 1 to 4.
        const CriterionProgressRow four = assessmentCriterionVerdict(
            QStringLiteral("C"), QStringLiteral("collective"), {3, 1, 0, 0}, {1, 1, 1, 1});
        QCOMPARE(four.type, QStringLiteral("collective"));
        QCOMPARE(four.bilanAcquiredPct, 50.0);
        QCOMPARE(four.meanLevel, 2.5);
        // With no counts at all the mean is 0 rather than a division by zero.
        QCOMPARE(assessmentCriterionVerdict(QStringLiteral("C"), QString(), {}, {}).meanLevel, 0.0);
    }

    void matching_data()
    {
        QTest::addColumn<qint64>("rowId");
        QTest::addColumn<QString>("rowLabel");
        QTest::addColumn<qint64>("criterionId");
        QTest::addColumn<QString>("criterionLabel");
        QTest::addColumn<bool>("matches");
        // A label contained in another is no match, in either direction. Otherwise "Passe" would
        // also collect the rows of "Passe et réception".
        QTest::newRow("longer row label") << qint64(0) << QStringLiteral("Passe et réception") << qint64(5)
                                          << QStringLiteral("Passe") << false;
        QTest::newRow("shorter row label") << qint64(0) << QStringLiteral("Passe") << qint64(5)
                                           << QStringLiteral("Passe et réception") << false;
        QTest::newRow("same id") << qint64(5) << QStringLiteral("Autre chose") << qint64(5)
                                 << QStringLiteral("Passe") << true;
        // Id and label are alternatives: equal ids match whatever the labels say, and equal labels
        // match even when the ids differ.
        QTest::newRow("other id, same label")
            << qint64(9) << QStringLiteral("Passe") << qint64(5) << QStringLiteral("Passe") << true;
        QTest::newRow("trimmed label, any case")
            << qint64(0) << QStringLiteral("  passe ") << qint64(5) << QStringLiteral("Passe") << true;
        // Two blank labels are equal after trimming and both ids are 0, but nothing identifies a
        // criterion here, so the answer is no.
        QTest::newRow("empty labels") << qint64(0) << QStringLiteral("  ") << qint64(0) << QString() << false;
        QTest::newRow("id 0 is no id")
            << qint64(0) << QString() << qint64(0) << QStringLiteral("Passe") << false;
    }
    void matching()
    {
        QFETCH(qint64, rowId);
        QFETCH(QString, rowLabel);
        QFETCH(qint64, criterionId);
        QFETCH(QString, criterionLabel);
        QFETCH(bool, matches);
        // The criterion's label goes in as a key from criterionKey, the row's label as stored. A
        // caller can thus build the key once and test many rows against it.
        QCOMPARE(matchesCriterion(rowId, rowLabel, criterionId, criterionKey(criterionLabel)), matches);
    }

    void levels_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("practice");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("acquired");
        QTest::newRow("TRES and BON") << QStringLiteral("tres bon") << 2 << 4 << true;
        // Level and acquired are judged apart: "bon" and "strong" both give level 3, but only
        // "strong" counts as acquired.
        QTest::newRow("BON") << QStringLiteral("bon") << 2 << 3 << false;
        QTest::newRow("MOYEN") << QStringLiteral("moyen") << 1 << 2 << false;
        QTest::newRow("strong") << QStringLiteral("strong") << 1 << 3 << true;
        // The practice level gives the level here, and a level of 3 reached this way does not make
        // the selection acquired.
        QTest::newRow("weak, practice 3") << QStringLiteral("weak") << 3 << 3 << false;
        QTest::newRow("unknown, practice 2") << QStringLiteral("??") << 2 << 2 << false;
        // A practice level outside the scale is not passed on; the level becomes 2.
        QTest::newRow("unknown, practice 7") << QStringLiteral("??") << 7 << 2 << false;
        QTest::newRow("n4") << QStringLiteral("n4") << 1 << 4 << true;
    }
    void levels()
    {
        QFETCH(QString, selected);
        QFETCH(int, practice);
        QFETCH(int, level);
        QFETCH(bool, acquired);
        QCOMPARE(diagnosticSelectionLevel(selected, practice), level);
        QCOMPARE(isAcquiredSelection(selected), acquired);
    }

    void enduranceLevels()
    {
        QCOMPARE(enduranceSpeedLevel(13.5), 4);
        QCOMPARE(enduranceSpeedLevel(13.49), 3);
        QCOMPARE(enduranceSpeedLevel(11.5), 3);
        QCOMPARE(enduranceSpeedLevel(9.5), 2);
        QCOMPARE(enduranceSpeedLevel(0), 1);
        // A smaller spread is better, and each limit belongs to the better level: exactly 2.5 is
        // still 4.
        QCOMPARE(lapSpreadLevel(2.5), 4);
        QCOMPARE(lapSpreadLevel(5.0), 3);
        QCOMPARE(lapSpreadLevel(8.0), 2);
        // Without lap times this level is 1, not the 2 that the diagnostic sheet uses for the same
        // gap in the data.
        QCOMPARE(lapSpreadLevel(std::nullopt), 1);
        // Each stop costs one level from 4, and the result is held at 1, so five stops do not give
        // a negative level.
        QCOMPARE(stopsLevel(0), 4);
        QCOMPARE(stopsLevel(2), 2);
        QCOMPARE(stopsLevel(5), 1);
        // The distance depends on the gender: 600 m in 180 s and 1000 m in 300 s are both 12 km/h.
        // The gender text is accepted in lower case.
        QCOMPARE(runSpeedKmh(QStringLiteral("f"), 180.0), 12.0);
        QCOMPARE(runSpeedKmh(QStringLiteral("M"), 300.0), 12.0);
        // A missing time gives speed 0, which enduranceSpeedLevel turns into level 1.
        QCOMPARE(runSpeedKmh(QStringLiteral("M"), std::nullopt), 0.0);
        QCOMPARE(bilanPracticeLevel(3), 3);
        QCOMPARE(bilanPracticeLevel(0), 2);
    }

    // Each class counts once in the means, whatever its size; empty lists get their stand-ins.
    void reportData()
    {
        // The values are positional: the second number is the evaluated count, followed by the two
        // acquired shares, the gain and the mean mark. Moving a field in the struct would shift
        // them without a compile error.
        ClassSummativeStats a{QStringLiteral("TC-1"), 30, 20, 40, 60, 20, 12, 60};
        ClassSummativeStats b{QStringLiteral("TC-2"), 10, 2, 10, 0, -10, 8, 0};
        const SummativeReportData data =
            summativeReportData(levelClassLabel(QStringLiteral("TC")), QStringLiteral("TC"),
                                QStringLiteral("Handball"), {}, {a, b});
        QCOMPARE(data.classLabel, QStringLiteral("Niveau : TC — Toutes les classes"));
        // The evaluated students are the one figure here that is summed, 20 + 2.
        QCOMPARE(data.totalEvaluated, 22);
        // (40 + 10) / 2 = 25. Weighted by evaluated students it would be about 37, so the unequal
        // class sizes tell the two methods apart.
        QCOMPARE(data.meanDiagnosticAcquiredPct, 25.0);
        QCOMPARE(data.meanBilanAcquiredPct, 30.0);
        QCOMPARE(data.meanGainPct, 5.0);
        QCOMPARE(data.meanClassMark, 10.0);
        // An empty criterion list is replaced by default rows, whose verdict says that the
        // evaluation is still awaited.
        QCOMPARE(data.criterionRows, defaultSummativeCriterionRows());
        QCOMPARE(data.criterionRows.at(1).type, QStringLiteral("collective"));
        QCOMPARE(data.criterionRows.at(0).verdict, QStringLiteral("En attente d'évaluation"));

        const SummativeReportData empty = summativeReportData(QStringLiteral("TC-9"), QStringLiteral("TC"),
                                                              QStringLiteral("Handball"), {}, {});
        // With no classes the report still gets one row, bearing the class label passed in and
        // otherwise default values, so its table is not empty.
        QCOMPARE(empty.classRows.size(), 1);
        QCOMPARE(empty.classRows.first(), ClassSummativeStats{QStringLiteral("TC-9")});
        QCOMPARE(empty.meanClassMark, 0.0);
    }
};

ZOZ_TEST_CLASS(TestSummativeAnalytic)
#include "tst_SummativeAnalytic.moc"
