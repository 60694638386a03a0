/*
 * Checks enforceRightToLeft, which takes the bytes of an xlsx archive and returns them with the
 * sheet views turned right to left. The first tests build a small archive with archive, patch it,
 * and read single parts back with entry to compare them byte for byte. Another test compares raw
 * zip entries before and after, to show that parts needing no change are not compressed again. The
 * last ones feed input that cannot be patched and expect it back as it came.
 */
#include "HandMadeXlsx.h"
#include "platform/xlsx/RightToLeftPatch.h"
#include "platform/xlsx/ZipArchive.h"
#include "platform/xlsx/ZipWriter.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::platform::xlsx;

namespace {

// Head and tail enclose the views under test, so a whole sheet can be compared and a change
// anywhere outside the views would show.
const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"x\">";
const QByteArray kTail = "<sheetData/></worksheet>";
const QByteArray kWorkbook = "<workbook><sheets><sheet name=\"Évaluation\"/></sheets></workbook>";

// Builds the smallest package the tests need, with a folder entry on purpose, so that its removal
// by the patch can be seen.
QByteArray archive(const QByteArray &sheet)
{
    ZipWriter zip;
    zip.addFile(QStringLiteral("[Content_Types].xml"), "<Types/>");
    zip.addDirectory(QStringLiteral("xl/"));
    zip.addFile(QStringLiteral("xl/workbook.xml"), kWorkbook);
    zip.addFile(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    return zip.finish();
}

// On failure the error text comes back in place of the content, so the comparison in the test
// fails and prints the reason.
QByteArray entry(const QByteArray &zip, const QString &name)
{
    QString error;
    const auto in = ZipArchive::open(zip, &error);
    if (!in)
        return "no archive: " + error.toUtf8();
    return in->read(name, 1 << 20, &error).value_or("missing: " + error.toUtf8());
}

} // namespace

class TestRightToLeftPatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void patchesEachSheetViewForm_data()
    {
        QTest::addColumn<QByteArray>("views");
        QTest::addColumn<QByteArray>("expected");
        // The attribute is put in front of the existing ones, which keep their order and values.
        QTest::newRow("a sheet view with attributes")
            << QByteArray("<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>")
            << QByteArray("<sheetViews><sheetView rightToLeft=\"1\" tabSelected=\"1\" workbookViewId=\"0\"/>"
                          "</sheetViews>");
        // A view with no attributes gets workbookViewId as well, which the sheet format requires.
        // The next row goes further: the view itself has to be created.
        QTest::newRow("an empty sheet view")
            << QByteArray("<sheetViews><sheetView/></sheetViews>")
            << QByteArray("<sheetViews><sheetView rightToLeft=\"1\" workbookViewId=\"0\"/></sheetViews>");
        QTest::newRow("views without a view")
            << QByteArray("<sheetViews></sheetViews>")
            << QByteArray("<sheetViews><sheetView rightToLeft=\"1\" workbookViewId=\"0\"/></sheetViews>");
        // Patching twice must change nothing, since an attribute given twice would make the XML
        // ill-formed.
        QTest::newRow("already right to left")
            << QByteArray("<sheetViews><sheetView rightToLeft=\"1\" workbookViewId=\"0\"/></sheetViews>")
            << QByteArray("<sheetViews><sheetView rightToLeft=\"1\" workbookViewId=\"0\"/></sheetViews>");
        // Without a sheetViews element nothing is inserted and the sheet stays as it was, hence
        // the count of 0 in the test.
        QTest::newRow("no view at all") << QByteArray() << QByteArray();
    }
    void patchesEachSheetViewForm()
    {
        QFETCH(QByteArray, views);
        QFETCH(QByteArray, expected);
        const QByteArray patched = enforceRightToLeft(archive(kHead + views + kTail));
        const QByteArray sheet = entry(patched, QStringLiteral("xl/worksheets/sheet1.xml"));
        QCOMPARE(sheet, kHead + expected + kTail);
        QCOMPARE(sheet.count("rightToLeft=\"1\""), expected.isEmpty() ? 0 : 1);
        // Every other part is copied as it was, the folder entry is dropped.
        QCOMPARE(entry(patched, QStringLiteral("xl/workbook.xml")), kWorkbook);
        QString error;
        // The order of the entries is kept; of the four that archive wrote, only "xl/" is gone.
        QCOMPARE(ZipArchive::open(patched, &error)->entryNames(),
                 (QStringList{"[Content_Types].xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml"}));
    }

    // Only the sheets it changes are written anew; every other entry keeps its compressed bytes.
    void untouchedEntriesKeepTheirBytes()
    {
        const QByteArray turned = kHead + "<sheetViews><sheetView/></sheetViews>" + kTail;
        const QByteArray already =
            kHead + "<sheetViews><sheetView rightToLeft=\"1\" workbookViewId=\"0\"/></sheetViews>" + kTail;
        // The third field stores the workbook part uncompressed, so the untouched entries cover
        // both storage methods.
        const QByteArray bytes = handmade::zipOf({{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                                                  {QStringLiteral("xl/workbook.xml"), kWorkbook, true},
                                                  {QStringLiteral("xl/worksheets/sheet1.xml"), turned},
                                                  {QStringLiteral("xl/worksheets/sheet2.xml"), already},
                                                  {QStringLiteral("xl/styles.xml"), QByteArray(5000, 's')}});
        const QList<handmade::RawEntry> before = handmade::rawEntries(bytes);
        const QList<handmade::RawEntry> after = handmade::rawEntries(enforceRightToLeft(bytes));
        // This archive has no folder entry to drop, so the count stays at five.
        QCOMPARE(after.size(), 5);
        for (int i = 0; i < after.size(); ++i) {
            QCOMPARE(after[i].name, before[i].name);
            // The check works both ways: sheet1 must differ from its old entry, and the other
            // four, including sheet2 that was already turned, must be equal.
            QCOMPARE(after[i] == before[i], after[i].name != "xl/worksheets/sheet1.xml");
        }
    }

    void leavesASheetThatIsNotUtf8()
    {
        // In UTF-8 the byte E9 opens a three-byte sequence, and neither "t" nor "<" can continue
        // one. The view alone would be patched, as in the empty view row above, so the bad bytes
        // are what stops it.
        const QByteArray latin1 = kHead + "<sheetViews><sheetView/></sheetViews><v>\xE9t\xE9</v>" + kTail;
        const QByteArray patched = enforceRightToLeft(archive(latin1));
        QCOMPARE(entry(patched, QStringLiteral("xl/worksheets/sheet1.xml")), latin1);
    }

    void neverFails_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // These four bytes are the signature of a zip entry, so a look at the start is not enough
        // to tell that the rest is broken.
        QTest::newRow("not a zip") << QByteArray("PK\x03\x04 broken");
    }
    void neverFails()
    {
        QFETCH(QByteArray, bytes);
        // The function reports no error: bytes it cannot open come back unchanged.
        QCOMPARE(enforceRightToLeft(bytes), bytes);
    }
};

ZOZ_TEST_CLASS(TestRightToLeftPatch)
#include "tst_RightToLeftPatch.moc"
