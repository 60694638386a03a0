/*
 * Compares roundHalfAwayFromZero with a table of values, including halves, a negative and numbers
 * that binary cannot hold exactly.
 */
#include "data/DecimalRounding.h"
#include "testkit/TestMain.h"

#include <QTest>

using zoz::data::roundHalfAwayFromZero;

class TestDecimalRounding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void halvesGoAwayFromZero_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");
        QTest::newRow("2.625") << 2.625 << 2 << 2.63;
        QTest::newRow("11.25 to one") << 11.25 << 1 << 11.3;
        QTest::newRow("3.225 below in binary") << 3.225 << 2 << 3.23;
        // As a double, 1.005 lies just under the half, and times 100 it gives 100.49999999999999,
        // so a plain scale-and-round would return 1.0 instead of 1.01.
        QTest::newRow("1.005 below in binary") << 1.005 << 2 << 1.01;
        QTest::newRow("negative half") << -2.625 << 2 << -2.63;
        QTest::newRow("not a half") << 3.14159 << 2 << 3.14;
        QTest::newRow("whole") << 7.0 << 2 << 7.0;
    }
    void halvesGoAwayFromZero()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        QCOMPARE(roundHalfAwayFromZero(value, decimals), rounded);
    }
};

ZOZ_TEST_CLASS(TestDecimalRounding)
#include "tst_DecimalRounding.moc"
