/*
 * Pins the maximum points of each part of the gymnastics mark by school level, and checks which
 * activity names count as endurance. Both tests are plain tables that call functions without any
 * shared state. The first feeds one level to five functions, so a row shows the complete split for
 * that level.
 */
#include "domain/assessment/ActivityRules.h"
#include "domain/gymnastics/GymMaxima.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;

class TestGymMaxima : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // For the six levels, difficulty, requirements and execution add up to the motor maximum: 6 +
    // 6 + 2 = 14 at 1AC and 7 + 2 + 5 = 14 at 2BAC. The unknown level does not follow this, since
    // 6 + 1.5 + 2 is 9.5 and its motor maximum is 12, so a sum check could not cover all rows.
    void maxima_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("flow");
        QTest::addColumn<double>("motor");
        QTest::addColumn<double>("difficulty");
        QTest::addColumn<double>("requirements");
        QTest::addColumn<double>("execution");
        // Spaces around the code and small letters check that a level is tidied before it is
        // looked up. The 1BAC row does the same for case alone.
        QTest::newRow("1AC") << " 1ac " << 4.5 << 14.0 << 6.0 << 6.0 << 2.0;
        QTest::newRow("2AC") << "2AC" << 3.5 << 13.0 << 6.0 << 5.0 << 2.0;
        QTest::newRow("3AC") << "3AC" << 2.5 << 12.0 << 6.0 << 4.0 << 2.0;
        QTest::newRow("TC") << "TC" << 0.0 << 12.0 << 7.0 << 2.0 << 3.0;
        QTest::newRow("1BAC") << "1bac" << 0.0 << 13.0 << 7.0 << 2.0 << 4.0;
        QTest::newRow("2BAC") << "2BAC" << 0.0 << 14.0 << 7.0 << 2.0 << 5.0;
        // One motor maximum for the whole program: 12 outside the six levels.
        QTest::newRow("unknown") << "CE6" << 0.0 << 12.0 << 6.0 << 1.5 << 2.0;
    }
    void maxima()
    {
        QFETCH(QString, level);
        QFETCH(double, flow);
        QFETCH(double, motor);
        QCOMPARE(gymnastics::gymFlowScoreMax(level), flow);
        QCOMPARE(gymnastics::motorScoreMaxForLevel(level), motor);
        QFETCH(double, difficulty);
        QFETCH(double, requirements);
        QFETCH(double, execution);
        QCOMPARE(gymnastics::gymDifficultyScoreMax(level), difficulty);
        QCOMPARE(gymnastics::gymRequirementsScoreMax(level), requirements);
        QCOMPARE(gymnastics::gymExecutionScoreMax(level), execution);
    }

    // The word "Course" is not enough to count as endurance, as the sprint row shows, and text
    // after the distance, as in "600m filles", does no harm.
    void endurance_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("endurance");
        QTest::newRow("course en durée") << "Course en durée" << true;
        QTest::newRow("demi-fond") << "Demi-fond" << true;
        QTest::newRow("600m") << "600m filles" << true;
        QTest::newRow("vitesse") << "Course de vitesse" << false;
        QTest::newRow("empty") << "" << false;
    }
    void endurance()
    {
        QFETCH(QString, name);
        QFETCH(bool, endurance);
        QCOMPARE(assessment::isEnduranceActivity(name), endurance);
    }
};

ZOZ_TEST_CLASS(TestGymMaxima)
#include "tst_GymMaxima.moc"
