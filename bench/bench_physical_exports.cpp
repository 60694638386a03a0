// The physical tests' exports: the analytic report of a school year (10 classes of 40 students,
// seven tests each) laid out and written against an empty two-sequence document of the same
// writer, and the Massar Sport workbook of 45 students (with its right-to-left patch) against
// an empty workbook. The report's rows are built in memory: its SQL is not measured here.
#include "domain/physical_tests/AnalyticReportStats.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfFonts.h"
#include "export_kit/xlsx/Workbook.h"
#include "physical_tests/PhysicalTestsController.h"
#include "physical_tests/PhysicalTestsPdf.h"
#include "physical_tests/PhysicalTestsWorkbooks.h"
#include "platform/xlsx/RightToLeftPatch.h"
#include "platform/HeapTuning.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace zoz;
using namespace zoz::physicaltests;
using namespace zoz::exportkit::pdf;

namespace {

// Runs parallel to kQualities: index t names one test in both arrays. The loops below stop at a
// literal 7, so a test added or removed must change both arrays and those bounds.
const char *const kCodes[] = {"FLX_SIT_REACH", "STR_PUSHUPS_1MIN", "PWR_VJ",         "PWR_SLJ",
                              "SPD_SPRINT_15", "SPD_SPRINT_20",    "END_SHUTTLE_20M"};
const char *const kQualities[] = {"Souplesse", "Force",   "Puissance", "Puissance",
                                  "Vitesse",   "Vitesse", "Endurance"};

// Every value comes from the loop indexes, without randomness, so each run lays out the same
// report: 10 x 40 x 7 = 2800 result rows, and 400 entries each in bmi and samples.
AnalyticReportSource schoolYear()
{
    AnalyticReportSource source;
    source.classLabel = QStringLiteral("Toutes les classes");
    for (int c = 0; c < 10; ++c) {
        const QString className = QStringLiteral("TC %1").arg(c + 1);
        // The second field climbs from 10.0 for the first class to 12.7 for the tenth.
        source.classes.append({className, 10.0 + c * 0.3});
        for (int s = 0; s < 40; ++s) {
            // Even indexes are boys and odd ones girls, 20 of each per class, so the two counters
            // end at 200.
            const QString gender = s % 2 ? QStringLiteral("F") : QStringLiteral("M");
            (s % 2 ? source.girls : source.boys)++;
            for (int t = 0; t < 7; ++t) {
                ReportResultRow r;
                r.testCode = QString::fromLatin1(kCodes[t]);
                r.testName = r.testCode;
                r.quality = QString::fromLatin1(kQualities[t]);
                r.unit = QStringLiteral("u");
                // Indexes 4 and 5 are the two sprints, the tests where a smaller value is the
                // better one.
                r.direction = t >= 4 && t < 6 ? QStringLiteral("lower") : QStringLiteral("higher");
                // Stays within 1 to 20: class 1, student 3, test 2 gives 21 + 6 + 1 = 28, 28 % 20
                // = 8, so 9.
                r.value = 1 + (s * 7 + t * 3 + c) % 20;
                // Cycles through 1 to 4 independently of the value: student 3 at test 2 gets 1 + 5
                // % 4 = 2.
                r.level = 1 + (s + t) % 4;
                r.gender = gender;
                // The class index is part of the name, since s starts again at 0 in each class and
                // would otherwise repeat names across classes.
                r.studentName = QStringLiteral("Élève %1 %2").arg(c).arg(s);
                r.className = className;
                source.results.append(r);
            }
            // Gender follows the parity of s, so boys get 18, 20, 22 or 24 and girls 19, 21, 23 or
            // 25.
            source.bmi.append({18.0 + s % 8, gender});
            source.samples.append({gender, 9.0 + (s % 10) * 0.5});
        }
    }
    return source;
}

void BM_AnalyticReportSchoolYear(benchmark::State &state)
{
    // Theme and rows are prepared before the loop, which leaves the layout and the writing as the
    // timed work.
    const PdfTheme theme = PdfFonts::loadTheme();
    const AnalyticReportSource source = schoolYear();
    int pages = 0;
    for (auto _ : state) {
        const auto document = PhysicalTestsPdf::analyticReportDocument(source, {}, theme);
        benchmark::DoNotOptimize(document->toPdf());
        pages = document->lastPageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_AnalyticReportSchoolYear)->Unit(benchmark::kMillisecond);

// Two sections without content, to match the two sequences of the report; the difference between
// both times is then the cost of the report's content.
void BM_PdfEmptyTwoSequences(benchmark::State &state)
{
    const PdfTheme theme = PdfFonts::loadTheme();
    for (auto _ : state) {
        PdfDocument doc(theme);
        doc.addSection({PageFormat::a4Portrait(), {}, {}, {}});
        doc.addSection({PageFormat::a4Portrait(), {}, {}, {}});
        benchmark::DoNotOptimize(doc.toPdf());
    }
}
BENCHMARK(BM_PdfEmptyTwoSequences)->Unit(benchmark::kMillisecond);

MassarSportInput massarClass()
{
    MassarSportInput input;
    input.classLabel = QStringLiteral("TC 1");
    for (int s = 1; s <= 45; ++s) {
        Student student;
        student.id = s;
        // Numbers run against the ids, from 45 for the first student down to 1 for the last, so
        // the list does not arrive in number order.
        student.number = QString::number(46 - s);
        student.name = QStringLiteral("تلميذ %1").arg(s);
        // The id is padded with zeros to six digits: student 7 becomes J13000007.
        student.massarCode = QStringLiteral("J13%1").arg(s, 6, 10, QChar(u'0'));
        // Students 15, 30 and 45 are exempted, yet they get measurements and results like the
        // others.
        student.isExempted = s % 15 == 0;
        input.students.append(student);
        data::AnthropometryRecord a;
        a.studentId = s;
        a.heightCm = 150 + s % 30;
        a.weightKg = 45 + s % 20;
        input.anthropometry.insert(s, a);
        for (int t = 0; t < 7; ++t) {
            data::PhysicalTestResult r;
            r.studentId = s;
            r.testCode = QString::fromLatin1(kCodes[t]);
            // Stays within 2 to 10; student 1 at test 0 gets 2 + 1 = 3.
            r.resultValue = 2 + (s + t) % 9;
            // The key joins student and test code, giving 7 entries for each student and 315 in
            // all.
            input.results.insert(resultKey(s, r.testCode), r);
        }
    }
    return input;
}

void BM_MassarSportWorkbook45(benchmark::State &state)
{
    // Built once, outside the timing; a turn covers making the workbook, writing it and patching
    // the written bytes.
    const MassarSportInput input = massarClass();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::xlsx::enforceRightToLeft(massarSportWorkbook(input).toXlsx()));
}
BENCHMARK(BM_MassarSportWorkbook45)->Unit(benchmark::kMillisecond);

void BM_XlsxEmptyWorkbook(benchmark::State &state)
{
    for (auto _ : state) {
        exportkit::Workbook workbook;
        workbook.addSheet(QStringLiteral("Feuille"));
        benchmark::DoNotOptimize(workbook.toXlsx());
    }
}
BENCHMARK(BM_XlsxEmptyWorkbook)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    // Has to be set before the application object exists, because its constructor reads the
    // variable.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
