#include "domain/marks/StudentCycleGrade.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::marks;

Q_DECLARE_METATYPE(std::optional<double>)

class TestStudentCycleGrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void grade_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("athletics");
        QTest::addColumn<std::optional<double>>("individual");
        QTest::addColumn<std::optional<double>>("collective");
        QTest::addColumn<std::optional<double>>("conceptual");
        QTest::addColumn<double>("deductions");
        QTest::addColumn<bool>("graded");
        // indiv, coll, con, com, final
        QTest::addColumn<QList<double>>("parts");
        const std::optional<double> none;
        QTest::newRow("nothing stored")
            << "TC" << false << none << none << none << 1.0 << false << QList<double>{};
        QTest::newRow("conceptual only") << "TC" << false << none << none << std::optional(2.5) << 0.0 << true
                                         << QList<double>{0, 0, 2.5, 5, 7.5};
        QTest::newRow("1BAC athletics bounds 7 and 6")
            << "1BAC" << true << std::optional(8.0) << std::optional(8.0) << none << 0.0 << true
            << QList<double>{7, 6, 0, 4, 17};
        QTest::newRow("1BAC collective bounds 6 and 7")
            << "1BAC" << false << std::optional(8.0) << std::optional(8.0) << none << 0.0 << true
            << QList<double>{6, 7, 0, 4, 17};
        QTest::newRow("deductions above the maximum") << "1AC" << false << std::optional(3.0) << none << none
                                                      << 9.0 << true << QList<double>{3, 0, 0, 0, 3};
        QTest::newRow("negative deductions never lift behaviour")
            << "2AC" << false << std::optional(1.0) << none << none << -3.0 << true
            << QList<double>{1, 0, 0, 4, 5};
        QTest::newRow("behaviour to 2 decimals") << "TC" << false << std::optional(0.0) << none << none
                                                 << 0.335 << true << QList<double>{0, 0, 0, 4.67, 4.67};
        QTest::newRow("conceptual bounded by 3, full marks 20")
            << "2BAC" << false << std::optional(7.0) << std::optional(7.0) << std::optional(4.0) << 0.0
            << true << QList<double>{7, 7, 3, 3, 20};
        QTest::newRow("lower-case level takes TC") << "1ac" << false << std::optional(8.0) << none << none
                                                   << 0.0 << true << QList<double>{6, 0, 0, 5, 11};
    }
    void grade()
    {
        QFETCH(QString, level);
        QFETCH(bool, athletics);
        QFETCH(std::optional<double>, individual);
        QFETCH(std::optional<double>, collective);
        QFETCH(std::optional<double>, conceptual);
        QFETCH(double, deductions);
        QFETCH(bool, graded);
        QFETCH(QList<double>, parts);
        const std::optional<StudentCycleGrade> grade =
            computeStudentCycleGrade({level, athletics, individual, collective, conceptual, deductions});
        QCOMPARE(grade.has_value(), graded);
        if (!graded)
            return;
        QCOMPARE(grade->isAthletics, athletics);
        QCOMPARE(QList<double>({grade->indiv, grade->coll, grade->con, grade->com, grade->final}), parts);
    }
};

ZOZ_TEST_CLASS(TestStudentCycleGrade)
#include "tst_StudentCycleGrade.moc"
