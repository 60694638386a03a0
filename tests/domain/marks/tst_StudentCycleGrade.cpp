/*
 * Checks how cycleMaximaForLevel() splits the marks of a cycle by level and by kind of activity.
 * Qt Test feeds maxima() each row of maxima_data(), and the three returned fields are compared as
 * one list, so their order matters.
 */
#include "domain/marks/StudentCycleGrade.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::marks;

class TestStudentCycleGrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void maxima_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("athletics");
        // behaviour, individual (athletics: performance), collective (athletics: motor)
        QTest::addColumn<QList<double>>("maxima");
        QTest::newRow("1BAC athletics 7 and 6") << "1BAC" << true << QList<double>{4, 7, 6};
        QTest::newRow("1BAC collective 6 and 7") << "1BAC" << false << QList<double>{4, 6, 7};
        QTest::newRow("1AC collective") << "1AC" << false << QList<double>{3, 6, 8};
        QTest::newRow("2AC athletics") << "2AC" << true << QList<double>{4, 6, 7};
        // In each row the three maxima add up to 17, here 3 + 7 + 7, which the conceptual 3 brings
        // to 20.
        QTest::newRow("2BAC full marks 20 with the conceptual 3")
            << "2BAC" << false << QList<double>{3, 7, 7};
        // The level is matched by exact case: 1ac gets TC's 5, 6, 6 and not the 3, 6, 8 of 1AC.
        QTest::newRow("lower-case level takes TC") << "1ac" << false << QList<double>{5, 6, 6};
        QTest::newRow("unknown level takes TC") << "CE6" << true << QList<double>{5, 6, 6};
    }
    void maxima()
    {
        QFETCH(QString, level);
        QFETCH(bool, athletics);
        QFETCH(QList<double>, maxima);
        const CycleMaxima max = cycleMaximaForLevel(level, athletics);
        QCOMPARE(QList<double>({max.behaviour, max.individual, max.collective}), maxima);
    }
};

ZOZ_TEST_CLASS(TestStudentCycleGrade)
#include "tst_StudentCycleGrade.moc"
