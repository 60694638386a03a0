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
        QTest::newRow("script tag") << QStringLiteral("<script>alert</script>") << 255
                                    << QStringLiteral("alert");
        QTest::newRow("300 chars") << QString(300, u'a') << 255 << QString(255, u'a');
        QTest::newRow("max 50") << QString(300, u'a') << 50 << QString(50, u'a');
        QTest::newRow("open angle kept")
            << QStringLiteral("a < b and more") << 255 << QStringLiteral("a < b and more");
        QTest::newRow("blanks and controls") << QStringLiteral("  \x01\x02 \x7f ") << 255 << QString();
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

ZOZ_TEST_CLASS(TestTextSanitizer)
#include "tst_TextSanitizer.moc"
