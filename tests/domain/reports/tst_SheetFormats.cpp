/*
 * Checks how times, shares and motor marks are written for the sheet and the grid, and how scoring
 * inputs become the values of a summative export. The helpers build one small scoring setup. A
 * test adds picks under "student_subcriterion" keys, passes the setup with a student list to
 * summativeExportInputs, and reads back maps keyed by student id. Sheet and grid often follow
 * different rules for the same value, so the data tables give them separate expected columns.
 */
#include "domain/reports/SheetFormats.h"
#include "domain/reports/SummativeExportInputs.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::reports;

namespace {

// Only the id, name and exemption are set. The other fields keep the record's defaults, so a test
// that depends on one must set it itself.
data::StudentRecord student(qint64 id, bool exempted = false)
{
    data::StudentRecord s;
    s.id = id;
    s.name = QStringLiteral("Élève ") + QString::number(id);
    s.isExempted = exempted;
    return s;
}

// Two criteria of two levels each: 1 individual (sub-criteria 11, 12), 2 collective (21, 22).
assessment::ScoreInputs inputs(const QString &sport, const QString &level)
{
    // The kind is derived from the sport name, so the name alone decides which scoring family a
    // test goes through.
    assessment::ScoreInputs in;
    in.sportName = sport;
    in.kind = assessment::ActivityKind::of(sport);
    in.level = level;
    // These are positional initialisers: a sub-criterion is id, criterion id, label, points,
    // level. Reordering the struct's fields would change the meaning of the fixture, sometimes
    // without a compile error.
    in.marks.criteria = {{1, QStringLiteral("Technique"), QStringLiteral("individual"), 10},
                         {2, QStringLiteral("Jeu"), QStringLiteral("collective"), 7}};
    in.marks.subCriteria = {{11, 1, QStringLiteral("Débutant"), 4.5, 1},
                            {12, 1, QStringLiteral("Confirmé"), 9.5, 3},
                            {21, 2, QStringLiteral("Passif"), 2, 1},
                            {22, 2, QStringLiteral("Actif"), 7, 4}};
    return in;
}

} // namespace

class TestSheetFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seconds_data()
    {
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("grid");
        QTest::newRow("missing") << std::optional<double>() << "-"
                                 << "-";
        // Zero and negative times print as "-", like a missing one, so a run of 0 seconds never
        // shows as 00:00.
        QTest::newRow("zero") << std::optional<double>(0.0) << "-"
                              << "-";
        QTest::newRow("negative") << std::optional<double>(-3.0) << "-"
                                  << "-";
        // The sheet cuts to whole seconds, 59. The grid rounds to a tenth first, so 59.99 becomes
        // 60.0 and prints as a full minute.
        QTest::newRow("fraction dropped") << std::optional<double>(59.99) << "00:59"
                                          << "01:00";
        QTest::newRow("a minute") << std::optional<double>(60.0) << "01:00"
                                  << "01:00";
        // The grid adds the tenth only when it is not zero: 95.7 gives 01:35.7, while 75 gives
        // plain 01:15.
        QTest::newRow("95.7") << std::optional<double>(95.7) << "01:35"
                              << "01:35.7";
        QTest::newRow("75") << std::optional<double>(75.0) << "01:15"
                            << "01:15";
        QTest::newRow("75.5") << std::optional<double>(75.5) << "01:15"
                              << "01:15.5";
        QTest::newRow("75.97 carries") << std::optional<double>(75.97) << "01:15"
                                       << "01:16";
        // Rounding has to happen before the split into minutes and seconds. Done after it, 59.97
        // would leave 60 in the seconds part instead of carrying into 01:00.
        QTest::newRow("59.97 carries into minutes") << std::optional<double>(59.97) << "00:59"
                                                    << "01:00";
        // Minutes are not folded into hours: 3725.2 s is 62 x 60 + 5.2, printed as 62 minutes.
        QTest::newRow("hour and more") << std::optional<double>(3725.2) << "62:05"
                                       << "62:05.2";
        QTest::newRow("hundred minutes") << std::optional<double>(6000.0) << "100:00"
                                         << "100:00";
    }
    void seconds()
    {
        QFETCH(std::optional<double>, value);
        QFETCH(QString, sheet);
        QFETCH(QString, grid);
        QCOMPARE(formatSeconds(value), sheet);
        // The grid's formatter takes a plain double, so the row without a value checks only the
        // sheet's text.
        if (value)
            QCOMPARE(formatSecondsMmSs(*value), grid);
    }

    void percentages_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<int>>("expected");
        // With no student at all the shares are 0, and no division by the zero total takes place.
        QTest::newRow("none") << QList<int>{0, 0, 0, 0} << QList<int>{0, 0, 0, 0};
        // Each share is rounded on its own, so a row need not add up to 100: three times 33 makes
        // 99.
        QTest::newRow("thirds, not corrected") << QList<int>{1, 1, 1, 0} << QList<int>{33, 33, 33, 0};
        QTest::newRow("halves") << QList<int>{1, 0, 0, 1} << QList<int>{50, 0, 0, 50};
        // 1 of 40 is 2.5 % and 39 of 40 is 97.5 %. Both halves go up, to 3 and 98, which makes
        // 101.
        QTest::newRow("one in forty") << QList<int>{1, 0, 39, 0} << QList<int>{3, 0, 98, 0};
        QTest::newRow("half rounds up") << QList<int>{1, 7, 0, 0} << QList<int>{13, 88, 0, 0};
    }
    void percentages()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QList<int>, expected);
        const std::array<int, 4> got = levelPercentages({counts[0], counts[1], counts[2], counts[3]});
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE((QList<int>{got[0], got[1], got[2], got[3]}), expected);
    }

    void motorLevels_data()
    {
        QTest::addColumn<double>("mark");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("synthesis");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("degree");
        // Three scales read the same mark against its maximum. 12 of 14 is about 86 %: the top
        // level for the synthesis and the degree, but 3 for the grid.
        QTest::newRow("12 of 14") << 12.0 << 14.0 << 4 << 3 << "N4 (Confirmé)";
        QTest::newRow("9 of 14") << 9.0 << 14.0 << 3 << 2 << "N3 (Bon)";
        QTest::newRow("6 of 14") << 6.0 << 14.0 << 2 << 1 << "N2 (Moyen)";
        QTest::newRow("5 of 14") << 5.0 << 14.0 << 1 << 1 << "N2 (Moyen)";
        // 11.2 / 14 is 0.7999999999999999 in floating point.
        QTest::newRow("11.2 of 14") << 11.2 << 14.0 << 3 << 3 << "N4 (Confirmé)";
        // 5.6 is exactly half of 11.2 in binary, so 5.6 / 14 also lands just under its round
        // value, 0.4. The level stays 1, with no tolerance added at the limit.
        QTest::newRow("5.6 of 14") << 5.6 << 14.0 << 1 << 1 << "N2 (Moyen)";
        QTest::newRow("12 of 12") << 12.0 << 12.0 << 4 << 4 << "N4 (Confirmé)";
        // The maximum matters, not the bare mark: 5 of 12 is synthesis level 2, while 5 of 14
        // above is level 1.
        QTest::newRow("5 of 12") << 5.0 << 12.0 << 2 << 1 << "N2 (Moyen)";
        QTest::newRow("10.5 of 14") << 10.5 << 14.0 << 3 << 3 << "N4 (Confirmé)";
        // About 49 % is grid level 2, whereas 6 of 14, about 43 %, is grid level 1.
        QTest::newRow("5.9 of 12") << 5.9 << 12.0 << 2 << 2 << "N2 (Moyen)";
        QTest::newRow("nothing") << 0.0 << 12.0 << 1 << 1 << "N1 (Faible)";
    }
    void motorLevels()
    {
        QFETCH(double, mark);
        QFETCH(double, max);
        QFETCH(int, synthesis);
        QFETCH(int, grid);
        QFETCH(QString, degree);
        QCOMPARE(synthesisMotorLevel(mark, max), synthesis);
        QCOMPARE(gridMotorLevel(mark, max), grid);
        QCOMPARE(gymMasteryDegree(mark, max), degree);
    }

    // The values the sheet and the grid print are the grid's own scores, the motor mark held to
    // the level's maximum.
    void studentValues_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("keys"); // "sub:points" picks of student 1
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<double>("motor");
        // 9.5 + 6 = 15.5 is held to 14. The pick stores 6 points although sub-criterion 22 is
        // worth 7, so the stored points count, not those of the sub-criterion list.
        QTest::newRow("team sport capped at 2BAC") << "Handball"
                                                   << "2BAC"
                                                   << "12:9.5 22:6" << 9.5 << 6.0 << 14.0;
        // The same kind of total, 9 + 7 = 16, stops at 12 for this level. Only the motor mark is
        // capped; its two parts stay as they are.
        QTest::newRow("team sport capped at 3AC") << "Handball"
                                                  << "3AC"
                                                  << "12:9 22:7" << 9.0 << 7.0 << 12.0;
        QTest::newRow("under the cap") << "Basket-ball"
                                       << "TC"
                                       << "11:4.5 21:2" << 4.5 << 2.0 << 6.5;
        // Another athletics event: no performance typed, the second score is every point.
        QTest::newRow("athletics second score") << "Saut en longueur"
                                                << "TC"
                                                << "11:4.5 21:2" << 0.0 << 6.5 << 6.5;
        QTest::newRow("nothing recorded") << "Handball"
                                          << "1AC"
                                          << "" << 0.0 << 0.0 << 0.0;
    }
    void studentValues()
    {
        QFETCH(QString, sport);
        QFETCH(QString, level);
        QFETCH(QString, keys);
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(double, motor);
        assessment::ScoreInputs in = inputs(sport, level);
        // Without SkipEmptyParts an empty text would give one empty pick, and parts[1] below would
        // be out of range.
        for (const QString &pick : keys.split(u' ', Qt::SkipEmptyParts)) {
            const QStringList parts = pick.split(u':');
            in.marks.pointsByKey.insert(QStringLiteral("1_") + parts[0], parts[1].toDouble());
        }
        const SummativeExportInputs out = summativeExportInputs(in, {student(1), student(2, true)}, "2BAC-1");
        QCOMPARE(out.individualMarks.value(1), first);
        QCOMPARE(out.collectiveMarks.value(1), second);
        QCOMPARE(out.motorMarks.value(1), motor);
        // Every listed student has his values, the exempted one too.
        QVERIFY(out.motorMarks.contains(2));
        // Being evaluated depends on recorded points, not on having a value: with no picks student
        // 1 still gets marks of 0 but does not count as evaluated.
        QCOMPARE(out.wasEvaluated(student(1)), !keys.isEmpty());
        QVERIFY(!out.wasEvaluated(student(2, true)));
    }

    void levelMapsKeyedByCriterion()
    {
        assessment::ScoreInputs in = inputs(QStringLiteral("Handball"), QStringLiteral("TC"));
        in.marks.pointsByKey.insert(QStringLiteral("1_12"), 9.5);
        const SummativeExportInputs out = summativeExportInputs(in, {student(1)}, "TC-1");
        // The pick is stored under sub-criterion 12, but the result is keyed by its criterion 1
        // and holds level 3. Criterion 2 has no pick and gets no entry.
        QCOMPARE(out.chosenLevels.value(1), (QMap<qint64, qint64>{{1, 3}}));
        QVERIFY(!out.performances); // not athletics
    }

    void enduranceValues_data()
    {
        QTest::addColumn<bool>("withRun");
        QTest::addColumn<qint64>("stops");
        QTest::addColumn<double>("second");
        // Two stops under the default configuration keep 4 - 2 x 1 = 2 points, plus the
        // regularity score 3 and the kept criterion's 7 points.
        QTest::newRow("two stops") << true << qint64(2) << 12.0;
        // 4 - 6 x 1 would be -2, but the stops' points do not go below 0, which leaves 0 + 3 + 7 =
        // 10.
        QTest::newRow("too many stops") << true << qint64(6) << 10.0;
        // Without a run there are neither stops' points nor a regularity score, so only the
        // criterion's 7 points remain.
        QTest::newRow("no run") << false << qint64(0) << 7.0;
    }
    void enduranceValues()
    {
        QFETCH(bool, withRun);
        QFETCH(qint64, stops);
        QFETCH(double, second);
        assessment::ScoreInputs in = inputs(QStringLiteral("Course de durée"), QStringLiteral("TC"));
        QCOMPARE(in.kind.family(), assessment::SportFamily::endurance);
        in.marks.pointsByKey.insert(QStringLiteral("1_22"), 7);
        // A fixed product for any student keeps the test independent of the performance scale. It
        // is the whole first score.
        in.productOf = [](const data::StudentRecord &) { return 1.5; };
        if (withRun) {
            endurance::CourseDureeEval run;
            run.studentId = 1;
            run.totalTimeSeconds = 300;
            run.regularityScore = 3;
            run.stopsCount = stops;
            in.enduranceResults.insert(1, run);
        }
        // The performance text is set apart from the run's 300 seconds and comes out unchanged,
        // even in the row without a run.
        in.performances.insert(1, QStringLiteral("5:00"));
        const SummativeExportInputs out = summativeExportInputs(in, {student(1)}, "TC-1");
        QCOMPARE(out.individualMarks.value(1), 1.5);
        QCOMPARE(out.collectiveMarks.value(1), second);
        // The level's maximum of 12 bites only in the first row: 1.5 + 12 = 13.5 becomes 12, while
        // 11.5 and 8.5 pass through.
        QCOMPARE(out.motorMarks.value(1), std::min(12.0, 1.5 + second));
        QCOMPARE(out.performances->value(1), QStringLiteral("5:00"));
        // An absent configuration means the default one, under which two stops leave 2 points.
        QCOMPARE(assessment::stopsPoints(std::nullopt, 2), 2.0);
    }

    void settledNames()
    {
        // The id is used only when the class has no name; a given name wins. An activity of blanks
        // counts as empty and becomes "EPS".
        QCOMPARE(summativeClassName(QString(), 12), QStringLiteral("Classe 12"));
        QCOMPARE(summativeClassName(QStringLiteral("2AC-1"), 12), QStringLiteral("2AC-1"));
        QCOMPARE(summativeActivity(QStringLiteral("  ")), QStringLiteral("EPS"));
    }
};

ZOZ_TEST_CLASS(TestSheetFormats)
#include "tst_SheetFormats.moc"
