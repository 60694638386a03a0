/*
 * Checks who appears in a class list, in which order, and how attendance codes and groups affect
 * it. The display state holds the sort mode, gender filter, codes, formed groups and selected
 * group names; the tested functions change that state or read it to build the visible list.
 * Forming groups also switches the sort mode and drops selected names that no longer exist, so the
 * order of calls matters.
 */
#include "domain/assessment/AssessmentDisplay.h"
#include "domain/assessment/AttendanceCodes.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::assessment;

namespace {

// The number is text, not an integer, so values such as "2b" and " 2 " can be tested. Gender
// defaults to "M".
data::StudentRecord student(qint64 id, const QString &number, const QString &name,
                            const QString &gender = QStringLiteral("M"))
{
    data::StudentRecord s;
    s.id = id;
    s.numero = number;
    s.name = name;
    s.gender = gender;
    return s;
}

// Comparing ids keeps failures short; a record without an id would show up as 0.
QList<qint64> idsOf(const QList<data::StudentRecord> &students)
{
    QList<qint64> ids;
    for (const data::StudentRecord &s : students)
        ids.append(s.id.value_or(0));
    return ids;
}

using Codes = QMap<qint64, QString>;
using Ids = QList<qint64>;

} // namespace

class TestSummativeDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The three answers do not follow from one another. ABS and MAL make a student unavailable yet
    // still assessable, while ST is unavailable and not assessable but still counts as present for
    // groups. Case and outer blanks are ignored.
    void codes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("unavailable");
        QTest::addColumn<bool>("notAssessable");
        QTest::addColumn<bool>("inGroups");
        QTest::newRow("P") << QStringLiteral("P") << false << false << true;
        QTest::newRow("empty") << QString() << false << false << true;
        QTest::newRow("R") << QStringLiteral("R") << false << false << true;
        QTest::newRow("A") << QStringLiteral("A") << true << true << false;
        QTest::newRow("abs lower case, blanks") << QStringLiteral(" abs ") << true << false << false;
        QTest::newRow("ST") << QStringLiteral("ST") << true << true << true;
        QTest::newRow("M untrimmed") << QStringLiteral("m ") << true << true << false;
        QTest::newRow("MAL") << QStringLiteral("MAL") << true << false << false;
    }
    void codes()
    {
        QFETCH(QString, code);
        QFETCH(bool, unavailable);
        QFETCH(bool, notAssessable);
        QFETCH(bool, inGroups);
        QCOMPARE(isUnavailableCode(code), unavailable);
        QCOMPARE(isNotAssessableCode(code), notAssessable);
        QCOMPARE(isPresentForGroupsCode(code), inGroups);
    }

    // Purely numeric numbers sort by value, so 2 comes before 10, and "2b" follows them all. Equal
    // numbers are settled by name: Amy (4) before Bob (2), even though hers is written " 2 ".
    void order_data()
    {
        QTest::addColumn<QString>("sortMode");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<Codes>("codes");
        QTest::addColumn<Ids>("expected");
        // 1: "10" Zed (G2), 2: "2" Bob (G1), 3: "2b" Al, 4: "2" Amy f (G1), 5: "1" Kim F (G2)
        QTest::newRow("numbers, letters, names") << QStringLiteral("default") << QStringLiteral("all")
                                                 << QStringList{} << Codes{} << Ids{5, 4, 2, 1, 3};
        // Students 5 and 4 move to the end but keep their own order there; R leaves student 2 in
        // place.
        QTest::newRow("ABS and MAL last")
            << QStringLiteral("default") << QStringLiteral("all") << QStringList{}
            << Codes{{5, QStringLiteral("ABS")}, {4, QStringLiteral(" mal")}, {2, QStringLiteral("R")}}
            << Ids{2, 1, 3, 5, 4};
        // Group 1 gives 4, 2 and group 2 gives 5, 1, each sorted as in the default mode; student
        // 3, in no group, closes the list.
        QTest::newRow("group order, ungrouped by number") << QStringLiteral("group") << QStringLiteral("all")
                                                          << QStringList{} << Codes{} << Ids{4, 2, 5, 1, 3};
        QTest::newRow("girls, lower-case f")
            << QStringLiteral("default") << QStringLiteral("F") << QStringList{} << Codes{} << Ids{5, 4};
        QTest::newRow("boys") << QStringLiteral("default") << QStringLiteral("M") << QStringList{} << Codes{}
                              << Ids{2, 1, 3};
        QTest::newRow("one group selected")
            << QStringLiteral("default") << QStringLiteral("all") << QStringList{QStringLiteral("Groupe 2")}
            << Codes{} << Ids{5, 1};
    }
    void order()
    {
        QFETCH(QString, sortMode);
        QFETCH(QString, gender);
        QFETCH(QStringList, selected);
        // The alias is needed because the macro would split QMap<qint64, QString> at its comma.
        QFETCH(Codes, codes);
        QFETCH(Ids, expected);
        AssessmentDisplay d;
        d.sortMode = sortMode;
        d.genderFilter = gender;
        d.attendanceCodes = codes;
        applyFormedGroups(d, {{QStringLiteral("Groupe 1"), {2, 4}}, {QStringLiteral("Groupe 2"), {1, 5}}});
        // applyFormedGroups has just set the mode to "group", so the row's mode is put back.
        // Otherwise the first row would give 4, 2, 5, 1, 3 instead of 5, 4, 2, 1, 3.
        d.sortMode = sortMode;
        // Set after the groups are formed, since forming them removes selected names that match no
        // group.
        d.selectedGroupNames = selected;
        const QList<data::StudentRecord> students{
            student(1, QStringLiteral("10"), QStringLiteral("Zed")),
            student(2, QStringLiteral("2"), QStringLiteral("Bob")),
            student(3, QStringLiteral("2b"), QStringLiteral("Al")),
            student(4, QStringLiteral(" 2 "), QStringLiteral("Amy"), QStringLiteral("f")),
            student(5, QStringLiteral("1"), QStringLiteral("Kim"), QStringLiteral("F"))};
        QCOMPARE(idsOf(visibleStudents(d, students)), expected);
    }

    // Unknown names are dropped before counting: X with "Groupe A" counts as one group and gives
    // its name. Two known groups give a marker value, and none or all three give "all".
    void filterValue_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("value");
        QTest::newRow("none") << QStringList{} << QStringLiteral("all");
        QTest::newRow("one") << QStringList{QStringLiteral("Groupe B")} << QStringLiteral("Groupe B");
        QTest::newRow("one unknown") << QStringList{QStringLiteral("X")} << QStringLiteral("all");
        QTest::newRow("two") << QStringList{QStringLiteral("Groupe B"), QStringLiteral("Groupe A")}
                             << QStringLiteral("__two_groups_active__");
        QTest::newRow("two, one unknown")
            << QStringList{QStringLiteral("X"), QStringLiteral("Groupe A")} << QStringLiteral("Groupe A");
        QTest::newRow("three") << QStringList{QStringLiteral("Groupe A"), QStringLiteral("Groupe B"),
                                              QStringLiteral("Groupe C")}
                               << QStringLiteral("all");
    }
    void filterValue()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, value);
        AssessmentDisplay d;
        d.groups = {{QStringLiteral("Groupe A"), {}},
                    {QStringLiteral("Groupe B"), {}},
                    {QStringLiteral("Groupe C"), {}}};
        d.selectedGroupNames = selected;
        QCOMPARE(groupFilterValue(d), value);
    }

    // The group display's road: one group, then all, two, all groups again, reset, new groups.
    void groupChoices()
    {
        AssessmentDisplay d;
        applyFormedGroups(d, {{QStringLiteral("Groupe A"), {1}}, {QStringLiteral("Groupe B"), {2}}});
        QCOMPARE(d.sortMode, QStringLiteral("group"));
        // With nothing selected, the first two groups are proposed.
        QCOMPARE(twoGroupsPreselection(d),
                 (QStringList{QStringLiteral("Groupe A"), QStringLiteral("Groupe B")}));
        d.sortMode = QStringLiteral("default");
        QVERIFY(chooseGroupFilter(d, QStringLiteral("Groupe B")));
        QVERIFY(chooseGroupFilter(d, QStringLiteral("all")));
        QVERIFY(d.selectedGroupNames.isEmpty());
        QCOMPARE(d.sortMode, QStringLiteral("default")); // "Tous Grp" keeps the order chosen before
        // This entry opens a dialog rather than naming a group, so the function returns false.
        QVERIFY(!chooseGroupFilter(d, QStringLiteral("__select_two_dialog__")));
        applyTwoGroups(d, {QStringLiteral("Groupe B"), QStringLiteral("Groupe A")});
        QCOMPARE(d.sortMode, QStringLiteral("group"));
        applyTwoGroups(d, {});
        QVERIFY(d.selectedGroupNames.isEmpty());
        QCOMPARE(d.sortMode, QStringLiteral("group")); // "Tous les groupes" keeps the group order
        d.selectedGroupNames = {QStringLiteral("Groupe A"), QStringLiteral("Groupe B")};
        // "Groupe A" is gone, so just "Groupe B" stays selected. Student 1 is listed in both new
        // groups, and the later one, "Groupe C", wins.
        applyFormedGroups(d, {{QStringLiteral("Groupe B"), {1, 2}}, {QStringLiteral("Groupe C"), {3, 1}}});
        QCOMPARE(d.selectedGroupNames, QStringList{QStringLiteral("Groupe B")});
        QCOMPARE(d.groupOfStudent.value(1), QStringLiteral("Groupe C"));
        resetDisplay(d);
        QCOMPARE(d.sortMode, QStringLiteral("default"));
        QVERIFY(d.selectedGroupNames.isEmpty());
    }

    void twoGroupsDialogChoice()
    {
        const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c = QStringLiteral("C");
        // A third choice pushes out the oldest of the two, so {A, B} with C becomes {B, C};
        // choosing a held name again removes it.
        QCOMPARE(toggleTwoGroupsChoice({a, b}, c), (QStringList{b, c}));
        QCOMPARE(toggleTwoGroupsChoice({a, b}, a), (QStringList{b}));
        QCOMPARE(toggleTwoGroupsChoice({}, a), (QStringList{a}));
        AssessmentDisplay d;
        d.groups = {{a, {}}, {b, {}}, {c, {}}};
        // One of the two names is gone, and the remaining C is not completed with another group:
        // the proposal falls back to the first two. A valid pair keeps its own order, as C, B
        // shows below.
        d.selectedGroupNames = {c, QStringLiteral("gone")};
        QCOMPARE(twoGroupsPreselection(d), (QStringList{a, b}));
        d.selectedGroupNames = {c, b};
        QCOMPARE(twoGroupsPreselection(d), (QStringList{c, b}));
        QCOMPARE(shortGroupName(QStringLiteral("Groupe A")), QStringLiteral("G.A"));
    }
};

ZOZ_TEST_CLASS(TestSummativeDisplay)
#include "tst_SummativeDisplay.moc"
