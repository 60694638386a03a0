/*
 * Checks the spreadsheet kit at two levels. Column widths, title rows and empty cells are tested
 * on a Sheet in memory, while whole workbooks are saved through ExportPaths and read back by a
 * Python script using openpyxl. The script prints one JSON object, which the test parses and
 * compares, so the file is judged by a library other than the one that wrote it. Rows and columns
 * count from 0 on the C++ side and from 1 and A in the script: cell (6, 2) here is C7 there.
 */
#include "ExternalTools.h"

#include "export_kit/ExcelKit.h"
#include "export_kit/ExcelPalette.h"
#include "export_kit/ExportPaths.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

using namespace zoz;
using namespace zoz::exportkit;

namespace {

// A sheet laid out as the exports do: title rows 0-2, row 4 free, headers on row 5, data below.
Sheet sheetWith(const QStringList &headers, const QList<QStringList> &rows)
{
    Sheet sheet(QStringLiteral("S"));
    for (int c = 0; c < headers.size(); ++c)
        sheet.setValue(5, c, headers[c]);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            // A null string leaves the cell unset, so a row made only of QString() stays truly
            // empty in the sheet.
            if (!rows[r][c].isNull())
                sheet.setValue(6 + r, c, rows[r][c]);
        }
    }
    return sheet;
}

} // namespace

class TestExcelKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnWidths_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QList<double>>("widths");
        const QString x = QStringLiteral("X");
        // These headers set the width by themselves: the 60-character name still gets 25.
        QTest::newRow("fixed headers")
            << QStringList{QStringLiteral("Rang"),         QStringLiteral("N°"),
                           QStringLiteral("Genre"),        QStringLiteral("Code Massar"),
                           QStringLiteral("Nom & Prénom"), QStringLiteral("Prénom")}
            << QList<QStringList>{{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("F"),
                                   QStringLiteral("J130000000"), QString(60, u'a'), QStringLiteral("b")}}
            << QList<double>{6, 6, 8, 14, 25, 25};
        // Columns holding mostly attendance marks stay narrow: the long header in the second
        // column ends at 12.5, not at its full length.
        QTest::newRow("marks only, then one value")
            << QStringList{QString(), QStringLiteral("Séance très longue en-tête"), QStringLiteral("S2")}
            << QList<QStringList>{{QStringLiteral("1"), x, QStringLiteral("DISP")},
                                  {QStringLiteral("2"), QStringLiteral("-"), QStringLiteral("14.5")},
                                  {QStringLiteral("3"), x, x}}
            << QList<double>{6, 12.5, 10};
        // The 40-character text is held at the 35 passed as the limit, and a column with only "C"
        // and "ab" still gets 10.
        QTest::newRow("clamped and minimum")
            << QStringList{QString(), QStringLiteral("Obs"), QStringLiteral("C")}
            << QList<QStringList>{{QStringLiteral("1"), QString(40, u'o'), QStringLiteral("ab")}}
            << QList<double>{6, 35, 10};
        // "Statut" gets 14 although its only value is "ok"; the last column has neither header nor
        // text and still gets a width.
        QTest::newRow("wide header words")
            << QStringList{QString(), QStringLiteral("Statut"), QString()}
            << QList<QStringList>{{QStringLiteral("1"), QStringLiteral("ok"), QString()}}
            << QList<double>{6, 14, 12.6};
        // The 50-character text sits on the summary row, so the column keeps the 10 it gets from
        // "Note" and "12".
        QTest::newRow("a summary row ends the scan")
            << QStringList{QString(), QStringLiteral("Note")}
            << QList<QStringList>{{QStringLiteral("1"), QStringLiteral("12")},
                                  {QStringLiteral("Moyenne de la classe"), QString(50, u'm')}}
            << QList<double>{6, 10};
        // Same idea with a blank row: neither the row numbered 2 nor its long text is reached, and
        // the width stays 10.
        QTest::newRow("an empty row ends the scan")
            << QStringList{QString(), QStringLiteral("Note")}
            << QList<QStringList>{{QStringLiteral("1"), QStringLiteral("12")},
                                  {QString(), QString()},
                                  {QStringLiteral("2"), QString(50, u'm')}}
            << QList<double>{6, 10};
    }
    void columnWidths()
    {
        QFETCH(QStringList, headers);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QList<double>, widths);
        Sheet sheet = sheetWith(headers, rows);
        ExcelKit::autoFitColumns(sheet, int(widths.size()), 35, 8);
        // A column that was given no width reads as -1, which matches none of the expected values.
        for (int c = 0; c < widths.size(); ++c)
            QCOMPARE(sheet.columnWidth(c).value_or(-1), widths[c]);
    }

    void titleRowSpansAtLeastEightColumns_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("lastColumn");
        // Last columns count from 0: three columns are widened to eight, so the span ends at 7,
        // while twelve keep their own end at 11.
        QTest::newRow("3 columns") << 3 << 7;
        QTest::newRow("12 columns") << 12 << 11;
    }
    void titleRowSpansAtLeastEightColumns()
    {
        QFETCH(int, columns);
        QFETCH(int, lastColumn);
        Sheet sheet(QStringLiteral("S"));
        ExcelKit::writeTitleRows(sheet, QStringLiteral("Titre"), QStringLiteral("Sous-titre"),
                                 ExcelPalette::slateDark, ExcelPalette::skyDark, columns);
        // One merged range for each title row: the ministry line, the title and the subtitle.
        QCOMPARE(sheet.mergedRanges().size(), 3);
        for (const MergedRange &m : sheet.mergedRanges()) {
            QCOMPARE(m.firstColumn, 0);
            QCOMPARE(m.lastColumn, lastColumn);
            QCOMPARE(sheet.rowHeight(m.firstRow).value_or(0), 28.0);
            // The style has to reach the far end of the merge, not just the first cell, which
            // alone holds the text.
            QVERIFY(sheet.cell(m.firstRow, lastColumn)->style.has_value());
        }
        QCOMPARE(sheet.cell(0, 0)->text(), ExcelKit::kMinistryLine);
        QCOMPARE(sheet.cell(2, 0)->style->bold, true);
    }

    // Blank text, a cell with a style but no value, and a null pointer all count as empty. The
    // number 0 is a value and does not.
    void emptyCells()
    {
        Sheet sheet(QStringLiteral("S"));
        sheet.setValue(0, 0, QStringLiteral("  "));
        sheet.setStyle(0, 1, ExcelKit::bodyStyle());
        sheet.setValue(0, 2, 0);
        QVERIFY(ExcelKit::isEmptyCell(nullptr));
        QVERIFY(ExcelKit::isEmptyCell(sheet.cell(0, 0)));
        QVERIFY(ExcelKit::isEmptyCell(sheet.cell(0, 1)));
        QVERIFY(!ExcelKit::isEmptyCell(sheet.cell(0, 2)));
    }

    // The whole path: a workbook styled by the kit, written by ExportPaths, read back by openpyxl.
    void workbookReadsBackInExcel()
    {
        testkit::TempProfile profile;
        Workbook workbook;
        // Excel does not accept square brackets in a sheet name; the title read back has an
        // underscore in place of each.
        Sheet &sheet = workbook.addSheet(QStringLiteral("Assiduité [3AC-1]"));
        sheet.setRightToLeft(true);
        const int columns = 5;
        ExcelKit::addTitleRows(sheet, QStringLiteral("REGISTRE D'ASSIDUITÉ"), QStringLiteral("Classe 3AC-1"),
                               ExcelPalette::slateDark, ExcelPalette::skyDark, columns);
        const QStringList headers{QStringLiteral("N°"), QStringLiteral("Code Massar"),
                                  QStringLiteral("Nom et Prénom"), QStringLiteral("S1"),
                                  QStringLiteral("Observation")};
        for (int c = 0; c < columns; ++c)
            sheet.setValue(5, c, headers[c]);
        ExcelKit::applyRowStyle(sheet, 5, columns, ExcelKit::headerStyle(ExcelPalette::slateDark));
        // The last column holds texts that begin like formulas, and the first name is in Arabic,
        // to check that both come back unchanged.
        const QList<QVariantList> data{
            {1, QStringLiteral("J1"), QString::fromUtf8("محمد العلوي"), QStringLiteral("P"),
             QStringLiteral("=1+1")},
            {2, QStringLiteral("J2"), QStringLiteral("Sara B."), QStringLiteral("A"), QStringLiteral("@moi")},
        };
        for (int r = 0; r < data.size(); ++r) {
            for (int c = 0; c < columns; ++c)
                sheet.setValue(6 + r, c, data[r][c]);
            // Column 2 is the one read back as bold and left-aligned, and column 3 the one with
            // the medium right border. The flag is true for r = 1, so sheet row 7 stays white and
            // row 8 is shaded.
            ExcelKit::styleDataRowWithSeparators(sheet, 6 + r, columns, {2}, r % 2 == 1, {3});
        }
        // Comes after the data is written, because the widths depend on the cell contents.
        ExcelKit::autoFitColumns(sheet, columns, 35, 8);
        const ExportResult dir =
            ExportPaths::exportDirectory(QStringLiteral("3AC-1"), ExportFolderType::attendance);
        const ExportResult saved =
            ExportPaths::saveWorkbook(workbook, QStringLiteral("Assiduite.xlsx"), dir.path);
        QVERIFY2(saved.ok(), qPrintable(saved.error));

        // fill gives None unless the fill is solid, so a missing background cannot pass for a
        // colour. The merged ranges are sorted because their order is not guaranteed.
        const QString script = QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
def fill(c):
    f = ws[c].fill
    return f.fgColor.rgb if f and f.fill_type == 'solid' else None
print(json.dumps({
  'title': ws.title,
  'rtl': bool(ws.sheet_view.rightToLeft),
  'merged': sorted(str(r) for r in ws.merged_cells.ranges),
  'widths': {k: ws.column_dimensions[k].width for k in 'ABCDE'},
  'height1': ws.row_dimensions[1].height,
  'a1': ws['A1'].value, 'a1fill': fill('A1'), 'a2fill': fill('A2'), 'a1bold': ws['A1'].font.b,
  'a1color': ws['A1'].font.color.rgb,
  'f6fill': fill('A6'), 'zebra7': fill('A7'), 'zebra8': fill('A8'),
  'c7': ws['C7'].value, 'e7': ws['E7'].value, 'e7type': ws['E7'].data_type, 'e8': ws['E8'].value,
  'a7': ws['A7'].value, 'c7bold': ws['C7'].font.b, 'd7right': ws['D7'].border.right.style,
  'c7align': ws['C7'].alignment.horizontal,
}))
)");
        // With -c, Python puts "-c" in sys.argv[0], so the saved path arrives as sys.argv[1].
        const ToolRun run = runTool(pythonProgram(), {QStringLiteral("-c"), script, saved.path});
        // On failure the message is the script's standard error, which carries the Python
        // traceback.
        QVERIFY2(run.ok(), run.err.constData());
        const QJsonObject o = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(o[u"title"].toString(), QStringLiteral("Assiduité _3AC-1_"));
        QVERIFY(o[u"rtl"].toBool());
        // The table has five columns, but the title rows still span eight, hence H.
        QCOMPARE(o[u"merged"].toArray().toVariantList(),
                 (QVariantList{QStringLiteral("A1:H1"), QStringLiteral("A2:H2"), QStringLiteral("A3:H3")}));
        QCOMPARE(o[u"height1"].toDouble(), 28.0);
        QCOMPARE(o[u"a1"].toString(), ExcelKit::kMinistryLine);
        // openpyxl gives colours as ARGB: the leading FF is the alpha, the rest the RGB value.
        QCOMPARE(o[u"a1fill"].toString(), QStringLiteral("FF1E293B"));
        QCOMPARE(o[u"a2fill"].toString(), QStringLiteral("FF0369A1"));
        QCOMPARE(o[u"a1color"].toString(), QStringLiteral("FFFFFFFF"));
        QVERIFY(o[u"a1bold"].toBool());
        QCOMPARE(o[u"f6fill"].toString(), QStringLiteral("FF1E293B"));
        QCOMPARE(o[u"zebra7"].toString(), QStringLiteral("FFFFFFFF"));
        QCOMPARE(o[u"zebra8"].toString(), QStringLiteral("FFF8FAFC"));
        // xlsx stores a width with the cell padding added (6 is written 6.71).
        const QJsonObject widths = o[u"widths"].toObject();
        // B and C have the fixed widths of their headers; E is sized from "Observation", which is
        // longer than its values.
        const QList<std::pair<const char16_t *, double>> expected{
            {u"A", 6}, {u"B", 14}, {u"C", 25}, {u"D", 10}, {u"E", 16.2}};
        for (const auto &[column, width] : expected) {
            // A column absent from the JSON reads as 0 and fails the lower bound. The 0.75 leaves
            // room for the padding: 6.71 lies between 6 and 6.75.
            const double stored = widths[QStringView(column)].toDouble();
            QVERIFY2(stored >= width && stored < width + 0.75, qPrintable(QString::number(stored)));
        }
        QCOMPARE(o[u"c7"].toString(), QString::fromUtf8("محمد العلوي"));
        // Texts that look like formulas stay texts.
        QCOMPARE(o[u"e7"].toString(), QStringLiteral("=1+1"));
        // openpyxl reports "s" for a string and "f" for a formula, so the type is checked as well
        // as the text.
        QCOMPARE(o[u"e7type"].toString(), QStringLiteral("s"));
        QCOMPARE(o[u"e8"].toString(), QStringLiteral("@moi"));
        // The number was stored as a number: toInt on a JSON string would give 0.
        QCOMPARE(o[u"a7"].toInt(), 1);
        QVERIFY(o[u"c7bold"].toBool());
        QCOMPARE(o[u"c7align"].toString(), QStringLiteral("left"));
        QCOMPARE(o[u"d7right"].toString(), QStringLiteral("medium"));
    }

    // NaN and infinities have no spreadsheet form: such a cell is written empty (keeping its
    // style), so the file opens.
    void nonFiniteNumbersAreEmptyCells_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("styled");
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("infinity, styled") << std::numeric_limits<double>::infinity() << true;
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << false;
    }
    void nonFiniteNumbersAreEmptyCells()
    {
        QFETCH(double, value);
        QFETCH(bool, styled);
        testkit::TempProfile profile;
        Workbook workbook;
        Sheet &sheet = workbook.addSheet(QStringLiteral("Notes"));
        sheet.setValue(0, 0, value);
        if (styled)
            sheet.setStyle(0, 0, ExcelKit::bodyStyle());
        // A normal number beside it shows that only the non-finite cell is emptied.
        sheet.setValue(0, 1, 12.5);
        const ExportResult saved = ExportPaths::saveWorkbook(workbook, QStringLiteral("Notes.xlsx"), {});
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        // Looks at the raw sheet XML as well as the openpyxl values, since a bad number could be
        // hidden by the way a reader treats it. The XML is lowercased so any casing matches, and
        // "inf</v>" also catches minus infinity.
        const QString script = QStringLiteral(R"(
import json, sys, zipfile, openpyxl
xml = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode().lower()
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({'a1': ws['A1'].value, 'b1': ws['B1'].value, 'odd': 'nan</v>' in xml or 'inf</v>' in xml}))
)");
        const ToolRun run = runTool(pythonProgram(), {QStringLiteral("-c"), script, saved.path});
        QVERIFY2(run.ok(), run.err.constData());
        const QJsonObject o = QJsonDocument::fromJson(run.out).object();
        // Python's None arrives as JSON null. A missing key would be undefined, for which isNull
        // is false, so the script must really have reported the cell.
        QVERIFY2(o[u"a1"].isNull(), run.out.constData());
        QCOMPARE(o[u"b1"].toDouble(), 12.5);
        QVERIFY(!o[u"odd"].toBool());
    }

    // A workbook with no sheet has to be refused through the result, and no file of that name may
    // be left in the export root.
    void workbookWithoutSheetIsAFailure()
    {
        testkit::TempProfile profile;
        Workbook empty;
        const ExportResult r = ExportPaths::saveWorkbook(empty, QStringLiteral("vide.xlsx"), {});
        QVERIFY(!r.ok());
        QVERIFY(!QFile::exists(ExportPaths::exportRoot() + QStringLiteral("/vide.xlsx")));
    }
};

ZOZ_TEST_CLASS(TestExcelKit)
#include "tst_ExcelKit.moc"
