/*
 * Checks how typed run times become seconds, and how stored minutes.seconds values convert to
 * seconds and back. The parser cases cover separators, fractions, limits and text that must be
 * refused. Results are mostly compared as 17-digit text, so a difference in the last bit of a
 * double fails. The last test pins the boundary at 60, where a plain number stops meaning minutes
 * and becomes seconds.
 */
#include "domain/athletics/RunTime.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::athletics;

// Test columns are carried by Qt's meta-type system. This has to stand at global scope, before the
// type is used as a column.
Q_DECLARE_METATYPE(std::optional<double>)

class TestRunTime : public QObject
{
    Q_OBJECT

    static QString text(std::optional<double> value)
    {
        // An empty optional becomes a word of its own, so a refused text cannot be confused with 0
        // seconds.
        return value ? QString::number(*value, 'g', 17) : QStringLiteral("none");
    }

private Q_SLOTS:
    void parseRunTime_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<double>>("seconds");

        // The expected result for text that is refused.
        const std::optional<double> none;
        QTest::newRow("colon") << QStringLiteral("2:47") << std::optional(167.0);
        QTest::newRow("apostrophe") << QStringLiteral("2'47") << std::optional(167.0);
        QTest::newRow("minutes.seconds") << QStringLiteral("2.47") << std::optional(167.0);
        QTest::newRow("decimal comma") << QStringLiteral("2,47") << std::optional(167.0);
        QTest::newRow("blanks around") << QStringLiteral(" 2:47 ") << std::optional(167.0);
        QTest::newRow("one-digit seconds") << QStringLiteral("3:5") << std::optional(185.0);
        // After a point, a single digit is a decimal: 2.4 equals 2.40, so 160 s. After a colon it
        // counts single seconds, so 3:5 is 185 s.
        QTest::newRow("one decimal is tens of seconds") << QStringLiteral("2.4") << std::optional(160.0);
        QTest::newRow("no minutes") << QStringLiteral(":45") << std::optional(45.0);
        QTest::newRow("no seconds") << QStringLiteral("3:") << std::optional(180.0);
        QTest::newRow("fraction of a second") << QStringLiteral("3:45.5") << std::optional(225.5);
        QTest::newRow("fraction with a comma") << QStringLiteral("3:45,5") << std::optional(225.5);
        // The first two decimals are the seconds and the rest is their fraction: 3 min 45.5 s.
        QTest::newRow("fraction in minutes.seconds") << QStringLiteral("3.455") << std::optional(225.5);
        QTest::newRow("hundredths rounded half up") << QStringLiteral("3:45.555") << std::optional(225.56);
        // With minutes present the seconds must stay below 60. 2:75 is refused, not carried over
        // to 3:15.
        QTest::newRow("seconds past 59") << QStringLiteral("2:75") << none;
        QTest::newRow("seconds past 59 in minutes.seconds") << QStringLiteral("2.75") << none;
        QTest::newRow("59 seconds") << QStringLiteral("2:59.99") << std::optional(179.99);
        QTest::newRow("nines everywhere") << QStringLiteral("99:99") << none;
        // An hour or more is refused in either notation; the largest accepted value here is
        // 3599.99.
        QTest::newRow("an hour") << QStringLiteral("60:00") << none;
        QTest::newRow("an hour in seconds") << QStringLiteral("3600") << none;
        QTest::newRow("just under an hour in seconds") << QStringLiteral("3599.99") << std::optional(3599.99);
        QTest::newRow("60 and more is seconds") << QStringLiteral("167") << std::optional(167.0);
        // As 225 is not below 60, the point is an ordinary decimal point and not a minutes
        // separator.
        QTest::newRow("seconds with a fraction") << QStringLiteral("225.5") << std::optional(225.5);
        QTest::newRow("exactly 60") << QStringLiteral("60") << std::optional(60.0);
        // 59 is still below 60, so this reads as 59 min 59 s: 59 * 60 + 59 = 3599.
        QTest::newRow("just under 60 is minutes") << QStringLiteral("59.59") << std::optional(3599.0);
        // Zero is a valid time for the parser, unlike empty text. It is scoreFor that gives it no
        // points.
        QTest::newRow("zero") << QStringLiteral("0:00") << std::optional(0.0);
        QTest::newRow("empty") << QString() << none;
        QTest::newRow("blank") << QStringLiteral("   ") << none;
        QTest::newRow("separator alone") << QStringLiteral(":") << none;
        QTest::newRow("letters") << QStringLiteral("abc") << none;
        QTest::newRow("letters in the seconds") << QStringLiteral("2:4a") << none;
        QTest::newRow("hours") << QStringLiteral("1:02:03") << none;
        QTest::newRow("two kinds of separator") << QStringLiteral("2'47:") << none;
        QTest::newRow("negative") << QStringLiteral("-2:47") << none;
        QTest::newRow("negative number") << QStringLiteral("-5") << none;
        QTest::newRow("exponent") << QStringLiteral("1e2") << none;
        QTest::newRow("two points") << QStringLiteral("2.4.7") << none;
    }

    void parseRunTime()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<double>, seconds);
        // The full qualification is needed: inside this class the plain name would find the test
        // slot itself.
        QCOMPARE(text(zoz::athletics::parseRunTime(typed)), text(seconds));
    }

    // Each pair is used in both directions, so minSec has to be the normal form, with seconds
    // below 60. 225 as a plain value would not come back as itself.
    void conversions_data()
    {
        QTest::addColumn<double>("minSec");
        QTest::addColumn<double>("seconds");
        QTest::newRow("2.47") << 2.47 << 167.0;
        QTest::newRow("3.45") << 3.45 << 225.0;
        QTest::newRow("2.20") << 2.20 << 140.0;
        // The third decimal holds tenths of a second: 3.455 is 3 * 60 + 45.5 = 225.5 s.
        QTest::newRow("half a second") << 3.455 << 225.5;
        QTest::newRow("under a minute") << 0.45 << 45.0;
    }

    // Both directions are exact: 167 s is stored as the same number a teacher types as 2.47.
    void conversions()
    {
        QFETCH(double, minSec);
        QFETCH(double, seconds);
        // QCOMPARE on the doubles themselves would let a value just under 2.47 pass.
        QCOMPARE(QString::number(runValueToSeconds(minSec), 'g', 17), QString::number(seconds, 'g', 17));
        QCOMPARE(QString::number(secondsToMinSec(seconds), 'g', 17), QString::number(minSec, 'g', 17));
    }

    void runValueToSecondsEdges()
    {
        // A value computed as 2 + 47 / 100 is just under 2.47 in binary; it is still 167 s.
        QCOMPARE(runValueToSeconds(2 + 47 / 100.0), 167.0);
        // From 60 up the value is already seconds.
        QCOMPARE(runValueToSeconds(225.0), 225.0);
        // 60 is the smallest value taken as seconds; read as minutes it would be a whole hour.
        QCOMPARE(runValueToSeconds(60.0), 60.0);
        QCOMPARE(runValueToSeconds(0.0), 0.0);
        QCOMPARE(secondsToMinSec(0.0), 0.0);
    }
};

ZOZ_TEST_CLASS(TestRunTime)
#include "tst_RunTime.moc"
