// The one-page medical report of a record with 12 injuries and long notes, against an empty
// document of the same writer in the same run.
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfFonts.h"
#include "health/MedicalReportPdf.h"
#include "platform/HeapTuning.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace zoz;
using namespace zoz::exportkit::pdf;

namespace {

// The theme is loaded once before the loop, so a turn times only the building of the document, its
// one A4 section without content, and the writing of its bytes.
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

void BM_MedicalReport12Injuries(benchmark::State &state)
{
    health::StudentMedicalRecord record;
    record.studentId = 1;
    record.fcRepos = 72;
    record.vma = 12.5;
    record.ird = 7.4;
    record.hasPai = true;
    record.paiProtocol = QStringLiteral("Ventoline dans le sac, prévenir l'infirmerie.");
    record.maladies = {QStringLiteral("Asthme d'effort"), QStringLiteral("Scoliose / Rachis")};
    // Twelve distinct zones make the twelve injuries; the zone's key fills the first two fields of
    // each entry, and the other two hold the same text throughout.
    const QStringList zones{"head",    "neck",    "shoulder_r", "shoulder_l", "arm_r",   "arm_l",
                            "wrist_r", "wrist_l", "knee_r",     "knee_l",     "ankle_r", "ankle_l"};
    for (const QString &zone : zones)
        record.bodyInjuries.append(
            {zone, zone, QStringLiteral("entorse"), QStringLiteral("2024, dispense appuis")});
    // The phrase has 58 characters with its closing space, which keeps the repeats apart, so the
    // notes run to 1740 characters.
    record.medicalReport =
        QString(QStringLiteral("Appréhension au saut, vertiges signalés en fin de séance. ")).repeated(30);
    data::StudentRecord student;
    student.id = 1;
    student.name = QStringLiteral("Sara Benali");
    student.gender = QStringLiteral("F");
    student.heightCm = 158;
    student.weightKg = 51;
    student.birthDate = QStringLiteral("2010-06-15");
    int pages = 0;
    for (auto _ : state) {
        // The call takes no theme, so whatever it does to obtain one counts in the turn. The fixed
        // date keeps the input alike from run to run.
        PdfDocument doc = health::MedicalReportPdf::document(QStringLiteral("TC"), QStringLiteral("TCS-2"),
                                                             record, student, QDate(2025, 3, 5));
        const QByteArray pdf = doc.toPdf();
        // Read after toPdf(), so that the count belongs to the document just written.
        pages = doc.lastPageCount();
        benchmark::DoNotOptimize(pdf);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_MedicalReport12Injuries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    // Qt picks its platform plugin while QGuiApplication is constructed, so this must come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
