/*
 * Checks how a run time in seconds becomes minutes and seconds, with or without tenths, and when
 * dashes replace it. Absent, zero and negative times all give the dashes.
 */
#include "domain/endurance/RunTimeFormat.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::endurance;

using OptionalSeconds = std::optional<double>;

class TestRunTimeFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void format_data()
    {
        QTest::addColumn<OptionalSeconds>("seconds");
        QTest::addColumn<bool>("tenths");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << OptionalSeconds() << true << QStringLiteral("--:--");
        QTest::newRow("zero") << OptionalSeconds(0.0) << false << QStringLiteral("--:--");
        QTest::newRow("negative") << OptionalSeconds(-3.0) << true << QStringLiteral("--:--");
        // 245.96 is 4 min 5.96 s. The tenths are cut, not rounded, or this would read 04:06.0.
        QTest::newRow("tenths cut") << OptionalSeconds(245.96) << true << QStringLiteral("04:05.9");
        QTest::newRow("without tenths") << OptionalSeconds(250.7) << false << QStringLiteral("04:10");
        // There is no hour field: 3725 = 62 x 60 + 5, so the minutes run past 59.
        QTest::newRow("past an hour") << OptionalSeconds(3725.0) << false << QStringLiteral("62:05");
    }
    void format()
    {
        QFETCH(OptionalSeconds, seconds);
        QFETCH(bool, tenths);
        QFETCH(QString, text);
        QCOMPARE(formatRunTime(seconds, tenths), text);
    }
};

ZOZ_TEST_CLASS(TestRunTimeFormat)
#include "tst_RunTimeFormat.moc"
