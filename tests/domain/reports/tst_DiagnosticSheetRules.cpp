/*
 * Checks the rules that turn diagnostic records into marks, headers and levels for the sheet and
 * the grid. Qt Test runs a slot once for each row of the function with the same name plus _data,
 * so a QFETCH must repeat the column's exact name and type. The marks go through the real chain:
 * descriptorColumns builds the columns from criteria and sub-criteria, then isDescriptorMarked
 * looks one of them up in two stores, levels by student and id, and raw texts keyed "student_id".
 * Where a rule can give no level, the tests unwrap it with value_or(0), so 0 means none in those
 * columns.
 */
#include "domain/reports/DiagnosticSheetRules.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::reports;
using diagnostic::DiagnosticCriterion;
using diagnostic::DiagnosticSubCriterion;

using IdLevels = QMap<qint64, int>;
using LevelMap = QMap<qint64, IdLevels>;
using Selections = QMap<QString, QString>;

// The metatype system has to know this nested map before it can be a test column. The aliases also
// keep template commas out of this macro and of QFETCH, where a comma would split the argument.
Q_DECLARE_METATYPE(LevelMap)

class TestDiagnosticSheetRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Criterion 1 holds descriptor 1 (level 3) and descriptor 2 (level 1); criterion 2 has none,
    // so its placeholder carries its id. Student 7 is asked about.
    void marks_data()
    {
        QTest::addColumn<LevelMap>("levels");
        QTest::addColumn<Selections>("selections");
        QTest::addColumn<int>("column"); // 0, 1: the descriptors; 2: the placeholder
        QTest::addColumn<bool>("marked");
        const LevelMap none;
        // The stored level 1 differs from descriptor 1's practice level 3 and still marks it:
        // under the descriptor's own id a level counts by being there, not by matching.
        QTest::newRow("rule 1: a level under the descriptor's id")
            << LevelMap{{7, {{1, 1}}}} << Selections{} << 0 << true;
        QTest::newRow("rule 1: another student's level")
            << LevelMap{{8, {{1, 3}}}} << Selections{} << 0 << false;
        QTest::newRow("rule 3: a raw pick under the descriptor")
            << none << Selections{{"7_2", "weak"}} << 1 << true;
        // An entry in the map is not enough to mark a descriptor. The texts "0", "FALSE" and ""
        // are stored but mean not picked.
        QTest::newRow("rule 3: \"0\" marks nothing") << none << Selections{{"7_2", "0"}} << 1 << false;
        QTest::newRow("rule 3: \"FALSE\" marks nothing")
            << none << Selections{{"7_2", "FALSE"}} << 1 << false;
        QTest::newRow("rule 3: empty marks nothing") << none << Selections{{"7_2", ""}} << 1 << false;
        // Descriptor 1 shares its number with criterion 1: a level stored under id 1 belongs
        // to descriptor 1, never to descriptor 2 by its practice level.
        QTest::newRow("colliding ids: level under 1 does not mark descriptor 2 by level")
            << LevelMap{{7, {{1, 1}}}} << Selections{} << 1 << false;
        // Descriptor 2 belongs to criterion 1, so reading key 7_1 as that criterion's pick could
        // reach it. The key counts for descriptor 1 alone, and column 1 stays unmarked.
        QTest::newRow("colliding ids: raw \"weak\" under 1 does not mark descriptor 2")
            << none << Selections{{"7_1", "weak"}} << 1 << false;
        // The placeholder's practice level is 2, yet a stored 4 marks it, because no comparison
        // with the practice level is made here either.
        QTest::newRow("placeholder: any level under the criterion's id")
            << LevelMap{{7, {{2, 4}}}} << Selections{} << 2 << true;
        QTest::newRow("placeholder: raw level text under the criterion's id")
            << none << Selections{{"7_2", "n2"}} << 2 << true;
        // The key belongs to student 8 while the test asks about student 7.
        QTest::newRow("placeholder: nothing stored") << none << Selections{{"8_2", "medium"}} << 2 << false;
    }
    void marks()
    {
        QFETCH(LevelMap, levels);
        QFETCH(Selections, selections);
        QFETCH(int, column);
        QFETCH(bool, marked);
        // Criterion and descriptor ids overlap, 1 with 1 and 2 with 2, which gives the colliding
        // rows their meaning. Changing an id here changes what the keys 7_1 and 7_2 point at.
        const QList<DiagnosticCriterion> criteria{
            {1, QStringLiteral("Dribble"), QStringLiteral("individual")},
            {2, QStringLiteral("Replacement"), QStringLiteral("individual")}};
        const QList<DiagnosticSubCriterion> subs{{1, 1, QStringLiteral("Tête haute"), 0, 3},
                                                 {2, 1, QStringLiteral("Regard au sol"), 0, 1}};
        const QList<DescriptorColumn> columns = descriptorColumns(criteria, subs);
        // A failed QCOMPARE leaves the function, so the at() calls below are reached only with
        // three columns. Their order matters too: criterion 1's descriptors at 0 and 1, then
        // criterion 2's placeholder.
        QCOMPARE(columns.size(), 3);
        QVERIFY(columns.at(2).placeholder);
        QCOMPARE(columns.at(2).descriptor.id, 2);
        QCOMPARE(columns.at(2).descriptor.practiceLevel, 2);
        QCOMPARE(isDescriptorMarked(columns.at(column), levels, selections, 7), marked);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("header");
        // The limit of 22 counts the label without its "N3" line. A label of 23 becomes 20
        // characters and two dots, 22 again, so a cut label is no wider than the longest whole
        // one.
        QTest::newRow("22 characters stay whole") << "Passe à deux mains hau"
                                                  << "N3\nPasse à deux mains hau";
        QTest::newRow("23 characters are cut to 20 and ..") << "Passe à deux mains haut"
                                                            << "N3\nPasse à deux mains h..";
        QTest::newRow("short") << "Tir"
                               << "N3\nTir";
    }
    void labels()
    {
        QFETCH(QString, label);
        QFETCH(QString, header);
        // The criterion is left empty because the header needs only the descriptor: practice level
        // 3 gives "N3", the label gives the second line.
        const DescriptorColumn column{{}, {1, 1, label, 0, 3}, false};
        QCOMPARE(descriptorColumnLabel(column), header);
    }

    void values()
    {
        // Points above 0 are the value itself. With 0 or negative points the practice level
        // replaces them: 0 gives 3.0 and -1 gives 4.0.
        QCOMPARE(descriptorValue({1, 1, {}, 0, 3}), 3.0);
        QCOMPARE(descriptorValue({1, 1, {}, 1.5, 3}), 1.5);
        QCOMPARE(descriptorValue({1, 1, {}, -1, 4}), 4.0);
    }

    void bands_data()
    {
        QTest::addColumn<double>("mean");
        QTest::addColumn<int>("collective");
        QTest::addColumn<int>("global"); // 0: none
        // A mean of 0 is still level 1 for the collective scale but gives no global level.
        QTest::newRow("0") << 0.0 << 1 << 0;
        QTest::newRow("1.49") << 1.49 << 1 << 1;
        // The two scales part at the halves: 1.5 and 2.5 already open the next collective level,
        // while the global level waits for 1.75 and 2.75.
        QTest::newRow("1.5") << 1.5 << 2 << 1;
        QTest::newRow("1.75") << 1.75 << 2 << 2;
        QTest::newRow("2.5") << 2.5 << 3 << 2;
        QTest::newRow("2.75") << 2.75 << 3 << 3;
        QTest::newRow("3.49") << 3.49 << 3 << 3;
        // At the top both scales change at the same mean, 3.5.
        QTest::newRow("3.5") << 3.5 << 4 << 4;
    }
    void bands()
    {
        QFETCH(double, mean);
        QFETCH(int, collective);
        QFETCH(int, global);
        QCOMPARE(collectiveDiagnosticLevel(mean), collective);
        QCOMPARE(diagnosticGlobalLevel(mean).value_or(0), global);
    }

    void profileTexts()
    {
        QCOMPARE(diagnosticProfileText(1), QStringLiteral("A (Débutant)"));
        QCOMPARE(diagnosticProfileText(4), QStringLiteral("D (Confirmé)"));
        QCOMPARE(diagnosticProfileText(std::nullopt), QStringLiteral("-"));
    }

    // The workbook's level of a criterion: its first sub-criterion with a level, else its own id.
    void criterionLevels_data()
    {
        QTest::addColumn<IdLevels>("levels");
        QTest::addColumn<int>("level"); // 0: none
        // Sub-criterion 11 stands first in the list, so its level 1 wins over the higher 3 of 12.
        // The result is not a maximum.
        QTest::newRow("first sub-criterion in list order wins") << IdLevels{{12, 3}, {11, 1}} << 1;
        QTest::newRow("a 0 falls back to the criterion's own id") << IdLevels{{11, 0}, {4, 2}} << 2;
        QTest::newRow("below 1 is no level") << IdLevels{{11, -2}} << 0;
        QTest::newRow("nothing") << IdLevels{} << 0;
    }
    void criterionLevels()
    {
        QFETCH(IdLevels, levels);
        QFETCH(int, level);
        const QList<DiagnosticSubCriterion> subs{{11, 4, {}, 0, 1}, {12, 4, {}, 0, 3}};
        QCOMPARE(criterionDiagnosticLevel({4, {}, {}}, subs, levels).value_or(0), level);
    }

    void enduranceLevels_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("stops");
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("regularity");
        QTest::addColumn<int>("sheetGlobal");
        QTest::addColumn<int>("process");
        QTest::addColumn<int>("gridGlobal");
        // Levels 4 and 3 average 3.5, which both global levels take up to 4.
        QTest::newRow("15 km/h, gap 3.0 s, no stop") << 15.0 << 3.0 << 0 << 4 << 3 << 4 << 3 << 4;
        // Stops lower the process from 3 to 2, so the grid's global level becomes (4 + 2) / 2 = 3.
        // The sheet's global level takes no stops and stays 4.
        QTest::newRow("same with 3 stops") << 15.0 << 3.0 << 3 << 4 << 3 << 4 << 2 << 3;
        QTest::newRow("exactly 13.5 and 2.5") << 13.5 << 2.5 << 0 << 4 << 4 << 4 << 4 << 4;
        QTest::newRow("exactly 11.5 and 5") << 11.5 << 5.0 << 0 << 3 << 3 << 3 << 3 << 3;
        QTest::newRow("exactly 9.5 and 8") << 9.5 << 8.0 << 0 << 2 << 2 << 2 << 2 << 2;
        QTest::newRow("9.4 and 8.1, stops keep 1") << 9.4 << 8.1 << 5 << 1 << 1 << 1 << 1 << 1;
        // 600 m in 200 s is 3 m/s, or 10.8 km/h. Levels 2 and 3 average 2.5: the sheet stays at 2,
        // the grid rounds up to 3.
        QTest::newRow("10.8 km/h girl 600 m in 200 s") << 10.8 << 4.0 << 0 << 2 << 3 << 2 << 3 << 3;
    }
    void enduranceLevels()
    {
        QFETCH(double, speed);
        QFETCH(double, gap);
        QFETCH(int, stops);
        QFETCH(int, product);
        QFETCH(int, regularity);
        QFETCH(int, sheetGlobal);
        QFETCH(int, process);
        QFETCH(int, gridGlobal);
        QCOMPARE(enduranceSpeedLevel(speed), product);
        QCOMPARE(enduranceRegularityLevel(gap), regularity);
        // The later calls take the expected levels of the row, which equal the computed ones once
        // the two comparisons above have passed.
        QCOMPARE(enduranceSheetGlobalLevel(product, regularity), sheetGlobal);
        QCOMPARE(enduranceProcessLevel(regularity, stops), process);
        QCOMPARE(enduranceGridGlobalLevel(product, process), gridGlobal);
    }

    // Without lap times the sheet's regularity and the grid's process are 2.
    void enduranceWithoutLaps()
    {
        // The sheet does not treat all halves alike: 1 and 2 average 1.5 and give 1, whereas 4 and
        // 3 above average 3.5 and give 4.
        QCOMPARE(enduranceSheetGlobalLevel(4, 2), 3);
        QCOMPARE(enduranceSheetGlobalLevel(2, 2), 2);
        QCOMPARE(enduranceSheetGlobalLevel(1, 2), 1);
        QCOMPARE(enduranceGridGlobalLevel(3, 2), 3); // 2.5 rounds up
        QCOMPARE(enduranceGridGlobalLevel(4, 3), 4); // 3.5 rounds up
    }
};

// A class with Q_OBJECT defined in a source file needs its .moc included after the class, or its
// meta-object code is not built in.
ZOZ_TEST_CLASS(TestDiagnosticSheetRules)
#include "tst_DiagnosticSheetRules.moc"
