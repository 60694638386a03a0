/*
 * Checks which difficulty letters a school level opens for the diagnostic: texts holding 1BAC or
 * 2BAC go up to E, while the other levels tried, an empty one included, stop at C. Small letters
 * and surrounding spaces make no difference.
 */
#include "domain/gymnastics/DiagnosticDifficulties.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::gymnastics;

class TestDiagnosticDifficulties : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classes_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("letters");
        QTest::newRow("1BAC") << "1BAC"
                              << "ABCDE";
        QTest::newRow("2bac with spaces") << " 2bac "
                                          << "ABCDE";
        QTest::newRow("a level text holding 1BAC") << "1BAC SE"
                                                   << "ABCDE";
        QTest::newRow("TC") << "TC"
                            << "ABC";
        QTest::newRow("collège") << "3AC"
                                 << "ABC";
        QTest::newRow("empty") << ""
                               << "ABC";
    }
    void classes()
    {
        QFETCH(QString, level);
        QFETCH(QString, letters);
        QString shown;
        // Joining the letters in the order returned lets one comparison catch a missing, extra,
        // repeated or misplaced class.
        for (const GymDifficulty d : diagnosticDifficultyClasses(level))
            shown += gymDifficultyLetter(d);
        QCOMPARE(shown, letters);
    }
};

ZOZ_TEST_CLASS(TestDiagnosticDifficulties)
#include "tst_DiagnosticDifficulties.moc"
