/*
 * Checks the path of a conceptual score from typed text to mark and wording. Text is parsed to a
 * number, the notebook and oral parts are added and rounded, and the total is then judged against
 * the cap of 3. The total itself is left uncapped so that validity can be tested on it, while the
 * mark is cut to 3.
 */
#include "domain/marks/ConceptualRules.h"
#include "testkit/TestMain.h"

#include <QTest>

#include <limits>

using namespace zoz::marks;

class TestConceptualRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::newRow("blank") << "  " << 0.0;
        QTest::newRow("dot") << "1.25" << 1.25;
        // Comma and point both work as decimal separator; blank, negative or non-numeric text
        // gives 0 instead of an error.
        QTest::newRow("comma") << "1,5" << 1.5;
        QTest::newRow("lone point") << "." << 0.0;
        QTest::newRow("trailing point") << "1." << 1.0;
        QTest::newRow("negative") << "-1" << 0.0;
        QTest::newRow("not a number") << "abc" << 0.0;
    }
    void parse()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        QCOMPARE(parseConceptualScore(typed), value);
    }

    // Totals are rounded to 2 decimals before the cap of 3.00 (tolerance 0.001) is applied.
    void total_data()
    {
        QTest::addColumn<double>("notebook");
        QTest::addColumn<double>("oral");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("valid");
        QTest::newRow("1.5 + 1.5") << 1.5 << 1.5 << 3.0 << true;
        QTest::newRow("parts are limited only through the total") << 2.5 << 0.5 << 3.0 << true;
        QTest::newRow("1.75 + 1.26 is over") << 1.75 << 1.26 << 3.01 << false;
        QTest::newRow("3.003 rounds to 3.00") << 1.999 << 1.004 << 3.0 << true;
        QTest::newRow("3.006 rounds to 3.01") << 2.0 << 1.006 << 3.01 << false;
        // A negative part is raised to 0 before adding, so -2.0 and 1.25 give 1.25, not -0.75.
        QTest::newRow("negative part counts 0") << -2.0 << 1.25 << 1.25 << true;
        QTest::newRow("2 + 2") << 2.0 << 2.0 << 4.0 << false;
    }
    void total()
    {
        QFETCH(double, notebook);
        QFETCH(double, oral);
        QFETCH(double, total);
        QFETCH(bool, valid);
        QCOMPARE(conceptualTotal(notebook, oral), total);
        QCOMPARE(isConceptualTotalValid(conceptualTotal(notebook, oral)), valid);
        // An invalid total still yields a mark: 2 + 2 gives a total of 4.0, reported as invalid,
        // and a mark of 3.0.
        QCOMPARE(conceptualMark(notebook, oral), std::min(total, 3.0));
    }

    void validity_edges()
    {
        // Raw values go straight to the check here, without the rounding, which exposes the exact
        // limit: 3.001 passes and 3.0011 does not.
        QVERIFY(isConceptualTotalValid(3.001));
        QVERIFY(!isConceptualTotalValid(3.0011));
        QVERIFY(!isConceptualTotalValid(-0.01));
        QVERIFY(!isConceptualTotalValid(std::numeric_limits<double>::quiet_NaN()));
        // Parts may be absent; with both missing the mark is 0.
        QCOMPARE(conceptualMark(std::nullopt, std::nullopt), 0.0);
    }

    void appreciation_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.5") << 2.5 << "Très bien";
        QTest::newRow("1.5") << 1.5 << "Moyen";
        // The smallest total above zero at 2 decimals already gets a wording; a total of 0 shows a
        // dash.
        QTest::newRow("0.01") << 0.01 << "À approfondir";
        QTest::newRow("0") << 0.0 << "-";
    }
    void appreciation()
    {
        QFETCH(double, total);
        QFETCH(QString, text);
        QCOMPARE(conceptualAppreciation(total), text);
    }
};

ZOZ_TEST_CLASS(TestConceptualRules)
#include "tst_ConceptualRules.moc"
