/*
 * Checks how a gymnastics routine is scored: difficulty, execution, the whole grade and the
 * per-level tables behind them. Rows write elements as class letters, and classes() and families()
 * turn such short forms into the lists the scoring calls take. The first three tests pin fixed
 * scores, while everyMaximum() derives its routine from the level tables, so a table changed
 * without its matching maximum shows up there. The tests share no state and can run in any order.
 */
#include "domain/gymnastics/GymMaxima.h"
#include "domain/gymnastics/GymRoutineGrading.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::gymnastics;

namespace {

// "AAB" → A, A, B.
QList<GymDifficulty> classes(const QString &letters)
{
    QList<GymDifficulty> out;
    // The lookup result is dereferenced unchecked, so rows may only use letters that
    // gymDifficultyFromLetter() knows.
    for (QChar c : letters)
        out.append(*gymDifficultyFromLetter(QString(c)));
    return out;
}

// The first n families, each listed twice: duplicates must not count.
QList<GymFamily> families(int n)
{
    QList<GymFamily> out;
    // n indexes kGymFamilies directly and must not exceed its size; the largest value passed here
    // is 8. families(1) returns two entries, yet the 3AC row of grade_data() expects 0.5, the
    // share of one family.
    for (int i = 0; i < n; ++i)
        out << kGymFamilies[i] << kGymFamilies[i];
    return out;
}

const QStringList kLevels{QStringLiteral("1AC"), QStringLiteral("2AC"),  QStringLiteral("3AC"),
                          QStringLiteral("TC"),  QStringLiteral("1BAC"), QStringLiteral("2BAC")};

} // namespace

// Qt Test pairs each test slot with the slot of the same name plus _data, and runs it once per
// row. QFETCH finds a column by its name and type, so both must match addColumn(), and the values
// streamed into a row must follow the column order.
class TestGymRoutineGrading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each level has a fixed set of slots, listed in tables_data(). The rows pin how elements fill
    // them: one slot per element, a harder element paid at the slot's value, an easier one in a
    // harder slot paid at a reduced substitute value, and nothing for elements left over.
    void difficulty_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("performed");
        QTest::addColumn<double>("points");
        QTest::newRow("1AC exactly the slots") << "1AC"
                                               << "AAABB" << 6.0;
        // The lower case and trailing blank also check that the level code is normalised before
        // the lookup.
        QTest::newRow("1AC in any order") << "1ac "
                                          << "BABAA" << 6.0;
        QTest::newRow("1AC harder elements earn the slot's value") << "1AC"
                                                                   << "CCCCC" << 6.0;
        QTest::newRow("2AC open A slots, nothing left") << "2AC"
                                                        << "BCC" << 3.75;
        // Slots are A3 B2 C1. Three As and two Bs fill their own slots, and the spare third B goes
        // into the open C slot as a substitute.
        QTest::newRow("2AC open C slot substituted") << "2AC"
                                                     << "AAABBB" << 4.5;
        // Seven As meet the seven slots C2 D3 E2, so 1.75 is 0.25 for each slot.
        QTest::newRow("2BAC all slots substituted") << "2BAC"
                                                    << "AAAAAAA" << 1.75;
        QTest::newRow("2BAC one substitute only") << "2BAC"
                                                  << "EA" << 1.75;
        QTest::newRow("2BAC full") << "2BAC"
                                   << "CCDDDEE" << 7.0;
        // Ten elements meet the seven slots A2 B3 C2, which already give the full 7.0.
        QTest::newRow("TC beyond the slots earns nothing") << "TC"
                                                           << "AABBBCCCCE" << 7.0;
        QTest::newRow("1BAC one slot per element") << "1BAC"
                                                   << "D" << 1.5;
        QTest::newRow("nothing performed") << "3AC"
                                           << "" << 0.0;
        QTest::newRow("other level takes 1AC") << "CE6"
                                               << "AAABB" << 6.0;
        // Three As fill the A slots and the fourth substitutes in one B slot; the other B slot
        // stays empty.
        QTest::newRow("other level, A substitutes for B") << "CE6"
                                                          << "AAAA" << 3.25;
    }
    void difficulty()
    {
        QFETCH(QString, level);
        QFETCH(QString, performed);
        QFETCH(double, points);
        QCOMPARE(gymDifficultyScore(classes(performed), level), points);
    }

    // The "global" column picks the scoring way. Columns the other way would use hold fillers:
    // tier 0 in the fault rows, and the list "none" in the tier rows.
    void execution_data()
    {
        QTest::addColumn<bool>("global");
        QTest::addColumn<int>("tier");
        QTest::addColumn<QList<int>>("faults");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("points");
        const QList<int> none{0, 0, 0, 0};
        // Faults are taken off the base: 2.0 - 1.2 = 0.8 lost for three small faults and one fall.
        QTest::newRow("faults: 3 small, 1 fall") << false << 0 << QList<int>{3, 0, 0, 1} << 2.0 << 1.2;
        QTest::newRow("faults: never below 0") << false << 0 << QList<int>{0, 0, 0, 5} << 2.0 << 0.0;
        QTest::newRow("faults: one of each kind") << false << 0 << QList<int>{1, 1, 1, 1} << 5.0 << 3.9;
        QTest::newRow("faults: none") << false << 0 << none << 4.0 << 4.0;
        // A tier pays a share of the base. Bonne is 75%, so 2.0 gives 1.5 and 5.0 gives 3.75;
        // moyenne is 50% and faible 25%, so 3.0 gives 1.5 and 0.75.
        QTest::newRow("bonne at 1AC") << true << int(GymGlobalExecution::bonne) << none << 2.0 << 1.5;
        QTest::newRow("bonne at TC") << true << int(GymGlobalExecution::bonne) << none << 3.0 << 2.25;
        QTest::newRow("bonne at 1BAC") << true << int(GymGlobalExecution::bonne) << none << 4.0 << 3.0;
        QTest::newRow("bonne at 2BAC") << true << int(GymGlobalExecution::bonne) << none << 5.0 << 3.75;
        QTest::newRow("parfaite") << true << int(GymGlobalExecution::parfaite) << none << 5.0 << 5.0;
        QTest::newRow("moyenne") << true << int(GymGlobalExecution::moyenne) << none << 3.0 << 1.5;
        QTest::newRow("faible") << true << int(GymGlobalExecution::faible) << none << 3.0 << 0.75;
        QTest::newRow("très faible") << true << int(GymGlobalExecution::tresFaible) << none << 5.0 << 0.0;
    }
    void execution()
    {
        QFETCH(bool, global);
        QFETCH(int, tier);
        QFETCH(QList<int>, faults);
        QFETCH(double, base);
        QFETCH(double, points);
        if (global)
            QCOMPARE(gymExecutionByTier(GymGlobalExecution(tier), base), points);
        else
            QCOMPARE(gymExecutionByFaults(faults[0], faults[1], faults[2], faults[3], base), points);
    }

    void grade_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("performed");
        QTest::addColumn<int>("familyCount");
        QTest::addColumn<double>("flow");
        QTest::addColumn<bool>("series");
        QTest::addColumn<int>("globalTier");         // -1: analytic, no fault
        QTest::addColumn<QList<double>>("expected"); // difficulty, families, flow, bonus, execution, total
        // 3.375 is exact in binary, so this is a true tie and must round up to 3.38. The total is
        // 6 + 1.5 + 3.38 + 0 + 2 = 12.88.
        QTest::newRow("1AC half-way values go up")
            << "1AC"
            << "AAABB" << 3 << 3.375 << false << -1 << QList<double>{6, 1.5, 3.38, 0, 2, 12.88};
        QTest::newRow("1AC four families count three")
            << "1AC"
            << "" << 4 << 0.0 << false << -1 << QList<double>{0, 1.5, 0, 0, 2, 3.5};
        QTest::newRow("1AC flow above its maximum, series ignored")
            << "1AC"
            << "" << 0 << 9.0 << true << -1 << QList<double>{0, 0, 4.5, 0, 2, 6.5};
        // Negative flow counts as 0 and is not taken off the total: 0.5 + 2 = 2.5.
        QTest::newRow("3AC negative flow")
            << "3AC"
            << "" << 1 << -2.0 << false << -1 << QList<double>{0, 0.5, 0, 0, 2, 2.5};
        // Five families earn the same 1.6 as the four of the "2BAC global bonne" row, so a fifth
        // adds nothing.
        QTest::newRow("TC five families, flow ignored")
            << "TC"
            << "" << 5 << 3.0 << false << -1 << QList<double>{0, 1.6, 0, 0, 3, 4.6};
        QTest::newRow("2BAC series reaches 2.00")
            << "2BAC"
            << "" << 8 << 0.0 << true << -1 << QList<double>{0, 1.6, 0, 0.4, 5, 7};
        QTest::newRow("2BAC global bonne") << "2BAC"
                                           << "CCDDDEE" << 4 << 0.0 << true << int(GymGlobalExecution::bonne)
                                           << QList<double>{7, 1.6, 0, 0.4, 3.75, 12.75};
        QTest::newRow("other level at every maximum stays at 9.50")
            << "CE6"
            << "CCCCCCC" << 8 << 6.0 << true << -1 << QList<double>{6, 1.5, 0, 0, 2, 9.5};
    }
    void grade()
    {
        QFETCH(QString, level);
        QFETCH(QString, performed);
        QFETCH(int, familyCount);
        QFETCH(double, flow);
        QFETCH(bool, series);
        QFETCH(int, globalTier);
        QFETCH(QList<double>, expected);
        GymRoutinePerformance routine;
        routine.level = level;
        routine.performed = classes(performed);
        routine.families = families(familyCount);
        routine.flowPoints = flow;
        routine.seriesValidated = series;
        // With -1 the mode and tier keep the defaults of GymRoutinePerformance, which the analytic
        // rows rely on.
        if (globalTier >= 0) {
            routine.mode = GymExecutionMode::Global;
            routine.tier = GymGlobalExecution(globalTier);
        }
        const GymRoutineScore score = gradeGymRoutine(routine);
        const GymRoutineScore want{expected[0], expected[1], expected[2],
                                   expected[3], expected[4], expected[5]};
        QCOMPARE(score, want);
    }

    // A routine at every maximum reaches the level's motor maximum exactly, and the tables agree:
    // required counts times values give the difficulty maximum.
    void everyMaximum_data()
    {
        QTest::addColumn<QString>("level");
        for (const QString &level : kLevels)
            QTest::newRow(qPrintable(level)) << level;
    }
    void everyMaximum()
    {
        QFETCH(QString, level);
        const QMap<GymDifficulty, int> counts = gymRequiredElementCountsForLevel(level);
        const QMap<GymDifficulty, double> values = gymElementValuesForLevel(level);
        GymRoutinePerformance routine;
        routine.level = level;
        double required = 0.0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            // QMap::value() returns 0.0 for a missing key, so without this check a class lacking a
            // value would show only as a wrong sum.
            QVERIFY(values.contains(it.key()));
            required += it.value() * values.value(it.key());
            for (int i = 0; i < it.value(); ++i)
                routine.performed.append(it.key());
        }
        QCOMPARE(required, gymDifficultyScoreMax(level));
        routine.families = families(8);
        routine.flowPoints = gymFlowScoreMax(level);
        routine.seriesValidated = true;
        const GymRoutineScore score = gradeGymRoutine(routine);
        QCOMPARE(score.difficultyScore, gymDifficultyScoreMax(level));
        // Lycée levels complete the families score with the series bonus, the others with flow.
        // The routine sets both inputs, so this also depends on the grading dropping the one that
        // does not apply.
        const double requirements =
            score.familiesScore + (isLyceeLevelCode(level) ? score.seriesBonus : score.flowScore);
        QCOMPARE(requirements, gymRequirementsScoreMax(level));
        QCOMPARE(score.executionScore, gymExecutionScoreMax(level));
        QCOMPARE(score.totalMotorScore, motorScoreMaxForLevel(level));
    }

    void tables_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("lycee");
        QTest::addColumn<QString>("required"); // class letter and count, hardest last
        QTest::newRow("1AC") << "1AC" << false << "A3 B2";
        QTest::newRow("2AC") << "2AC" << false << "A3 B2 C1";
        QTest::newRow("3AC") << "3AC" << false << "A2 B4 C1";
        QTest::newRow("TC") << " tc" << true << "A2 B3 C2";
        QTest::newRow("1BAC") << "1BAC" << true << "B2 C3 D2";
        QTest::newRow("2BAC") << "2bac " << true << "C2 D3 E2";
        QTest::newRow("other") << "BAC" << false << "A3 B2";
        QTest::newRow("empty") << "" << false << "A3 B2";
    }
    void tables()
    {
        QFETCH(QString, level);
        QFETCH(bool, lycee);
        QFETCH(QString, required);
        QCOMPARE(isLyceeLevelCode(level), lycee);
        QStringList parts;
        const QMap<GymDifficulty, int> counts = gymRequiredElementCountsForLevel(level);
        // QMap iterates in key order, so the joined text follows the order of the GymDifficulty
        // values, whatever order the table was filled in.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            parts << gymDifficultyLetter(it.key()) + QString::number(it.value());
        QCOMPARE(parts.join(u' '), required);
    }
};

// The .moc file included next holds the meta-object code for the Q_OBJECT class above. A class
// declared in a .cpp file needs that include to link.
ZOZ_TEST_CLASS(TestGymRoutineGrading)
#include "tst_GymRoutineGrading.moc"
