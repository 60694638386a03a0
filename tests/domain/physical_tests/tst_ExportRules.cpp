/*
 * Checks the figures of the class report and the row the Massar sport export builds for a student.
 * QTest runs the private slots as tests; a slot ending in _data only fills the table that the slot
 * of the same name then goes through row by row. The report slots feed hand-made result rows or
 * VMA samples to the statistics functions. The export slots build a row from a student, an
 * optional anthropometry record, an optional profile VMA and a result map, then read fields back.
 * The slots share no state, so their order doesn't matter.
 */
#include "domain/physical_tests/AnalyticReportStats.h"
#include "domain/physical_tests/MassarSportRules.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::physicaltests;
using zoz::data::AnthropometryRecord;
using zoz::data::PhysicalTestResult;

using Results = QMap<QString, PhysicalTestResult>;
using Samples = QList<VmaSample>;
using Counts = QList<int>;

namespace {

// The test name is derived from the code, so AGI gives "AGI name", and the unit is s for every
// code, which is why performances read like "1.0 s". Rows built without a level land in level 1.
ReportResultRow result(const QString &code, double value, const QString &gender,
                       std::optional<qint64> level = 1, const QString &direction = QStringLiteral("higher"))
{
    ReportResultRow r;
    r.testCode = code;
    r.testName = code + QStringLiteral(" name");
    r.unit = QStringLiteral("s");
    r.direction = direction;
    r.value = value;
    r.level = level;
    r.gender = gender;
    r.studentName = QStringLiteral("N") + QString::number(value);
    return r;
}

// Keys are student id, underscore and code, for instance 5_PWR_SLJ. The default id 5 is the one
// student() sets, so change both together. A code given twice keeps its last value, since insert
// replaces.
Results results(const QList<std::pair<QString, double>> &entries, qint64 student = 5)
{
    Results out;
    for (const auto &[code, value] : entries) {
        PhysicalTestResult r;
        r.studentId = student;
        r.testCode = code;
        r.resultValue = value;
        out.insert(QString::number(student) + u'_' + code, r);
    }
    return out;
}

Student student(const QString &number, const QString &name = QStringLiteral("Élève"),
                const QString &massar = QString())
{
    Student s;
    s.id = 5;
    s.number = number;
    s.name = name;
    s.massarCode = massar;
    return s;
}

} // namespace

class TestExportRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statisticsByGenderAndLevel()
    {
        // Two tests, in the order their codes first come; levels 0 and 5 count as level 1.
        const QList<ReportResultRow> rows{result("AGI", 10, "M", 4), result("AGI", 20, "F", 3),
                                          result("AGI", 30, "", 0), result("AGI", 40, "G", 5),
                                          result("FOR", 7, "FILLE", 2)};
        const QList<PhysicalTestStats> stats = testStatistics(rows);
        QCOMPARE(stats.size(), 2);
        const PhysicalTestStats &agi = stats.at(0);
        QCOMPARE(agi.testName, QStringLiteral("AGI name"));
        QCOMPARE(agi.boysCount, 2); // "M" and "G"; the student without gender is neither
        QCOMPARE(agi.girlsCount, 1);
        // (10 + 40) / 2 for the boys. The overall mean below also takes in the girl's 20 and the
        // 30 without gender: 100 / 4.
        QCOMPARE(agi.boysMean, 25.0);
        QCOMPARE(agi.girlsMean, 20.0);
        QCOMPARE(agi.mean, 25.0);
        // Level n sits at index n - 1. The rows with levels 0 and 5 are two of four, hence 50.
        QCOMPARE(agi.levelPercent[0], 50.0);
        QCOMPARE(agi.levelPercent[2], 25.0);
        QCOMPARE(agi.levelPercent[3], 25.0);
        QCOMPARE(stats.at(1).girlsCount, 1);
        // FOR has no boy; the mean of none is 0.0, not a division by zero.
        QCOMPARE(stats.at(1).boysMean, 0.0);
    }

    void keyFigures_data()
    {
        QTest::addColumn<QList<ReportResultRow>>("rows");
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no data") << QList<ReportResultRow>{} << Samples{} << QStringList{"—", "—", "—"};
        // The VMA mean leaves out the 0.0: (12.0 + 11.5) / 2 = 11.75, shown as 11.8. Two of the
        // five results have level 3 or 4, so 40.0 acquired; the three with level 1 or 2 make 60.0
        // support.
        QTest::newRow("over every test")
            << QList<ReportResultRow>{result("A", 1, "M", 4), result("A", 2, "M", 1), result("B", 3, "F", 3),
                                      result("B", 4, "F", 2), result("B", 5, "F", 2)}
            << Samples{{"M", 12.0}, {"F", 11.5}, {"F", 0.0}} << QStringList{"11.8", "40.0", "60.0"};
    }
    void keyFigures()
    {
        QFETCH(QList<ReportResultRow>, rows);
        QFETCH(Samples, samples);
        const ReportKpis k = reportKpis(rows, samples);
        QTEST((QStringList{k.meanVma, k.acquired, k.support}), "expected");
    }

    void bestPerformances_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("zeros"); // results typed as 0 besides 1..count
        QTest::addColumn<QStringList>("performances");
        QTest::newRow("lower: the four smallest")
            << "lower" << 5 << 0 << QStringList{"1.0 s", "2.0 s", "3.0 s", "4.0 s"};
        QTest::newRow("higher: the four largest")
            << "higher" << 5 << 0 << QStringList{"5.0 s", "4.0 s", "3.0 s", "2.0 s"};
        QTest::newRow("fewer than four") << "LOWER" << 3 << 0 << QStringList{"1.0 s", "2.0 s", "3.0 s"};
        // The three zeros drop out before the ranking, so two rows come back instead of four.
        QTest::newRow("higher: a 0 is no performance") << "higher" << 2 << 3 << QStringList{"2.0 s", "1.0 s"};
        QTest::newRow("higher: nothing but zeros") << "higher" << 0 << 2 << QStringList{};
    }
    void bestPerformances()
    {
        QFETCH(QString, direction);
        QFETCH(int, count);
        QFETCH(int, zeros);
        QList<ReportResultRow> rows;
        for (int i = 0; i < zeros; ++i)
            rows << result("SPD", 0, "M", 1, direction);
        // Values go in from the largest down, so a lower test passes only if the function sorts.
        // The value 1 alone belongs to a girl.
        for (int v = count; v >= 1; --v)
            rows << result("SPD", v, v == 1 ? "FILLE" : "M", 1, direction);
        QStringList got;
        const QList<TopPerformanceRow> top = topPerformances(rows);
        for (const TopPerformanceRow &row : top)
            got << row.performance;
        QTEST(got, "performances");
        // The best value of a lower test is 1, the girl's, so FILLE must come out as F. first()
        // needs a non-empty list: give a lower row of the table a count of at least 1.
        if (direction.toLower() == u"lower")
            QCOMPARE(top.first().sex, QStringLiteral("F"));
    }

    void vmaGroupBounds()
    {
        // 13.0 is A, 10.5 is B, 10.49 is C; 0 is not counted; no gender counts as a boy.
        const auto groups = vmaGroups({{"M", 13.0}, {"F", 10.5}, {"", 10.49}, {"F", 0.0}, {"F", 14.2}});
        QCOMPARE((Counts{groups[0].boys, groups[0].girls, groups[0].total}), (Counts{1, 1, 2}));
        QCOMPARE((Counts{groups[1].boys, groups[1].girls, groups[1].total}), (Counts{0, 1, 1}));
        QCOMPARE((Counts{groups[2].boys, groups[2].girls, groups[2].total}), (Counts{1, 0, 1}));
        // Two of the four counted samples are in A. With the 0.0 counted as well this would be 40.
        QCOMPARE(groups[0].percent, 50.0);
        QCOMPARE(vmaGroups({})[0].percent, 0.0);
    }

    void studentOrder()
    {
        const QList<Student> ordered = massarStudentOrder(
            {student("10", "Zineb"), student("", "Yassir"), student("2", "Amal"), student("3a", "Badr")});
        QStringList names;
        for (const Student &s : ordered)
            names << s.name;
        // Numbers compare as numbers, so 2 comes before 10. "3a" and the empty text are no whole
        // numbers and follow, Badr before Yassir although Yassir was given first.
        QCOMPARE(names, (QStringList{"Amal", "Zineb", "Badr", "Yassir"}));
    }

    void massarRows_data()
    {
        QTest::addColumn<Results>("given");
        // An invalid QVariant means absent, here and in the expected column.
        QTest::addColumn<QVariant>("profileVma");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("expected");
        // Column H is in centimetres. The size of the value decides the unit: 2.15 is read as
        // metres and multiplied by 100, 215 stays as it is.
        QTest::newRow("long jump in m")
            << results({{"PWR_SLJ", 2.15}}) << QVariant() << "H" << QVariant(215.0);
        QTest::newRow("long jump in cm")
            << results({{"PWR_SLJ", 215}}) << QVariant() << "H" << QVariant(215.0);
        QTest::newRow("stage 9 by the timetable")
            << results({{"END_SHUTTLE_20M", 9}}) << QVariant() << "F" << QVariant(12.5);
        QTest::newRow("the profile's VMA first")
            << results({{"END_SHUTTLE_20M", 9}}) << QVariant(11.04) << "F" << QVariant(11.0);
        QTest::newRow("vma code as it is")
            << results({{"vma", 11.26}}) << QVariant() << "F" << QVariant(11.3);
        QTest::newRow("20 m when no 30 m")
            << results({{"SPD_SPRINT_20", 3.456}}) << QVariant() << "G" << QVariant(3.46);
        QTest::newRow("30 m first") << results({{"SPD_SPRINT_20", 3.4}, {"SPD_SPRINT_30", 4.8}}) << QVariant()
                                    << "G" << QVariant(4.8);
        // Column J is in metres, so 640 is divided by 100, while 6.456 is only rounded to two
        // decimals.
        QTest::newRow("medicine ball in cm")
            << results({{"PWR_MB_THROW", 640}}) << QVariant() << "J" << QVariant(6.4);
        QTest::newRow("medicine ball in m")
            << results({{"PWR_MB_THROW", 6.456}}) << QVariant() << "J" << QVariant(6.46);
        // A jump of 0 counts as missing, so the search goes on to another code for the same
        // column.
        QTest::newRow("zero is no result")
            << results({{"PWR_VJ", 0}, {"sargent_jump", 41}}) << QVariant() << "I" << QVariant(41.0);
        QTest::newRow("nothing") << Results{} << QVariant() << "L" << QVariant();
        QTest::newRow("sit and reach below the toes")
            << results({{"FLX_SIT_REACH", -2}}) << QVariant() << "K" << QVariant(-2.0);
        // In column K a 0 is a real measure. Treated as missing, it would let the trunk flexion's
        // 5 through.
        QTest::newRow("sit and reach at the toes")
            << results({{"FLX_SIT_REACH", 0}, {"FLX_TRUNK_FLEX", 5}}) << QVariant() << "K" << QVariant(0.0);
        // -3.25 lies exactly halfway between two tenths, and the half goes away from zero.
        QTest::newRow("trunk flexion below the feet")
            << results({{"FLX_TRUNK_FLEX", -3.25}}) << QVariant() << "K" << QVariant(-3.3);
        QTest::newRow("a jump is never negative")
            << results({{"PWR_VJ", -5}}) << QVariant() << "I" << QVariant();
    }
    void massarRows()
    {
        QFETCH(Results, given);
        QFETCH(QVariant, profileVma);
        QFETCH(QString, column);
        QFETCH(QVariant, expected);
        const MassarSportRow row =
            massarSportRow(student("7"), std::nullopt,
                           profileVma.isValid() ? std::optional(profileVma.toDouble()) : std::nullopt, given);
        // Ties the column letters of the table to the row's fields. An unknown letter would read
        // as an empty optional, just like an empty cell, so new table rows must use F to L.
        const QMap<QString, std::optional<double>> columns{
            {"F", row.vma},          {"G", row.sprint},      {"H", row.longJump}, {"I", row.verticalJump},
            {"J", row.medicineBall}, {"K", row.flexibility}, {"L", row.balance}};
        const std::optional<double> got = columns.value(column);
        QCOMPARE(got.has_value(), expected.isValid());
        if (got)
            QCOMPARE(*got, expected.toDouble());
    }

    void massarIdentity_data()
    {
        QTest::addColumn<QString>("massar");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("identifier");
        // Nothing is left of this code after trimming, so the number, trimmed too, becomes the
        // identifier.
        QTest::newRow("code of spaces") << "   "
                                        << " 7 "
                                        << "7";
        QTest::newRow("code") << " J1234 "
                              << "7"
                              << "J1234";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void massarIdentity()
    {
        QFETCH(QString, massar);
        QFETCH(QString, number);
        const MassarSportRow row =
            massarSportRow(student(number, " Amal ", massar), std::nullopt, std::nullopt, {});
        QTEST(row.identifier, "identifier");
        QCOMPARE(row.name, QStringLiteral("Amal"));
    }

    void exemptedRowHoldsOnlyIdentity()
    {
        Student s = student("4");
        // Weight, height, VMA and a long jump are all supplied below, so this flag is what must
        // keep them out of the row.
        s.isExempted = true;
        AnthropometryRecord a;
        a.heightCm = 170;
        a.weightKg = 60;
        const MassarSportRow row = massarSportRow(s, a, 12.0, results({{"PWR_SLJ", 2.0}}));
        QCOMPARE(row.identifier, QStringLiteral("4"));
        QVERIFY(!row.weight && !row.height && !row.heartRate && !row.vma && !row.longJump);
    }

    void measuresFromTheRecordElseTheStudent()
    {
        Student s = student("1");
        // The record has no height, so this one is used and rounded to 158.3. The 49.0 loses to
        // the record's 51.04, shown as 51.0: the choice is made for each measure separately.
        s.heightCm = 158.26;
        s.weightKg = 49.0;
        AnthropometryRecord a;
        a.weightKg = 51.04;
        a.restingHeartRate = 72;
        const MassarSportRow row = massarSportRow(s, a, std::nullopt, {});
        QCOMPARE(*row.weight, 51.0);
        QCOMPARE(*row.height, 158.3);
        QCOMPARE(*row.heartRate, 72);
        // A heart rate nobody typed stays empty.
        a.restingHeartRate.reset();
        QVERIFY(!massarSportRow(s, a, std::nullopt, {}).heartRate);
    }
};

ZOZ_TEST_CLASS(TestExportRules)
#include "tst_ExportRules.moc"
