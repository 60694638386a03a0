/*
 * Builds small marks workbooks in memory and compares what MassarGradeSheetParser::parse finds in
 * them with the expected result for a given list of students. A Template holds the texts that
 * vary, marksWorkbook turns it into xlsx bytes, and scan_data pairs those bytes with stored
 * students and the outcome. scan() then parses each data row and flattens the result into short
 * strings such as "18:1", so that one comparison covers a whole list. Two further tests feed bytes
 * that must be refused with a given message, and convert column indexes to letters and back.
 */
#include "domain/massar/MassarGradeSheetParser.h"
#include "testkit/TestMain.h"
#include "platform/xlsx/ZipArchive.h"
#include "platform/xlsx/ZipWriter.h"
#include "testkit/XlsxFixture.h"

#include <QTest>

using namespace zoz::massar;
using zoz::data::StudentRecord;
using zoz::testkit::FixtureSheet;

namespace {

// Without a numero the student gets the id as text, so student(4, ...) carries the number "4". An
// empty code leaves massarCode as a new record has it, which is how the tests describe a student
// whose code is not known.
StudentRecord student(qint64 id, const QString &name, const QString &code = {}, const QString &numero = {})
{
    StudentRecord s;
    s.id = id;
    s.classroomId = 7;
    s.name = name;
    if (!code.isEmpty())
        s.massarCode = code;
    s.numero = numero.isEmpty() ? QString::number(id) : numero;
    return s;
}

// A Massar marks sheet: the semester in D11 (and A9), three assignments titled over merged
// G16:H16, I16:J16 and K16:L16 with "النقطة" / "التغيب" under them, then the student rows
// (number, code, name) from row 18 and a total row.
struct Template
{
    // The default names the first semester, so rows that say nothing about it expect semester 1.
    QString d11 = QStringLiteral("الدورة الأولى");
    QString a9;
    QList<QStringList> students; // number, code, name
};

QByteArray marksWorkbook(const Template &t, const QString &sheetName = QStringLiteral("Notes"),
                         bool withCover = false)
{
    // Seventeen rows are indexes 0 to 16, sheet rows 1 to 17. Whatever is appended next therefore
    // lands on row 18, where the expected "18:..." strings begin.
    QList<QVariantList> rows(17);
    // Index 8 is row 9, and its one cell is A9. An empty text becomes an invalid QVariant rather
    // than an empty string.
    rows[8] = {t.a9.isEmpty() ? QVariant() : QVariant(t.a9)};
    rows[10] = {QVariant(), QVariant(), QVariant(), t.d11};
    rows[15] = {QVariant(),
                QVariant(),
                QVariant(),
                QVariant(),
                QVariant(),
                QVariant(),
                QStringLiteral("الفرض 1"),
                QVariant(),
                QStringLiteral("الفرض 2"),
                QVariant(),
                QStringLiteral("الفرض 3"),
                QVariant(),
                QStringLiteral("ملاحظات")};
    rows[16] = {QStringLiteral("ر.ت"),
                QVariant(),
                QStringLiteral("رقم التلميذ"),
                QStringLiteral("إسم التلميذ"),
                QVariant(),
                QVariant(),
                QStringLiteral("النقطة"),
                QStringLiteral("التغيب"),
                QStringLiteral(" \u200fالنقطة "),
                QStringLiteral("التغيب"),
                QStringLiteral("النقطة"),
                QStringLiteral("التغيب"),
                QStringLiteral("النقطة")};
    // The number goes to A, the code to C and the name to D, with B left blank. A missing code is
    // written as an invalid QVariant, like the empty A9.
    for (const QStringList &s : t.students)
        rows.append(
            {s.value(0), QVariant(), s.value(1).isEmpty() ? QVariant() : QVariant(s.value(1)), s.value(2)});
    // The total word sits in the name column D, without number or code. With four students it is
    // on row 22, and the expected lists name it neither as matched nor as unmatched.
    rows.append({QVariant(), QVariant(), QVariant(), QStringLiteral("المجموع")});
    QList<FixtureSheet> sheets;
    // The cover has ten rows, fewer than the 17 that the heading of a marks sheet takes up.
    if (withCover)
        sheets.append({QStringLiteral("Couverture"), QList<QVariantList>(10, {QStringLiteral("x")})});
    sheets.append({sheetName, rows});
    // Merges and column settings address a sheet by its position, so they have to move to index 1
    // when the cover comes first.
    const int sheet = withCover ? 1 : 0;
    zoz::testkit::FixtureLayout layout;
    // The indexes count from 0: 15, 6, 15, 7 is G16:H16.
    layout.merges = {{sheet, 15, 6, 15, 7}, {sheet, 15, 8, 15, 9}, {sheet, 15, 10, 15, 11}};
    layout.columns = {{sheet, 6, 11, 9.5, false}};
    return zoz::testkit::makeXlsx(sheets, {}, layout);
}

Template oneStudent()
{
    Template t;
    t.students = {{"1", "J1", "A B"}};
    return t;
}

// The workbook with one more entry under name, holding the same bytes as its first sheet: a
// reader takes one, the fill would refuse the archive.
QByteArray withSecondEntry(const QByteArray &xlsx, const QString &name)
{
    QString error;
    const auto zip = zoz::platform::xlsx::ZipArchive::open(xlsx, &error);
    zoz::platform::xlsx::ZipWriter out;
    for (const QString &entry : zip->entryNames())
        out.addFile(entry, *zip->read(entry, 1 << 24, &error));
    out.addFile(name, *zip->read(QStringLiteral("xl/worksheets/sheet1.xml"), 1 << 24, &error));
    return out.finish();
}

// Row indexes count from 0 in the scan and from 1 in the expected text: index 17 with student 1
// gives "18:1". A student without an id would show as 0.
QStringList matchList(const MassarGradeSheetScan &scan)
{
    QStringList out;
    for (const MassarRowMatch &m : scan.matches)
        out << QStringLiteral("%1:%2").arg(m.rowIndex + 1).arg(m.student.id.value_or(0));
    return out;
}

// An ambiguous row gets a question mark, so "19?" (several students fit) differs from "19" (none
// does).
QStringList unmatchedList(const MassarGradeSheetScan &scan)
{
    QStringList out;
    for (const MassarUnmatchedRow &r : scan.unmatchedRows)
        out << QStringLiteral("%1%2").arg(r.rowIndex + 1).arg(r.ambiguous ? QStringLiteral("?") : QString());
    return out;
}

QStringList letters(const MassarGradeSheetScan &scan)
{
    QStringList out;
    for (const MassarAssignmentColumn &c : scan.columns)
        out << c.letters;
    return out;
}

} // namespace

// As the other tests of this program declare it.
using Stored = QList<StudentRecord>;
// Lets the list type be a column of test data, fetched again by QFETCH under the single name
// Stored.
Q_DECLARE_METATYPE(Stored)

class TestMassarGradeSheetScan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The values streamed into a row must follow the order and the types of the columns added
    // here, since QTest checks them against those columns.
    void scan_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<Stored>("students");
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QStringList>("matches");   // "workbook row:student id"
        QTest::addColumn<QStringList>("unmatched"); // "workbook row", "?" when ambiguous
        QTest::addColumn<QStringList>("without");   // students without a row
        QTest::addColumn<double>("concordance");
        QTest::addColumn<int>("semester");

        const QList<StudentRecord> four{
            student(1, QStringLiteral("Alaoui Ahmed"), QStringLiteral("J130000001")),
            student(2, QStringLiteral("Bennani Sara"), QStringLiteral("J130000002")),
            student(3, QStringLiteral("Chraibi Omar"), QStringLiteral("J130000003")),
            student(4, QStringLiteral("Karimi Youssef"))};
        Template t;
        // The first three rows carry the stored codes. The fourth has none and differs from the
        // stored name in letter case, so it has to be found without a code.
        t.students = {{"1", "J130000001", "ALAOUI AHMED"},
                      {"2", "J130000002", "BENNANI SARA"},
                      {"3", "J130000003", "CHRAIBI OMAR"},
                      {"4", "", "KARIMI Youssef"}};
        QTest::newRow("three codes, one name, a total row")
            << marksWorkbook(t) << four << QStringLiteral("Notes")
            << QStringList{"18:1", "19:2", "20:3", "21:4"} << QStringList{} << QStringList{} << 1.0 << 1;

        // A copy of the base sheet where D11 alone changes, so a different result can come from
        // nothing else.
        Template second = t;
        second.d11 = QStringLiteral("الدورة الثانية");
        QTest::newRow("semester 2 in D11")
            << marksWorkbook(second) << four << QStringLiteral("Notes")
            << QStringList{"18:1", "19:2", "20:3", "21:4"} << QStringList{} << QStringList{} << 1.0 << 2;
        // With D11 cleared, A9 is the one cell left that names the semester. It is written with
        // the digit 2, where D11 spells the ordinal out.
        Template a9 = t;
        a9.d11.clear();
        a9.a9 = QStringLiteral("الدورة 2");
        QTest::newRow("semester 2 in A9")
            << marksWorkbook(a9) << four << QStringLiteral("Notes")
            << QStringList{"18:1", "19:2", "20:3", "21:4"} << QStringList{} << QStringList{} << 1.0 << 2;

        // Two namesakes without codes in the sheet: neither row may take a mark of the other.
        const QList<StudentRecord> namesakes{
            student(1, QStringLiteral("Alaoui Ahmed"), QStringLiteral("J130000001")),
            student(2, QStringLiteral("Alaoui Ahmed"), QStringLiteral("J130000009")),
            student(3, QStringLiteral("Bennani Sara"), QStringLiteral("J130000002"))};
        Template twins;
        // The first code cell fixes the first data row, so the coded row comes first.
        twins.students = {
            {"3", "J130000002", "Bennani Sara"}, {"1", "", "Alaoui Ahmed"}, {"2", "", "ALAOUI  Ahmed"}};
        // Rows 19 and 20 fit students 1 and 2 equally well, so both are ambiguous although their
        // numbers "1" and "2" equal the stored ones. One matched row out of three gives the
        // concordance 1/3.
        QTest::newRow("two namesakes")
            << marksWorkbook(twins) << namesakes << QStringLiteral("Notes") << QStringList{"18:3"}
            << QStringList{"19?", "20?"} << QStringList{"1", "2"} << 1.0 / 3.0 << 1;

        // A one-token name fits any row holding it; alef and ta marbuta forms are one.
        const QList<StudentRecord> tokens{student(1, QStringLiteral("Salma")),
                                          student(2, QStringLiteral("احمد العلوي")),
                                          student(3, QStringLiteral("فاطمة الزهراء"))};
        Template single;
        single.students = {{"1", "", "Salma Bennani"}, {"2", "", "أحمد العلوي"}, {"3", "", "فاطمه الزهراء"}};
        QTest::newRow("one-token names and letter forms")
            << marksWorkbook(single) << tokens << QStringLiteral("Notes")
            << QStringList{"18:1", "19:2", "20:3"} << QStringList{} << QStringList{} << 1.0 << 1;

        // No code anywhere: rows are matched by their number, compared exactly ("02" is not "2").
        const QList<StudentRecord> numbered{student(1, QStringLiteral("Xa Yb"), {}, QStringLiteral("1")),
                                            student(2, QStringLiteral("Zc Wd"), {}, QStringLiteral("2"))};
        Template numbers;
        numbers.students = {{"1", "", "Inconnu Premier"}, {"02", "", "Inconnu Second"}};
        QTest::newRow("a sheet without codes")
            << marksWorkbook(numbers) << numbered << QStringLiteral("Notes") << QStringList{"18:1"}
            << QStringList{"19"} << QStringList{"2"} << 0.5 << 1;
        // The same numbers beside one code: no number fallback, the rows stay unmatched.
        const QList<StudentRecord> withCode{
            student(1, QStringLiteral("Xa Yb"), {}, QStringLiteral("1")),
            student(3, QStringLiteral("Bennani Sara"), QStringLiteral("J130000002"))};
        Template mixed;
        mixed.students = {{"3", "J130000002", "Bennani Sara"}, {"1", "", "Inconnu Premier"}};
        QTest::newRow("numbers beside codes")
            << marksWorkbook(mixed) << withCode << QStringLiteral("Notes") << QStringList{"18:3"}
            << QStringList{"19"} << QStringList{"1"} << 0.5 << 1;

        // Codes in lower case, with blanks, dots and hyphens, still match.
        Template dotted;
        // Without its dot and hyphen "j13.000-0001" is j130000001. The names fit neither student,
        // and the second stored code is itself in lower case, so folding has to apply to both
        // sides.
        dotted.students = {{"1", "j13.000-0001", "Autre Nom"}, {"2", " J 130 000 002 ", "Autre Nom"}};
        const QList<StudentRecord> two{
            student(1, QStringLiteral("Alaoui Ahmed"), QStringLiteral("J130000001")),
            student(2, QStringLiteral("Bennani Sara"), QStringLiteral("j130000002"))};
        QTest::newRow("codes with dots and lower case")
            << marksWorkbook(dotted) << two << QStringLiteral("Notes") << QStringList{"18:1", "19:2"}
            << QStringList{} << QStringList{} << 1.0 << 1;

        // The cover is passed over and the expected sheet name is that of the second sheet; the
        // row numbers stay those of the marks sheet.
        QTest::newRow("the first sheet of 17 rows or more")
            << marksWorkbook(t, QStringLiteral("Notes S1"), true) << four << QStringLiteral("Notes S1")
            << QStringList{"18:1", "19:2", "20:3", "21:4"} << QStringList{} << QStringList{} << 1.0 << 1;
    }

    void scan()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(Stored, students);
        const auto scan = MassarGradeSheetParser::parse(workbook, students);
        // QVERIFY2 leaves the test when parse failed, so the scan is not dereferenced below
        // without a value.
        QVERIFY2(scan, qPrintable(scan.error()));
        QTEST(scan->sheetName, "sheetName");
        // Only the mark columns, each with its merged title; the merged neighbours never count.
        QCOMPARE(letters(*scan), (QStringList{"G", "I", "K"}));
        // Index 1 is column I: its title comes from the merged I16:J16, and its header must have
        // lost the mark and blanks that marksWorkbook put around it.
        QCOMPARE(scan->columns.at(1).title, QStringLiteral("الفرض 2"));
        QCOMPARE(scan->columns.at(1).header, QStringLiteral("النقطة"));
        QTEST(matchList(*scan), "matches");
        QTEST(unmatchedList(*scan), "unmatched");
        QStringList without;
        for (const StudentRecord &s : scan->studentsWithoutRow)
            without << QString::number(s.id.value_or(0));
        QTEST(without, "without");
        QCOMPARE(scan->matchedRows, int(scan->matches.size()));
        // A student-like row ends up either matched or unmatched, so the two lists add up to the
        // count. The total row is outside it: four students give 4, not 5.
        QCOMPARE(scan->studentLikeRows, int(scan->matches.size() + scan->unmatchedRows.size()));
        QFETCH(double, concordance);
        // The tolerance keeps a fraction such as 1/3 from depending on how the last bits were
        // rounded.
        QVERIFY2(qAbs(scan->concordance - concordance) < 1e-9,
                 qPrintable(QString::number(scan->concordance)));
        QTEST(scan->semester, "semester");
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a zip") << QByteArray("plain text") << QStringLiteral("classeur Excel");
        QTest::newRow("legacy xls") << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0')
                                    << QStringLiteral(".xls");
        // The added name uses backslashes where the existing entry has slashes. The two differ as
        // text, yet the expected message says that two parts bear the same name.
        QTest::newRow("a second entry of the marks sheet")
            << withSecondEntry(marksWorkbook(oneStudent()), QStringLiteral("xl\\worksheets\\sheet1.xml"))
            << QStringLiteral("deux de ses parties portent le même nom");
    }

    void unreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        const auto scan = MassarGradeSheetParser::parse(bytes, {student(1, QStringLiteral("A B"))});
        // The error text is read once the parse is known to have failed. It is compared by a
        // fragment, so the rest of the message may change freely.
        QVERIFY(!scan);
        QFETCH(QString, message);
        QVERIFY2(scan.error().contains(message), qPrintable(scan.error()));
    }

    void columnLettersAndIndexes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("letters");
        QTest::newRow("A") << 0 << QStringLiteral("A");
        QTest::newRow("M") << 12 << QStringLiteral("M");
        QTest::newRow("Z") << 25 << QStringLiteral("Z");
        // Indexes count from 0 and there is no zero letter: Z is 25, AA follows at 26, and BA is 2
        // * 26 + 1 - 1 = 52.
        QTest::newRow("AA") << 26 << QStringLiteral("AA");
        QTest::newRow("AB") << 27 << QStringLiteral("AB");
        QTest::newRow("BA") << 52 << QStringLiteral("BA");
    }

    void columnLettersAndIndexes()
    {
        QFETCH(int, index);
        QFETCH(QString, letters);
        QCOMPARE(MassarGradeSheetParser::columnLetters(index), letters);
        // The way back is tried in lower case, so "ba" must give 52 just as "BA" does.
        QCOMPARE(MassarGradeSheetParser::columnIndex(letters.toLower()), index);
    }
};

ZOZ_TEST_CLASS(TestMassarGradeSheetScan)
#include "tst_MassarGradeSheetScan.moc"
