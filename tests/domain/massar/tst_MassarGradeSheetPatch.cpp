/*
 * Builds a small xlsx workbook in memory and checks how MassarGradeSheetParser fills it with marks
 * and appreciation sentences. The helpers zip the template from XML strings, and fillInput
 * describes which student sits in which row, which cycle feeds which column, and the marks. The
 * fill tests pass both to patchTemplate, then examine the result as raw worksheet XML, through
 * openpyxl, or through the project's own reader. Expected values depend on the exact cells, style
 * numbers and marks in those helpers, so a change there must be carried into the tests. Further
 * tests call the parser's band, semester mean and file name functions directly, without a
 * workbook. Python with openpyxl, and xmllint, must be runnable for the tests that use them.
 */
#include "domain/massar/MassarGradeSheetParser.h"
#include "domain/school/Cycle.h"
#include "export_kit/ExternalTools.h"
#include "platform/xlsx/XlsxPatch.h"
#include "platform/xlsx/XlsxReader.h"
#include "platform/xlsx/ZipWriter.h"
#include "testkit/TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zoz::massar;
using zoz::data::StudentRecord;
using zoz::platform::xlsx::XlsxPatch;

namespace {

const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Part names inside the zip have no leading slash, unlike the PartName entries in
// [Content_Types].xml. The same constant writes the part, reads it back and recognises it in
// Python's zip listing.
const QByteArray kSheetPart = "xl/worksheets/sheet1.xml";

// Mark cells of every kind a template holds: a shared string in G18, a row of A, B, C and N
// cells (19), an existing mark in I20, no row 21, and an appreciation in M18.
QByteArray sheetXml(const QByteArray &cols)
{
    // The cols text goes in front of sheetData, where the worksheet schema requires it. An empty
    // argument leaves the sheet with no cols element at all, which is a case of its own for the
    // patch.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + kMain +
           "\"><dimension ref=\"A1:N22\"/>" + cols +
           "<sheetData>"
           "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Royaume</t></is></c></row>"
           "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
           "<row r=\"5\"><c r=\"A5\"><v>5</v></c></row>"
           "<row r=\"8\"><c r=\"A8\"><v>8</v></c></row>"
           "<row r=\"15\" hidden=\"true\"><c r=\"A15\"><v>15</v></c></row>"
           "<row r=\"18\"><c r=\"A18\"><v>1</v></c><c r=\"G18\" s=\"3\" t=\"s\"><v>0</v></c>"
           "<c r=\"M18\" s=\"4\" t=\"s\"><v>1</v></c></row>"
           "<row r=\"19\"><c r=\"A19\"><v>2</v></c><c r=\"B19\"/><c r=\"C19\" "
           "t=\"inlineStr\"><is><t>x</t></is></c>"
           "<c r=\"N19\"><v>5</v></c></row>"
           "<row r=\"20\"><c r=\"A20\"><v>3</v></c><c r=\"I20\" s=\"2\"><v>7</v></c></row>"
           "<row r=\"22\"><c r=\"A22\"><v>4</v></c></row>"
           "</sheetData></worksheet>";
}

// Produces a stylesheet whose cell formats are numbered 0 to cellStyles - 1. The sheet refers to
// styles 2, 3 and 4, so at least 5 are needed for those references to be valid.
QByteArray stylesXml(int cellStyles)
{
    QByteArray xfs;
    // The formats are identical because the tests look at style numbers, not at appearance.
    for (int i = 0; i < cellStyles; ++i)
        xfs += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    // The count attribute and the number of xf elements both come from cellStyles, so they stay in
    // step.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet xmlns=\"" + kMain +
           "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
           "patternType=\"gray125\"/></fill></fills><borders "
           "count=\"1\"><border><left/><right/><top/><bottom/>"
           "<diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" "
           "fillId=\"0\" "
           "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"" +
           QByteArray::number(cellStyles) + "\">" + xfs +
           "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
           "builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
}

// Assembles a complete package: content types, relationships, workbook, styles, shared strings and
// one worksheet. The parts name each other, so renaming one means updating its content type
// override and its relationship as well.
QByteArray templateXlsx(const QByteArray &cols = {}, int cellStyles = 5)
{
    zoz::platform::xlsx::ZipWriter zip;
    zip.addFile(
        QStringLiteral("[Content_Types].xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
        "Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
        "</Types>");
    zip.addFile(
        QStringLiteral("_rels/.rels"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>");
    // The sheet name must equal scan.sheetName in fillInput and the name the openpyxl script looks
    // up. The rId1 here is resolved through the workbook relationships below, not through the
    // package relationships above.
    zip.addFile(
        QStringLiteral("xl/workbook.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"" + kMain +
            "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
            "<sheet name=\"Notes\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // The worksheet target is an absolute package path while styles and sharedStrings are relative
    // to xl/, so the template exercises both forms of relationship target.
    zip.addFile(QStringLiteral("xl/_rels/workbook.xml.rels"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"/xl/worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId2\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                "Target=\"styles.xml\"/>"
                "<Relationship Id=\"rId3\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                "Target=\"sharedStrings.xml\"/></Relationships>");
    zip.addFile(QStringLiteral("xl/styles.xml"), stylesXml(cellStyles));
    // Strings are referenced by position: index 0, "abs", is what G18 shows, and index 1, "Ancien
    // avis", is the old remark in M18.
    zip.addFile(QStringLiteral("xl/sharedStrings.xml"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" + kMain +
                    "\" count=\"2\" uniqueCount=\"2\"><si><t>abs</t></si><si><t>Ancien avis</t></si></sst>");
    zip.addFile(QString::fromLatin1(kSheetPart), sheetXml(cols));
    return zip.finish();
}

// Fills in the id and name. A test that goes through parse must set massarCode itself, because the
// scan is given students to match against the codes in the sheet.
StudentRecord student(qint64 id)
{
    StudentRecord s;
    s.id = id;
    s.name = QStringLiteral("Eleve %1").arg(id);
    return s;
}

// Rows 18, 19, 20, 21 (no row element) and 22; G is cycle 11, I cycle 12.
MassarFillInput fillInput(bool appreciations = true)
{
    MassarFillInput in;
    in.scan.sheetName = QStringLiteral("Notes");
    // Column indexes are zero-based, so 6 is G and 8 is I.
    in.scan.columns = {{6, QStringLiteral("G"), QStringLiteral("الفرض 1"), QStringLiteral("النقطة")},
                       {8, QStringLiteral("I"), QStringLiteral("الفرض 2"), QStringLiteral("النقطة")}};
    // Row indexes are zero-based, so 17 is sheet row 18. The ids do not follow the row order at
    // the end: student 5 is in row 21 and student 4 in row 22, so pairing marks by position
    // instead of by id would put 15.9999 in the wrong row.
    in.scan.matches = {
        {17, student(1)}, {18, student(2)}, {19, student(3)}, {20, student(5)}, {21, student(4)}};
    in.scan.matchedRows = 5;
    // The value is "cycle_" followed by the cycle id. Cycle 13 is mapped to no column, so student
    // 1's 9.0 for it must not appear in the sheet.
    in.columnMapping = {{6, QStringLiteral("cycle_11")}, {8, QStringLiteral("cycle_12")}};
    in.fillAppreciations = appreciations;
    // The marks cover the edges of the scale: 20.4 is expected as 20.0000, -1.0 leaves I19 empty,
    // and 15.9999 must not be rounded up to 16. Student 3 has no mark for cycle 12, so the 7
    // already in I20 stays. Student 4 has no entry at all.
    in.cycleMarks = {{1, {{11, 12.5}, {12, 14.25}, {13, 9.0}}},
                     {2, {{11, 20.4}, {12, -1.0}}},
                     {3, {{11, 10.0}}},
                     {5, {{11, 15.9999}}}};
    // Student 2 is left out although he has a cycle mark. The expected remark in M19 is still the
    // one for the top band, where his capped 20 belongs.
    in.semesterMarks = {{1, 13.375}, {3, 10.0}, {5, 15.9999}};
    return in;
}

// Extracts the worksheet XML from a finished package. Failure to open it or to read the part gives
// an empty array, so the tests' searches for expected text then fail instead of dereferencing an
// empty result.
QByteArray worksheetOf(const QByteArray &xlsx)
{
    auto patch = XlsxPatch::open(xlsx);
    if (!patch)
        return {};
    auto bytes = patch->read(QString::fromLatin1(kSheetPart));
    return bytes ? *bytes : QByteArray();
}

// QTemporaryDir deletes its contents when destroyed, so the caller must keep dir alive until the
// external tool has finished with the path. The local QFile closes, and so flushes, on return.
QString writeTemp(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// The <col> entries as "min-max width hidden".
QStringList colEntries(const QByteArray &sheet)
{
    QStringList out;
    // The space after "col" keeps the enclosing cols element from matching. Entries are recognised
    // in their self-closing form.
    static const QRegularExpression col(QStringLiteral("<col ([^>]*)/>"));
    static const QRegularExpression attr(QStringLiteral("(\\w+)=\"([^\"]*)\""));
    auto it = col.globalMatch(QString::fromUtf8(sheet));
    while (it.hasNext()) {
        // Attributes are collected by name, so their order in the XML does not affect the result.
        QMap<QString, QString> a;
        auto attrs = attr.globalMatch(it.next().captured(1));
        while (attrs.hasNext()) {
            const auto m = attrs.next();
            a.insert(m.captured(1), m.captured(2));
        }
        // A missing width shows as "-", so column 2 hidden without a width gives "2-2 - hidden"
        // and column 13 visible at width 25 gives "13-13 25". The style attribute is not part of
        // the text.
        out << QStringLiteral("%1-%2 %3%4")
                   .arg(a.value(QStringLiteral("min")), a.value(QStringLiteral("max")),
                        a.value(QStringLiteral("width"), QStringLiteral("-")),
                        a.value(QStringLiteral("hidden")) == u'1' ? QStringLiteral(" hidden") : QString());
    }
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name without the suffix. The two names must therefore be changed
// together.
class TestMassarGradeSheetPatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void appreciationBands_data()
    {
        QTest::addColumn<double>("mark");
        QTest::addColumn<QString>("sentence");
        const QString weak = QStringLiteral("Compétences à renforcer, davantage d'efforts sont attendus.");
        const QString fair = QStringLiteral("Niveau satisfaisant, des progrès restent nécessaires.");
        const QString good = QStringLiteral("Bon niveau, poursuivez vos efforts.");
        const QString veryGood = QStringLiteral("Très bonne maîtrise et participation active.");
        const QString excellent = QStringLiteral("Excellente maîtrise des compétences sportives.");
        // A band includes its lower bound: 10 is already fair, while 9.9999 is still weak. The
        // values just under 10, 12 and 16 would land in the next band if the mark were rounded
        // before the comparison.
        QTest::newRow("0") << 0.0 << weak;
        QTest::newRow("9.9999") << 9.9999 << weak;
        QTest::newRow("10") << 10.0 << fair;
        QTest::newRow("11.9999") << 11.9999 << fair;
        QTest::newRow("12") << 12.0 << good;
        QTest::newRow("14") << 14.0 << veryGood;
        QTest::newRow("15.9999") << 15.9999 << veryGood;
        QTest::newRow("16") << 16.0 << excellent;
        QTest::newRow("20") << 20.0 << excellent;
    }

    void appreciationBands()
    {
        QFETCH(double, mark);
        // QTEST compares the result with the named column of the current data row.
        QTEST(MassarGradeSheetParser::appreciationFor(mark), "sentence");
    }

    // The mean of the semester's cycles only, to 4 decimals; a student without one gets nothing
    // (never a mark of the other semester).
    void semesterMarks()
    {
        // Cycles 11 and 12 keep their default semester, which the expectations below count as the
        // first. Cycle 13 alone is moved to the second.
        QList<zoz::data::Cycle> cycles(3);
        cycles[0].id = 11;
        cycles[1].id = 12;
        cycles[2].id = 13;
        cycles[2].semester = 2;
        // For semester 1, student 1 gets (12.5 + 14.25) / 2 = 13.375, leaving out the 9.0 of cycle
        // 13. Student 3 gets (1 + 0.6667) / 2, rounded to 0.8333. Student 2 has a mark in cycle 13
        // alone, and student 4 has none.
        const CycleMarks marks{
            {1, {{11, 12.5}, {12, 14.25}, {13, 9.0}}}, {2, {{13, 15.0}}}, {3, {{11, 1.0}, {12, 2.0 / 3.0}}}};
        const QList<StudentRecord> students{student(1), student(2), student(3), student(4)};
        const auto first = MassarGradeSheetParser::semesterMarks(students, cycles, 1, marks);
        // Comparing whole maps also proves that students 2 and 4 have no entry, rather than an
        // entry of zero.
        QCOMPARE(first, (QMap<qint64, double>{{1, 13.375}, {3, 0.8333}}));
        const auto second = MassarGradeSheetParser::semesterMarks(students, cycles, 2, marks);
        // Cycle 13 is the one cycle of semester 2, so the means are its marks, and student 3 drops
        // out.
        QCOMPARE(second, (QMap<qint64, double>{{1, 9.0}, {2, 15.0}}));
        // A year whose cycles are all of one semester: the other takes every cycle.
        for (auto &c : cycles)
            c.semester = 1;
        // With no cycle left in semester 2, the three marks of student 1 count: (12.5 + 14.25 +
        // 9.0) / 3 = 11.91667, rounded to 11.9167.
        QCOMPARE(MassarGradeSheetParser::semesterMarks(students, cycles, 2, marks).value(1), 11.9167);
    }

    void filledNames_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("filled");
        QTest::newRow("xlsx") << QStringLiteral("export_notesCC.xlsx")
                              << QStringLiteral("export_notesCC_rempli.xlsx");
        // The extension is recognised whatever its case, and the result ends in lower-case .xlsx
        // even for an .xls template or a name without extension.
        QTest::newRow("upper case") << QStringLiteral("Notes.XLSX") << QStringLiteral("Notes_rempli.xlsx");
        QTest::newRow("xls") << QStringLiteral("notes.xls") << QStringLiteral("notes_rempli.xlsx");
        QTest::newRow("no extension") << QStringLiteral("notes") << QStringLiteral("notes_rempli.xlsx");
    }

    void filledNames()
    {
        QFETCH(QString, templateName);
        QTEST(MassarGradeSheetParser::filledFileName(templateName), "filled");
        QFETCH(QString, filled);
        // Cutting the suffix off the expected name leaves its stem, from which the longer form is
        // built: "notes_rempli.xlsx" becomes "notes", then "notes_TC-2_S2_rempli.xlsx". The spaces
        // around " TC-2 " must be trimmed.
        filled.chop(QStringLiteral("_rempli.xlsx").size());
        QCOMPARE(MassarGradeSheetParser::filledFileName(templateName, QStringLiteral(" TC-2 "), 2),
                 filled + QStringLiteral("_TC-2_S2_rempli.xlsx"));
    }

    // Student 1 (row 18, remark "Ancien avis") has no mark at all: his row stays as it was.
    void aStudentWithoutAMarkKeepsHisRow()
    {
        MassarFillInput input = fillInput();
        // Both maps must lose the student, since a remaining semester mark could still give him an
        // appreciation.
        input.cycleMarks.remove(1);
        input.semesterMarks.remove(1);
        const auto filled = MassarGradeSheetParser::patchTemplate(templateXlsx(), input);
        QVERIFY2(filled, qPrintable(filled.error()));
        const QByteArray sheet = worksheetOf(filled->bytes);
        // Appreciations are switched on here, so the old remark survives because he has no mark,
        // not because remarks are disabled. Its type and string index must be unchanged too.
        QVERIFY2(sheet.contains("<c r=\"M18\" s=\"4\" t=\"s\"><v>1</v></c>"), sheet.constData());
        QVERIFY(sheet.contains("<c r=\"G18\" s=\"3\" t=\"s\"><v>0</v></c>"));
    }

    // The marks, the appreciations and the hidden rows and columns as openpyxl reads them.
    void patchedCopyReadsBack_data()
    {
        QTest::addColumn<bool>("appreciations");
        QTest::addColumn<QString>("expected");
        // G18..G22, I18..I22, M18..M22, N19, hidden rows, M width, M hidden, hidden columns.
        QTest::newRow("appreciations")
            << true << QStringLiteral(R"([[12.5, 20.0, 10.0, 15.9999, null], [14.25, null, 7, null, null],
                ["Bon niveau, poursuivez vos efforts.", "Excellente maîtrise des compétences sportives.",
                 "Niveau satisfaisant, des progrès restent nécessaires.",
                 "Très bonne maîtrise et participation active.", null],
                5, [1, 2, 5, 8, 15], 25, false, ["B", "H", "J", "L", "N"]])");
        // Turning appreciations off empties the old remark in M18, but the marks, hidden rows and
        // column layout are expected to be the same as with them on.
        QTest::newRow("appreciations off")
            << false << QStringLiteral(R"([[12.5, 20.0, 10.0, 15.9999, null], [14.25, null, 7, null, null],
                [null, null, null, null, null], 5, [1, 2, 5, 8, 15], 25, false, ["B", "H", "J", "L", "N"]])");
    }

    void patchedCopyReadsBack()
    {
        QFETCH(bool, appreciations);
        const QByteArray source = templateXlsx();
        const auto filled = MassarGradeSheetParser::patchTemplate(source, fillInput(appreciations));
        QVERIFY2(filled, qPrintable(filled.error()));
        // Five rows are matched, but student 4 has no mark and is not counted.
        QCOMPARE(filled->studentsWithMarks, 4);
        QTemporaryDir dir;
        const QString path = writeTemp(dir, QStringLiteral("out.xlsx"), filled->bytes);
        // With -c, sys.argv[1] is the first argument after the script, here the workbook path. The
        // range 18 to 22 covers the five student rows, and openpyxl gives None, printed as null,
        // for a cell without value.
        const QString script = QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])['Notes']
col = lambda c: [ws[c + str(r)].value for r in range(18, 23)]
print(json.dumps([col('G'), col('I'), col('M'), ws['N19'].value,
                  [r for r in range(1, 23) if ws.row_dimensions[r].hidden],
                  ws.column_dimensions['M'].width, ws.column_dimensions['M'].hidden,
                  [c for c in 'ABCDEFGHIJKLMN' if ws.column_dimensions[c].hidden]]))
)");
        const ToolRun run = runTool(pythonProgram(), {QStringLiteral("-c"), script, path});
        QVERIFY2(run.ok(), run.err.constData());
        QFETCH(QString, expected);
        // Both sides are parsed first, so spacing does not matter, and the accented letters that
        // json.dumps escapes compare equal to the literal ones.
        QCOMPARE(QJsonDocument::fromJson(run.out).array(),
                 QJsonDocument::fromJson(expected.toUtf8()).array());

        const QByteArray sheet = worksheetOf(filled->bytes);
        // Exactly 4 decimals with "."; the shared-string cell became a number with its style.
        QVERIFY(sheet.contains("<c r=\"G18\" s=\"3\"><v>12.5000</v></c>"));
        // This is student 2's 20.4, capped to the top of the scale.
        QVERIFY(sheet.contains("<v>20.0000</v>"));
        // New cells between their neighbours, a new row between its neighbours.
        QVERIFY(sheet.indexOf("r=\"C19\"") < sheet.indexOf("r=\"G19\""));
        // Cells in a row must run in ascending column order, so G19 belongs after C19 and before
        // N19, not at the end of the row.
        QVERIFY(sheet.indexOf("r=\"G19\"") < sheet.indexOf("r=\"N19\""));
        // The template has no row 21, so without a newly created one indexOf gives -1 and this
        // check fails.
        QVERIFY(sheet.indexOf("<row r=\"20\"") < sheet.indexOf("<row r=\"21\""));
        QVERIFY(sheet.indexOf("<row r=\"21\"") < sheet.indexOf("<row r=\"22\""));
        if (appreciations) {
            // M19 does not exist in the template. It takes style 4 from M18, the styled cell of
            // its column, and holds its sentence inline, so sharedStrings.xml need not change.
            QVERIFY(sheet.indexOf("r=\"M19\"") < sheet.indexOf("r=\"N19\""));
            QVERIFY(sheet.contains("<c r=\"M19\" s=\"4\" t=\"inlineStr\">"));
        } else {
            // The old appreciation loses its value, keeps its style; none is created.
            QVERIFY(sheet.contains("<c r=\"M18\" s=\"4\"/>") || sheet.contains("<c r=\"M18\" s=\"4\"></c>"));
            QVERIFY(!sheet.contains("r=\"M19\""));
        }
        // The text searches above would not notice unbalanced tags, so xmllint parses the whole
        // part for well-formedness.
        const ToolRun lint =
            runTool(QStringLiteral("xmllint"),
                    {QStringLiteral("--noout"), writeTemp(dir, QStringLiteral("s.xml"), sheet)});
        QVERIFY2(lint.ok(), lint.err.constData());
    }

    // Only the worksheet differs from the template, and a second fill gives the same worksheet.
    void onlyTheWorksheetChanges()
    {
        const QByteArray source = templateXlsx();
        // Both fills start from the same untouched template, so this checks that equal input gives
        // equal output, not what happens when a filled copy is filled again.
        const auto first = MassarGradeSheetParser::patchTemplate(source, fillInput());
        const auto second = MassarGradeSheetParser::patchTemplate(source, fillInput());
        QVERIFY(first && second);
        QCOMPARE(worksheetOf(first->bytes), worksheetOf(second->bytes));
        QTemporaryDir dir;
        // testzip reads each entry and checks its CRC, returning None when all match. Listing name
        // and CRC in archive order lets the two packages be compared without unpacking them here.
        const QString script = QStringLiteral(R"(
import json, sys, zipfile
out = []
for p in sys.argv[1:]:
    z = zipfile.ZipFile(p)
    assert z.testzip() is None
    out.append([[i.filename, i.CRC] for i in z.infolist()])
print(json.dumps(out))
)");
        const ToolRun run = runTool(
            pythonProgram(), {QStringLiteral("-c"), script, writeTemp(dir, QStringLiteral("a.xlsx"), source),
                              writeTemp(dir, QStringLiteral("b.xlsx"), first->bytes)});
        QVERIFY2(run.ok(), run.err.constData());
        const QJsonArray lists = QJsonDocument::fromJson(run.out).array();
        const QJsonArray before = lists.at(0).toArray();
        const QJsonArray after = lists.at(1).toArray();
        // Equal sizes must be established first, because the loop indexes both lists with the same
        // counter.
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            const QJsonArray a = before.at(i).toArray();
            const QJsonArray b = after.at(i).toArray();
            // Names are compared position by position, so the order of the entries must be
            // preserved as well. The worksheet CRC must differ, which rules out a fill that
            // changed nothing.
            QCOMPARE(b.at(0), a.at(0));
            if (a.at(0).toString() == QLatin1String(kSheetPart))
                QVERIFY(b.at(1) != a.at(1));
            else
                QCOMPARE(b.at(1), a.at(1));
        }
    }

    // Column entries stay sorted and never overlap, whatever the template held.
    void columnEntries_data()
    {
        QTest::addColumn<QByteArray>("cols");
        QTest::addColumn<QStringList>("expected");
        // The numbers are one-based columns: 2, 8, 10 and 12 are B, H, J and L, hidden with no
        // width of their own. M is visible at width 25, and N is hidden at width 10.
        QTest::newRow("no cols") << QByteArray()
                                 << QStringList{"2-2 - hidden",   "8-8 - hidden", "10-10 - hidden",
                                                "12-12 - hidden", "13-13 25",     "14-14 10 hidden"};
        // The 12-14 entry has to be split, as its three columns now differ: 12 keeps width 9 and
        // becomes hidden, 13 gets 25, and 14 gets 10 and becomes hidden. The entries for 1 and for
        // 15-16 are untouched.
        QTest::newRow("a 12-14 range")
            << QByteArray(
                   "<cols><col min=\"1\" max=\"1\" width=\"5\"/><col min=\"12\" max=\"14\" width=\"9\" "
                   "style=\"3\"/><col min=\"15\" max=\"16\" width=\"7\"/></cols>")
            << QStringList{"1-1 5",          "2-2 - hidden", "8-8 - hidden",    "10-10 - hidden",
                           "12-12 9 hidden", "13-13 25",     "14-14 10 hidden", "15-16 7"};
        // An existing entry for column M is replaced, not duplicated: its width goes from 4 to 25
        // and it becomes visible.
        QTest::newRow("13 hidden alone")
            << QByteArray("<cols><col min=\"13\" max=\"13\" width=\"4\" hidden=\"1\"/></cols>")
            << QStringList{"2-2 - hidden",   "8-8 - hidden", "10-10 - hidden",
                           "12-12 - hidden", "13-13 25",     "14-14 10 hidden"};
    }

    void columnEntries()
    {
        QFETCH(QByteArray, cols);
        const auto filled = MassarGradeSheetParser::patchTemplate(templateXlsx(cols), fillInput());
        QVERIFY2(filled, qPrintable(filled.error()));
        const QByteArray sheet = worksheetOf(filled->bytes);
        QTEST(colEntries(sheet), "expected");
        QVERIFY(sheet.indexOf("<cols>") < sheet.indexOf("<sheetData>"));
    }

    // An appreciation cell of a column without style takes 18 only when the workbook has it.
    void fallbackStyle_data()
    {
        QTest::addColumn<int>("cellStyles");
        QTest::addColumn<QByteArray>("cell");
        // Styles are numbered from zero, so 19 of them are the fewest that include number 18. With
        // 5, the s attribute must be left out, since it would refer to a style that does not
        // exist.
        QTest::newRow("19 styles") << 19 << QByteArray("<c r=\"M21\" s=\"18\" t=\"inlineStr\">");
        QTest::newRow("5 styles") << 5 << QByteArray("<c r=\"M21\" t=\"inlineStr\">");
    }

    void fallbackStyle()
    {
        QFETCH(int, cellStyles);
        MassarFillInput in = fillInput();
        // Index 20 is row 21, which the template lacks, so M21 is a new cell with no style of its
        // own to keep.
        in.scan.matches = {{20, student(5)}};
        // A template without styled cells in G, K and M.
        QByteArray source = templateXlsx({}, cellStyles);
        auto patch = XlsxPatch::open(source);
        QVERIFY(patch);
        QByteArray sheet = sheetXml({});
        // Removing styles 3 and 4 strips G18 and M18, leaving column M without a styled cell to
        // copy from. The s="2" on I20 stays.
        sheet.replace(" s=\"3\"", "").replace(" s=\"4\"", "");
        QVERIFY(patch->replace(QString::fromLatin1(kSheetPart), sheet));
        source = *patch->finish();
        const auto filled = MassarGradeSheetParser::patchTemplate(source, in);
        QVERIFY2(filled, qPrintable(filled.error()));
        QFETCH(QByteArray, cell);
        QVERIFY2(worksheetOf(filled->bytes).contains(cell), worksheetOf(filled->bytes).constData());
    }

    // The scan's rows are the rows the patch writes: read back, the marks sit in the scanned rows.
    void scannedRowsAreWrittenRows()
    {
        QByteArray cols;
        QByteArray sheet = sheetXml(cols);
        // Headers and two coded students on rows 18 and 20 (row 19 holds no student).
        sheet.replace(
            "<row r=\"18\">",
            "<row r=\"16\"><c r=\"G16\" t=\"inlineStr\"><is><t>الفرض 1</t></is></c></row>"
            "<row r=\"17\"><c r=\"G17\" t=\"inlineStr\"><is><t>النقطة</t></is></c></row><row r=\"18\">");
        // The codes go in column C and match the massarCode values set below. C19 still holds "x",
        // which belongs to neither student.
        sheet.replace("<c r=\"A18\"><v>1</v></c>",
                      "<c r=\"A18\"><v>1</v></c><c r=\"C18\" t=\"inlineStr\"><is><t>J130000001</t></is></c>");
        sheet.replace("<c r=\"I20\" s=\"2\"><v>7</v></c>",
                      "<c r=\"C20\" t=\"inlineStr\"><is><t>J130000003</t></is></c>");
        auto patch = XlsxPatch::open(templateXlsx());
        QVERIFY(patch);
        QVERIFY(patch->replace(QString::fromLatin1(kSheetPart), sheet));
        const QByteArray source = *patch->finish();
        StudentRecord a = student(1);
        a.massarCode = QStringLiteral("J130000001");
        StudentRecord b = student(3);
        b.massarCode = QStringLiteral("J130000003");
        const auto scan = MassarGradeSheetParser::parse(source, {a, b});
        QVERIFY2(scan, qPrintable(scan.error()));
        QCOMPARE(scan->matchedRows, 2);
        MassarFillInput in = fillInput();
        in.scan = *scan;
        // The sheet built here has headers over G alone, so one column is mapped. The mapping from
        // fillInput would also name column I.
        in.columnMapping = {{6, QStringLiteral("cycle_11")}};
        const auto filled = MassarGradeSheetParser::patchTemplate(source, in);
        QVERIFY2(filled, qPrintable(filled.error()));
        const auto book = zoz::platform::xlsx::readWorkbook(filled->bytes);
        QVERIFY(book);
        const auto &rows = book->sheets.first().rows;
        // The scan's row index is used unchanged on the rows of the filled copy, so scan, patch
        // and reader must count alike, including rows missing from the XML. Student 1 is expected
        // with 12.5 and student 3 with 10.0.
        QCOMPARE(rows.at(scan->matches.at(0).rowIndex).at(6).number, 12.5);
        QCOMPARE(rows.at(scan->matches.at(1).rowIndex).at(6).number, 10.0);
        // Sheet row 20 has index 19, so the row without a student is skipped without shifting the
        // next match.
        QCOMPARE(scan->matches.at(1).rowIndex, 19);
    }
};

// The class carries Q_OBJECT and is defined in a .cpp, so its generated moc code has to be
// included here, after the definition.
ZOZ_TEST_CLASS(TestMassarGradeSheetPatch)
#include "tst_MassarGradeSheetPatch.moc"
