// The diagnostic-to-bilan comparison report of a class of 45 students (every one rated on ten
// elements, 40 with a graded routine) laid out and rendered, against an empty document of the
// same writer. The file is not written: only the layout and the PDF bytes are measured.
#include "domain/gymnastics/GymBilanComparison.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfFonts.h"
#include "gymnastics/GymBilanReportPdf.h"
#include "platform/HeapTuning.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace zoz;
using namespace zoz::gymnastics;
using namespace zoz::exportkit::pdf;

namespace {

// Student s, from 0 to 44, gets id s + 1, the key of that student in both the diagnostic and the
// routine maps. The values depend on s alone, so each run lays out the same report.
GymBilanInputs classOf45()
{
    GymBilanInputs in;
    in.className = QStringLiteral("2BAC SP 1");
    in.level = QStringLiteral("2BAC");
    in.cycleLabel = QStringLiteral("Cycle 2 - Gymnastique au sol (S1)");
    const MasteryLevel levels[] = {MasteryLevel::N1, MasteryLevel::N2, MasteryLevel::N3};
    for (int s = 0; s < 45; ++s) {
        data::StudentRecord student;
        student.id = s + 1;
        student.numero = QString::number(s + 1);
        student.name =
            s % 3 == 0 ? QStringLiteral("طالب رقم %1").arg(s + 1) : QStringLiteral("Élève %1").arg(s + 1);
        // Even s gives a boy and odd s a girl. The next line counts by the same parity, 23 boys
        // and 22 girls, so the two must change together.
        student.gender = s % 2 ? QStringLiteral("F") : QStringLiteral("M");
        (s % 2 ? in.girlsCount : in.boysCount)++;
        in.students << student;
        // The levels rotate within a student: s = 1 starts N2, N3, N1 and ends on N2, which
        // therefore comes four times in ten and the others three.
        QMap<QString, MasteryLevel> rated;
        for (int e = 0; e < 10; ++e)
            rated.insert(QStringLiteral("el_%1").arg(e), levels[(s + e) % 3]);
        in.diagnostic.insert(s + 1, rated);
        // Ids 41 to 45 get a diagnostic but no entry in routines, so the report also has to lay
        // out students without a final result.
        if (s >= 40)
            continue;
        data::GymRoutineEval r;
        r.studentId = s + 1;
        r.difficultyScore = 3 + s % 4;
        r.specificFamiliesScore = 1.5;
        r.seriesBonus = s % 2 ? 0.4 : 0.0;
        r.executionScore = 2 + (s % 3) * 0.5;
        // The total is summed here, after its four parts are set: s = 5 gives 4 + 1.5 + 0.4 + 3 =
        // 8.9.
        r.totalMotorScore = r.difficultyScore + r.specificFamiliesScore + r.seriesBonus + r.executionScore;
        r.smallFaults = s % 4;
        r.falls = s % 5 == 0;
        r.familiesCovered = {QStringLiteral("roulements"), QStringLiteral("renversements")};
        in.routines.insert(s + 1, r);
    }
    return in;
}

void BM_GymBilanReport45(benchmark::State &state)
{
    // The theme and the comparison are built before the loop, so their cost stays out of the time.
    const PdfTheme theme = PdfFonts::loadTheme();
    const GymBilanComparison comparison(classOf45());
    GymBilanReportHeader header;
    header.teacherName = QStringLiteral("Ahmed Alami");
    header.establishment = QStringLiteral("Lycée Ibn Khaldoun");
    header.schoolYear = QStringLiteral("2025/2026");
    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        const auto doc = GymBilanReportPdf::document(comparison, header, QDate(2026, 3, 10), theme);
        const QByteArray pdf = doc->toPdf();
        bytes = pdf.size();
        pages = doc->lastPageCount();
        benchmark::DoNotOptimize(pdf);
    }
    state.counters["pages"] = pages;
    state.counters["kB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_GymBilanReport45)->Unit(benchmark::kMillisecond);

// Gives the fixed cost of one A4 section without content, to set against the report's time.
void BM_PdfEmptyDocument(benchmark::State &state)
{
    const PdfTheme theme = PdfFonts::loadTheme();
    for (auto _ : state) {
        PdfDocument doc(theme);
        doc.addSection({PageFormat::a4Portrait(), {}, {}, {}});
        benchmark::DoNotOptimize(doc.toPdf());
    }
}
BENCHMARK(BM_PdfEmptyDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    // Qt reads this variable when the application object is constructed, so it must be set first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Initialize takes the flags it knows out of argv, so what is left can be reported as
    // unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
