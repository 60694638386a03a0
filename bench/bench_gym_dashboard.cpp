// The gym diagnostic dashboard PDF of a class of 45 students (each rated on eight elements, a
// third with Arabic names) grouped in four workshops, laid out and rendered, against an empty
// document of the same writer. The file is not written: only the layout and the bytes count.
#include "domain/interpretation/GymDashboardReport.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfFonts.h"
#include "sheets/GymDiagnosticDashboardPdf.h"
#include "platform/HeapTuning.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace zoz;
using namespace zoz::interpretation;
using namespace zoz::exportkit::pdf;
using gymnastics::GymStudentProfile;
using gymnastics::MasteryLevel;

namespace {

// The order matters: the profiles are filled first, then the workshops and the statistics are
// derived from the complete list.
GymDashboardReportData classOf45()
{
    // One student in four per workshop: inversions, rolls, attitudes, then perfection.
    const auto ratingsOf = [](int s) {
        // The group decides which family is rated 1: the renv_ elements for group 0, roul_av_a and
        // roul_av_b for group 1, the att_ element for group 2. Group 3 has 2 or 3 in all five.
        const int group = s % 4;
        // Levels are written 1 to 3 and cast as 0 to 2, so this depends on the numeric values of
        // the enum.
        const auto level = [](int n) { return MasteryLevel(n - 1); };
        gymnastics::GymRatings r;
        r.insert(QStringLiteral("renv_chandelle_a"), level(group == 0 ? 1 : 2));
        r.insert(QStringLiteral("renv_atr_debout_b"), level(group == 0 ? 1 : 3));
        r.insert(QStringLiteral("roul_av_a"), level(group == 1 ? 1 : 3));
        r.insert(QStringLiteral("roul_av_b"), level(group == 1 ? 1 : 2));
        r.insert(QStringLiteral("att_planche_ecrasee_a"), level(group == 2 ? 1 : 3));
        // These three follow s % 3, independently of the group: s = 4 is in group 0 and gets 2, 3
        // and 1. With the group, the pattern of ratings repeats after 12 students.
        r.insert(QStringLiteral("rot_demi_pirouette_a"), level(1 + s % 3));
        r.insert(QStringLiteral("soup_pont_a"), level(1 + (s + 1) % 3));
        r.insert(QStringLiteral("roul_av_d"), level(1 + (s + 2) % 3));
        return r;
    };
    GymDashboardReportData d;
    d.academie = QStringLiteral("AREF Rabat-Salé-Kénitra");
    d.establishment = QStringLiteral("Lycée Ibn Khaldoun");
    d.teacherName = QStringLiteral("Ahmed Alami");
    d.schoolYear = QStringLiteral("2026/2027");
    d.date = QStringLiteral("14/05/2027");
    // A reference into d, so filling it fills the dashboard part of the returned data.
    GymDashboardExportInput &in = d.dashboard;
    in.className = QStringLiteral("1BAC SE 2");
    in.level = QStringLiteral("1BAC");
    in.cycleLabel = QStringLiteral("Cycle 2 - Gymnastique au sol (S1)");
    for (int s = 0; s < 45; ++s) {
        const QString name =
            s % 3 == 0 ? QStringLiteral("طالب رقم %1").arg(s + 1) : QStringLiteral("Élève %1").arg(s + 1);
        const QString gender = s % 2 ? QStringLiteral("F") : QStringLiteral("M");
        (s % 2 ? in.girlsCount : in.boysCount)++;
        in.profiles << GymStudentProfile::fromRatings(s + 1, name, gender, ratingsOf(s));
    }
    // The mixity and the strategy are not set above, so the generator receives the defaults of the
    // input type.
    in.workshops = GymWorkshopGenerator::generate(in.mixity, in.strategy, in.profiles);
    d.stats = computeGymDashboardStats(in.profiles, in.level);
    return d;
}

// Data and theme are prepared once; each iteration builds a new document and renders it to bytes
// in memory.
void BM_GymDashboardPdf45(benchmark::State &state)
{
    const PdfTheme theme = PdfFonts::loadTheme();
    const GymDashboardReportData data = classOf45();
    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        const auto doc = reports::GymDiagnosticDashboardPdf::document(data, theme);
        const QByteArray pdf = doc->toPdf();
        bytes = pdf.size();
        // Read after toPdf(), since the count concerns the last rendering.
        pages = doc->lastPageCount();
        benchmark::DoNotOptimize(pdf);
    }
    // Shows how many workshops the generator really made, so a change in the grouping can be told
    // from a change in layout speed.
    state.counters["workshops"] = double(data.dashboard.workshops.size());
    state.counters["pages"] = pages;
    state.counters["kB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_GymDashboardPdf45)->Unit(benchmark::kMillisecond);

// The baseline has its own theme and one blank A4 section, leaving the writer's fixed cost.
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
    // Must precede the QGuiApplication, which picks its platform plugin on construction; offscreen
    // lets the bench run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Known benchmark flags are removed from argv here; a leftover one ends the run with code 1
    // before anything is measured.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
