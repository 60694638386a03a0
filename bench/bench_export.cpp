// The report kit at work: a 45-row, 12-column official table over A4 pages against an empty
// document of the same writer, and a 300-row styled workbook against an empty workbook; the
// summative sheet and criteria grid of a 45-student class with 6 criteria, and the diagnostic sheet
// and criteria workbook of a 45-student class with 4 criteria, the sheets against a one-line
// document in the sheets' fonts (BM_PdfOneLineDocument).
#include "export_kit/ExcelKit.h"
#include "export_kit/ExcelPalette.h"
#include "export_kit/ReportHeaderInfo.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfFonts.h"
#include "export_kit/pdf/PdfKit.h"
#include "analytics/DiagnosticWorkbooks.h"
#include "analytics/EvaluationGridExcelBuilder.h"
#include "sheets/OfficialSheetPdfBuilder.h"
#include "platform/HeapTuning.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace zoz::exportkit;
using namespace zoz::exportkit::pdf;

namespace {

// Fixed values, so each run lays out the same header and footer text.
ReportHeaderInfo headerInfo()
{
    ReportHeaderInfo info;
    info.professorName = QStringLiteral("Karim Amrani");
    info.establishment = QStringLiteral("Lycée Ibn Sina");
    info.direction = QStringLiteral("Agadir Ida Outanane");
    info.schoolYear = QStringLiteral("2024/2025");
    return info;
}

// Wraps a body in the official header and footer, both given as callbacks that receive the page
// context. The body is taken by value and moved into the section.
PdfSection officialSection(QList<ElementPtr> body)
{
    const ReportHeaderInfo info = headerInfo();
    // The footer callback keeps its own copy of info, because it runs during layout, after this
    // function has returned.
    return {PageFormat::a4Portrait(),
            [](const PageContext &) {
                return PdfKit::officialHeader(QStringLiteral("3AC-1"), QStringLiteral("RAPPORT D'ASSIDUITÉ"),
                                              QStringLiteral("Football"));
            },
            [info](const PageContext &page) { return PdfKit::pageFooter(page, info); }, std::move(body)};
}

// Makes the same table for the same sizes. The first two columns, number and name, are always
// there, so columns should be at least 2 for the cells to match the headers.
ElementPtr studentTable(int rows, int columns)
{
    TextTableContent textTable;
    textTable.columns = {TableColumn::fixedWidth(24), TableColumn::fixedWidth(105)};
    textTable.headers = {QStringLiteral("N°"), QStringLiteral("Nom et Prénom")};
    // The remaining columns share the free width and are numbered from S1: with 12 columns they
    // run from S1 to S10.
    for (int c = 2; c < columns; ++c) {
        textTable.columns.append(TableColumn::flexible());
        textTable.headers.append(QStringLiteral("S%1").arg(c - 1));
    }
    // Decoded once and reused. Every fifth row carries this name, 9 of 45, so the table mixes
    // Arabic and Latin text as it is laid out.
    static const QString arabic = QString::fromUtf8("فاطمة الزهراء بنعلي");
    for (int r = 1; r <= rows; ++r) {
        QStringList cells{QString::number(r), r % 5 == 0 ? arabic : QStringLiteral("Élève %1 Benali").arg(r)};
        // Adds one cell for each flexible column, keeping the row as long as the header. With 12
        // columns, indexes 3, 6 and 9 get A and the other seven get P.
        for (int c = 2; c < columns; ++c)
            cells.append(c % 3 == 0 ? QStringLiteral("A") : QStringLiteral("P"));
        textTable.rows.append(cells);
    }
    textTable.headerFill = PdfKit::kTitleBlue;
    // Keyed by column index: only the name column is aligned to the left.
    textTable.columnAlign = {{1, Qt::AlignLeft | Qt::AlignVCenter}};
    textTable.evenRowFill = PdfKit::kCardFill;
    textTable.oddRowRule = {0.5, PdfKit::kRule};
    textTable.lines = TableLines::all(1, Qt::black);
    // Hands each cell's text and column to the kit's Arabic-aware cell; the row index is not used.
    textTable.cellBuilder = [](const QString &t, int, int column) { return PdfKit::arabicCell(t, column); };
    return table(textTable);
}

void BM_PdfEmptyDocument(benchmark::State &state)
{
    // Fonts are loaded before the loop here and in the other PDF benchmarks, so the timings cover
    // building and writing the document but not the loading.
    const PdfTheme theme = PdfFonts::loadTheme();
    for (auto _ : state) {
        PdfDocument doc(theme);
        doc.addSection({PageFormat::a4Portrait(), {}, {}, {}});
        benchmark::DoNotOptimize(doc.toPdf());
    }
}
BENCHMARK(BM_PdfEmptyDocument)->Unit(benchmark::kMillisecond);

// The sheets' yardstick: one line in the sheets' fonts (bold, regular and Arabic), so the document
// embeds the same fonts a sheet does.
void BM_PdfOneLineDocument(benchmark::State &state)
{
    const PdfTheme theme = PdfFonts::loadTheme();
    for (auto _ : state) {
        PdfDocument doc(theme);
        // Three spans on one line: a bold one at 8.5, then a Latin and an Arabic one at 7.5.
        // Dropping one could leave its font out of the file and make the yardstick too light.
        doc.addSection({PageFormat::a4Portrait(),
                        {},
                        {},
                        {richText({{QStringLiteral("FICHE D'ÉVALUATION BILAN "), {8.5, true}},
                                   {QStringLiteral("2AC-1 Handball "), {7.5}},
                                   {QString::fromUtf8("المملكة المغربية"), {7.5}}})}});
        benchmark::DoNotOptimize(doc.toPdf());
    }
}
BENCHMARK(BM_PdfOneLineDocument)->Unit(benchmark::kMillisecond);

void BM_PdfTable45x12(benchmark::State &state)
{
    const PdfTheme theme = PdfFonts::loadTheme();
    // Both values are overwritten on each pass, so the counters report the last document; the
    // input never changes.
    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        PdfDocument doc(theme);
        doc.addSection(officialSection({studentTable(45, 12)}));
        const QByteArray pdf = doc.toPdf();
        bytes = pdf.size();
        // Read after toPdf, which is the call that lays the document out.
        pages = doc.lastPageCount();
        benchmark::DoNotOptimize(pdf);
    }
    state.counters["pages"] = pages;
    state.counters["kB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_PdfTable45x12)->Unit(benchmark::kMillisecond);

void BM_XlsxEmptyWorkbook(benchmark::State &state)
{
    for (auto _ : state) {
        Workbook workbook;
        workbook.addSheet(QStringLiteral("Feuille"));
        benchmark::DoNotOptimize(workbook.toXlsx());
    }
}
BENCHMARK(BM_XlsxEmptyWorkbook)->Unit(benchmark::kMillisecond);

// Covers the whole path on every pass: filling the cells, styling, fitting the columns and packing
// the file.
void BM_Xlsx300Rows(benchmark::State &state)
{
    const int columns = 12;
    qint64 bytes = 0;
    for (auto _ : state) {
        Workbook workbook;
        Sheet &sheet = workbook.addSheet(QStringLiteral("Synthèse"));
        ExcelKit::writeTitleRows(sheet, QStringLiteral("SYNTHÈSE DU CYCLE"), QStringLiteral("Classe 3AC-1"),
                                 ExcelPalette::violetDark, ExcelPalette::violet, columns);
        // The column headers sit in row index 5, and the data follows from index 6 to 305.
        for (int c = 0; c < columns; ++c)
            sheet.setValue(5, c,
                           c == 2 ? QStringLiteral("Nom et Prénom") : QStringLiteral("Critère %1").arg(c));
        ExcelKit::applyRowStyle(sheet, 5, columns, ExcelKit::headerStyle(ExcelPalette::violetDark));
        for (int r = 0; r < 300; ++r) {
            const int row = 6 + r;
            sheet.setValue(row, 0, r + 1);
            // The row number is padded with zeros to six digits, so r = 42 gives J13000042 and
            // every code has the same length.
            sheet.setValue(row, 1, QStringLiteral("J13%1").arg(r, 6, 10, QChar(u'0')));
            sheet.setValue(row, 2, QStringLiteral("Élève %1 Benali").arg(r));
            // The remainder is taken on integers before the division, so marks run from 10.0 to
            // 12.25 in quarter steps. For r = 3 and c = 4, 12 % 10 = 2 and the cell holds 10.5.
            for (int c = 3; c < columns; ++c)
                sheet.setValue(row, c, 10.0 + (r * c) % 10 / 4.0);
            // Odd r sets the flag, so the styling alternates from row to row.
            ExcelKit::styleDataRowWithSeparators(sheet, row, columns, {2}, r % 2 == 1, {2});
        }
        // Comes after all the rows, because the fitting can only take account of cells that are
        // already there.
        ExcelKit::autoFitColumns(sheet, columns, 35, 8);
        const QByteArray xlsx = workbook.toXlsx();
        bytes = xlsx.size();
        benchmark::DoNotOptimize(xlsx);
    }
    state.counters["kB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_Xlsx300Rows)->Unit(benchmark::kMillisecond);

// 45 students, 4 criteria of 4 descriptors (2 individual, 2 collective), each student placed on
// one descriptor of every criterion.
zoz::reports::DiagnosticSheetData diagnosticClass()
{
    zoz::reports::DiagnosticSheetData in;
    in.className = QStringLiteral("TC-2");
    in.sportName = QStringLiteral("Basketball");
    // Criterion ids start at 1. A descriptor's id is c * 10 + l, so descriptor 2 of criterion 3 is
    // 32; the ids stay unique because l never exceeds 4.
    for (qint64 c = 1; c <= 4; ++c) {
        in.criteria.append({c, QStringLiteral("Critère %1").arg(c),
                            c <= 2 ? QStringLiteral("individual") : QStringLiteral("collective")});
        for (qint64 l = 1; l <= 4; ++l)
            in.subCriteria.append({c * 10 + l, c, QStringLiteral("Descripteur de niveau %1").arg(l), 0, l});
    }
    // Indexed by level - 1, so the order must follow levels 1 to 4.
    static const char *const keys[] = {"weak", "medium", "strong", "very_strong"};
    for (qint64 s = 1; s <= 45; ++s) {
        zoz::data::StudentRecord student;
        student.id = s;
        student.name = QStringLiteral("Élève %1 Benali").arg(s);
        student.numero = QString::number(s);
        in.students.append(student);
        // The level 1 + (s + c) % 4 moves up by one with each criterion and wraps, so every
        // student uses all four levels once. For student 1 and criterion 1 it is 3, stored under
        // the key 1_13 with the value strong.
        for (qint64 c = 1; c <= 4; ++c) {
            const qint64 level = 1 + (s + c) % 4;
            in.selections.insert(QStringLiteral("%1_%2").arg(s).arg(c * 10 + level),
                                 QString::fromLatin1(keys[level - 1]));
        }
    }
    // Derived from the selections, so it must come after the loop that fills them.
    in.subCriterionLevels = zoz::diagnostic::studentSubCriterionLevels(in.selections);
    return in;
}

void BM_DiagnosticSheet45x4(benchmark::State &state)
{
    const PdfTheme theme = PdfFonts::loadTheme();
    // The class is built once outside the loop; each pass only lays out the sheet and writes it.
    const zoz::reports::DiagnosticSheetData in = diagnosticClass();
    int pages = 0;
    for (auto _ : state) {
        const auto doc =
            zoz::reports::OfficialSheetPdfBuilder::diagnosticSheetDocument(in, headerInfo(), theme);
        benchmark::DoNotOptimize(doc->toPdf());
        // Valid once toPdf has run. The page count goes out as a counter, so a change in layout is
        // seen next to the time.
        pages = doc->lastPageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_DiagnosticSheet45x4)->Unit(benchmark::kMillisecond);

void BM_DiagnosticCriteriaWorkbook45x4(benchmark::State &state)
{
    const zoz::reports::DiagnosticSheetData in = diagnosticClass();
    for (auto _ : state) {
        // A new workbook on each pass, as filling adds to the one it is given.
        Workbook workbook;
        zoz::reports::fillDiagnosticCriteriaWorkbook(workbook, in);
        benchmark::DoNotOptimize(workbook.toXlsx());
    }
}
BENCHMARK(BM_DiagnosticCriteriaWorkbook45x4)->Unit(benchmark::kMillisecond);

// 45 students, 6 criteria of 4 levels (3 individual, 3 collective), each student marked on
// every criterion.
zoz::reports::SummativeExportInputs summativeClass()
{
    zoz::reports::SummativeExportInputs in;
    in.className = QStringLiteral("2AC-1");
    in.level = QStringLiteral("2AC");
    in.activity = QStringLiteral("Handball");
    // Same id scheme as in the diagnostic class. A level is worth half its number in points, from
    // 0.5 for level 1 to 2.0 for level 4.
    for (qint64 c = 1; c <= 6; ++c) {
        in.criteria.append({c, QStringLiteral("Critère %1").arg(c),
                            c <= 3 ? QStringLiteral("individual") : QStringLiteral("collective"), 3});
        for (qint64 l = 1; l <= 4; ++l)
            in.subCriteria.append({c * 10 + l, c, QStringLiteral("Niveau %1").arg(l), 0.5 * double(l), l});
    }
    for (qint64 s = 1; s <= 45; ++s) {
        zoz::data::StudentRecord student;
        student.id = s;
        student.name = QStringLiteral("Élève %1 Benali").arg(s);
        student.numero = QString::number(s);
        in.students.append(student);
        // Running sums of one student's points: first for the individual criteria 1 to 3, second
        // for the collective criteria 4 to 6.
        double first = 0, second = 0;
        for (qint64 c = 1; c <= 6; ++c) {
            // Student 1 gets levels 3, 4, 1, 2, 3, 4 over the six criteria. That makes 4.0
            // individual and 4.5 collective points.
            const qint64 level = 1 + (s + c) % 4;
            // The key joins student id and sub-criterion id: student 1 on criterion 1 at level 3
            // gives 1_13 with 1.5 points.
            in.criterionPoints.insert(QStringLiteral("%1_%2").arg(s).arg(c * 10 + level),
                                      0.5 * double(level));
            // The same choice, this time by student and criterion. The index operator creates the
            // student's inner map on first use. Points and levels must agree, so change them
            // together.
            in.chosenLevels[s].insert(c, level);
            (c <= 3 ? first : second) += 0.5 * double(level);
        }
        in.individualMarks.insert(s, first);
        in.collectiveMarks.insert(s, second);
        // The sum of both parts, held to at most 13; for student 1 it is 8.5.
        in.motorMarks.insert(s, std::min(13.0, first + second));
    }
    return in;
}

void BM_SummativeSheet45x6(benchmark::State &state)
{
    const PdfTheme theme = PdfFonts::loadTheme();
    // Prepared before the loop, so only the sheet itself is timed, in the same way as the
    // diagnostic one.
    const zoz::reports::SummativeExportInputs in = summativeClass();
    int pages = 0;
    for (auto _ : state) {
        const auto doc =
            zoz::reports::OfficialSheetPdfBuilder::summativeSheetDocument(in, headerInfo(), theme);
        benchmark::DoNotOptimize(doc->toPdf());
        pages = doc->lastPageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_SummativeSheet45x6)->Unit(benchmark::kMillisecond);

// Uses the same class as the PDF sheet above, so the two exports can be compared on equal data.
void BM_SummativeCriteriaGrid45x6(benchmark::State &state)
{
    const zoz::reports::SummativeExportInputs in = summativeClass();
    for (auto _ : state) {
        Workbook workbook;
        zoz::reports::EvaluationGridExcelBuilder::fillSummativeCriteriaGrid(workbook, in);
        benchmark::DoNotOptimize(workbook.toXlsx());
    }
}
BENCHMARK(BM_SummativeCriteriaGrid45x6)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    // Must be set before the application object is created, which picks the platform plugin;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A GUI application object has to exist before fonts are used, so it precedes every benchmark.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
