/*
 * Checks the patching of Excel workbooks at two levels: the zip archive, in which one worksheet
 * part is swapped, and the worksheet XML, whose cells, rows and columns are edited in place.
 * Archive tests send a workbook through patchMarks, then inspect the result with Python's zipfile,
 * openpyxl and the project's own reader. XML tests parse small worksheets and compare bytes,
 * styles or error texts. The patch calls count rows from 1 and columns from 0, so column 7 is H
 * and column 12 is M, while the reader's lists count both from 0. Python with openpyxl and xmllint
 * must be installed.
 */
#include "HandMadeXlsx.h"
#include "export_kit/ExternalTools.h"
#include "platform/xlsx/WorksheetPatch.h"
#include "platform/xlsx/XlsxPatch.h"
#include "platform/xlsx/XlsxReader.h"
#include "testkit/TestMain.h"
#include "testkit/XlsxFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace zoz::platform::xlsx;
using zoz::testkit::makeXlsx;

using Edit = std::function<void(WorksheetPatch &)>;
// Qt Test finds the type of a table column through the meta-type system, so the edit function and
// the sheet list are declared here before addColumn and QFETCH name them.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(QList<handmade::Sheet>)

namespace {

// Inputs and expected outputs built by sheetOf both start with this text, so comparing bytes also
// proves that the declaration, its line break and the root element come back unchanged.
const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
                         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

// Every entry of each archive: name, method, CRC, digest of the compressed bytes as stored, time.
QJsonArray zipListing(const QList<QByteArray> &archives)
{
    // The compressed bytes are read straight from the archive because zipfile would hand them back
    // inflated. They start after the 30-byte local header, the name and the extra field, whose two
    // lengths sit at offsets 26 and 28. Those lengths come from the local header since its extra
    // field may differ from the one in the central directory. The testzip assertion also makes a
    // wrong CRC end the script with an error.
    static const QString script = QStringLiteral(R"(
import hashlib, json, struct, sys, zipfile
out = []
for path in sys.argv[1:]:
    data = open(path, 'rb').read()
    z = zipfile.ZipFile(path)
    assert z.testzip() is None
    rows = []
    for i in z.infolist():
        n, e = struct.unpack('<HH', data[i.header_offset + 26:i.header_offset + 30])
        start = i.header_offset + 30 + n + e
        raw = data[start:start + i.compress_size]
        rows.append([i.filename, i.compress_type, i.CRC, hashlib.sha256(raw).hexdigest(), list(i.date_time)])
    out.append(rows)
print(json.dumps(out))
)");
    // The directory is deleted with this object, so it has to outlive the tool run below.
    QTemporaryDir dir;
    QStringList args{QStringLiteral("-c"), script};
    for (int i = 0; i < archives.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("a%1.zip").arg(i));
        // The file is scoped to one turn of the loop: its destructor flushes and closes it, so
        // Python finds the whole archive on disk.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(archives[i]) != archives[i].size())
            return {};
        args << path;
    }
    // A failed run is only logged here. Its output then normally gives an empty array, which the
    // caller notices by comparing the listing's size with the number of archives it passed.
    const ToolRun run = runTool(pythonProgram(), args);
    if (!run.ok())
        qWarning("%s", run.err.constData());
    return QJsonDocument::fromJson(run.out).array();
}

// Lets xmllint judge the XML, so the verdict does not depend on the parser under test. A file that
// cannot be written counts as not well-formed.
bool wellFormed(const QByteArray &xml)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("part.xml")));
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
        return false;
    // Closing flushes the buffered bytes before xmllint opens the same path; the directory still
    // exists because it is removed only on return.
    f.close();
    return runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), f.fileName()}).ok();
}

// Wraps worksheet content in the common root. Tests pass both the input and the expected body
// through it, so their tables hold only the part that changes.
QByteArray sheetOf(const QByteArray &body)
{
    return kHead + body + "</worksheet>";
}

// The Massar marks edits on the rows of a patch: marks in H, an appreciation in M.
PatchResult<QByteArray> patchMarks(const QByteArray &workbook, const QString &sheetName,
                                   const QByteArray &extra = {})
{
    // Each step hands its error on unchanged, so a test can show the message of the step that
    // failed. The order matters: the part name comes from the workbook, the edits need the parsed
    // sheet, and finish must follow replace to include the new bytes.
    PatchResult<XlsxPatch> patch = XlsxPatch::open(workbook);
    if (!patch)
        return PatchResult<QByteArray>::failure(patch.error());
    const PatchResult<QString> part = patch->worksheetPart(sheetName);
    if (!part)
        return PatchResult<QByteArray>::failure(part.error());
    const PatchResult<QByteArray> xml = patch->read(*part);
    // Styles are optional. When the part cannot be read, as in an archive without one, parsing
    // goes on with an empty style sheet instead of failing.
    const PatchResult<QByteArray> styles = patch->read(patch->stylesPart());
    PatchResult<WorksheetPatch> sheet = WorksheetPatch::parse(*xml, styles ? *styles : QByteArray());
    if (!sheet)
        return PatchResult<QByteArray>::failure(sheet.error());
    sheet->hideRows({1, 2, 5, 8, 15});
    // No width is given, so these columns (B, H, J and L) are hidden without being resized. M is
    // then shown at width 25 and N hidden at width 10.
    for (const int column : {1, 7, 9, 11})
        sheet->setColumn(column, std::nullopt, true);
    sheet->setColumn(12, 25, false);
    sheet->setColumn(13, 10, true);
    // Rows 3 to 47 are the 45 pupils that follow the two title rows of marksTemplate. The mark
    // depends on the row, so a value in the wrong row shows up: row 3 gets 3.5000, and row 47 gets
    // 7.5000 because 47 % 20 is 7.
    for (int row = 3; row <= 47; ++row) {
        // The number is passed as text, which keeps the trailing zeros in the XML. The style is
        // looked up from the cells of column H itself.
        sheet->setNumber(row, 7, QStringLiteral("%1.5000").arg(row % 20),
                         sheet->columnStyle(QStringLiteral("H")));
        sheet->setInlineString(row, 12, QStringLiteral("Bon niveau, poursuivez vos efforts."), 0);
    }
    QByteArray bytes = sheet->toBytes();
    bytes.append(extra);
    if (const PatchResult<> replaced = patch->replace(*part, bytes); !replaced)
        return PatchResult<QByteArray>::failure(replaced.error());
    return patch->finish();
}

// Builds two title rows and 45 pupils. The code is padded to five digits, so pupil 1 becomes
// J1300001. Five empty values cover C to G and put "old" in H, so patching a mark has to turn a
// text cell into a number; M has no value in the template, so the appreciation is new.
QList<QVariantList> marksTemplate()
{
    QList<QVariantList> rows{{QStringLiteral("Lycée")}, {QStringLiteral("Classe TC-1")}};
    for (int i = 1; i <= 45; ++i)
        rows.append({QStringLiteral("J13%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("Élève %1").arg(i),
                     QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("old")});
    return rows;
}

} // namespace

// Qt Test calls a slot once per row of the table filled by the slot of the same name ending in
// _data. A failed QVERIFY or QCOMPARE returns from the slot, so later lines can rely on what
// earlier ones checked. The class is declared in a .cpp file, which is why its moc output is
// included at the end.
class TestXlsxPatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only the patched part is written anew: every other entry keeps its compressed bytes, its
    // place and its time; folder entries go and names take "/".
    void keepsTheRest_data()
    {
        // An empty names list means that the order is checked only against the original archive,
        // not against a fixed list.
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QStringList>("names"); // of the patched archive
        // Notes is the second sheet, so a patch that simply took the first worksheet would change
        // the wrong part.
        const QByteArray fixture = makeXlsx(
            {{QStringLiteral("Garde"), {{QStringLiteral("x")}}}, {QStringLiteral("Notes"), marksTemplate()}});
        QTest::newRow("libxlsxwriter workbook")
            << fixture << QStringLiteral("Notes") << QStringLiteral("xl/worksheets/sheet2.xml")
            << QStringList{};

        const QByteArray sheet = handmade::worksheetXml(
            "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>J1300001</t></is></c></row>");
        // The relationship target for Notes uses a backslash, as does the matching entry added
        // below. Both have to be brought to "/" before they can meet.
        QList<handmade::Entry> entries =
            handmade::workbookEntries({{QStringLiteral("Garde"), QStringLiteral("worksheets/sheet1.xml")},
                                       {QStringLiteral("Notes"), QStringLiteral("worksheets\\sheet2.xml")}});
        // The folder goes in at index 2, which moves the workbook's relationships from index 3 to
        // 4. The rename on the next line depends on this insertion coming first.
        entries.insert(2, {QStringLiteral("xl/"), {}, false, true});
        entries[4].name = QStringLiteral("xl\\_rels\\workbook.xml.rels");
        entries << handmade::Entry{QStringLiteral("xl/worksheets/"), {}, false, true}
                << handmade::Entry{QStringLiteral("xl/worksheets/sheet1.xml"), handmade::worksheetXml({}),
                                   true}
                << handmade::Entry{QStringLiteral("xl\\worksheets\\sheet2.xml"), sheet, false}
                << handmade::Entry{QStringLiteral("xl/media/logo.bin"), QByteArray(3000, 'z'), true};
        QTest::newRow("hand-made archive")
            << handmade::zipOf(entries) << QStringLiteral("Notes")
            << QStringLiteral("xl/worksheets/sheet2.xml")
            << QStringList{"[Content_Types].xml",      "_rels/.rels",
                           "xl/workbook.xml",          "xl/_rels/workbook.xml.rels",
                           "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
                           "xl/media/logo.bin"};
    }
    void keepsTheRest()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QString, sheetName);
        QFETCH(QString, part);
        QFETCH(QStringList, names);
        const PatchResult<QByteArray> first = patchMarks(workbook, sheetName);
        QVERIFY2(first, qPrintable(first.error()));
        // Patching again from the same input would expose anything that varies between runs, such
        // as the current time written into an entry.
        const PatchResult<QByteArray> second = patchMarks(workbook, sheetName);
        QVERIFY(second);
        QCOMPARE(*second, *first); // the same template patched twice gives the same bytes

        const QJsonArray listing = zipListing({workbook, *first});
        QCOMPARE(listing.size(), 2);
        // Brings the original listing to the form expected after patching: folder entries are
        // dropped and backslashes become "/". Everything else stays as read, including the order,
        // so the two lists can be compared index by index.
        QJsonArray before;
        for (const QJsonValue &e : listing[0].toArray()) {
            if (!e[0].toString().endsWith(u'/')) {
                QJsonArray entry = e.toArray();
                entry[0] = entry[0].toString().replace(u'\\', u'/');
                before.append(entry);
            }
        }
        const QJsonArray after = listing[1].toArray();
        // The sizes are compared before the loop because it uses one index for both lists.
        QCOMPARE(after.size(), before.size()); // nothing added, only folder entries gone
        QStringList got;
        for (int i = 0; i < after.size(); ++i) {
            got.append(after[i][0].toString());
            QCOMPARE(after[i][0], before[i][0]);
            QCOMPARE(after[i][4], before[i][4]); // the time stamp, the patched part's too
            // For an untouched entry the whole row must match, so method and CRC are covered along
            // with the digest. Equal digests of the stored bytes mean the data was copied, not
            // inflated and compressed again. The patched part must differ in digest, which proves
            // the edit reached the archive.
            if (after[i][0].toString() != part)
                QCOMPARE(after[i], before[i]); // compressed bytes as they were
            else
                QVERIFY(after[i][3] != before[i][3]);
        }
        if (!names.isEmpty())
            QCOMPARE(got, names);

        // Opening the output again shows that a patched archive can itself be patched, and gives
        // access to the part's XML for xmllint.
        PatchResult<XlsxPatch> reopened = XlsxPatch::open(*first);
        QVERIFY(reopened);
        const PatchResult<QByteArray> patched = reopened->read(part);
        QVERIFY(patched);
        QVERIFY(wellFormed(*patched));
    }

    // The patched copy opens in openpyxl and the reader finds the marks in the rows it read.
    void openpyxlOpensThePatchedCopy()
    {
        const QByteArray workbook = makeXlsx({{QStringLiteral("Notes"), marksTemplate()}});
        const PatchResult<QByteArray> patched = patchMarks(workbook, QStringLiteral("Notes"));
        QVERIFY2(patched, qPrintable(patched.error()));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes_rempli.xlsx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(*patched);
        // The file must be flushed and closed before another process loads it.
        f.close();
        // Range 1 to 19 covers the hidden rows and their visible neighbours, so a row hidden by
        // mistake in that span also makes the comparison fail.
        const QString script = QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([ws['H3'].value, ws['H47'].value, ws['M3'].value, ws['A3'].value,
                  [r for r in range(1, 20) if ws.row_dimensions[r].hidden],
                  ws.column_dimensions['M'].width, ws.column_dimensions['M'].hidden,
                  ws.column_dimensions['N'].hidden, ws.column_dimensions['H'].hidden]))
)");
        const ToolRun run = runTool(pythonProgram(), {QStringLiteral("-c"), script, path});
        QVERIFY2(run.ok(), run.err.constData());
        const QJsonArray got = QJsonDocument::fromJson(run.out).array();
        QCOMPARE(got[0].toDouble(), 3.5);
        QCOMPARE(got[1].toDouble(), 7.5);
        QCOMPARE(got[2].toString(), QStringLiteral("Bon niveau, poursuivez vos efforts."));
        QCOMPARE(got[3].toString(), QStringLiteral("J1300001"));
        QCOMPARE(got[4].toArray(), (QJsonArray{1, 2, 5, 8, 15}));
        QCOMPARE(got[5].toDouble(), 25.0);
        // M is checked as visible and N and H as hidden, which shows that the three settings did
        // not run into each other although M and N are adjacent.
        QCOMPARE(got[6].toBool(), false);
        QCOMPARE(got[7].toBool(), true);
        QCOMPARE(got[8].toBool(), true);

        QString error;
        const auto book = readWorkbook(*patched, &error);
        QVERIFY2(book, qPrintable(error));
        // The reader's lists start at 0, so rows[2] is row 3 and rows[46] is row 47. Rows 1 and 2
        // are hidden by the patch and still take their places in the list; dropping them would
        // shift these indexes.
        const Sheet &sheet = book->sheets.first();
        QCOMPARE(sheet.rows[2][0].text, QStringLiteral("J1300001")); // row 3
        QCOMPARE(sheet.rows[2][7].kind, Cell::Kind::Number);
        QCOMPARE(sheet.rows[2][7].number, 3.5);
        QCOMPARE(sheet.rows[46][7].number, 7.5);
    }

    void findsTheWorksheetPart_data()
    {
        QTest::addColumn<QList<handmade::Sheet>>("sheets");
        QTest::addColumn<bool>("withRels");
        QTest::addColumn<QStringList>("worksheets"); // entries under xl/worksheets/
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QString>("part"); // empty: refused
        const QString garde = QStringLiteral("Garde");
        const QString notes = QStringLiteral("Notes");
        const QString one = QStringLiteral("worksheets/sheet1.xml");
        const QStringList both{"sheet1.xml", "sheet2.xml"};
        const QString second = QStringLiteral("xl/worksheets/sheet2.xml");
        using Sheets = QList<handmade::Sheet>;
        // A leading "/" counts from the root of the archive. The targets without it in the next
        // rows count from xl/, the folder of the workbook part.
        QTest::newRow("target from the package root")
            << Sheets{{garde, one}, {notes, QStringLiteral("/xl/worksheets/sheet2.xml")}} << true << both
            << notes << second;
        QTest::newRow("relative target")
            << Sheets{{garde, one}, {notes, QStringLiteral("worksheets/sheet2.xml")}} << true << both << notes
            << second;
        // The dots are resolved step by step: xl/./charts/../worksheets/sheet2.xml becomes
        // xl/worksheets/sheet2.xml. The charts folder does not need to exist.
        QTest::newRow("target with . and ..")
            << Sheets{{garde, one}, {notes, QStringLiteral("./charts/../worksheets/sheet2.xml")}} << true
            << both << notes << second;
        QTest::newRow("target with backslashes")
            << Sheets{{garde, one}, {notes, QStringLiteral("worksheets\\sheet2.xml")}} << true << both
            << notes << second;
        QTest::newRow("Arabic sheet name")
            << Sheets{{garde, one}, {QStringLiteral("النقط"), QStringLiteral("worksheets/sheet2.xml")}}
            << true << both << QStringLiteral("النقط") << second;
        // The fallback follows the workbook's sheet order, not the archive's: sheet1.xml is stored
        // first, yet Garde's sheet2.xml is chosen. The chart sheet listed before it is skipped
        // because cells cannot be patched there.
        QTest::newRow("unknown name: the first worksheet, past a chart sheet")
            << Sheets{{QStringLiteral("Graphique"), QStringLiteral("chartsheets/sheet1.xml"),
                       QStringLiteral("chartsheet")},
                      {garde, QStringLiteral("worksheets/sheet2.xml")}}
            << true << both << QStringLiteral("Autre") << second;
        // The target climbs above the archive root and names no entry. The known sheet name does
        // not lead to a refusal here; sheet1.xml is used instead.
        QTest::newRow("a target outside the archive falls back")
            << Sheets{{notes, QStringLiteral("../../worksheets/missing.xml")}} << true << both << notes
            << QStringLiteral("xl/worksheets/sheet1.xml");
        QTest::newRow("no relationships: sheet1.xml, which need not be the sheet read")
            << Sheets{{garde, one}, {notes, QStringLiteral("worksheets/sheet2.xml")}} << false << both
            << notes << QStringLiteral("xl/worksheets/sheet1.xml");
        // An entry whose file name matches the sheet name wins over sheet1.xml, and letter case is
        // ignored: Notes finds notes.xml.
        QTest::newRow("no relationships: an entry holding the name")
            << Sheets{{garde, one}, {notes, QStringLiteral("worksheets/sheet2.xml")}} << false
            << QStringList{"sheet1.xml", "notes.xml"} << notes << QStringLiteral("xl/worksheets/notes.xml");
        // With neither a matching name nor a sheet1.xml, archive order decides. Storing b.xml
        // before a.xml rules out an alphabetical choice.
        QTest::newRow("no relationships: the first worksheet entry")
            << Sheets{{notes, QStringLiteral("worksheets/sheet2.xml")}} << false
            << QStringList{"b.xml", "a.xml"} << QStringLiteral("X") << QStringLiteral("xl/worksheets/b.xml");
        // The relationship exists but its entry does not, and the chart sheet present in the
        // archive is no substitute, so the search ends in an error.
        QTest::newRow("no worksheet at all")
            << Sheets{{notes, one}} << true << QStringList{} << notes << QString();
    }
    void findsTheWorksheetPart()
    {
        QFETCH(QList<handmade::Sheet>, sheets);
        QFETCH(bool, withRels);
        QFETCH(QStringList, worksheets);
        QFETCH(QString, sheetName);
        QFETCH(QString, part);
        QList<handmade::Entry> entries = handmade::workbookEntries(sheets, withRels);
        // Added in every case and ahead of the worksheets, so a search that took any sheet-like
        // entry would pick it and fail.
        entries << handmade::Entry{QStringLiteral("xl/chartsheets/sheet1.xml"), "<chartsheet/>"};
        for (const QString &name : worksheets)
            entries << handmade::Entry{QStringLiteral("xl/worksheets/") + name, handmade::worksheetXml({})};
        PatchResult<XlsxPatch> patch = XlsxPatch::open(handmade::zipOf(entries));
        QVERIFY2(patch, qPrintable(patch.error()));
        const PatchResult<QString> found = patch->worksheetPart(sheetName);
        // Success is expected exactly when the table names a part. The error repeats the name that
        // was asked for, which is why the expected text is built from sheetName.
        QCOMPARE(found.ok(), !part.isEmpty());
        if (found)
            QCOMPARE(*found, part);
        else
            QCOMPARE(
                found.error(),
                QStringLiteral("Feuille de calcul %1 introuvable dans le template Excel.").arg(sheetName));
    }

    void refusesWhatItCannotPatch_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // Only the leading bytes can identify the format, as the rest is zeros. The user gets
        // advice to save as .xlsx instead of the general message.
        QTest::newRow("legacy xls")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, '\0')
            << QStringLiteral(
                   "Format .xls non pris en charge : enregistrez le fichier au format .xlsx (Excel 2007 ou "
                   "plus récent).");
        // The bytes begin with the signature of a zip entry but no archive follows, so recognising
        // the signature alone is not enough to accept a file.
        QTest::newRow("not a zip") << QByteArray("PK\x03\x04 broken")
                                   << QStringLiteral("Ce fichier n'est pas un classeur Excel lisible.");
        // Too many entries are refused on opening, before any part is asked for, with the same
        // message as a part that is too large.
        QTest::newRow("10,001 entries")
            << zoz::testkit::withPaddingEntries(makeXlsx({{QStringLiteral("S"), {{1}}}}), 10001)
            << QStringLiteral("Fichier Excel trop volumineux : il n'a pas pu être lu.");
        // The two names differ only in the slash and become one key, xl/a.xml. Choosing either
        // would be arbitrary, so the archive is refused, although a backslash by itself is
        // accepted.
        QTest::newRow("two entries of one key")
            << handmade::zipOf({{QStringLiteral("xl/a.xml"), "<a/>"}, {QStringLiteral("xl\\a.xml"), "<b/>"}})
            << QStringLiteral("Ce fichier n'est pas un classeur Excel lisible.");
    }
    void refusesWhatItCannotPatch()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const PatchResult<XlsxPatch> patch = XlsxPatch::open(bytes);
        QVERIFY(!patch);
        QCOMPARE(patch.error(), error);
    }

    // A part read past the reader's bounds is refused, though the archive opened.
    void readsWithinTheBounds()
    {
        QList<QVariantList> rows;
        // With 2,000 rows the part is well past the bound set below: even 6 bytes a row would make
        // 12,000.
        for (int i = 0; i < 2000; ++i)
            rows.append({i, i});
        const QByteArray workbook = makeXlsx({{QStringLiteral("S"), rows}});
        Limits limits;
        limits.maxPartBytes = 10000;
        // The copy declares 100 bytes for the same oversized part. It must be refused as well, so
        // the declared size alone cannot decide whether a part fits.
        const QByteArray lying = handmade::withDeclaredSize(workbook, "xl/worksheets/sheet1.xml", 100);
        for (const QByteArray &bytes : {workbook, lying}) {
            PatchResult<XlsxPatch> patch = XlsxPatch::open(bytes, limits);
            QVERIFY(patch);
            const PatchResult<QByteArray> part = patch->read(QStringLiteral("xl/worksheets/sheet1.xml"));
            QVERIFY(!part);
            QCOMPARE(part.error(), QStringLiteral("Fichier Excel trop volumineux : il n'a pas pu être lu."));
        }
    }

    void editsTheWorksheet_data()
    {
        QTest::addColumn<QByteArray>("body"); // the worksheet's content
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QByteArray>("expected");
        // A missing <cols> is created directly before <sheetData>, where the format requires it.
        // Column indexes 12 and 13 become 13 and 14 in the XML, and a given width brings
        // customWidth with it.
        QTest::newRow("no <cols>")
            << QByteArray("<sheetViews/><sheetData/>") << Edit([](WorksheetPatch &s) {
                   s.setColumn(12, 25, false);
                   s.setColumn(13, 10, true);
               })
            << QByteArray("<sheetViews/><cols><col min=\"13\" max=\"13\" width=\"25\" "
                          "customWidth=\"1\"/><col min=\"14\" "
                          "max=\"14\" width=\"10\" hidden=\"1\" customWidth=\"1\"/></cols><sheetData/>");
        // Showing a column removes the hidden attribute instead of setting it to 0; the entry is
        // reused and its width replaced.
        QTest::newRow("a hidden single entry for 13")
            << QByteArray("<cols><col min=\"13\" max=\"13\" width=\"9\" hidden=\"1\"/></cols><sheetData/>")
            << Edit([](WorksheetPatch &s) { s.setColumn(12, 25, false); })
            << QByteArray(
                   "<cols><col min=\"13\" max=\"13\" width=\"25\" customWidth=\"1\"/></cols><sheetData/>");
        // One entry may cover several columns, so changing 13 alone needs three entries: 12, 13
        // and 14. All three keep style 3, while 12 and 14 keep width 9 and no customWidth.
        QTest::newRow("a 12-14 range is split around 13")
            << QByteArray("<cols><col min=\"12\" max=\"14\" width=\"9\" style=\"3\"/></cols><sheetData/>")
            << Edit([](WorksheetPatch &s) { s.setColumn(12, 25, false); })
            << QByteArray(
                   "<cols><col min=\"12\" max=\"12\" width=\"9\" style=\"3\"/><col min=\"13\" max=\"13\" "
                   "width=\"25\" style=\"3\" customWidth=\"1\"/><col min=\"14\" max=\"14\" width=\"9\" "
                   "style=\"3\"/></cols><sheetData/>");
        // Index 1 is column 2, which no entry covers, so one is inserted in order, without a
        // width. Index 7 is column 8, the edge of 8-10, so that range splits into two entries, 8
        // and 9-10, with no empty piece in front.
        QTest::newRow("a new entry between two, a range's edge")
            << QByteArray("<cols><col min=\"1\" max=\"1\" width=\"5\"/><col min=\"8\" max=\"10\" "
                          "width=\"5\"/></cols>"
                          "<sheetData/>")
            << Edit([](WorksheetPatch &s) {
                   s.setColumn(1, std::nullopt, true);
                   s.setColumn(7, std::nullopt, true);
               })
            << QByteArray(
                   "<cols><col min=\"1\" max=\"1\" width=\"5\"/><col min=\"2\" max=\"2\" hidden=\"1\"/><col "
                   "min=\"8\" max=\"8\" width=\"5\" hidden=\"1\"/><col min=\"9\" max=\"10\" "
                   "width=\"5\"/></cols>"
                   "<sheetData/>");
        // The t="s" attribute has to go, or 12.5000 would be read as an index into the shared
        // strings. The cell keeps its own style 4; the 9 passed in is not applied.
        QTest::newRow("a shared-string cell turned into a number")
            << QByteArray(
                   "<sheetData><row r=\"3\"><c r=\"H3\" s=\"4\" t=\"s\"><v>7</v></c></row></sheetData>")
            << Edit([](WorksheetPatch &s) { s.setNumber(3, 7, QStringLiteral("12.5000"), 9); })
            << QByteArray("<sheetData><row r=\"3\"><c r=\"H3\" s=\"4\"><v>12.5000</v></c></row></sheetData>");
        // Rows must stay in ascending order, so row 4 is placed between 2 and 6. The cell is new,
        // so here the style passed in, 2, is used.
        QTest::newRow("a missing row between two rows")
            << QByteArray("<sheetData><row r=\"2\"/><row r=\"6\"/></sheetData>")
            << Edit([](WorksheetPatch &s) { s.setNumber(4, 0, QStringLiteral("1"), 2); })
            << QByteArray("<sheetData><row r=\"2\"/><row r=\"4\"><c r=\"A4\" s=\"2\"><v>1</v></c></row><row "
                          "r=\"6\"/></sheetData>");
        // M5 is set before H5, yet the cells come out in column order, so callers may edit in any
        // order. H5 is given no style and gets no s attribute.
        QTest::newRow("new cells between C and N")
            << QByteArray("<sheetData><row r=\"5\"><c r=\"A5\"/><c r=\"B5\"/><c r=\"C5\"/><c r=\"N5\"/></row>"
                          "</sheetData>")
            << Edit([](WorksheetPatch &s) {
                   s.setInlineString(5, 12, QStringLiteral("Bon niveau"), 6);
                   s.setNumber(5, 7, QStringLiteral("15.0000"));
               })
            << QByteArray(
                   "<sheetData><row r=\"5\"><c r=\"A5\"/><c r=\"B5\"/><c r=\"C5\"/><c "
                   "r=\"H5\"><v>15.0000</v></c>"
                   "<c r=\"M5\" s=\"6\" t=\"inlineStr\"><is><t>Bon niveau</t></is></c><c r=\"N5\"/></row>"
                   "</sheetData>");
        // Only the stored result changes, from 4 to 3. The t="str" attribute is dropped because
        // the result is now a number.
        QTest::newRow("a cell holding a formula keeps it")
            << QByteArray(
                   "<sheetData><row r=\"2\"><c r=\"B2\" t=\"str\"><f>A2*2</f><v>4</v></c></row></sheetData>")
            << Edit([](WorksheetPatch &s) { s.setNumber(2, 1, QStringLiteral("3")); })
            << QByteArray("<sheetData><row r=\"2\"><c r=\"B2\"><f>A2*2</f><v>3</v></c></row></sheetData>");
        // Replacing <v> with <is> must not move it behind <extLst>, which comes last in a cell.
        // The leading blank in the text calls for xml:space="preserve", without which a reader may
        // strip it.
        QTest::newRow("the value goes before <extLst>")
            << QByteArray(
                   "<sheetData><row r=\"2\"><c r=\"B2\" t=\"s\"><v>1</v><extLst><ext uri=\"u\"/></extLst></c>"
                   "</row></sheetData>")
            << Edit([](WorksheetPatch &s) { s.setInlineString(2, 1, QStringLiteral(" ok")); })
            << QByteArray(
                   "<sheetData><row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> ok</t>"
                   "</is><extLst><ext uri=\"u\"/></extLst></c></row></sheetData>");
        // The edit touches B1 only. A1 guards against a parser that throws away text made of
        // nothing but blanks, which would empty the cell on writing.
        QTest::newRow("a one-blank preserved text keeps its blank")
            << QByteArray("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t "
                          "xml:space=\"preserve\"> </t></is>"
                          "</c></row></sheetData>")
            << Edit([](WorksheetPatch &s) { s.setNumber(1, 1, QStringLiteral("2")); })
            << QByteArray("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t "
                          "xml:space=\"preserve\"> </t></is>"
                          "</c><c r=\"B1\"><v>2</v></c></row></sheetData>");
        // An element without r follows the one before it: the second row is row 2 and its second
        // cell is B2, so that cell is updated and no duplicate is added. Existing elements are not
        // given an r; the new row 3 is.
        QTest::newRow("a row and cells without r take the next position")
            << QByteArray("<sheetData><row r=\"1\"/><row><c/><c t=\"s\"><v>0</v></c></row><row "
                          "r=\"5\"/></sheetData>")
            << Edit([](WorksheetPatch &s) {
                   s.setNumber(2, 1, QStringLiteral("7"));
                   s.setNumber(3, 0, QStringLiteral("8"));
               })
            << QByteArray("<sheetData><row r=\"1\"/><row><c/><c><v>7</v></c></row><row r=\"3\"><c "
                          "r=\"A3\"><v>8</v></c>"
                          "</row><row r=\"5\"/></sheetData>");
        // The number does not fit in an int, and the unnumbered row after it comes later still, so
        // row 3 goes in front of both. Were the number read as 0, the following row would count as
        // 1 and row 3 would land at the end.
        QTest::newRow("a row numbered past the int range")
            << QByteArray("<sheetData><row r=\"99999999999\"/><row/></sheetData>")
            << Edit([](WorksheetPatch &s) { s.setNumber(3, 0, QStringLiteral("1")); })
            << QByteArray(
                   "<sheetData><row r=\"3\"><c r=\"A3\"><v>1</v></c></row><row r=\"99999999999\"/><row/>"
                   "</sheetData>");
        // Rows 8 and 15 are absent and are not created just to be hidden. On row 2 the 0 becomes
        // 1, while row 5 already says "true" and is left as written. Row 9 was not asked for and
        // stays visible.
        QTest::newRow("hidden rows: those the sheet holds")
            << QByteArray(
                   "<sheetData><row r=\"1\"/><row r=\"2\" hidden=\"0\"/><row r=\"5\" hidden=\"true\"/><row "
                   "r=\"9\"/></sheetData>")
            << Edit([](WorksheetPatch &s) {
                   s.hideRows({1, 2, 5, 8, 15});
               })
            << QByteArray("<sheetData><row r=\"1\" hidden=\"1\"/><row r=\"2\" hidden=\"1\"/><row r=\"5\" "
                          "hidden=\"true\"/>"
                          "<row r=\"9\"/></sheetData>");
        // Clearing removes the content and the t attribute that described it, but leaves the cell
        // in place so that its style survives.
        QTest::newRow("a value cleared, its style kept")
            << QByteArray("<sheetData><row r=\"4\"><c r=\"M4\" s=\"7\" "
                          "t=\"inlineStr\"><is><t>Ancien</t></is></c></row>"
                          "</sheetData>")
            << Edit([](WorksheetPatch &s) {
                   s.clearValue(4, 12);
                   s.clearValue(9, 12); // no such row: nothing is created
               })
            << QByteArray("<sheetData><row r=\"4\"><c r=\"M4\" s=\"7\"/></row></sheetData>");
        // The text is the literal &boom;. Written back without its escape, it would become a
        // reference to an undeclared entity and the part would no longer be well-formed.
        QTest::newRow("an escaped ampersand stays escaped")
            << QByteArray(
                   "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&amp;boom;</t></is></c></row>"
                   "</sheetData>")
            << Edit([](WorksheetPatch &s) { s.setNumber(1, 1, QStringLiteral("1")); })
            << QByteArray("<sheetData><row r=\"1\"><c r=\"A1\" "
                          "t=\"inlineStr\"><is><t>&amp;boom;</t></is></c><c r=\"B1\">"
                          "<v>1</v></c></row></sheetData>");
    }
    void editsTheWorksheet()
    {
        QFETCH(QByteArray, body);
        QFETCH(Edit, edit);
        QFETCH(QByteArray, expected);
        PatchResult<WorksheetPatch> sheet = WorksheetPatch::parse(sheetOf(body));
        QVERIFY2(sheet, qPrintable(sheet.error()));
        edit(*sheet);
        // Comparing bytes makes attribute order, quoting and self-closing tags part of the
        // expected result, so a change in how the writer formats untouched elements fails here
        // too.
        QCOMPARE(sheet->toBytes(), sheetOf(expected));
        QVERIFY(wellFormed(sheet->toBytes()));
    }

    // Prefixes, unknown namespaces, mc:Ignorable, comments and the declaration stay; a DOCTYPE
    // is neither expanded nor written back.
    void writesThePartBackRaw()
    {
        const QByteArray prefixed =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<x:worksheet "
            "xmlns:x=\"http://schemas.openxmlformats.org/"
            "spreadsheetml/2006/main\" "
            "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
            "mc:Ignorable=\"x14ac\" "
            "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">"
            "<!-- kept --><x:sheetData>\n  <x:row r=\"1\" "
            "x14ac:dyDescent=\"0.25\"/>\n</x:sheetData></x:worksheet>";
        PatchResult<WorksheetPatch> sheet = WorksheetPatch::parse(prefixed);
        QVERIFY(sheet);
        sheet->setNumber(1, 0, QStringLiteral("1"));
        // The expected text differs from the input only at the edited row, so the CRLF, the
        // comment and the white space around the row are checked as well. The self-closing row has
        // to open up, and the new elements take the x: prefix, since without it they would fall
        // outside the spreadsheet namespace.
        QByteArray expected = prefixed;
        expected.replace("<x:row r=\"1\" x14ac:dyDescent=\"0.25\"/>",
                         "<x:row r=\"1\" x14ac:dyDescent=\"0.25\"><x:c r=\"A1\"><x:v>1</x:v></x:c></x:row>");
        QCOMPARE(sheet->toBytes(), expected);

        const QByteArray doctype =
            "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY boom \"BOOM\">]><worksheet>"
            "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&boom;</t></is></c></row>"
            "</sheetData></worksheet>";
        sheet = WorksheetPatch::parse(doctype);
        QVERIFY(sheet);
        sheet->setNumber(1, 1, QStringLiteral("1"));
        const QByteArray out = sheet->toBytes();
        // The search is case-sensitive, so a leftover reference named boom would not match. BOOM
        // can appear only if the entity was expanded or its declaration was written back.
        QVERIFY(!out.contains("BOOM"));
        QVERIFY(!out.contains("DOCTYPE"));
        QVERIFY(out.contains("<c r=\"B1\"><v>1</v></c>"));
    }

    void refusesWhatIsNotAWorksheet_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");
        QTest::newRow("no sheetData")
            << QByteArray("<worksheet><sheetViews/></worksheet>")
            << QStringLiteral("Structure Excel invalide : balise <sheetData> introuvable.");
        // A <sheetData> is present, so this case shows that the root element's name is checked as
        // well; both failures share one message.
        QTest::newRow("another root")
            << QByteArray("<chartsheet><sheetData/></chartsheet>")
            << QStringLiteral("Structure Excel invalide : balise <sheetData> introuvable.");
        // A lone 0xE9 byte followed by "<" is not a valid UTF-8 sequence. The encoding gets its
        // own message, separate from the one for malformed XML.
        QTest::newRow("not UTF-8")
            << QByteArray("<worksheet><sheetData><row r=\"1\">\xE9</row></sheetData></worksheet>")
            << QStringLiteral("La feuille de calcul n'est pas un texte UTF-8 valide.");
        // The <sheetData> start tag is there but never closed, so the document is reported as
        // malformed and not as lacking the tag.
        QTest::newRow("not well-formed")
            << QByteArray("<worksheet><sheetData></worksheet>")
            << QStringLiteral("La feuille de calcul n'est pas un document XML valide.");
    }
    void refusesWhatIsNotAWorksheet()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        const PatchResult<WorksheetPatch> sheet = WorksheetPatch::parse(xml);
        QVERIFY(!sheet);
        QCOMPARE(sheet.error(), error);
    }

    void readsStyles()
    {
        PatchResult<WorksheetPatch> sheet = WorksheetPatch::parse(
            sheetOf(
                "<sheetData><row r=\"1\"><c r=\"M1\"/><c r=\"K1\" s=\"3\"/></row><row r=\"2\"><c r=\"M2\" "
                "s=\"5\"/><c r=\"K2\" s=\"4\"/></row><row r=\"3\"><c r=\"M3\" s=\"6\"/></row></sheetData>"),
            "<styleSheet xmlns=\"x\"><cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"0\"/><xf "
            "numFmtId=\"14\"/></cellXfs></styleSheet>");
        QVERIFY(sheet);
        // A column's style is that of its first cell carrying an s attribute, from the top. M1 has
        // none and is passed over, so M2 gives 5 and the 6 on M3 is not reached.
        QCOMPARE(sheet->columnStyle(QStringLiteral("M")), std::optional<int>(5));
        // K1 follows M1 in the row's XML, so the lookup must go by the cell's reference and not by
        // its place in the row. The first styled cell gives 3, not the 4 from K2.
        QCOMPARE(sheet->columnStyle(QStringLiteral("K")), std::optional<int>(3));
        // A column without a cell in the sheet gives no value rather than 0, which is itself a
        // valid style index.
        QCOMPARE(sheet->columnStyle(QStringLiteral("G")), std::nullopt);
        // The count comes from the style sheet, not from the cells: three formats are defined
        // although the cells refer to 5 and 6. columnStyle returns such an index as it stands,
        // without holding it against this count.
        QCOMPARE(sheet->cellStyleCount(), 3);
    }
};

ZOZ_TEST_CLASS(TestXlsxPatch)
#include "tst_XlsxPatch.moc"
