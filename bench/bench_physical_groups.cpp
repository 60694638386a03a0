// The physical groups workbook and PDF of a class of 45 in 8 groups, each beside the empty
// document of the same writer, so the figures read as the cost of the groups themselves.

#include "domain/live_tests/PhysicalGroupFormation.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfFonts.h"
#include "export_kit/xlsx/Workbook.h"
#include "live_tests/PhysicalGroupsExports.h"
#include "platform/HeapTuning.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace zoz;

namespace {

// Builds 45 profiles from their index alone, then forms the groups from them, so both group
// benchmarks work on the same input. As 45 is not a multiple of 8, the groups cannot all be of
// equal size.
QList<physicaltests::PhysicalGroup> classGroups()
{
    QList<physicaltests::PhysicalProfile> profiles;
    for (int i = 1; i <= 45; ++i) {
        physicaltests::PhysicalProfile p;
        p.student.id = i;
        p.student.name = QStringLiteral("Élève numéro %1").arg(i);
        p.student.number = QString::number(i);
        // Padded to five digits after the prefix: profile 7 becomes J130000007.
        p.student.massarCode = QStringLiteral("J1300%1").arg(i, 5, 10, QChar(u'0'));
        // Odd indexes are boys, which makes 23 boys and 22 girls.
        p.student.gender = i % 2 ? QStringLiteral("M") : QStringLiteral("F");
        p.height = 150 + i % 30;
        p.weight = 45 + i % 20;
        // Set on its own scale, 18 to 23.6, and not derived from height and weight: profile 1 has
        // 151 cm and 46 kg, about 20.2, but carries 18.7.
        p.bmi = 18 + (i % 9) * 0.7;
        p.vma = 9 + (i % 12) * 0.5;
        // Scores run from 1.0 to 3.9 and repeat after 30 profiles, so there are ties: 1 and 31
        // both have 1.1.
        p.compositeScore = 1 + (i % 30) * 0.1;
        // The level does not follow the score: profile 3 has score 1.3 and level 4, profile 29 has
        // 3.9 and level 2.
        p.compositeLevel = 1 + i % 4;
        profiles.append(p);
    }
    QList<quint32> colours;
    // Each step adds one to the green and the blue byte, giving eight distinct colours from
    // 0xFF1E88E5 to 0xFF1E8FEC. Neither byte overflows into the next one; blue would from j = 27.
    for (int j = 0; j < 8; ++j)
        colours.append(0xFF1E88E5 + quint32(j) * 0x101);
    // The group count passed here equals the number of colours built above; change the two
    // together.
    return livetests::formPhysicalGroups(QStringLiteral("COMPOSITE"), colours,
                                         livetests::GroupingMode::homogeneousMixed, 8, profiles);
}

void BM_XlsxEmptyWorkbook(benchmark::State &state)
{
    for (auto _ : state) {
        exportkit::Workbook workbook;
        workbook.addSheet(QStringLiteral("Feuille"));
        benchmark::DoNotOptimize(workbook.toXlsx());
    }
}
BENCHMARK(BM_XlsxEmptyWorkbook)->Unit(benchmark::kMillisecond);

void BM_PhysicalGroupsWorkbook45(benchmark::State &state)
{
    // The groups are formed before the loop, so the time holds the workbook's making and writing
    // but not the grouping.
    const auto groups = classGroups();
    for (auto _ : state)
        benchmark::DoNotOptimize(livetests::physicalGroupsWorkbook(QStringLiteral("TC 2"), groups,
                                                                   livetests::kDefaultGroupsTitle,
                                                                   QDate(2026, 3, 10))
                                     .toXlsx());
}
BENCHMARK(BM_PhysicalGroupsWorkbook45)->Unit(benchmark::kMillisecond);

void BM_PdfEmptyDocument(benchmark::State &state)
{
    const exportkit::pdf::PdfTheme theme = exportkit::pdf::PdfFonts::loadTheme();
    for (auto _ : state) {
        exportkit::pdf::PdfDocument doc(theme);
        doc.addSection({exportkit::pdf::PageFormat::a4Portrait(), {}, {}, {}});
        benchmark::DoNotOptimize(doc.toPdf());
    }
}
BENCHMARK(BM_PdfEmptyDocument)->Unit(benchmark::kMillisecond);

void BM_PhysicalGroupsPdf45(benchmark::State &state)
{
    // Theme and groups stay outside the timing, as the theme does in the empty document's
    // benchmark, so the two figures can be compared.
    const exportkit::pdf::PdfTheme theme = exportkit::pdf::PdfFonts::loadTheme();
    const auto groups = classGroups();
    int pages = 0;
    for (auto _ : state) {
        const auto doc =
            livetests::physicalGroupsDocument(QStringLiteral("TC 2"), groups, QDate(2026, 3, 10), theme);
        benchmark::DoNotOptimize(doc->toPdf());
        // The count is taken once the document is written, and the last turn's value becomes the
        // counter.
        pages = doc->lastPageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PhysicalGroupsPdf45)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Takes the benchmark flags out of argc and argv, so it must run before the benchmarks are
    // selected and started.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
