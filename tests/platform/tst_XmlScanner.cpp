/*
 * Runs small XML documents through the scanner and compares the elements and text it reports with
 * an expected string. The handler writes each event back as markup into one byte array, so a whole
 * scan is judged by a single comparison. A data row pairs a document with its log, and the test
 * scans it three times, cut into pieces of different sizes. A refusal while feeding or at the end
 * becomes "error", whatever was logged before it.
 */
#include "platform/xlsx/XmlScanner.h"
#include "testkit/TestMain.h"

#include <QTest>

using zoz::platform::xlsx::XmlScanner;

namespace {

// Writes what it is told as markup again: "<name k=v>", "</name>", and the text as it came.
class Log : public XmlScanner::Handler
{
public:
    QByteArray out;
    bool startElement(QByteArrayView name, const XmlScanner::Attributes &attributes) override
    {
        out += '<' + name.toByteArray();
        // Values are written decoded and without quotes, so an expected log is not valid XML
        // itself: r='1 &quot;2&quot;' shows as r=1 "2".
        for (const auto &[k, v] : attributes)
            out += ' ' + k + '=' + v;
        out += '>';
        return true;
    }
    bool endElement(QByteArrayView name) override
    {
        // An empty-element tag must report an end too, so <x:b/> is logged as <b></b>.
        out += "</" + name.toByteArray() + '>';
        return true;
    }
    bool text(QByteArrayView utf8) override
    {
        // Appending makes the log independent of how many calls one run of text is split into.
        out += utf8.toByteArray();
        return true;
    }
};

// The log of a scan fed with pieces of the given size; empty with "error" when it failed.
QByteArray scan(const QByteArray &xml, qsizetype piece)
{
    Log log;
    XmlScanner scanner(log);
    bool ok = true;
    // The piece size must be above zero or the loop would not advance. The last piece is cut to
    // what is left, since sliced() needs a range inside the array.
    for (qsizetype at = 0; ok && at < xml.size(); at += piece)
        ok = scanner.feed(QByteArrayView(xml).sliced(at, qMin(piece, xml.size() - at)));
    // Some errors show only when the input ends, such as an element left open. After a failed
    // feed, finish() is not called.
    if (!ok || !scanner.finish())
        return "error";
    return log.out;
}

} // namespace

class TestXmlScanner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Whatever way the bytes are cut into pieces, the same elements and text come out.
    void scans_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QByteArray>("log"); // "error": refused
        // The decimal 65 is A and the hexadecimal 42 is B. An unknown name, character 0 and a
        // reference without its semicolon stay as written.
        QTest::newRow("references") << QByteArray("<a>x &amp; &lt;&#65;&#x42; &unknown; &#0; &amp</a>")
                                    << QByteArray("<a>x & <AB &unknown; &#0; &amp</a>");
        // Fed byte by byte, \r and \n arrive in separate calls and must still give one line break.
        QTest::newRow("line breaks") << QByteArray("<a>1\r\n2\r3\n4</a>") << QByteArray("<a>1\n2\n3\n4</a>");
        // The first of the three closing brackets is text; only the last two belong to the end
        // mark.
        QTest::newRow("CDATA") << QByteArray("<a><![CDATA[<b>&amp;]]]></a>")
                               << QByteArray("<a><b>&amp;]</a>");
        QTest::newRow("declaration, comments, processing instructions")
            << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- > --><a>1<!-- <b> -->2<?pi x?></a>")
            << QByteArray("<a>12</a>");
        QTest::newRow("a DOCTYPE is passed over, its entities never expanded")
            << QByteArray(
                   "<!DOCTYPE a [<!ENTITY e \"E>\"><!ENTITY f SYSTEM \"file:///etc/passwd\">]><a>&e;&f;</a>")
            << QByteArray("<a>&e;&f;</a>");
        QTest::newRow("prefixes and attributes")
            << QByteArray("<x:a x:r='1 &quot;2&quot;' s = \"&lt;\tb\"><x:b/></x:a>")
            << QByteArray("<a r=1 \"2\" s=< b><b></b></a>");
        // The log also shows that a second top-level element is accepted.
        QTest::newRow("'>' and '/' inside quoted values")
            << QByteArray("<a b=\"1>2\" c='/>'/><d e=\"&gt;\"></d>")
            << QByteArray("<a b=1>2 c=/>></a><d e=>></d>");
        QTest::newRow("a '/' that does not end the tag")
            << QByteArray("<a b=\"1\"/ >") << QByteArray("error");
        QTest::newRow("an attribute without a name") << QByteArray("<a =\"1\"/>") << QByteArray("error");
        QTest::newRow("UTF-8 text") << QByteArray("<t>محمد é</t>") << QByteArray("<t>محمد é</t>");
        QTest::newRow("tags that do not nest") << QByteArray("<a><b></a></b>") << QByteArray("error");
        QTest::newRow("an element left open") << QByteArray("<a><b></b>") << QByteArray("error");
        QTest::newRow("a tag left open") << QByteArray("<a></a") << QByteArray("error");
        QTest::newRow("an unquoted attribute") << QByteArray("<a b=1/>") << QByteArray("error");
        QTest::newRow("'<' inside a tag") << QByteArray("<a <b>") << QByteArray("error");
        QTest::newRow("no element") << QByteArray("  ") << QByteArray("error");
        QTest::newRow("CDATA outside an element") << QByteArray("<![CDATA[x]]><a/>") << QByteArray("error");
        // The tags nest correctly, so depth alone is the reason for refusal; the row does not fix
        // the exact limit.
        QTest::newRow("nested 300 deep")
            << QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300) << QByteArray("error");
    }
    void scans()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QByteArray, log);
        // One more than the size gives a single piece, and stays above zero for an empty document.
        QCOMPARE(scan(xml, xml.size() + 1), log);
        // Single bytes split every tag, reference and multi-byte UTF-8 character.
        QCOMPARE(scan(xml, 1), log);
        QCOMPARE(scan(xml, 7), log);
    }
};

ZOZ_TEST_CLASS(TestXmlScanner)
#include "tst_XmlScanner.moc"
