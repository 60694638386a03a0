// Reading student lists: a 45-student workbook, and wide sparse workbooks whose rows each hold
// one value at column 2046, so that every row is padded to 2047 cells when it is kept. Then a
// 30-sheet workbook read whole against the bare inflate of its entries, and the patch of one
// marks sheet against a plain copy of the archive. Last, the reader over workbooks small on disk
// made to pin memory, and over a large school's, with the peak memory each read adds.
#include "domain/massar/StudentFileParser.h"
#include "platform/xlsx/WorksheetPatch.h"
#include "platform/xlsx/XlsxPatch.h"
#include "platform/xlsx/XlsxReader.h"
#include "platform/xlsx/ZipArchive.h"
#include "platform/xlsx/ZipWriter.h"
#include "testkit/XlsxFixture.h"

#include "HandMadeXlsx.h"
#include "platform/HeapTuning.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

#include <malloc.h>

#include <benchmark/benchmark.h>

using zoz::massar::StudentFileParser;
using zoz::testkit::makeXlsx;

namespace {

// farColumn is a zero-based index. With 0 a student's row keeps its two cells; with 2046 it is
// resized to 2047 cells, the gap filled with invalid variants and the last one set to "x". The
// heading row stays two cells wide either way.
QByteArray classList(int students, int farColumn)
{
    QList<QVariantList> rows{{QStringLiteral("N°"), QStringLiteral("Nom et prénom")}};
    for (int i = 1; i <= students; ++i) {
        QVariantList row{i, QStringLiteral("Élève %1").arg(i)};
        if (farColumn > 0) {
            row.resize(farColumn + 1);
            row.last() = QStringLiteral("x");
        }
        rows.append(row);
    }
    return makeXlsx({{QStringLiteral("Liste"), rows}});
}

void BM_ReadClassList45(benchmark::State &state)
{
    // Built once before the loop, so that only the parser's work is timed.
    const QByteArray bytes = classList(45, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(StudentFileParser::read(bytes, QStringLiteral("liste.xlsx")));
    state.SetLabel("45 students");
}
BENCHMARK(BM_ReadClassList45)->Unit(benchmark::kMillisecond);

// 200 rows fit under the cell limit once padded; 1,900 rows pass it, and 20,000 the row limit.
void BM_ReadWideSparse(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QByteArray bytes = classList(rows, 2046);
    // Holds the count of the last read, for the label: it shows next to each time how many
    // students came out of that workbook.
    qsizetype students = 0;
    for (auto _ : state) {
        const auto read = StudentFileParser::read(bytes, QStringLiteral("liste.xlsx"));
        students = read.rows.size();
        benchmark::DoNotOptimize(read);
    }
    state.SetLabel(
        QStringLiteral("%1 KB, %2 students read").arg(bytes.size() / 1024).arg(students).toStdString());
}
BENCHMARK(BM_ReadWideSparse)->Arg(200)->Arg(1900)->Arg(20000)->Unit(benchmark::kMillisecond);

// A heading and 45 students, 46 rows in all. Month and day stay within 1 to 12 and 1 to 28, so
// every date exists: student 45 gets code J1300045 and is born on 2008-10-18.
QList<QVariantList> students45()
{
    QList<QVariantList> rows{{QStringLiteral("Code"), QStringLiteral("Nom"), QStringLiteral("Prénom"),
                              QStringLiteral("Date de naissance")}};
    for (int i = 1; i <= 45; ++i)
        rows.append({QStringLiteral("J13%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("Nom %1").arg(i),
                     QStringLiteral("Prénom %1").arg(i), QDate(2008, 1 + i % 12, 1 + i % 28)});
    return rows;
}

// The full read and the bare inflate both build their archive here, which is what makes their two
// times comparable.
QByteArray workbook30()
{
    QList<zoz::testkit::FixtureSheet> sheets;
    for (int i = 1; i <= 30; ++i)
        sheets.append({QStringLiteral("TC-%1").arg(i), students45()});
    return makeXlsx(sheets);
}

void BM_ReadWorkbook30Sheets(benchmark::State &state)
{
    const QByteArray bytes = workbook30();
    for (auto _ : state)
        benchmark::DoNotOptimize(zoz::platform::xlsx::readWorkbook(bytes));
    state.SetLabel(QStringLiteral("30 sheets of 45 students, %1 KB").arg(bytes.size() / 1024).toStdString());
}
BENCHMARK(BM_ReadWorkbook30Sheets)->Unit(benchmark::kMillisecond);

// The floor under the read: every entry of the same archive inflated, nothing parsed.
void BM_InflateWorkbook30Sheets(benchmark::State &state)
{
    using zoz::platform::xlsx::ZipArchive;
    const QByteArray bytes = workbook30();
    for (auto _ : state) {
        QString error;
        const auto zip = ZipArchive::open(bytes, &error);
        qint64 inflated = 0;
        // The sizes are summed so that the inflated bytes count as used. An entry that cannot be
        // read adds 0 and the loop goes on.
        for (const QString &name : zip->entryNames())
            inflated += zip->read(name, 64 << 20, &error).value_or(QByteArray()).size();
        benchmark::DoNotOptimize(inflated);
    }
}
BENCHMARK(BM_InflateWorkbook30Sheets)->Unit(benchmark::kMillisecond);

// Two title rows, then the 46 rows of students45(): the heading falls on row 3 and the students on
// rows 4 to 48. Each of those rows gets three empty cells and a "note" after its four own, so
// "note" stands in the eighth column, H.
QByteArray marksTemplate45()
{
    QList<QVariantList> rows{{QStringLiteral("Lycée")}, {QStringLiteral("Classe")}};
    for (const QVariantList &student : students45())
        rows.append(student + QVariantList{QVariant(), QVariant(), QVariant(), QStringLiteral("note")});
    return makeXlsx({{QStringLiteral("Garde"), {{QStringLiteral("x")}}}, {QStringLiteral("Notes"), rows}});
}

// The marks of 45 students and their appreciations written into one sheet of the template.
void BM_PatchMarksSheet45(benchmark::State &state)
{
    using namespace zoz::platform::xlsx;
    const QByteArray bytes = marksTemplate45();
    qsizetype size = 0;
    for (auto _ : state) {
        // Opened anew at each turn, so every patch starts from the untouched template and the time
        // covers the whole way from opening to finished archive.
        PatchResult<XlsxPatch> patch = XlsxPatch::open(bytes);
        const PatchResult<QString> part = patch->worksheetPart(QStringLiteral("Notes"));
        PatchResult<WorksheetPatch> sheet = WorksheetPatch::parse(*patch->read(*part));
        sheet->hideRows({1, 2, 5, 8, 15});
        sheet->setColumn(12, 25, false);
        sheet->setColumn(13, 10, true);
        // The style of the column that holds the template's "note" cells, looked up once and given
        // to all 45 marks.
        const std::optional<int> style = sheet->columnStyle(QStringLiteral("H"));
        // Rows 1 to 3 are the two titles and the heading, so the 45 students run from 4 to 48.
        // This must follow marksTemplate45() if its leading rows change.
        for (int row = 4; row <= 48; ++row) {
            sheet->setNumber(row, 7, QStringLiteral("14.2500"), style);
            sheet->setInlineString(row, 12, QStringLiteral("Très bonne maîtrise et participation active."),
                                   0);
        }
        // The edits so far live in the parsed sheet only. They reach the archive when its bytes
        // replace the part, which has to come before finish().
        patch->replace(*part, sheet->toBytes());
        size = patch->finish()->size();
        benchmark::DoNotOptimize(size);
    }
    state.SetLabel(
        QStringLiteral("%1 KB in, %2 KB out").arg(bytes.size() / 1024).arg(size / 1024).toStdString());
}
BENCHMARK(BM_PatchMarksSheet45)->Unit(benchmark::kMillisecond);

// A plain copy of the same template: open it, inflate every entry and deflate it again.
void BM_CopyMarksTemplate45(benchmark::State &state)
{
    using namespace zoz::platform::xlsx;
    const QByteArray bytes = marksTemplate45();
    for (auto _ : state) {
        QString error;
        const auto zip = ZipArchive::open(bytes, &error);
        ZipWriter out;
        // An entry that fails to inflate is written as an empty one, so the copy keeps the same
        // list of names.
        for (const QString &name : zip->entryNames())
            out.addFile(name, zip->read(name, 64 << 20, &error).value_or(QByteArray()));
        benchmark::DoNotOptimize(out.finish());
    }
}
BENCHMARK(BM_CopyMarksTemplate45)->Unit(benchmark::kMillisecond);

// --- hostile workbooks: what one read adds to the process's peak resident memory

qint64 statusKb(const char *field)
{
    // Gives 0 when the file cannot be opened or has no such field.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line looks like "VmRSS:    12345 kB". Past the field's name and once trimmed, the first
    // word is the number, here 12345.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The peak resident memory fn adds, in MiB: the high-water mark is reset first (Linux).
template <typename F> double peakMiBOf(F fn)
{
    // Gives freed heap pages back to the kernel first. Otherwise fn could reuse pages left
    // resident by earlier work, and its memory would not show as added.
    malloc_trim(0);
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 brings VmHWM down to the present resident size. If the file cannot be opened, the
    // mark of earlier, larger work stays and the result includes it.
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    // QFile buffers the write, so closing is what sends it to the kernel. Left to the destructor,
    // the reset would come after fn and after the reading below.
    reset.close();
    const qint64 before = statusKb("VmRSS:");
    fn();
    // The mark keeps the highest point even if fn has freed everything by now. From 44,000 kB
    // before to a peak of 300,000 kB gives 250 MiB.
    return double(statusKb("VmHWM:") - before) / 1024.0;
}

// A workbook of one sheet, "Liste", from raw XML fragments. With no shared strings given, that
// part is left out of the archive altogether.
QByteArray handMadeBook(const QByteArray &sheetData, const QByteArray &sharedStrings)
{
    QList<handmade::Entry> entries =
        handmade::workbookEntries({{QStringLiteral("Liste"), QStringLiteral("worksheets/sheet1.xml")}});
    entries << handmade::Entry{QStringLiteral("xl/worksheets/sheet1.xml"), handmade::worksheetXml(sheetData)};
    if (!sharedStrings.isEmpty())
        entries << handmade::Entry{QStringLiteral("xl/sharedStrings.xml"),
                                   "<sst>" + sharedStrings + "</sst>"};
    return handmade::zipOf(entries);
}

struct Hostile
{
    const char *name;
    QByteArray bytes;
};

// Built whole on the first call and kept for the run. The benchmark's argument is an index into
// this order, so a book added here needs a wider DenseRange below.
const std::vector<Hostile> &hostileBooks()
{
    static const std::vector<Hostile> books = [] {
        std::vector<Hostile> out;
        // The sheet uses string 0 alone while the table holds 3.5 million of them: at 17 bytes
        // each, about 60 MB of XML before compression.
        out.push_back(
            {"3.5 million shared strings", handMadeBook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
                                                        QByteArray("<si><t>a</t></si>").repeated(3500000))});
        // 1,000 rows of 30 cells of 2,000 characters make the 60 million characters. The text is
        // inline, so nothing goes through shared strings, and the cells carry no reference of
        // their own.
        QByteArray longCells;
        const QByteArray cell = "<c t=\"inlineStr\"><is><t>" + QByteArray(2000, 'x') + "</t></is></c>";
        for (int row = 1; row <= 1000; ++row)
            longCells += "<row r=\"" + QByteArray::number(row) + "\">" + cell.repeated(30) + "</row>";
        out.push_back({"60 MB of 2,000-character cells", handMadeBook(longCells, {})});
        QList<QVariantList> pupils{{QStringLiteral("Code"), QStringLiteral("Nom"), QStringLiteral("Prénom")}};
        for (int i = 1; i <= 200000; ++i)
            pupils.append({QStringLiteral("J%1").arg(i, 9, 10, QChar(u'0')), QStringLiteral("Nom %1").arg(i),
                           QStringLiteral("Prénom %1").arg(i)});
        out.push_back({"200,000 pupils", makeXlsx({{QStringLiteral("Liste"), pupils}})});
        // Cuts the list just built to its heading and the first 4,999 pupils.
        pupils.resize(5000);
        out.push_back({"a school's list of 4,999 pupils", makeXlsx({{QStringLiteral("Liste"), pupils}})});
        QList<zoz::testkit::FixtureSheet> classes;
        for (int i = 1; i <= 300; ++i)
            classes.append({QStringLiteral("TC-%1").arg(i), students45()});
        out.push_back({"300 classes of 45", makeXlsx(classes)});
        return out;
    }();
    return books;
}

// Arg: the workbook of hostileBooks().
void BM_ReadHostileWorkbook(benchmark::State &state)
{
    // Fetched before the measurement, so that building the books does not count in the peak.
    const Hostile &book = hostileBooks().at(size_t(state.range(0)));
    QString reason;
    qsizetype sheets = 0;
    // A separate read, ahead of the timed one, measures the memory and collects the outcome.
    // Sheets stay at 0 when the book is refused, and the label then gives the reason instead.
    const double peak = peakMiBOf([&] {
        QString error;
        zoz::platform::xlsx::ReadFailure failure{};
        const auto read = zoz::platform::xlsx::readWorkbook(book.bytes, &error, {}, &failure, &reason);
        sheets = read ? read->sheets.size() : 0;
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(zoz::platform::xlsx::readWorkbook(book.bytes));
    state.counters["peak MiB"] = peak;
    state.counters["file KB"] = double(book.bytes.size()) / 1024.0;
    state.SetLabel(std::string(book.name) + ": " +
                   (sheets > 0 ? QStringLiteral("%1 sheets read").arg(sheets) : reason).toStdString());
}
// One timed iteration per book, so each is read twice in all: once for the peak, once for the
// time.
BENCHMARK(BM_ReadHostileWorkbook)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    QCoreApplication app(argc, argv);
    // Takes the benchmark flags out of the arguments. Workbooks are built inside the benchmarks,
    // so a filter spares the cost of those it leaves out.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
