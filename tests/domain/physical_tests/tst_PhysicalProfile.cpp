/*
 * Checks how single results become levels, scores, VMA estimates and finally a whole physical
 * profile, and how values are typed, shown and gathered into a battery. The first tables test the
 * scoring and VMA rules by themselves; the profile slots then run computeProfile(), where the same
 * rules meet the test catalogue, the weights and the anthropometry. When an expected figure of a
 * profile changes, look at the rule tables first, since the profile figures are built on them. The
 * slots share no state.
 */
#include "domain/physical_tests/DefaultBattery.h"
#include "domain/physical_tests/EntryText.h"
#include "domain/physical_tests/PhysicalProfileCalculator.h"
#include "domain/physical_tests/PhysicalTestRules.h"
#include "domain/physical_tests/ShuttleRun.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::physicaltests;
using zoz::data::AnthropometryRecord;
using zoz::data::PhysicalTest;
using zoz::data::PhysicalTestResult;

// Declared before the first table that holds it.
Q_DECLARE_METATYPE(QList<PhysicalTestResult>)

namespace {

// An invalid QVariant stands for "not measured" in the tables. It must stay distinct from 0.0,
// which several rows use as a real input.
std::optional<double> opt(const QVariant &v)
{
    return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

// The name repeats the code. The scoring calls in scoreAndLevel() take th1 to th3 only, so th4
// just gets a value beyond th3.
PhysicalTest test(const QString &code, const QString &quality, const QString &direction, double th1,
                  double th2, double th3)
{
    PhysicalTest t;
    t.testCode = code;
    t.testName = code;
    t.quality = quality;
    t.direction = direction;
    t.th1 = th1;
    t.th2 = th2;
    t.th3 = th3;
    t.th4 = th3 + 1;
    return t;
}

// The value may be empty, which stands for a test that is listed for the student but has no
// measure.
PhysicalTestResult result(const QString &code, std::optional<double> value)
{
    PhysicalTestResult r;
    r.studentId = 1;
    r.testCode = code;
    r.resultValue = value;
    return r;
}

} // namespace

class TestPhysicalProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scoreAndLevel_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("score");
        // higher: 10, 20, 30
        QTest::newRow("higher below th1") << "higher" << QVariant(5.0) << 1 << 1.495;
        // In a higher test reaching a threshold already gives the next level. The score still
        // comes from the segment below, so level 2 goes with 1.99 here.
        QTest::newRow("higher at th1") << "higher" << QVariant(10.0) << 2 << 1.99;
        // Between two thresholds the score moves in proportion: 3 + (25 - 20) / (30 - 20) = 3.5.
        QTest::newRow("higher between th2 th3") << "higher" << QVariant(25.0) << 3 << 3.5;
        QTest::newRow("higher at th3") << "higher" << QVariant(30.0) << 4 << 4.0;
        QTest::newRow("higher absent") << "higher" << QVariant() << 1 << 1.0;
        // lower: 5.0, 4.5, 4.0
        QTest::newRow("lower 4.75") << "lower" << QVariant(4.75) << 2 << 2.5;
        QTest::newRow("lower 4.25") << "lower" << QVariant(4.25) << 3 << 3.5;
        // In a lower test the threshold itself still belongs to the weaker level, the reverse of
        // the higher case. 4.0 scores the full 4.0 but stays at level 3; only a smaller time such
        // as 3.9 reaches level 4.
        QTest::newRow("lower at th3") << "lower" << QVariant(4.0) << 3 << 4.0;
        QTest::newRow("lower at th2") << "lower" << QVariant(4.5) << 2 << 3.0;
        QTest::newRow("lower 3.9") << "lower" << QVariant(3.9) << 4 << 4.0;
        QTest::newRow("lower 5.2") << "lower" << QVariant(5.2) << 1 << 1.0;
    }
    void scoreAndLevel()
    {
        QFETCH(QString, direction);
        QFETCH(QVariant, value);
        QFETCH(int, level);
        QFETCH(double, score);
        const bool higher = direction == u"higher";
        const double th1 = higher ? 10 : 5.0, th2 = higher ? 20 : 4.5, th3 = higher ? 30 : 4.0;
        QCOMPARE(performanceLevel(direction, opt(value), th1, th2, th3), level);
        QCOMPARE(PhysicalProfileCalculator::continuousScore(direction, opt(value), th1, th2, th3), score);
    }

    void enduranceVma_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("vma");
        // The shuttle values fit 8 + 0.5 for each completed stage: 7 stages give 11.5, and 9 give
        // 12.5.
        QTest::newRow("shuttle 7 stages") << "END_SHUTTLE_20M" << QVariant(7.0) << 11.5;
        QTest::newRow("shuttle other name") << "END_LUC_LEGER" << QVariant(9.0) << 12.5;
        // No run has this many stages, so a value above 25 is read as a speed and returned
        // unchanged.
        QTest::newRow("shuttle above 25 is km/h") << "END_SHUTTLE_20M" << QVariant(30.0) << 30.0;
        QTest::newRow("leger boucher") << "END_LEGER_BOUCHER" << QVariant(4.0) << 10.0;
        // Distance over time in km/h: 1500 / 360 * 3.6 = 15.0. In the next row 5400 / 401 = 13.466
        // is rounded to 13.47.
        QTest::newRow("1500 m in 360 s") << "END_RUN_1500" << QVariant(360.0) << 15.0;
        QTest::newRow("1500 m two decimals") << "END_RUN_1500" << QVariant(401.0) << 13.47;
        QTest::newRow("walk 600 m") << "END_WALK_6MIN" << QVariant(600.0) << 6.0;
        QTest::newRow("vameval is the speed") << "END_VAMEVAL" << QVariant(13.5) << 13.5;
        // 2.8 km in 12 minutes, a fifth of an hour, make 14 km/h.
        QTest::newRow("cooper 2800 m") << "END_COOPER_12" << QVariant(2800.0) << 14.0;
        // 0.0 is the answer for "no estimate", whether the test has no formula, isn't an endurance
        // test or has no usable value.
        QTest::newRow("balke no estimate") << "END_BALKE" << QVariant(20.0) << 0.0;
        QTest::newRow("not endurance") << "SPD_SPRINT_20" << QVariant(3.5) << 0.0;
        QTest::newRow("zero") << "END_SHUTTLE_20M" << QVariant(0.0) << 0.0;
        QTest::newRow("absent") << "END_RUN_1500" << QVariant() << 0.0;
    }
    void enduranceVma()
    {
        QFETCH(QString, code);
        QFETCH(QVariant, value);
        QFETCH(double, vma);
        QCOMPARE(PhysicalProfileCalculator::vmaFromEnduranceTest(code, opt(value)), vma);
    }

    void shuttleStages_data()
    {
        QTest::addColumn<double>("stages");
        QTest::addColumn<QVariant>("vma");
        // Unlike vmaFromEnduranceTest(), this function answers with an empty optional when no
        // stage was completed.
        QTest::newRow("none") << 0.0 << QVariant();
        QTest::newRow("first stage") << 1.0 << QVariant(8.5);
        QTest::newRow("twenty") << 20.0 << QVariant(18.0);
    }
    void shuttleStages()
    {
        QFETCH(double, stages);
        QFETCH(QVariant, vma);
        QCOMPARE(shuttleVmaForCompletedStages(stages), opt(vma));
    }

    void bmiInProfile_data()
    {
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<double>("recordBmi");
        QTest::addColumn<QVariant>("weight");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QVariant>("bmi");
        // 50 / (1.60 * 1.60) = 19.53; the height is given in centimetres.
        QTest::newRow("from the student")
            << false << 0.0 << QVariant(50.0) << QVariant(160.0) << QVariant(19.53);
        // A height of 0 must give no BMI instead of a division by zero.
        QTest::newRow("height 0") << false << 0.0 << QVariant(50.0) << QVariant(0.0) << QVariant();
        QTest::newRow("no weight") << false << 0.0 << QVariant() << QVariant(160.0) << QVariant();
        // A record decides the BMI alone. Its 0 reads as absent and is not replaced by the 19.53
        // that its own weight and height would give.
        QTest::newRow("record's BMI 0 holds")
            << true << 0.0 << QVariant(50.0) << QVariant(160.0) << QVariant();
        QTest::newRow("record's BMI as stored")
            << true << 21.0 << QVariant(50.0) << QVariant(160.0) << QVariant(21.0);
    }
    void bmiInProfile()
    {
        QFETCH(bool, withRecord);
        QFETCH(double, recordBmi);
        QFETCH(QVariant, weight);
        QFETCH(QVariant, height);
        QFETCH(QVariant, bmi);
        Student s;
        std::optional<AnthropometryRecord> record;
        if (withRecord) {
            // The values are positional, with height before weight and the BMI after them. The 64
            // at the end is the heart rate, which is why its presence below must equal withRecord.
            record = AnthropometryRecord{0, 1, opt(height), opt(weight), recordBmi, 64};
        } else {
            s.heightCm = opt(height);
            s.weightKg = opt(weight);
        }
        // No tests and no results are passed, so only the body measures can fill the profile.
        const PhysicalProfile p = PhysicalProfileCalculator::computeProfile(record, {}, {}, s);
        QCOMPARE(p.bmi, opt(bmi));
        QCOMPARE(p.restingHeartRate.has_value(), withRecord);
    }

    // Per-quality means and the composite over the default weights, or the plain mean.
    void composite_data()
    {
        QTest::addColumn<QList<PhysicalTestResult>>("results");
        QTest::addColumn<double>("score");
        QTest::addColumn<int>("level");
        // 10/20/30 higher: 25 scores 3.5, 15 scores 2.5; 5/4.5/4 lower: 5.2 scores 1, 4.5 scores 3.
        QTest::newRow("weighted") << QList<PhysicalTestResult>{result("E", 25.0), result("V", 15.0),
                                                               result("F1", 5.2), result("F2", 4.5)}
                                  << 2.77 << 3;
        // Souplesse scores 3.5 and Agilité 2.5, and the composite falls back on their plain mean,
        // 3.0.
        QTest::newRow("no weighted quality")
            << QList<PhysicalTestResult>{result("S", 25.0), result("A", 15.0)} << 3.0 << 3;
        QTest::newRow("no value") << QList<PhysicalTestResult>{result("E", std::nullopt)} << 1.0 << 1;
        QTest::newRow("nothing") << QList<PhysicalTestResult>{} << 1.0 << 1;
    }
    void composite()
    {
        QFETCH(QList<PhysicalTestResult>, results);
        QFETCH(double, score);
        QFETCH(int, level);
        const QList<PhysicalTest> tests = {
            test("E", "Endurance", "higher", 10, 20, 30), test("V", "Vitesse", "higher", 10, 20, 30),
            test("F1", "Force", "lower", 5, 4.5, 4),      test("F2", "Force", "lower", 5, 4.5, 4),
            test("S", "Souplesse", "higher", 10, 20, 30), test("A", "Agilité", "higher", 10, 20, 30)};
        const PhysicalProfile p = PhysicalProfileCalculator::computeProfile({}, tests, results, Student{});
        QCOMPARE(p.compositeScore, score);
        QCOMPARE(p.compositeLevel, level);
        // A result without a value must leave no trace in the profile. Only the first result is
        // looked at, so a table row that starts with an empty value must hold no measured ones.
        if (results.isEmpty() || !results.first().resultValue)
            QVERIFY(p.results.isEmpty() && p.qualityScores.isEmpty() && !p.vma);
    }

    void profileDetails()
    {
        const QList<PhysicalTest> tests = {test("P1", "Puissance", "higher", 10, 20, 30)};
        // P1 levels 1 and 2 give 2; an unknown code counts as Endurance 1/2/3; the VMA is the
        // larger of the two endurance estimates; a later value of a code replaces the earlier.
        const QList<PhysicalTestResult> results = {result("END_SHUTTLE_20M", 7.0), result("P1", 5.0),
                                                   result("P1", 10.0), result("END_RUN_1500", 300.0),
                                                   result("XX", 2.5)};
        const PhysicalProfile p = PhysicalProfileCalculator::computeProfile({}, tests, results, Student{});
        // Both P1 results count here: levels 1 and 2 average 1.5, which rounds up to 2. The result
        // map below keeps only the later value, 10.0.
        QCOMPARE(p.qualityLevels.value(QStringLiteral("Puissance")), std::optional<int>(2));
        QCOMPARE(p.results.value(QStringLiteral("P1")), std::optional<double>(10.0));
        // Both maps keep the order of first arrival, so the shuttle run and its quality come first
        // although the catalogue knows only Puissance.
        QCOMPARE(p.results.entries().first().first, QStringLiteral("END_SHUTTLE_20M"));
        QCOMPARE(p.qualityLevels.entries().first().first, QStringLiteral("Endurance"));
        // With thresholds 1, 2 and 3, the values 7 and 300 reach level 4 and 2.5 reaches level 3:
        // 11 / 3 = 3.67, rounded to 4.
        QCOMPARE(p.qualityLevels.value(QStringLiteral("Endurance")), std::optional<int>(4));
        // 7 stages give 11.5, and 1500 m in 300 s give 18.0; the larger one stays.
        QCOMPARE(p.vma, std::optional<double>(18.0));
    }

    void entryText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        // Comma and point both work as the decimal sign. Text that is no number gives an empty
        // optional and not 0, so a typing slip can't pass for a measure.
        QTest::newRow("comma") << "12,5" << QVariant(12.5);
        QTest::newRow("point, blanks") << " 4.25 " << QVariant(4.25);
        QTest::newRow("empty") << "" << QVariant();
        QTest::newRow("letters") << "abc" << QVariant();
    }
    void entryText()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        QCOMPARE(parseDecimalEntry(text), opt(value));
    }

    void shownValues()
    {
        QCOMPARE(formatResultValue(450), QStringLiteral("450"));
        QCOMPARE(formatResultValue(4.25), QStringLiteral("4.25"));
        QCOMPARE(formatDecimalNumber(11), QStringLiteral("11.0"));
        // Medicine ball throws are shown in cm even when the unit given is m; the long jump below
        // keeps its m.
        QCOMPARE(displayUnit(QStringLiteral("PWR_MB_THROW"), QStringLiteral("m")), QStringLiteral("cm"));
        QCOMPARE(displayUnit(QStringLiteral("PWR_MB_2KG"), QStringLiteral("m")), QStringLiteral("cm"));
        QCOMPARE(displayUnit(QStringLiteral("PWR_SLJ"), QStringLiteral("m")), QStringLiteral("m"));
    }

    void battery_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("battery");
        // Of this catalogue only these two codes belong to the default battery.
        QTest::newRow("none saved: the default, catalogue order")
            << QStringList{} << QStringList{"END_SHUTTLE_20M", "FLX_SIT_REACH"};
        QTest::newRow("saved, catalogue order") << QStringList{"C", "A"} << QStringList{"A", "C"};
        // Saved codes that match no test must not leave an empty battery, so the first five of the
        // catalogue step in and the sixth, FLX_SIT_REACH, stays out.
        QTest::newRow("matching nothing: first five")
            << QStringList{"ZZ"} << QStringList{"A", "END_SHUTTLE_20M", "B", "C", "D"};
    }
    void battery()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, battery);
        QList<PhysicalTest> catalogue;
        // The order matters: the table expects batteries in catalogue order, so the saved C, A
        // comes back as A, C. Six entries are needed to show the cut after five.
        for (const char *c : {"A", "END_SHUTTLE_20M", "B", "C", "D", "FLX_SIT_REACH"})
            catalogue.append(test(QString::fromLatin1(c), "Force", "higher", 1, 2, 3));
        QStringList got;
        for (const PhysicalTest &t : batteryFromCodes(catalogue, codes))
            got.append(t.testCode);
        QCOMPARE(got, battery);
    }
};

ZOZ_TEST_CLASS(TestPhysicalProfile)
#include "tst_PhysicalProfile.moc"
