/*
 * Checks two helpers for text that people type or that is shown on a line. sanitizeText drops tags
 * and control characters, trims the ends and cuts to a maximum length. leftToRightLine puts a
 * direction mark before text that would read right to left, and leaves other text alone.
 */
#include "platform/text/ArabicText.h"
#include "platform/text/TextSanitizer.h"
#include "testkit/TestMain.h"

#include <QTest>

using zoz::platform::sanitizeText;

class TestTextSanitizer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleans_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("expected");
        // The tags go, the text between them stays.
        QTest::newRow("script tag") << QStringLiteral("<script>alert</script>") << 255
                                    << QStringLiteral("alert");
        QTest::newRow("300 chars") << QString(300, u'a') << 255 << QString(255, u'a');
        QTest::newRow("max 50") << QString(300, u'a') << 50 << QString(50, u'a');
        // An opening angle with no closing one after it is not a tag, so nothing after it is lost.
        QTest::newRow("open angle kept")
            << QStringLiteral("a < b and more") << 255 << QStringLiteral("a < b and more");
        QTest::newRow("blanks and controls") << QStringLiteral("  \x01\x02 \x7f ") << 255 << QString();
        // The line break is a control character too, but it survives inside the text; the blanks
        // and the tab at the ends are trimmed.
        QTest::newRow("inner line break")
            << QStringLiteral(" ligne 1\nligne 2\t ") << 255 << QStringLiteral("ligne 1\nligne 2");
        QTest::newRow("arabic kept") << QStringLiteral("  محمد  ") << 255 << QStringLiteral("محمد");
    }
    void cleans()
    {
        QFETCH(QString, input);
        QFETCH(int, max);
        QFETCH(QString, expected);
        QCOMPARE(sanitizeText(input, max), expected);
    }
};

// A numbered Arabic name keeps its number on the left, as a Latin one does.
class TestLeftToRightLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberStaysLeft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("marked");
        // Digits, dots and spaces have no strong direction, so the first letter decides: Arabic
        // here, and B in the Latin row below.
        QTest::newRow("numbered arabic name") << QString::fromUtf8("1. العلوي سارة") << true;
        QTest::newRow("arabic name then number") << QString::fromUtf8("بناني يوسف (N° 2)") << true;
        QTest::newRow("latin name") << QStringLiteral("6. Benjelloun Omar") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void numberStaysLeft()
    {
        QFETCH(QString, text);
        QFETCH(bool, marked);
        const QString line = zoz::platform::leftToRightLine(text);
        // U+200E is the invisible left-to-right mark; placed first, it sets the direction of the
        // line.
        QCOMPARE(line, marked ? QChar(0x200E) + text : text);
        QCOMPARE(zoz::platform::leftToRightLine(line), line); // marked once
        // Its direction: what the painter and the header read from the text.
        QVERIFY(!line.isRightToLeft());
        // Checks the table itself: a row expects the mark exactly when Qt reads its text as right
        // to left.
        QCOMPARE(text.isRightToLeft(), marked);
    }
};

ZOZ_TEST_CLASS(TestTextSanitizer)
ZOZ_TEST_CLASS(TestLeftToRightLine)
#include "tst_TextSanitizer.moc"
