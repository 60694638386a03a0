/*
 * Times the reading and filling of a grade workbook for 45 students, held entirely in memory and
 * without a database. One student list feeds the template, the scan and the marks, so the codes in
 * the sheet match the students given to the parser. Each benchmark builds the workbook bytes
 * before its loop and starts every turn from those same bytes. Scan with fill, scan alone and an
 * unchanged rewrite of the worksheet can then be set against each other to see where the time
 * goes.
 */
#include "domain/massar/MassarGradeSheetParser.h"
#include "platform/xlsx/XlsxPatch.h"
#include "testkit/XlsxFixture.h"
#include "platform/HeapTuning.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace zoz::massar;

// Gives the same list on every call, which the template and the marks rely on to agree about ids
// and codes.
QList<zoz::data::StudentRecord> students45()
{
    QList<zoz::data::StudentRecord> out;
    for (int i = 1; i <= 45; ++i) {
        zoz::data::StudentRecord s;
        s.id = i;
        s.name = QStringLiteral("Nom%1 Prenom%1").arg(i);
        s.numero = QString::number(i);
        // Pads the number with zeros to seven digits, so student 1 gets J130000001 and student 45
        // gets J130000045.
        s.massarCode = QStringLiteral("J13%1").arg(i, 7, 10, QChar(u'0'));
        out.append(s);
    }
    return out;
}

// Lays the sheet out by zero-based position: headings in rows 10, 15 and 16, students from row 17
// on, 62 rows in all.
QByteArray template45()
{
    QList<QVariantList> rows(17);
    rows[10] = {QVariant(), QVariant(), QVariant(), QStringLiteral("الدورة الأولى")};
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
                QStringLiteral("الفرض 3")};
    // Each test title in columns 6, 8 and 10 of the row above covers two columns here, the mark
    // and then the absence.
    rows[16] = {QVariant(),
                QVariant(),
                QStringLiteral("رقم التلميذ"),
                QStringLiteral("إسم التلميذ"),
                QVariant(),
                QVariant(),
                QStringLiteral("النقطة"),
                QStringLiteral("التغيب"),
                QStringLiteral("النقطة"),
                QStringLiteral("التغيب"),
                QStringLiteral("النقطة"),
                QStringLiteral("التغيب")};
    // The code goes in column 2 and the name in column 3, under their headings in row 16.
    for (const auto &s : students45())
        rows.append({*s.numero, QVariant(), *s.massarCode, s.name});
    return zoz::testkit::makeXlsx({{QStringLiteral("Notes"), rows}});
}

MassarFillInput inputFor(const MassarGradeSheetScan &scan)
{
    MassarFillInput in;
    in.scan = scan;
    // Maps the three mark columns to cycles by zero-based index. The absence columns 7, 9 and 11
    // stay unmapped.
    in.columnMapping = {
        {6, QStringLiteral("cycle_1")}, {8, QStringLiteral("cycle_2")}, {10, QStringLiteral("cycle_3")}};
    for (const auto &s : students45()) {
        in.cycleMarks[*s.id] = {{1, 12.5}, {2, 14.25}, {3, 9.75}};
        // The mean of the three cycle marks: (12.5 + 14.25 + 9.75) / 3 = 12.1667.
        in.semesterMarks[*s.id] = 12.1667;
    }
    return in;
}

void BM_ScanAndFillTemplate45(benchmark::State &state)
{
    const QByteArray bytes = template45();
    const auto students = students45();
    for (auto _ : state) {
        const auto scan = MassarGradeSheetParser::parse(bytes, students);
        // The fill input is built inside the loop, so its cost is counted along with the patching.
        const auto filled = MassarGradeSheetParser::patchTemplate(bytes, inputFor(*scan));
        benchmark::DoNotOptimize(filled->bytes.size());
    }
}
BENCHMARK(BM_ScanAndFillTemplate45)->Unit(benchmark::kMillisecond);

// The same parse without the fill, so the difference from the benchmark above is the cost of
// preparing and writing the marks.
void BM_ScanTemplate45(benchmark::State &state)
{
    const QByteArray bytes = template45();
    const auto students = students45();
    for (auto _ : state)
        benchmark::DoNotOptimize(MassarGradeSheetParser::parse(bytes, students)->matchedRows);
}
BENCHMARK(BM_ScanTemplate45)->Unit(benchmark::kMillisecond);

// The floor: the same worksheet read and put back unchanged.
void BM_ReplaceWorksheetUnchanged45(benchmark::State &state)
{
    using namespace zoz::platform::xlsx;
    const QByteArray bytes = template45();
    for (auto _ : state) {
        // A new patch is opened each turn, so the time covers opening the archive, finding and
        // reading the part, and writing the archive again.
        PatchResult<XlsxPatch> patch = XlsxPatch::open(bytes);
        const PatchResult<QString> part = patch->worksheetPart(QStringLiteral("Notes"));
        patch->replace(*part, *patch->read(*part));
        benchmark::DoNotOptimize(patch->finish()->size());
    }
}
BENCHMARK(BM_ReplaceWorksheetUnchanged45)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
