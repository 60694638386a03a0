/*
 * Checks how studentSubCriterionLevels turns picks keyed like "3_1" into a nested map, first
 * number to second number to level, and how it treats malformed keys and unknown texts.
 */
#include "domain/diagnostic/DiagnosticEvalState.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::diagnostic;

using Levels = QMap<QString, QString>;
using Read = QMap<qint64, QMap<qint64, int>>;

// The alias is needed because the macro takes one argument and the commas of the nested map type
// would split it.
Q_DECLARE_METATYPE(Read)

class TestSubCriterionLevels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levels_data()
    {
        QTest::addColumn<Levels>("picks");
        QTest::addColumn<Read>("expected");
        QTest::newRow("the four level keys")
            << Levels{{"3_1", "weak"}, {"3_2", "medium"}, {"3_3", "strong"}, {"4_9", "very_strong"}}
            << Read{{3, {{1, 1}, {2, 2}, {3, 3}}}, {4, {{9, 4}}}};
        QTest::newRow("a number text is its value") << Levels{{"3_1", "3"}} << Read{{3, {{1, 3}}}};
        // Level keys are matched with their case, so "Strong" falls to 2 while "strong" is 3.
        QTest::newRow("another text is 2")
            << Levels{{"3_1", "N3"}, {"3_2", "Strong"}} << Read{{3, {{1, 2}, {2, 2}}}};
        QTest::newRow("three parts are skipped") << Levels{{"3_1_2", "weak"}} << Read{};
        // A bad key drops only its own entry and raises no error.
        QTest::newRow("a part that is no number is skipped")
            << Levels{{"x_1", "weak"}, {"3_y", "weak"}, {"3", "weak"}, {"_", "weak"}} << Read{};
        // Two keys spelling the same pair: the one met later replaces the earlier.
        QTest::newRow("a later entry replaces an earlier one")
            << Levels{{"03_1", "weak"}, {"3_1", "strong"}} << Read{{3, {{1, 3}}}};
    }
    void levels()
    {
        QFETCH(Levels, picks);
        QFETCH(Read, expected);
        QCOMPARE(studentSubCriterionLevels(picks), expected);
    }

    // The keys the screen writes read back to the same pair.
    void roundTrip()
    {
        // Numbers of several digits show that the key is split at the underscore, not at a fixed
        // position.
        const Levels picks{{levelKey(12, 345), QStringLiteral("medium")}};
        QCOMPARE(studentSubCriterionLevels(picks), (Read{{12, {{345, 2}}}}));
    }
};

ZOZ_TEST_CLASS(TestSubCriterionLevels)
#include "tst_SubCriterionLevels.moc"
