/*
 * Checks the reading of xlsx workbooks and of CSV text. Workbook tests build archive bytes in
 * memory, either with makeXlsx for ordinary content or with the handmade helpers for parts a
 * normal writer would not produce, then pass them to readWorkbook with optional limits. A refusal
 * gives an empty result, and the error, the ReadFailure and the reason are compared with the data
 * row. The CSV tests cover the steps apart: decode turns bytes into text, detectSeparator picks
 * the separator, and parse gives typed rows and a report of what it forgave.
 */
#include "HandMadeXlsx.h"
#include "platform/csv/CsvReader.h"
#include "platform/xlsx/XlsxReader.h"
#include "platform/xlsx/ZipArchive.h"
#include "testkit/TestMain.h"
#include "testkit/XlsxFixture.h"

#include <QLocale>
#include <QMap>
#include <QMutex>
#include <QTest>

using namespace zoz::platform;
using zoz::testkit::FixtureBlank;
using zoz::testkit::FixtureSheet;
using zoz::testkit::makeXlsx;

using Blanks = QList<FixtureBlank>;
using Lines = QList<int>;
// Test data columns carry their values through the meta-type system, so this list type has to be
// known to it.
Q_DECLARE_METATYPE(Blanks)

namespace {

// A header and 45 students, the shape of a class list.
QList<QVariantList> classList()
{
    // The header makes this 46 rows of 2 cells, with student 45 at index 45. The row counts in
    // limitsCountWhatHoldsAValue rest on these numbers.
    QList<QVariantList> rows{{QStringLiteral("N°"), QStringLiteral("Nom et prénom")}};
    for (int i = 1; i <= 45; ++i)
        rows.append({i, QStringLiteral("Élève %1").arg(i)});
    return rows;
}

} // namespace

// Several data tables share two markers: 0 in a limit column leaves the default limit in place,
// and -1 in a failure column means that the workbook must be read.
class TestXlsxCsv : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsCellsOfEveryKind()
    {
        // One sheet holds five kinds of value, an empty row in the middle and a row that starts
        // with an empty cell; a second sheet has no rows.
        const QByteArray bytes = makeXlsx({{QStringLiteral("Liste"),
                                            {{QStringLiteral("Nom"), 12, 12.5, true, QDate(2008, 5, 12)},
                                             {},
                                             {QVariant(), QStringLiteral("محمد"), QStringLiteral("=1+1")}}},
                                           {QStringLiteral("Vide"), {}}});
        QString error;
        const auto book = xlsx::readWorkbook(bytes, &error);
        QVERIFY2(book, qPrintable(error));
        QCOMPARE(book->sheets.size(), 2);
        QCOMPARE(book->sheets[0].name, QStringLiteral("Liste"));
        const auto &rows = book->sheets[0].rows;
        // The empty row keeps its place, so the third row is still at index 2 and not pulled up.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0][0].kind, xlsx::Cell::Kind::Text);
        QCOMPARE(rows[0][1].kind, xlsx::Cell::Kind::Number);
        QCOMPARE(rows[0][2].number, 12.5);
        QCOMPARE(rows[0][3].kind, xlsx::Cell::Kind::Bool);
        QCOMPARE(rows[0][4].kind, xlsx::Cell::Kind::Date);
        QCOMPARE(rows[0][4].dateTime.date(), QDate(2008, 5, 12));
        QVERIFY(rows[1].isEmpty());
        // The blank first cell is kept as an empty one, which leaves the two texts in their own
        // columns.
        QVERIFY(rows[2][0].isEmpty());
        QCOMPARE(rows[2][1].text, QStringLiteral("محمد"));
        QCOMPARE(rows[2][2].text, QStringLiteral("=1+1")); // written as text, read as text
        QVERIFY(book->sheets[1].rows.isEmpty());
    }

    void refusesWhatIsNotAWorkbook_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("Nom;Prénom\n");
        QTest::newRow("legacy xls signature")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, '\0');
        // The directory of a zip archive is at its end, so the first half alone has lost the list
        // of its entries.
        QByteArray truncated = makeXlsx({{QStringLiteral("S"), {{QStringLiteral("a")}}}});
        truncated.truncate(truncated.size() / 2);
        QTest::newRow("truncated zip") << truncated;
    }
    void refusesWhatIsNotAWorkbook()
    {
        QFETCH(QByteArray, bytes);
        QString error;
        // Which error is given does not matter here, just that a refusal comes with one.
        QVERIFY(!xlsx::readWorkbook(bytes, &error));
        QVERIFY(!error.isEmpty());
    }

    void limitsHold()
    {
        QList<QVariantList> rows;
        for (int i = 0; i < 50; ++i)
            rows.append({i, i});
        const QByteArray bytes = makeXlsx({{QStringLiteral("S"), rows}});
        xlsx::Limits small;
        // The sheet has 50 rows of 2 cells, 100 in all, five times this limit.
        small.maxCells = 20;
        QString error;
        QVERIFY(!xlsx::readWorkbook(bytes, &error, small));
        QVERIFY(error.contains(QStringLiteral("too many")));
        // The limits go back to their defaults first, so the second refusal comes from the part
        // size and not from the cell count.
        small = {};
        // The XML of fifty rows is far longer than 200 bytes.
        small.maxPartBytes = 200;
        QVERIFY(!xlsx::readWorkbook(bytes, &error, small));
    }

    // The archive's entry count and the bytes one read inflates over all parts are bounded.
    void archiveBounds_data()
    {
        QTest::addColumn<int>("entries"); // the archive padded to this many entries; 0: as written
        QTest::addColumn<int>("budget");  // 0: the default; 1: the largest part; 2: all the parts
        QTest::addColumn<bool>("read");
        // The limit is inclusive: exactly 10,000 entries are read and one more is refused.
        QTest::newRow("10,000 entries") << 10000 << 0 << true;
        QTest::newRow("10,001 entries") << 10001 << 0 << false;
        // Every part fits the part cap, but the sheet and its shared strings together do not fit.
        QTest::newRow("total past a lowered budget") << 0 << 1 << false;
        QTest::newRow("total within the budget") << 0 << 2 << true;
    }
    void archiveBounds()
    {
        QFETCH(int, entries);
        QFETCH(int, budget);
        QFETCH(bool, read);
        QList<QVariantList> rows;
        // The texts are all different, so sharing them saves nothing and the string table is a
        // sizeable part beside the sheet.
        for (int i = 0; i < 400; ++i)
            rows.append({i, QStringLiteral("Élève numéro %1").arg(i)});
        QByteArray bytes = makeXlsx({{QStringLiteral("Liste"), rows}});
        if (entries > 0)
            bytes = zoz::testkit::withPaddingEntries(bytes, entries);
        QString error;
        qint64 largest = 0;
        qint64 all = 0;
        // The entry limit is raised for this call, because the test has to open and measure the
        // padded archive that readWorkbook is expected to refuse.
        const auto zip = xlsx::ZipArchive::open(bytes, &error, 100000);
        QVERIFY2(zip, qPrintable(error));
        // The sizes are measured by inflating each part, so the limits below follow the fixture
        // and need no fixed numbers. A part that cannot be read counts as 0.
        for (const QString &name : zip->entryNames()) {
            const qint64 size = zip->read(name, 1 << 24, &error).value_or(QByteArray()).size();
            largest = qMax(largest, size);
            all += size;
        }
        xlsx::Limits limits;
        // With the cap equal to the largest part, no part is refused for its own size; what is
        // left to refuse is the total or the entry count.
        limits.maxPartBytes = largest;
        // One byte more than the largest part lets that part through but not the other parts with
        // it. The sum of all parts is exactly enough.
        if (budget > 0)
            limits.maxTotalBytes = budget == 1 ? largest + 1 : all;
        // Starts with another value than the expected one, so that TooLarge must have been set by
        // the reader.
        xlsx::ReadFailure why = xlsx::ReadFailure::NotAWorkbook;
        const auto book = xlsx::readWorkbook(bytes, &error, limits, &why);
        QVERIFY2(book.has_value() == read, qPrintable(error));
        if (read)
            QCOMPARE(book->sheets.first().rows.size(), 400);
        else
            QCOMPARE(why, xlsx::ReadFailure::TooLarge);
    }

    // Sheets read side by side keep their place and their rows; a taker gets each sheet once,
    // whole, and the book keeps their names only.
    void sheetsKeepTheirPlace()
    {
        QList<FixtureSheet> sheets;
        for (int s = 0; s < 40; ++s) {
            QList<QVariantList> rows;
            // Sheet s has 30 + s rows, from 30 to 69, and its number is in the cells. A sheet that
            // lands in the wrong place shows by its length as well as by its content.
            for (int r = 0; r < 30 + s; ++r)
                rows.append({s, QStringLiteral("Élève %1-%2").arg(s).arg(r)});
            sheets.append({QStringLiteral("Classe %1").arg(s), rows});
        }
        const QByteArray bytes = makeXlsx(sheets);
        // A failed QCOMPARE returns from the lambda and not from the test; the failure is still
        // recorded, and the remaining sheets are checked as well.
        const auto check = [](int s, const xlsx::Sheet &sheet) {
            QCOMPARE(sheet.name, QStringLiteral("Classe %1").arg(s));
            QCOMPARE(sheet.rows.size(), 30 + s);
            for (int r = 0; r < sheet.rows.size(); ++r) {
                QCOMPARE(sheet.rows.at(r).at(0).number, double(s));
                QCOMPARE(sheet.rows.at(r).at(1).text, QStringLiteral("Élève %1-%2").arg(s).arg(r));
            }
        };
        QString error;
        const auto book = xlsx::readWorkbook(bytes, &error);
        QVERIFY2(book, qPrintable(error));
        QCOMPARE(book->sheets.size(), 40);
        for (int s = 0; s < 40; ++s)
            check(s, book->sheets.at(s));

        // The taker may be called from several threads at once, so the lock covers both the
        // counter and the map.
        QMutex mutex;
        QMap<int, xlsx::Sheet> taken;
        int takes = 0;
        const auto names = xlsx::readWorkbook(
            bytes,
            [&](int index, xlsx::Sheet &&sheet) {
                const QMutexLocker lock(&mutex);
                // Counted apart from the map, because insert replaces an entry with the same key
                // and would hide a sheet that was handed over twice.
                ++takes;
                taken.insert(index, std::move(sheet));
            },
            &error);
        QVERIFY2(names, qPrintable(error));
        QCOMPARE(takes, 40);
        QCOMPARE(taken.size(), 40);
        for (int s = 0; s < 40; ++s) {
            // A sheet that was not delivered comes back from value as an empty one and fails on
            // its name.
            check(s, taken.value(s));
            QCOMPARE(names->sheets.at(s).name, QStringLiteral("Classe %1").arg(s));
            // The rows were moved to the taker, so the returned book must not hold them too.
            QVERIFY(names->sheets.at(s).rows.isEmpty());
        }
    }

    // A part whose bytes were changed is refused, stored or deflated, even when its XML still
    // reads: its checksum no longer matches.
    void damagedPartsAreRefused_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored") << true;
        QTest::newRow("deflated") << false;
    }
    void damagedPartsAreRefused()
    {
        QFETCH(bool, stored);
        QList<handmade::Entry> entries =
            handmade::workbookEntries({{QStringLiteral("Liste"), QStringLiteral("worksheets/sheet1.xml")}});
        QByteArray rows;
        // The numbers vary from row to row so that the deflated part stays long enough for the
        // change made in its middle.
        for (int i = 1; i <= 200; ++i)
            rows += "<row r=\"" + QByteArray::number(i) + "\"><c t=\"inlineStr\"><is><t>Eleve numero " +
                    QByteArray::number(i * 7919) + "</t></is></c></row>";
        entries << handmade::Entry{QStringLiteral("xl/worksheets/sheet1.xml"), handmade::worksheetXml(rows),
                                   stored};
        const QByteArray good = handmade::zipOf(entries);
        QString error;
        // The intact archive must be read first; otherwise the refusal further down would prove
        // nothing about the damage.
        QVERIFY2(xlsx::readWorkbook(good, &error), qPrintable(error));

        QByteArray damaged = good;
        if (stored) {
            // This is row 100, as 100 × 7919 = 791900. A stored part holds its text as plain
            // bytes, so it can be found in the archive directly.
            const qsizetype at = damaged.indexOf("Eleve numero 791900");
            QVERIFY(at > 0);
            // "Eleve" becomes "Fleve": the XML is still well formed and of the same length, so the
            // checksum alone gives the change away.
            damaged[at] = 'F';
        } else {
            // Deflated text cannot be searched for, so the compressed bytes of the sheet are taken
            // from the raw entries and then located in the archive.
            QByteArray packed;
            for (const handmade::RawEntry &e : handmade::rawEntries(good)) {
                if (e.name == "xl/worksheets/sheet1.xml")
                    packed = e.compressed;
            }
            // Also guards the search below, as an empty needle would be found at position 0.
            QVERIFY(packed.size() > 100);
            const qsizetype at = damaged.indexOf(packed);
            QVERIFY(at > 0);
            // One flipped bit in the middle of the compressed data, clear of the zip headers
            // around it.
            damaged[at + packed.size() / 2] = char(damaged[at + packed.size() / 2] ^ 0x10);
        }
        // Preset to the wrong answer, so that the reader has to set NotAWorkbook itself.
        xlsx::ReadFailure failure = xlsx::ReadFailure::TooLarge;
        QVERIFY(!xlsx::readWorkbook(damaged, &error, {}, &failure));
        QCOMPARE(failure, xlsx::ReadFailure::NotAWorkbook);
    }

    // Sizes that lie, legacy files and sheets that are not worksheets.
    void refusesOrLeavesOut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("maxPartBytes"); // 0: the default
        QTest::addColumn<int>("failure");         // -1: read
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<QString>("firstText"); // A1 of the first sheet
        QList<QVariantList> rows;
        for (int i = 0; i < 2000; ++i)
            rows.append({i, i * 2, i * 3});
        // The declared 100 bytes pass the cap of 10000, while the 6000 cells inflate to far more.
        // The size must be counted while inflating and not taken from the header.
        QTest::newRow("a part declared small that inflates past the cap")
            << handmade::withDeclaredSize(makeXlsx({{QStringLiteral("Liste"), rows}}),
                                          "xl/worksheets/sheet1.xml", 100)
            << qint64(10000) << int(xlsx::ReadFailure::TooLarge) << QStringList{} << QString();
        // The signature is recognised and given a failure of its own, apart from NotAWorkbook, so
        // a caller can tell an old .xls from a file of another kind.
        QTest::newRow("compound-file signature of a legacy .xls")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, '\0') << qint64(0)
            << int(xlsx::ReadFailure::LegacyXls) << QStringList{} << QString();

        const QByteArray liste =
            handmade::worksheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nom</t></is></c></row>");
        // The four sheets mix kinds and target styles: "worksheets/sheet1.xml" is relative to the
        // workbook's folder, while "/xl/worksheets/sheet2.xml" starts at the root of the package.
        // Both must be found.
        QList<handmade::Entry> charts = handmade::workbookEntries(
            {{QStringLiteral("Graphique"), QStringLiteral("chartsheets/sheet1.xml"),
              QStringLiteral("chartsheet")},
             {QStringLiteral("Liste"), QStringLiteral("worksheets/sheet1.xml")},
             {QStringLiteral("Macro"), QStringLiteral("dialogsheets/sheet1.xml"),
              QStringLiteral("dialogsheet")},
             {QStringLiteral("Notes"), QStringLiteral("/xl/worksheets/sheet2.xml")}});
        // The chart and dialog parts are present in the archive, so they are left out for their
        // kind and not because they cannot be found.
        charts << handmade::Entry{QStringLiteral("xl/chartsheets/sheet1.xml"), "<chartsheet/>"}
               << handmade::Entry{QStringLiteral("xl/dialogsheets/sheet1.xml"), "<dialogsheet/>"}
               << handmade::Entry{QStringLiteral("xl/worksheets/sheet1.xml"), liste}
               << handmade::Entry{QStringLiteral("xl/worksheets/sheet2.xml"), handmade::worksheetXml({})};
        QTest::newRow("chart and dialog sheets are not sheets")
            << handmade::zipOf(charts) << qint64(0) << -1 << QStringList{"Liste", "Notes"}
            << QStringLiteral("Nom");

        QList<handmade::Entry> backslashes =
            handmade::workbookEntries({{QStringLiteral("Liste"), QStringLiteral("worksheets\\sheet1.xml")}});
        // Index 3 has to be the relationships part of the workbook in the list that
        // workbookEntries returns; if that order changes, this line renames another part.
        backslashes[3].name = QStringLiteral("xl\\_rels\\workbook.xml.rels");
        // Zip names use forward slashes by the standard. Here the names of two parts and the
        // target that links them are written with backslashes, and must still match.
        backslashes << handmade::Entry{QStringLiteral("xl\\worksheets\\sheet1.xml"), liste, true};
        QTest::newRow("backslashes in names and targets") << handmade::zipOf(backslashes) << qint64(0) << -1
                                                          << QStringList{"Liste"} << QStringLiteral("Nom");

        QList<handmade::Entry> doctype =
            handmade::workbookEntries({{QStringLiteral("Liste"), QStringLiteral("worksheets/sheet1.xml")}});
        // One entity is declared with its text, the other names an outside file. Both references
        // must come out as they were written, with neither the declared text nor the content of
        // the file in their place.
        doctype << handmade::Entry{
            QStringLiteral("xl/worksheets/sheet1.xml"),
            "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY boom \"BOOM\"><!ENTITY far SYSTEM "
            "\"file:///etc/passwd\">]><worksheet><sheetData><row r=\"1\"><c r=\"A1\" "
            "t=\"inlineStr\"><is><t>&boom;&far;"
            "</t></is></c></row></sheetData></worksheet>"};
        QTest::newRow("a DOCTYPE's entities are not expanded")
            << handmade::zipOf(doctype) << qint64(0) << -1 << QStringList{"Liste"}
            << QStringLiteral("&boom;&far;");
    }
    void refusesOrLeavesOut()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, maxPartBytes);
        QFETCH(int, failure);
        QFETCH(QStringList, sheets);
        QFETCH(QString, firstText);
        xlsx::Limits limits;
        if (maxPartBytes > 0)
            limits.maxPartBytes = maxPartBytes;
        QString error;
        xlsx::ReadFailure why = xlsx::ReadFailure::NotAWorkbook;
        const auto book = xlsx::readWorkbook(bytes, &error, limits, &why);
        // A negative failure means the book is expected, so the two sides must agree in both
        // directions.
        QVERIFY2(book.has_value() == (failure < 0), qPrintable(error));
        if (!book) {
            QCOMPARE(int(why), failure);
            return;
        }
        QStringList names;
        for (const xlsx::Sheet &sheet : book->sheets)
            names.append(sheet.name);
        QCOMPARE(names, sheets);
        // value gives an empty row or cell where there is none, so a sheet that lost its content
        // fails the comparison instead of reading out of range.
        QCOMPARE(book->sheets.first().rows.value(0).value(0).text, firstText);
    }

    // The limits count cells that hold a value, each row as wide as it is kept.
    void limitsCountWhatHoldsAValue_data()
    {
        QTest::addColumn<QList<QVariantList>>("extraRows"); // written after the class list
        QTest::addColumn<Blanks>("blanks");
        QTest::addColumn<qint64>("maxCells"); // 0: the default
        QTest::addColumn<int>("failure");     // -1: read
        QTest::addColumn<int>("rows");
        const int tooLarge = int(xlsx::ReadFailure::TooLarge);
        // A blank is given as sheet, row and column, counted from 0: column 16383 is XFD, the last
        // one of a sheet, and row 1 is the second. It holds no value, so it neither widens the row
        // nor counts, and 46 rows remain.
        QTest::newRow("styled blank at XFD2")
            << QList<QVariantList>{} << Blanks{{0, 1, 16383}} << qint64(0) << -1 << 46;
        // Column -1 writes a row without any cell. It lies far below the list, yet it adds no
        // rows, because nothing in it holds a value.
        QTest::newRow("formatted empty row past the row limit")
            << QList<QVariantList>{} << Blanks{{0, 250000, -1}} << qint64(0) << -1 << 46;
        QTest::newRow("styled blank past the row limit")
            << QList<QVariantList>{} << Blanks{{0, 250000, 3}} << qint64(0) << -1 << 46;
        // Null rows come first and the one value last, at index 46 + 249999 = 250045 after the
        // class list. Unlike the blanks above, it cannot be dropped, so the book is refused.
        QList<QVariantList> farRow(250000);
        farRow.last() = {QStringLiteral("note")};
        QTest::newRow("value past the row limit") << farRow << Blanks{} << qint64(0) << tooLarge << 0;
        // A single row of 3000 cells with a value in the last one, which fixes the width of that
        // row.
        QList<QVariantList> wideRow{QVariantList(3000)};
        wideRow.first().last() = QStringLiteral("note");
        QTest::newRow("value past the column limit") << wideRow << Blanks{} << qint64(0) << tooLarge << 0;
        // 46 rows of 2 cells fit in 200 cells; one cell at column 200 of each of 10 more rows
        // is 2010 cells once the rows are padded to it.
        QList<QVariantList> sparse;
        for (int i = 0; i < 10; ++i) {
            QVariantList r(201);
            r.last() = i;
            sparse.append(r);
        }
        // Counting values alone would give 92 + 10 = 102, within the 200 allowed. The refusal
        // shows that the empty cells before each value count too.
        QTest::newRow("wide sparse rows count their padding")
            << sparse << Blanks{} << qint64(200) << tooLarge << 0;
        // 47 rows of 2 cells make 94, so the same limit of 200 lets them through.
        QTest::newRow("narrow rows within the same cell limit")
            << QList<QVariantList>{{1, 2}} << Blanks{} << qint64(200) << -1 << 47;
    }
    void limitsCountWhatHoldsAValue()
    {
        QFETCH(QList<QVariantList>, extraRows);
        QFETCH(Blanks, blanks);
        QFETCH(qint64, maxCells);
        QFETCH(int, failure);
        QFETCH(int, rows);
        // The class list is written first, so student 45 stays at index 45 whatever rows follow.
        const QByteArray bytes = makeXlsx({{QStringLiteral("Liste"), classList() + extraRows}}, blanks);
        xlsx::Limits limits;
        if (maxCells > 0)
            limits.maxCells = maxCells;
        QString error;
        xlsx::ReadFailure why = xlsx::ReadFailure::NotAWorkbook;
        const auto book = xlsx::readWorkbook(bytes, &error, limits, &why);
        QCOMPARE(book.has_value(), failure < 0);
        if (!book) {
            QCOMPARE(int(why), failure);
            return;
        }
        const xlsx::Sheet &sheet = book->sheets.first();
        QCOMPARE(sheet.rows.size(), rows);
        QCOMPARE(sheet.rows[45][1].text, QStringLiteral("Élève 45"));
        // A blank at column 16383 must not stretch its row; the bound is wide for rows that hold
        // two values.
        for (const QList<xlsx::Cell> &row : sheet.rows)
            QVERIFY(row.size() <= 201);
    }

    // Workbooks small on disk that would pin memory, or past a school's size: refused with the
    // bound in the reason; a school's worth is read.
    void boundsRefuseWithTheReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("maxTextChars"); // 0: the default
        QTest::addColumn<QString>("reason");      // empty: read
        // The numbers in the messages are formatted by the French locale, so the expected text is
        // built the same way instead of typing its group separator.
        const QLocale fr(QLocale::French);
        // Builds a book of the given number of sheets with two short rows apiece, so the sheet
        // count is the one bound it can reach.
        const auto sheets = [](int count) {
            QList<FixtureSheet> out;
            for (int i = 0; i < count; ++i)
                out.append(
                    {QStringLiteral("C%1").arg(i + 1), {{QStringLiteral("Nom")}, {QStringLiteral("Élève")}}});
            return makeXlsx(out);
        };
        QTest::newRow("300 sheets: the classes of a large school") << sheets(300) << qint64(0) << QString();
        QTest::newRow("301 sheets") << sheets(301) << qint64(0)
                                    << QStringLiteral(
                                           "Le classeur compte plus de 300 feuilles : il n'a pas été lu.");
        const auto list = [](int rows) {
            QList<QVariantList> out;
            for (int i = 0; i < rows; ++i)
                out.append(QVariantList{i + 1});
            return makeXlsx({{QStringLiteral("Liste"), out}});
        };
        QTest::newRow("5,000 rows") << list(5000) << qint64(0) << QString();
        // One row past the bound of 5,000. This reason names the sheet, so the user knows which
        // one is too long.
        QTest::newRow("5,001 rows")
            << list(5001) << qint64(0)
            << QStringLiteral("La feuille « Liste » dépasse %1 lignes : le classeur n'a pas été lu.")
                   .arg(fr.toString(5000));

        // Hand-made parts: a sheet of given cells, and a shared-string table.
        const auto book = [](const QByteArray &sheetData, const QByteArray &sst) {
            QList<handmade::Entry> entries = handmade::workbookEntries(
                {{QStringLiteral("Liste"), QStringLiteral("worksheets/sheet1.xml")}});
            entries << handmade::Entry{QStringLiteral("xl/worksheets/sheet1.xml"),
                                       handmade::worksheetXml(sheetData)};
            // Without strings the table part is left out of the archive, as in a book that has
            // inline texts only.
            if (!sst.isEmpty())
                entries << handmade::Entry{QStringLiteral("xl/sharedStrings.xml"), "<sst>" + sst + "</sst>"};
            return handmade::zipOf(entries);
        };
        QByteArray tiny;
        // The loop includes its upper end, so it writes 1,000,001 strings, one past the bound. The
        // sheet shows a single one of them: the table is bounded by what it holds, not by what is
        // used.
        for (int i = 0; i <= 1000000; ++i)
            tiny += "<si><t>a</t></si>";
        QTest::newRow("a million and one shared strings")
            << book("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", tiny) << qint64(0)
            << QStringLiteral("Le classeur contient plus de %1 textes : il n'a pas été lu.")
                   .arg(fr.toString(1000000));
        // The round length keeps the sums easy: with a bound of 10000, five such texts reach it
        // exactly and a sixth goes past it.
        const QByteArray long2000(2000, 'x');
        const QString textRefusal =
            QStringLiteral("Le classeur contient plus de %1 caractères de texte : il n'a pas été lu.")
                .arg(fr.toString(10000));
        QByteArray inlineCells;
        // Six inline texts of 2000 make 12000 characters without any shared table.
        for (int i = 1; i <= 6; ++i)
            inlineCells += "<row r=\"" + QByteArray::number(i) + "\"><c t=\"inlineStr\"><is><t>" + long2000 +
                           "</t></is></c></row>";
        QTest::newRow("long inline texts past the text bound")
            << book(inlineCells, {}) << qint64(10000) << textRefusal;
        // Puts one text of 2000 in the table and points the given number of cells at it, so the
        // file stays small while the text shown grows.
        const auto shownBy = [&](int cells) {
            QByteArray rows;
            for (int i = 1; i <= cells; ++i)
                rows += "<row r=\"" + QByteArray::number(i) + "\"><c t=\"s\"><v>0</v></c></row>";
            return book(rows, "<si><t>" + long2000 + "</t></si>");
        };
        // Five cells show 5 × 2000 = 10000, which is just allowed, as a later row proves. The
        // refusal needs the copy in the table to count as well, 12000 in all; with three cells it
        // is 8000.
        QTest::newRow("one long shared string shown by many cells")
            << shownBy(5) << qint64(10000) << textRefusal;
        QTest::newRow("the same shown by few cells") << shownBy(3) << qint64(10000) << QString();
        // The bounds hold on all the sheets together, though they are read side by side.
        const auto spread = [&](int count) {
            QList<handmade::Sheet> parts;
            QList<handmade::Entry> entries;
            for (int i = 1; i <= count; ++i)
                parts.append({QStringLiteral("C%1").arg(i), QStringLiteral("worksheets/sheet%1.xml").arg(i)});
            entries = handmade::workbookEntries(parts);
            for (int i = 1; i <= count; ++i)
                entries << handmade::Entry{QStringLiteral("xl/worksheets/sheet%1.xml").arg(i),
                                           handmade::worksheetXml("<row r=\"1\"><c t=\"inlineStr\"><is><t>" +
                                                                  long2000 + "</t></is></c></row>")};
            return handmade::zipOf(entries);
        };
        // Six sheets make 12000 characters, past the bound; four make 8000, within it.
        QTest::newRow("texts of many sheets past the text bound together")
            << spread(6) << qint64(10000) << textRefusal;
        QTest::newRow("the same texts within it") << spread(4) << qint64(10000) << QString();
        // 5 × 2000 is exactly 10000, and the bound is inclusive. The next row keeps the same book
        // and lowers the bound to 9999, which refuses it.
        QTest::newRow("texts of many sheets exactly at the text bound")
            << spread(5) << qint64(10000) << QString();
        QTest::newRow("one character past it")
            << spread(5) << qint64(9999)
            << QStringLiteral("Le classeur contient plus de %1 caractères de texte : il n'a pas été lu.")
                   .arg(fr.toString(9999));
        // The runs hold 4000 + 4000 + 2000 = 10000 characters. None is too long alone and their
        // sum just reaches the bound, so they must be added up, and the cell that shows them
        // counts on top.
        QTest::newRow("a long text split in runs")
            << book("<row r=\"1\"><c t=\"s\"><v>0</v></c></row>", "<si><r><t>" + long2000 + long2000 +
                                                                      "</t></r><r><t>" + long2000 + long2000 +
                                                                      "</t></r>"
                                                                      "<r><t>" +
                                                                      long2000 + "</t></r></si>")
            << qint64(10000) << textRefusal;
    }
    void boundsRefuseWithTheReason()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, maxTextChars);
        QFETCH(QString, reason);
        xlsx::Limits limits;
        if (maxTextChars > 0)
            limits.maxTextChars = maxTextChars;
        QString error;
        QString why;
        xlsx::ReadFailure failure = xlsx::ReadFailure::NotAWorkbook;
        // The last argument receives the sentence meant for the user, kept apart from the error
        // text, which is printed here when the test fails.
        const auto book = xlsx::readWorkbook(bytes, &error, limits, &failure, &why);
        QVERIFY2(book.has_value() == reason.isEmpty(), qPrintable(error));
        if (book) {
            QVERIFY(!book->sheets.isEmpty());
            // Rows in the last sheet show that the reading went through to the end of the book.
            QVERIFY(!book->sheets.last().rows.isEmpty());
            return;
        }
        QCOMPARE(failure, xlsx::ReadFailure::TooLarge);
        QCOMPARE(why, reason);
    }

    void cellReferences_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::newRow("A1") << QStringLiteral("A1") << 0 << 0;
        QTest::newRow("C7") << QStringLiteral("C7") << 2 << 6;
        // The letters count in base 26 with A as 1, so AA is 26 + 1 = 27, and 26 once counted from
        // 0. The row number also drops by one, from 10 to 9.
        QTest::newRow("AA10") << QStringLiteral("AA10") << 26 << 9;
        // Digits before letters are no reference; -1 in the table means that parsing must return
        // false.
        QTest::newRow("bad") << QStringLiteral("7C") << -1 << -1;
    }
    void cellReferences()
    {
        QFETCH(QString, ref);
        QFETCH(int, column);
        QFETCH(int, row);
        int c = -1, r = -1;
        const bool ok = xlsx::parseCellReference(ref, &c, &r);
        // The outputs are compared only after a success, so what a refused reference leaves in
        // them is not fixed by this test.
        QCOMPARE(ok, column >= 0);
        if (ok) {
            QCOMPARE(c, column);
            QCOMPARE(r, row);
        }
    }

    void numberFormats_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        using K = xlsx::FormatKind;
        QTest::newRow("general") << 0 << QString() << int(K::Plain);
        // The formats built into the file type have no code in the file, so the number alone must
        // tell the kind. From 164 on the rows are custom formats and the code decides.
        QTest::newRow("builtin date") << 14 << QString() << int(K::Date);
        QTest::newRow("builtin time") << 21 << QString() << int(K::Time);
        QTest::newRow("custom date") << 164 << QStringLiteral("dd/mm/yyyy") << int(K::Date);
        // "mm" stands for the month beside yyyy and for the minutes beside hh, so one code has to
        // yield both a date and a time.
        QTest::newRow("custom date time") << 165 << QStringLiteral("yyyy-mm-dd hh:mm") << int(K::DateTime);
        QTest::newRow("custom time") << 166 << QStringLiteral("h:mm") << int(K::Time);
        // The d, y and s stand between quotes and are plain text to show. In the next row the d of
        // Red is in brackets and does not make a date either.
        QTest::newRow("quoted letters") << 167 << QStringLiteral("0.00\" days\"") << int(K::Plain);
        QTest::newRow("colour block") << 168 << QStringLiteral("[Red]0.00") << int(K::Plain);
    }
    void numberFormats()
    {
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(int, kind);
        QCOMPARE(int(xlsx::classifyNumberFormat(id, code)), kind);
    }

    void csv_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::newRow("semicolons") << QStringLiteral("a;b\nc;d\n") << QStringLiteral(";")
                                    << QList<QVariantList>{{QStringLiteral("a"), QStringLiteral("b")},
                                                           {QStringLiteral("c"), QStringLiteral("d")}};
        // An unquoted field that looks like a number is converted, so 007 becomes 7 and loses its
        // zeros, while 12.0 and 1e3 become decimals. Quotes keep a field as text, as "007" shows.
        QTest::newRow("numbers") << QStringLiteral("007;12.0;\"007\";1e3") << QStringLiteral(";")
                                 << QList<QVariantList>{{qlonglong(7), 12.0, QStringLiteral("007"), 1000.0}};
        // Inside quotes the separator is ordinary text, and two quotes in a row stand for one.
        QTest::newRow("quoted separator and quote")
            << QStringLiteral("\"a;b\";\"say \"\"hi\"\"\"") << QStringLiteral(";")
            << QList<QVariantList>{{QStringLiteral("a;b"), QStringLiteral("say \"hi\"")}};
        // A line break inside quotes belongs to the field and does not end the row; CR LF outside
        // them ends it once, with no empty row between.
        QTest::newRow("quoted line break")
            << QStringLiteral("\"l1\nl2\";x\r\ny;z") << QStringLiteral(";")
            << QList<QVariantList>{{QStringLiteral("l1\nl2"), QStringLiteral("x")},
                                   {QStringLiteral("y"), QStringLiteral("z")}};
        // A quote opens a quoted field only at the start of that field; later on it is an ordinary
        // character.
        QTest::newRow("stray quote kept")
            << QStringLiteral("ab\"c;d") << QStringLiteral(";")
            << QList<QVariantList>{{QStringLiteral("ab\"c"), QStringLiteral("d")}};
        QTest::newRow("commas, CR LF") << QStringLiteral("a,b\r\nc,d") << QStringLiteral(",")
                                       << QList<QVariantList>{{QStringLiteral("a"), QStringLiteral("b")},
                                                              {QStringLiteral("c"), QStringLiteral("d")}};
        // Empty fields stay as empty strings, so x remains in the third column.
        QTest::newRow("empty fields") << QStringLiteral(";;x") << QStringLiteral(";")
                                      << QList<QVariantList>{{QString(), QString(), QStringLiteral("x")}};
    }
    void csv()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QList<QVariantList>, rows);
        csv::Options o;
        // The separator is set by hand here; parse takes it from the options.
        o.separator = separator.at(0);
        QCOMPARE(csv::parse(text, o), rows);
    }

    // What the lenient reading forgives, and what it tells.
    void csvForgivesAndTells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<Lines>("unclosedQuoteLines");
        QTest::addColumn<bool>("truncated");
        QTest::newRow("unclosed quote does not swallow the lines after it")
            << QStringLiteral("N;Nom\n1;\"Ali\n2;Sara\r\n3;Omar\n") << 100
            << QList<QVariantList>{{QStringLiteral("N"), QStringLiteral("Nom")},
                                   {qlonglong(1), QStringLiteral("\"Ali")},
                                   {qlonglong(2), QStringLiteral("Sara")},
                                   {qlonglong(3), QStringLiteral("Omar")}}
            << Lines{2} << false;
        QTest::newRow("line counted after a closed multi-line field")
            << QStringLiteral("\"a\nb\";1\nx;\"y\nz") << 100
            << QList<QVariantList>{{QStringLiteral("a\nb"), qlonglong(1)},
                                   {QStringLiteral("x"), QStringLiteral("\"y")},
                                   {QStringLiteral("z")}}
            << Lines{3} << false;
        QTest::newRow("two stray quotes do not pair over the lines between")
            << QStringLiteral("1;\"Ali\n2;Sara\n3;\"Omar\n4;Hind") << 100
            << QList<QVariantList>{{qlonglong(1), QStringLiteral("\"Ali")},
                                   {qlonglong(2), QStringLiteral("Sara")},
                                   {qlonglong(3), QStringLiteral("\"Omar")},
                                   {qlonglong(4), QStringLiteral("Hind")}}
            << Lines{1, 3} << false;
        QTest::newRow("unclosed quote on the last line")
            << QStringLiteral("a;\"b") << 100
            << QList<QVariantList>{{QStringLiteral("a"), QStringLiteral("\"b")}} << Lines{1} << false;
        // Lines c and d hold text that was left out, so the report must say that the result was
        // cut.
        QTest::newRow("cut at the row limit")
            << QStringLiteral("a\nb\nc\nd\n") << 2
            << QList<QVariantList>{{QStringLiteral("a")}, {QStringLiteral("b")}} << Lines{} << true;
        // What follows the two rows is an empty line and a lone separator. No content is lost, so
        // the result does not count as cut.
        QTest::newRow("only blank lines past the row limit")
            << QStringLiteral("a\nb\n\n;\n") << 2
            << QList<QVariantList>{{QStringLiteral("a")}, {QStringLiteral("b")}} << Lines{} << false;
    }
    void csvForgivesAndTells()
    {
        QFETCH(QString, text);
        QFETCH(int, maxRows);
        QFETCH(QList<QVariantList>, rows);
        QFETCH(Lines, unclosedQuoteLines);
        QFETCH(bool, truncated);
        // The separator is left alone here, so the rows with semicolons rely on that being the
        // default.
        csv::Options o;
        o.maxRows = maxRows;
        csv::Report report;
        QCOMPARE(csv::parse(text, o, &report), rows);
        QCOMPARE(report.unclosedQuoteLines, unclosedQuoteLines);
        QCOMPARE(report.truncated, truncated);
    }

    void csvSeparator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        // The title line has no separator at all, so the choice cannot rest on the first line
        // alone.
        QTest::newRow("semicolons under a one-cell title line")
            << QStringLiteral("Liste de la classe TC-1\r\nN°;Nom;Prénom;Date\r\n1;Alami;Hind;12/05/2008\r\n")
            << QStringLiteral(";");
        QTest::newRow("commas, LF only")
            << QStringLiteral("Nom,Prénom\nAlami,Hind\nTazi,Ali\n") << QStringLiteral(",");
        // Outside the quotes there is one semicolon per line and no comma, although the commas are
        // more numerous in the whole text.
        QTest::newRow("commas inside quotes do not count")
            << QStringLiteral("\"Alami, Hind, Sara\";12\n\"Tazi, Ali\";13\n") << QStringLiteral(";");
        QTest::newRow("semicolons inside quotes do not count")
            << QStringLiteral("\"a;b;c\",1\n\"d;e\",2\n") << QStringLiteral(",");
        // The doubled quotes do not end the quoted part, so the semicolon between them is not
        // counted and the one comma outside wins.
        QTest::newRow("a doubled quote stays inside")
            << QStringLiteral("\"say \"\"a;b\"\"\",1\n") << QStringLiteral(",");
        // One of each: the semicolon wins a tie, and it is also the answer when there is nothing
        // to count.
        QTest::newRow("a tie") << QStringLiteral("a;b,c\n") << QStringLiteral(";");
        QTest::newRow("nothing to count") << QStringLiteral("Liste\n") << QStringLiteral(";");
        QString late = QStringLiteral("Titre\n").repeated(10) + QStringLiteral("a,b,c,d\n");
        QTest::newRow("only the first ten lines count") << late << QStringLiteral(";");
        QTest::newRow("CR alone ends a line")
            << QStringLiteral("T\rT\rT\rT\rT\rT\rT\rT\rT\rT\ra,b") << QStringLiteral(";");
    }
    void csvSeparator()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QCOMPARE(csv::detectSeparator(text), separator.at(0));
    }

    void csvDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        const QString name = QStringLiteral("Nom;Prénom");
        // The three leading bytes are the UTF-8 mark; they settle the encoding and must not appear
        // in the text.
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBFNom;Pr\xC3\xA9nom") << name << int(csv::Encoding::Utf8);
        // E9 followed by n is not valid UTF-8, so the bytes are read as Latin-1, where E9 is é.
        QTest::newRow("Latin-1 guessed") << QByteArray("Nom;Pr\xE9nom") << name << int(csv::Encoding::Latin1);
        QByteArray le("\xFF\xFE");
        // size counts 16-bit units, so the byte length is twice that.
        le.append(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
        QTest::newRow("UTF-16 little-endian") << le << name << int(csv::Encoding::Utf16LittleEndian);
        QByteArray be("\xFE\xFF");
        // The high byte is written first: é is U+00E9 and becomes 00 E9. The zero bytes are part
        // of the text and must not end it.
        for (QChar c : name) {
            be.append(char(c.unicode() >> 8));
            be.append(char(c.unicode() & 0xFF));
        }
        QTest::newRow("UTF-16 big-endian") << be << name << int(csv::Encoding::Utf16BigEndian);
    }
    void csvDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, encoding);
        csv::Encoding used = csv::Encoding::Utf8;
        QCOMPARE(csv::decode(bytes, &used), text);
        QCOMPARE(int(used), encoding);
    }
};

ZOZ_TEST_CLASS(TestXlsxCsv)
#include "tst_XlsxCsv.moc"
