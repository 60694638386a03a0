/*
 * Checks the grading of physical test results and the body mass index with Qt Test data tables.
 * Each slot ending in _data declares typed columns and named rows, and the slot without that
 * suffix runs once per row and fetches the columns by name. A missing measurement is held as an
 * invalid QVariant and becomes an empty optional before the call, so absent and zero inputs stay
 * distinct.
 */
#include "domain/physical_tests/PhysicalProfileCalculator.h"
#include "domain/physical_tests/PhysicalTestRules.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::physicaltests;

class TestPhysicalTestRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Shuttle run (higher, 5/7/9) and 30 m sprint (lower, 5.8/5.3/4.8) at and around their thresholds.
    void levelAtThresholds_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<double>("th1");
        QTest::addColumn<double>("th2");
        QTest::addColumn<double>("th3");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("level");
        // Reaching a threshold is enough when higher is better: against 5/7/9, a result of 5.0
        // already gives level 2 and 9.0 gives level 4.
        QTest::newRow("shuttle 4") << "higher" << 5.0 << 7.0 << 9.0 << QVariant(4.0) << 1;
        QTest::newRow("shuttle 5") << "higher" << 5.0 << 7.0 << 9.0 << QVariant(5.0) << 2;
        QTest::newRow("shuttle 7") << "higher" << 5.0 << 7.0 << 9.0 << QVariant(7.0) << 3;
        QTest::newRow("shuttle 9") << "higher" << 5.0 << 7.0 << 9.0 << QVariant(9.0) << 4;
        // Without a result the level is 1, the same as for a result below the first threshold.
        QTest::newRow("shuttle none") << "higher" << 5.0 << 7.0 << 9.0 << QVariant() << 1;
        // For a time, equality is not enough: 5.8 stays at level 1 and 5.79 moves to 2, so this
        // direction compares strictly where the other does not.
        QTest::newRow("sprint 5.8") << "lower" << 5.8 << 5.3 << 4.8 << QVariant(5.8) << 1;
        QTest::newRow("sprint 5.79") << "lower" << 5.8 << 5.3 << 4.8 << QVariant(5.79) << 2;
        QTest::newRow("sprint 5.3") << "lower" << 5.8 << 5.3 << 4.8 << QVariant(5.3) << 2;
        QTest::newRow("sprint 4.8") << "lower" << 5.8 << 5.3 << 4.8 << QVariant(4.8) << 3;
        QTest::newRow("sprint 4.7") << "lower" << 5.8 << 5.3 << 4.8 << QVariant(4.7) << 4;
    }
    void levelAtThresholds()
    {
        QFETCH(QString, direction);
        QFETCH(double, th1);
        QFETCH(double, th2);
        QFETCH(double, th3);
        QFETCH(QVariant, value);
        QFETCH(int, level);
        const std::optional<double> v =
            value.isValid() ? std::optional<double>(value.toDouble()) : std::nullopt;
        QCOMPARE(performanceLevel(direction, v, th1, th2, th3), level);
    }

    void bodyMassIndex_data()
    {
        QTest::addColumn<QVariant>("weight");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<double>("bmi");
        QTest::addColumn<QString>("category");
        // 65 / 1.70² is 22.4913..., so 22.49 is met only by a result rounded to two decimals;
        // QCOMPARE allows doubles just a tiny relative difference.
        QTest::newRow("65 kg, 170 cm") << QVariant(65.0) << QVariant(170.0) << 22.49 << "Poids normal";
        QTest::newRow("50 kg, 170 cm") << QVariant(50.0) << QVariant(170.0) << 17.3 << "Sous-poids";
        // 100 / 2.00² is exactly 25.0, and the bound belongs to the category above it; the next
        // row does the same at 30.
        QTest::newRow("25 exactly") << QVariant(100.0) << QVariant(200.0) << 25.0 << "Surpoids";
        QTest::newRow("30 exactly") << QVariant(120.0) << QVariant(200.0) << 30.0 << "Obésité";
        // A missing height gives 0.0 rather than an error, and 0.0 then falls in the lowest
        // category.
        QTest::newRow("no height") << QVariant(65.0) << QVariant() << 0.0 << "Sous-poids";
        QTest::newRow("zero weight") << QVariant(0.0) << QVariant(170.0) << 0.0 << "Sous-poids";
    }
    void bodyMassIndex()
    {
        QFETCH(QVariant, weight);
        QFETCH(QVariant, height);
        QFETCH(double, bmi);
        QFETCH(QString, category);
        const auto opt = [](const QVariant &v) {
            return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
        };
        const double got = PhysicalProfileCalculator::computeBmi(opt(weight), opt(height));
        QCOMPARE(got, bmi);
        QCOMPARE(bmiCategory(got), category);
    }
};

ZOZ_TEST_CLASS(TestPhysicalTestRules)
#include "tst_PhysicalTestRules.moc"
