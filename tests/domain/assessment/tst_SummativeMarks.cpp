/*
 * Checks the evaluation state from loading marks to changing them and adding them up. Marks sit in
 * one map under student_subcriterion keys; loading fills it, withPoints returns a changed state,
 * and scoresOf splits a student's points into individual, collective and total. The criteria that
 * serve as a fallback and the labels treated as generic team criteria are checked at the end.
 */
#include "domain/assessment/AssessmentEvalState.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::assessment;

using Points = QMap<QString, double>;

namespace {

// The type of the second criterion is left to the caller. Sub-criterion 301 belongs to criterion
// 99, which does not exist, so the tests can reach the orphan case.
AssessmentEvalState twoCriteria(const QString &secondType)
{
    AssessmentEvalState s;
    s.cycleId = 9;
    s.criteria = {{10, QStringLiteral("Technique"), QStringLiteral("individual"), 5},
                  {20, QStringLiteral("Jeu"), secondType, 5}};
    s.subCriteria = {{101, 10, QStringLiteral("N1"), 1.25, 1},
                     {102, 10, QStringLiteral("N2"), 2.5, 2},
                     {201, 20, QStringLiteral("N1"), 1.25, 1},
                     {202, 20, QStringLiteral("N2"), 2.5, 2},
                     {301, 99, QStringLiteral("orphan"), 1, 1}};
    return s;
}

} // namespace

class TestSummativeMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadKeepsLastRowOfAKey()
    {
        // Rows 1 and 2 share the key "12_7", and the later 2.5 wins. Row 3 keeps its key although
        // its mark is 0.0, which is why two keys are expected.
        const AssessmentEvalState s =
            loadedEvalState(9, {}, {{1, 12, 7, 1.0}, {2, 12, 7, 2.5}, {3, 13, 7, 0.0}}, {});
        QCOMPARE(s.pointsByKey.size(), 2);
        QCOMPARE(s.pointsByKey.value(QStringLiteral("12_7")), 2.5);
        QVERIFY(!s.isSaved);
    }

    // A second level of the same criterion replaces the first; other criteria and students stay.
    void setPointsKeepsOneKeyPerCriterion()
    {
        AssessmentEvalState s = twoCriteria(QStringLiteral("collective"));
        // Both fields are set first so that the checks at the end prove a change of marks clears
        // them.
        s.isSaved = true;
        s.errorMessage = QStringLiteral("old");
        // The arguments are criterion, sub-criterion, student and points. The criterion is needed
        // to find which of the student's other keys must go: "1_102" later replaces "1_101" but
        // leaves "1_201" and "2_101".
        s = withPoints(s, 10, 101, 1, 1.25);
        s = withPoints(s, 20, 201, 1, 1.25);
        s = withPoints(s, 10, 101, 2, 1.25);
        s = withPoints(s, 10, 102, 1, 2.5);
        QCOMPARE(s.pointsByKey.keys(),
                 (QList<QString>{QStringLiteral("1_102"), QStringLiteral("1_201"), QStringLiteral("2_101")}));
        QVERIFY(!s.isSaved);
        QVERIFY(!s.errorMessage);
    }

    void scores_data()
    {
        QTest::addColumn<QString>("secondType");
        QTest::addColumn<Points>("points");
        QTest::addColumn<StudentScores>("expected");
        QTest::newRow("no marks") << QStringLiteral("collective") << Points{} << StudentScores{0, 0, 0};
        QTest::newRow("collective") << QStringLiteral("collective")
                                    << Points{{QStringLiteral("1_102"), 2.5}, {QStringLiteral("1_201"), 1.25}}
                                    << StudentScores{2.5, 1.25, 3.75};
        // Any type text other than "individual" would need its own row here; "team" is shown to
        // fall on the collective side.
        QTest::newRow("other type counts as collective")
            << QStringLiteral("team") << Points{{QStringLiteral("1_202"), 2.5}} << StudentScores{0, 2.5, 2.5};
        QTest::newRow("unknown criterion is individual")
            << QStringLiteral("collective") << Points{{QStringLiteral("1_301"), 1.0}}
            << StudentScores{1.0, 0, 1.0};
        // 1.004 + 2.004 = 3.008 rounds to 3.01; adding the rounded parts would give 3.00. The
        // displayed parts can therefore differ from the total by a cent.
        QTest::newRow("total rounded from the raw sums")
            << QStringLiteral("collective")
            << Points{{QStringLiteral("1_101"), 1.004}, {QStringLiteral("1_201"), 2.004}}
            << StudentScores{1.0, 2.0, 3.01};
        // 2.625 is exact in binary, so this is a true tie, and it must go up to 2.63.
        QTest::newRow("half away from zero")
            << QStringLiteral("collective") << Points{{QStringLiteral("1_101"), 2.625}}
            << StudentScores{2.63, 0, 2.63};
        // Ids are compared whole: "11_101" belongs to student 11, and "1_1010" names a
        // sub-criterion that is not in the state, so neither may pass for "1_101".
        QTest::newRow("other students ignored")
            << QStringLiteral("collective")
            << Points{{QStringLiteral("11_101"), 5}, {QStringLiteral("1_1010"), 5}} << StudentScores{0, 0, 0};
        // Malformed keys are skipped without disturbing the valid "1_202", which still gives 2.5.
        QTest::newRow("keys of another shape ignored")
            << QStringLiteral("collective")
            << Points{{QStringLiteral("1_"), 5},  {QStringLiteral("_101"), 5}, {QStringLiteral("1_101_1"), 5},
                      {QStringLiteral("1_x"), 5}, {QStringLiteral("1"), 5},    {QStringLiteral("1_202"), 2.5}}
            << StudentScores{0, 2.5, 2.5};
    }
    void scores()
    {
        QFETCH(QString, secondType);
        QFETCH(Points, points);
        QFETCH(StudentScores, expected);
        AssessmentEvalState s = twoCriteria(secondType);
        s.pointsByKey = points;
        QCOMPARE(scoresOf(s, 1), expected);
        // The class's marks read at once, as the save reads them.
        QCOMPARE(scoresOf(s, marksByStudent(s).value(1)), expected);
    }

    void fallbackCriteriaAreTwoByFourLevels()
    {
        QCOMPARE(fallbackCriteria().size(), 2);
        const QList<QVariantMap> maps = fallbackCriteriaMaps();
        QCOMPARE(maps.size(), 2);
        QList<double> points;
        for (const QVariant &sub : maps[1].value(QStringLiteral("sub_criteria")).toList())
            points.append(sub.toMap().value(QStringLiteral("points")).toDouble());
        // The levels rise in quarters of 5. Lists of doubles are compared exactly, which works
        // because these values have exact binary forms.
        QCOMPARE(points, (QList<double>{1.25, 2.5, 3.75, 5}));
        QCOMPARE(maps[1].value(QStringLiteral("type")).toString(), QStringLiteral("collective"));
    }

    // Accents and capitals must not matter, as "MAÎTRISE du ballon" shows, and the known words may
    // stand inside a longer label.
    void genericTeamCriterion_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("generic");
        QTest::newRow("maîtrise") << QStringLiteral("MAÎTRISE du ballon") << true;
        QTest::newRow("stratégie") << QStringLiteral("Stratégie") << true;
        QTest::newRow("jeu collectif") << QStringLiteral("Organisation & Jeu Collectif") << true;
        QTest::newRow("regularity") << QStringLiteral("Régularité") << false;
    }
    void genericTeamCriterion()
    {
        QFETCH(QString, label);
        QFETCH(bool, generic);
        QCOMPARE(isGenericTeamCriterion(label), generic);
    }
};

ZOZ_TEST_CLASS(TestSummativeMarks)
#include "tst_SummativeMarks.moc"
