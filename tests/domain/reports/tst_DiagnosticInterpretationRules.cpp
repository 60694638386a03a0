/*
 * Checks how student rows are summed up for the interpretation of a diagnostic: progression
 * figures per criterion, counts per global level, and the group name of each student. Two helpers
 * build the rows, one setting the global level and saved group, the other the levels by criterion.
 * Level 0 means that no level was reached and is left out of means and counts. Group names come
 * from the saved groups if there are any, otherwise students are ranked by global level and cut
 * into groups of five.
 */
#include "domain/reports/DiagnosticInterpretationRules.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::reports;
using interpretation::StudentInterpretation;

namespace {

// A null savedGroup leaves the student's groupe untouched, while an empty or blank string is
// stored; the test is isNull, not isEmpty, to keep the two apart. The global mean is set equal to
// the level, so ordering by either gives the same ranking.
StudentInterpretation row(qint64 id, int globalLevel, const QString &savedGroup = {})
{
    StudentInterpretation r;
    r.student.id = id;
    r.student.name = QStringLiteral("Élève ") + QString::number(id);
    if (!savedGroup.isNull())
        r.student.groupe = savedGroup;
    r.globalLevel = globalLevel;
    r.globalMean = globalLevel;
    return r;
}

// One row per level for criterion 7; a level of -1 leaves the criterion out of the row.
QList<StudentInterpretation> rowsWithLevels(const QList<int> &levels)
{
    QList<StudentInterpretation> rows;
    for (int i = 0; i < levels.size(); ++i) {
        StudentInterpretation r = row(i + 1, 0);
        if (levels.at(i) >= 0)
            r.levelByCriterion.insert(7, levels.at(i));
        r.levelByCriterion.insert(8, 4); // another criterion never counts for 7
        rows.append(r);
    }
    return rows;
}

} // namespace

class TestDiagnosticInterpretationRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void criterionStats_data()
    {
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typeCell");
        QTest::addColumn<QString>("figures"); // mean, N1..N4, acquired share

        // The 0 is left out of the divisor: (1 + 3 + 4) / 3 = 2.67, and two of three at level 3 or
        // 4 make 66.7 %.
        QTest::newRow("levels 1 3 4 0")
            << QList<int>{1, 3, 4, 0} << QStringLiteral("individual") << QStringLiteral("Individuel")
            << QStringLiteral("2.67 1 0 1 1 66.7 %");
        // No student is left to divide by, so the mean and share are 0 instead of an invalid
        // number.
        QTest::newRow("nobody reached it")
            << QList<int>{0, 0, -1} << QStringLiteral("individual") << QStringLiteral("Individuel")
            << QStringLiteral("0.00 0 0 0 0 0.0 %");
        QTest::newRow("no rows") << QList<int>{} << QStringLiteral("collective")
                                 << QStringLiteral("Collectif") << QStringLiteral("0.00 0 0 0 0 0.0 %");
        // The absent entry does not lower the mean: (2 + 2) / 2 = 2.00. Level 2 is not acquired,
        // hence 0.0 %.
        QTest::newRow("missing entry counts 0")
            << QList<int>{2, -1, 2} << QStringLiteral("collective") << QStringLiteral("Collectif")
            << QStringLiteral("2.00 0 2 0 0 0.0 %");
        // The type is matched case-sensitively; anything but the exact "individual" in these rows
        // is shown as "Collectif", while the stats keep the original spelling.
        QTest::newRow("type in another case")
            << QList<int>{4, 4} << QStringLiteral("Individual") << QStringLiteral("Collectif")
            << QStringLiteral("4.00 0 0 0 2 100.0 %");
    }
    void criterionStats()
    {
        QFETCH(QList<int>, levels);
        QFETCH(QString, type);
        const diagnostic::DiagnosticCriterion criterion{7, QStringLiteral("Dribble"), type};
        const interpretation::CriterionProgressionStats stats =
            criterionLevelStats(criterion, rowsWithLevels(levels));
        QCOMPARE(stats.label, QStringLiteral("Dribble"));
        QCOMPARE(stats.type, type);
        QVERIFY(!stats.meanTd);
        const QStringList cells = criterionStatsCells(stats);
        QCOMPARE(cells.size(), 8);
        QCOMPARE(cells.at(0), QStringLiteral("Dribble"));
        QTEST(cells.at(1), "typeCell");
        // Cells 2 to 7 hold the mean, the four counts and the share. Joining them with spaces lets
        // one string check values, order and number format together.
        QTEST(cells.mid(2).join(u' '), "figures");
    }

    // Level 0 (or out of range) counts in none of the four.
    void globalCounts()
    {
        // The levels are 0, 1, 4, 4, 2 and 5. The 0 and the 5 are dropped, which leaves one at
        // level 1, one at 2, none at 3 and two at 4.
        const QList<StudentInterpretation> rows{row(1, 0), row(2, 1), row(3, 4),
                                                row(4, 4), row(5, 2), row(6, 5)};
        QCOMPARE(globalLevelCounts(rows), (std::array<int, 4>{1, 1, 0, 2}));
        QCOMPARE(globalLevelCounts({}), (std::array<int, 4>{0, 0, 0, 0}));
    }

    // The groups the teacher saved are the ones named, trimmed; a student without one has none.
    void savedGroupsAreKept()
    {
        const QList<StudentInterpretation> rows{row(1, 4, QStringLiteral(" Rouge ")),
                                                row(2, 1, QStringLiteral("Bleu")),
                                                row(3, 3, QStringLiteral("Rouge")), row(4, 2)};
        const QMap<qint64, QString> names = interpretationGroupNames(rows);
        QCOMPARE(names.value(1), QStringLiteral("Rouge"));
        QCOMPARE(names.value(2), QStringLiteral("Bleu"));
        QCOMPARE(names.value(3), QStringLiteral("Rouge"));
        // One saved group in the list is enough to stop automatic grouping, so this student stays
        // without an entry.
        QVERIFY(!names.contains(4));
    }

    // Without any saved group: runs of five from the highest global level, the last with the rest.
    void noSavedGroupFormsGroupsOfFive()
    {
        QList<StudentInterpretation> rows;
        // Ids 1 to 5 get level 1, 6 to 10 level 4, and 11 and 12 level 2. The blank group name
        // counts as no saved group.
        for (int i = 1; i <= 12; ++i)
            rows.append(row(i, i <= 5 ? 1 : i <= 10 ? 4 : 2, QStringLiteral("  ")));
        const QMap<qint64, QString> names = interpretationGroupNames(rows);
        QCOMPARE(names.size(), 12);
        // Turns the map round from student to group. QMap iterates by ascending key, so the ids
        // within a group come out sorted and the group names read A, B, C.
        QMap<QString, QList<qint64>> members;
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            members[it.value()].append(it.key());
        QCOMPARE(members.size(), 3);
        const QStringList groupNames = members.keys();
        QVERIFY(groupNames.at(0).startsWith(QStringLiteral("Groupe A")));
        QVERIFY(groupNames.at(1).startsWith(QStringLiteral("Groupe B")));
        QVERIFY(groupNames.at(2).startsWith(QStringLiteral("Groupe C")));
        // The five students at level 4 form the first group although they stand in the middle of
        // the input.
        QCOMPARE(members.value(groupNames.at(0)), (QList<qint64>{6, 7, 8, 9, 10}));
        // This group takes both students at level 2 and three at level 1. Only sizes are compared,
        // so the test does not depend on which of the equal students at level 1 come first.
        QCOMPARE(members.value(groupNames.at(1)).size(), 5);
        QCOMPARE(members.value(groupNames.at(2)).size(), 2);
        QVERIFY(interpretationGroupNames({}).isEmpty());
    }
};

ZOZ_TEST_CLASS(TestDiagnosticInterpretationRules)
#include "tst_DiagnosticInterpretationRules.moc"
