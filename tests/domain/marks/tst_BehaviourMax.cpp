/*
 * Checks how a level text, written in varying case and with optional spaces or trailing words,
 * selects the maximum behaviour mark.
 */
#include "domain/marks/BehaviourMax.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::marks;

class TestBehaviourMax : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void maximum_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("max");
        QTest::newRow("1AC") << "1AC" << 3.0;
        QTest::newRow("2AC") << "2AC" << 4.0;
        QTest::newRow("3AC") << "3AC" << 5.0;
        QTest::newRow("TC") << "TC" << 5.0;
        QTest::newRow("1BAC") << "1BAC" << 4.0;
        QTest::newRow("2BAC") << "2BAC" << 3.0;
        // The space inside the code must not matter: "2 BAC" gives 3.0 just like "2BAC".
        QTest::newRow("2BAC with a space") << "2 BAC" << 3.0;
        QTest::newRow("tronc lower case with a word") << "tronc commun" << 5.0;
        QTest::newRow("1bac with a stream") << "1bac sciences" << 4.0;
        QTest::newRow("1ac lower case") << "1ac" << 3.0;
        // Text without a known level code, empty included, falls back to 5.0, the same maximum as
        // 3AC and TC.
        QTest::newRow("empty") << "" << 5.0;
        QTest::newRow("no code") << "CM2" << 5.0;
    }
    void maximum()
    {
        QFETCH(QString, level);
        QFETCH(double, max);
        QCOMPARE(behaviourMaxForLevel(level), max);
    }
};

ZOZ_TEST_CLASS(TestBehaviourMax)
#include "tst_BehaviourMax.moc"
