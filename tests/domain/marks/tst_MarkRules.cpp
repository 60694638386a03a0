/*
 * Data-driven checks of motorMaxForLevel(): Qt Test runs motorMaximum() once for each row of
 * motorMaximum_data() and compares the maximum that the level yields.
 */
#include "domain/marks/MarkRules.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::marks;

class TestMarkRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void motorMaximum_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("max");
        QTest::newRow("2BAC") << "2BAC" << 14.0;
        // Case and blanks in the level do not count, so " 2 bac " is read as 2BAC and gets 14.
        QTest::newRow("2 bac spaced") << " 2 bac " << 14.0;
        QTest::newRow("1AC") << "1AC" << 14.0;
        QTest::newRow("1BAC") << "1BAC" << 13.0;
        QTest::newRow("2AC") << "2ac" << 13.0;
        QTest::newRow("TC") << "TC" << 12.0;
        QTest::newRow("3AC") << "3AC" << 12.0;
        // An empty level ends up with the same 12 as TC.
        QTest::newRow("empty") << "" << 12.0;
    }
    void motorMaximum()
    {
        QFETCH(QString, level);
        QFETCH(double, max);
        QCOMPARE(motorMaxForLevel(level), max);
    }
};

ZOZ_TEST_CLASS(TestMarkRules)
#include "tst_MarkRules.moc"
