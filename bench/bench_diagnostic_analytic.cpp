// The whole-level diagnostic analytic report of 8 classes of 40 with a cycle of four criteria, a
// pick per student and criterion: the reads as one unit of work on the database worker, the
// layout and the file, against the same SELECT statements on a raw sqlite3 handle plus an empty
// A4 document.
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/PdfFonts.h"
#include "platform/KnownFolders.h"
#include "analytics/AnalyticReportQueries.h"
#include "sheets/DiagnosticAnalyticReport.h"
#include "platform/HeapTuning.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace zoz;
using namespace zoz::data;
using platform::KnownFolders;

namespace {

// These sizes drive both the data and the checks: 8 x 40 = 320 students, and 320 x 4 = 1280 picks.
constexpr int kClasses = 8;
constexpr int kStudents = 40;
constexpr int kCriteria = 4;

// Builds the school data once, in its constructor, and keeps the ids both benchmarks need for
// their queries. The directory member holds the database and the exported files, so the object
// must live as long as anything reads them.
struct Fixture
{
    QTemporaryDir dir;
    qint64 year = 0;
    qint64 cycleId = 0;
    QList<qint64> classIds;

    Fixture()
    {
        // The overrides come before the reset and the reinitialize below, so that the database is
        // opened in the temporary directory and the exports land there as well.
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        KnownFolders::setOverride(KnownFolders::Folder::Documents, dir.filePath(QStringLiteral("documents")));
        DatabaseHelper::instance().reset();
        // The hub works asynchronously; waiting here makes sure it has finished before the school
        // year is asked for.
        RepositoryHub::instance().reinitialize().waitForFinished();
        // Blocks until the answer is there. The cycle and the classrooms are attached to this
        // year, and the raw queries filter on it.
        year = RepositoryHub::instance().getActiveSchoolYearId().result();
        auto db = DatabaseHelper::instance().database();
        // All rows go in as one transaction. The lambda captures by reference because it fills
        // cycleId and classIds of the fixture.
        db->transaction([&](Database &tx) {
            cycleId = tx.insert(QStringLiteral("cycle"),
                                {{QStringLiteral("school_year_id"), year},
                                 {QStringLiteral("cycle_number"), 1},
                                 {QStringLiteral("semester"), 1},
                                 {QStringLiteral("sport_name"), QStringLiteral("Handball")}});
            QList<QList<qint64>> subs;
            // The type alternates with k: the first and third criteria are individual, the second
            // and fourth collective.
            for (int k = 0; k < kCriteria; ++k) {
                // The picks hold the ids of the cycle's summative sub-criteria at the level.
                const qint64 criterion =
                    tx.insert(QStringLiteral("assessment_criterion"),
                              {{QStringLiteral("cycle_id"), cycleId},
                               {QStringLiteral("school_level"), QStringLiteral("TC")},
                               {QStringLiteral("label"), QStringLiteral("Critère %1 tir").arg(k + 1)},
                               {QStringLiteral("type"),
                                k % 2 ? QStringLiteral("collective") : QStringLiteral("individual")}});
                // Ids in order of practice level, so index 0 is level 1 and index 3 is level 4.
                QList<qint64> levels;
                for (int level = 1; level <= 4; ++level)
                    levels << tx.insert(QStringLiteral("assessment_sub_criterion"),
                                        {{QStringLiteral("criterion_id"), criterion},
                                         {QStringLiteral("label"), QStringLiteral("Niveau %1").arg(level)},
                                         {QStringLiteral("practice_level"), level}});
                subs << levels;
            }
            // The text stored as selected_level. It is chosen by s % 3, apart from the
            // sub-criterion, so the two columns vary independently.
            const char *picks[] = {"weak", "medium", "strong"};
            for (int c = 1; c <= kClasses; ++c) {
                const qint64 classId = tx.insert(QStringLiteral("classroom"),
                                                 {{QStringLiteral("name"), QStringLiteral("TC-%1").arg(c)},
                                                  {QStringLiteral("level"), QStringLiteral("TC")},
                                                  {QStringLiteral("school_year_id"), year}});
                classIds << classId;
                for (int s = 1; s <= kStudents; ++s) {
                    const qint64 student = tx.insert(
                        QStringLiteral("student"),
                        {{QStringLiteral("classroom_id"), classId},
                         {QStringLiteral("name"), QStringLiteral("Élève %1-%2 Benali").arg(c).arg(s)},
                         {QStringLiteral("numero"), QString::number(s)},
                         {QStringLiteral("gender"), s % 2 ? QStringLiteral("M") : QStringLiteral("F")}});
                    // One pick per criterion, so four rows for each student. The index (s + c) % 4
                    // spreads the levels over students and classes: student 1 of class 1 gets
                    // index 2, practice level 3, and picks[1], medium.
                    for (const QList<qint64> &levels : std::as_const(subs))
                        tx.insert(QStringLiteral("diagnostic_eval"),
                                  {{QStringLiteral("cycle_id"), cycleId},
                                   {QStringLiteral("student_id"), student},
                                   {QStringLiteral("sub_criterion_id"), levels.at((s + c) % 4)},
                                   {QStringLiteral("selected_level"), QString::fromLatin1(picks[s % 3])}});
                }
            }
        });
        // Copies the write-ahead log into the main file and empties it, so the benchmarks start
        // from a settled file. It stands after the transaction because SQLite cannot checkpoint
        // while the same connection is writing.
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
};

// Built on the first call, which comes from a benchmark and therefore after main has created the
// application. Whichever benchmark runs first pays for it, outside its timed loop.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_DiagnosticLevelReport8x40_EndToEnd(benchmark::State &state)
{
    Fixture &f = fixture();
    const reports::DiagnosticAnalyticRequest request{std::nullopt, f.cycleId, QStringLiteral("TC"),
                                                     QStringLiteral("Handball")};
    // The theme and the target folder are fetched once before the loop, so neither counts in the
    // time per report.
    const exportkit::pdf::PdfTheme theme = exportkit::pdf::PdfFonts::loadTheme();
    const QString folder = exportkit::ExportPaths::levelAnalyticsDirectory(QStringLiteral("TC")).path;
    for (auto _ : state) {
        // All the reads run as a single task against the hub, and result() blocks until they are
        // done. The request is captured by value, so the task holds its own copy.
        const reports::DiagnosticAnalyticReads reads =
            RepositoryHub::instance()
                .run([request](RepositoryHub &hub) { return reports::readDiagnosticAnalytic(hub, request); })
                .result();
        // Guards the measurement: a report with a warning, or without its 8 class rows and 4
        // criterion rows, would be faster to make and give a meaningless time.
        if (reads.warning || reads.data.classRows.size() != kClasses ||
            reads.data.criterionRows.size() != kCriteria) {
            // SkipWithError only marks the run as failed; the break is needed to leave the loop.
            state.SkipWithError("rows missing");
            break;
        }
        const auto document = reports::DiagnosticAnalyticReport::document(reads.data, {}, theme);
        // The fixed date keeps the file name independent of the day the benchmark is run.
        const exportkit::ExportResult written = exportkit::ExportPaths::writeExportFile(
            document->toPdf(), folder,
            reports::DiagnosticAnalyticReport::fileName(reads.data, QDate(2027, 5, 14)));
        if (!written) {
            state.SkipWithError("not written");
            break;
        }
    }
    // Items are students, 320 per report, as in the raw baseline.
    state.SetItemsProcessed(state.iterations() * kClasses * kStudents);
}
// Wall-clock time is used because the reads happen on the database worker, whose work the CPU time
// of this thread would not show.
BENCHMARK(BM_DiagnosticLevelReport8x40_EndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same statements: the classes, the cycle, per class its head count and picks; the
// criteria and the level's rows once.
void BM_DiagnosticLevelReport8x40_RawBaseline(benchmark::State &state)
{
    // Asking for the fixture here too lets this benchmark run alone under a filter.
    Fixture &f = fixture();
    sqlite3 *db = nullptr;
    // A second connection to the file the helper has open, so both variants read the same rows.
    sqlite3_open(DatabaseHelper::instance().database()->path().toUtf8().constData(), &db);
    // The persistent flag tells SQLite the statement will be kept and reused many times. If
    // preparing fails the pointer stays null, the statement yields no rows, and the row count
    // check in the loop reports it.
    const auto prepare = [db](const char *sql) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        return stmt;
    };
    sqlite3_stmt *classes =
        prepare("SELECT id, name, level FROM classroom WHERE is_archived = 0 AND level = ? AND "
                "school_year_id = ? ORDER BY name, id");
    sqlite3_stmt *cycle = prepare("SELECT * FROM cycle WHERE id = ?");
    sqlite3_stmt *heads =
        prepare("SELECT COUNT(*) AS cnt FROM student WHERE classroom_id = ? AND is_exempted = 0");
    sqlite3_stmt *picks =
        prepare("SELECT de.student_id, de.selected_level FROM diagnostic_eval de JOIN student s ON "
                "s.id = de.student_id WHERE s.is_exempted = 0 AND s.classroom_id = ? AND "
                "de.cycle_id IN (?)");
    sqlite3_stmt *criteria = prepare("SELECT c.id, c.label, c.type FROM assessment_criterion c WHERE "
                                     "c.cycle_id IN (?) AND c.school_level = ? ORDER BY c.id");
    // The left joins keep a pick even when its sub-criterion or criterion is gone, and COALESCE
    // then supplies level 2 and the individual type. Level and year each appear twice in the
    // filter, so each is bound twice.
    sqlite3_stmt *rows = prepare(
        "SELECT de.selected_level, COALESCE(sc.practice_level, 2) AS practice_level, ac.id AS criterion_id, "
        "COALESCE(ac.label, '') AS criterion_label, COALESCE(ac.type, 'individual') AS criterion_type FROM "
        "diagnostic_eval de JOIN student s ON s.id = de.student_id JOIN classroom cl ON cl.id = "
        "s.classroom_id LEFT JOIN assessment_sub_criterion sc ON sc.id = de.sub_criterion_id LEFT JOIN "
        "assessment_criterion ac ON ac.id = sc.criterion_id WHERE s.is_exempted = 0 AND (cl.level = ? OR ? "
        "= '') AND cl.is_archived = 0 AND (cl.school_year_id = ? OR ? = 0) AND de.cycle_id IN (?) ORDER BY "
        "de.id");
    // Steps through all rows without reading the columns and adds them to the count. The reset
    // makes the statement ready for the next binding. An error also ends the loop and shows up as
    // a count that is too low.
    const auto drain = [](sqlite3_stmt *stmt, qint64 &count) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++count;
        sqlite3_reset(stmt);
    };
    const exportkit::pdf::PdfTheme theme = exportkit::pdf::PdfFonts::loadTheme();
    for (auto _ : state) {
        qint64 count = 0;
        sqlite3_bind_text(classes, 1, "TC", -1, SQLITE_STATIC);
        sqlite3_bind_int64(classes, 2, f.year);
        drain(classes, count);
        sqlite3_bind_int64(cycle, 1, f.cycleId);
        drain(cycle, count);
        sqlite3_bind_int64(criteria, 1, f.cycleId);
        sqlite3_bind_text(criteria, 2, "TC", -1, SQLITE_STATIC);
        drain(criteria, count);
        sqlite3_bind_text(rows, 1, "TC", -1, SQLITE_STATIC);
        sqlite3_bind_text(rows, 2, "TC", -1, SQLITE_STATIC);
        sqlite3_bind_int64(rows, 3, f.year);
        sqlite3_bind_int64(rows, 4, f.year);
        sqlite3_bind_int64(rows, 5, f.cycleId);
        drain(rows, count);
        // Two queries per class: 40 x 4 = 160 pick rows, then the single row of the head count.
        for (qint64 classId : std::as_const(f.classIds)) {
            sqlite3_bind_int64(picks, 1, classId);
            sqlite3_bind_int64(picks, 2, f.cycleId);
            drain(picks, count);
            sqlite3_bind_int64(heads, 1, classId);
            drain(heads, count);
        }
        // The classes, the cycle, the criteria, every pick twice (the level's rows and the
        // class's), the head counts: the rows the report reads.
        if (count != kClasses + 1 + kCriteria + 2 * kClasses * kStudents * kCriteria + kClasses) {
            state.SkipWithError("raw rows missing");
            break;
        }
        exportkit::pdf::PdfDocument doc(theme);
        // Only the page format is given; header, footer and body stay empty, so this is the bare
        // cost of the PDF writer.
        doc.addSection({exportkit::pdf::PageFormat::a4Portrait(), {}, {}, {}});
        benchmark::DoNotOptimize(doc.toPdf());
        benchmark::DoNotOptimize(count);
    }
    // Also reached after a failed check, since the break only leaves the loop. Every statement
    // must be finalized before the connection can close.
    for (sqlite3_stmt *stmt : {classes, cycle, heads, picks, criteria, rows})
        sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kClasses * kStudents);
}
BENCHMARK(BM_DiagnosticLevelReport8x40_RawBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    // Qt reads this variable while the application object is constructed, so it has to be set
    // first. The offscreen platform lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
