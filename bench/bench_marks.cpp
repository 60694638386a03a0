// The cycle marks of a class of 45 with every table full (roll calls of twelve sessions, eight
// summative marks, a conceptual record per student): the notifier's computation (one task on the
// database worker, the continuation on the UI thread) against the raw reads of the same rows;
// then the synthesis PDF and the conceptual sheet of the same class against an empty document.
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "export_kit/pdf/PdfFonts.h"
#include "marks/CycleSynthesisNotifier.h"
#include "marks/SynthesisExport.h"
#include "marks/SynthesisPdfBuilder.h"
#include "platform/KnownFolders.h"
#include "sheets/OfficialSheetPdfBuilder.h"
#include "platform/HeapTuning.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace zoz;
using namespace zoz::data;
using platform::KnownFolders;

namespace {

// Sets the class size for the fixture, the row check, the item counts and the hand-filled sheet,
// so changing it here keeps all of them in step.
constexpr int kStudents = 45;

// Owns the temporary directory that holds the database, together with the ids and student records
// the benchmarks pass to the notifier. The directory is deleted when the fixture is destroyed.
struct Fixture
{
    QTemporaryDir dir;
    qint64 classId = 0;
    qint64 cycleId = 0;
    QList<StudentRecord> students;

    Fixture()
    {
        // The folder overrides come before reset() and reinitialize(), so that the database is
        // opened under the temporary directory and not in the user's own folders.
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        DatabaseHelper::instance().reset();
        // Blocks until the hub is ready, because the next lines ask it for the active school year
        // and write through the helper's database.
        RepositoryHub::instance().reinitialize().waitForFinished();
        const qint64 year = RepositoryHub::instance().getActiveSchoolYearId().result();
        auto db = DatabaseHelper::instance().database();
        // A single transaction holds the whole class. That is 14 rows for the class, cycle and
        // sessions, then 22 per student (1 + 12 + 8 + 1), so 14 + 45 * 22 = 1004 rows with one
        // commit.
        db->transaction([&](Database &tx) {
            classId = tx.insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("TC1")},
                                                              {QStringLiteral("level"), QStringLiteral("TC")},
                                                              {QStringLiteral("school_year_id"), year}});
            cycleId = tx.insert(QStringLiteral("cycle"),
                                {{QStringLiteral("school_year_id"), year},
                                 {QStringLiteral("classroom_id"), classId},
                                 {QStringLiteral("cycle_number"), 1},
                                 {QStringLiteral("semester"), 1},
                                 {QStringLiteral("sport_name"), QStringLiteral("Handball")}});
            // The session ids are kept because each student below gets one attendance row in each
            // of the twelve.
            QList<qint64> sessions;
            for (int n = 1; n <= 12; ++n)
                sessions << tx.insert(QStringLiteral("session"), {{QStringLiteral("cycle_id"), cycleId},
                                                                  {QStringLiteral("session_number"), n}});
            for (int s = 1; s <= kStudents; ++s) {
                StudentRecord student;
                // The id given by the insert goes into the record. The notifier receives these
                // records later, so they must carry the ids that the mark rows refer to.
                student.id = tx.insert(
                    QStringLiteral("student"),
                    {{QStringLiteral("classroom_id"), classId},
                     {QStringLiteral("name"), QStringLiteral("Élève %1 Benali").arg(s)},
                     {QStringLiteral("numero"), QString::number(s)},
                     {QStringLiteral("gender"), s % 2 ? QStringLiteral("M") : QStringLiteral("F")}});
                student.name = QStringLiteral("Élève %1 Benali").arg(s);
                student.numero = QString::number(s);
                students << student;
                // Twelve penalties of 0.25 add up to 3.0 per student, which is what the SUM in the
                // raw attendance query yields.
                for (qint64 session : sessions)
                    tx.insert(QStringLiteral("attendance"),
                              {{QStringLiteral("session_id"), session},
                               {QStringLiteral("student_id"), *student.id},
                               {QStringLiteral("state_code"), QStringLiteral("R")},
                               {QStringLiteral("penalty_applied"), 0.25}});
                // The points vary with the student: s = 1 gives 1.5, s = 2 gives 2.5 and s = 3
                // gives 0.5 for each of the eight marks, so the totals are 12, 20 and 4.
                for (int sub = 1; sub <= 8; ++sub)
                    tx.insert(QStringLiteral("assessment_eval"),
                              {{QStringLiteral("cycle_id"), cycleId},
                               {QStringLiteral("student_id"), *student.id},
                               {QStringLiteral("sub_criterion_id"), sub},
                               {QStringLiteral("points_earned"), 0.5 + s % 3}});
                tx.insert(QStringLiteral("conceptual_eval"),
                          {{QStringLiteral("cycle_id"), cycleId},
                           {QStringLiteral("student_id"), *student.id},
                           {QStringLiteral("notebook_score"), 1.0},
                           {QStringLiteral("question1_score"), 0.5 + s % 2}});
            }
        });
        // With a write-ahead log, this moves the rows into the main database file and empties the
        // log, so the reads do not begin with a large log to search. It must stay outside the
        // transaction, since SQLite refuses a checkpoint while its own connection is writing.
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
};

// The static is built on the first call and then shared. Callers fetch it before their timing
// loop, so filling the database is not measured.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Waits by running an event loop instead of blocking on the future. The continuation has to run on
// this same thread, so a plain waitForFinished() would hold up the very thread it needs.
void waitOnUiThread(QFuture<void> future)
{
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    // Connected before setFuture(), so that a future which finishes at once cannot emit its signal
    // unheard.
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    // The loop is entered only for unfinished work. If the future finishes between this test and
    // exec(), the watcher's event is still queued and ends the loop once it runs.
    if (!future.isFinished())
        loop.exec();
}

// One notifier serves all turns, so its construction is not timed. Real time is used because the
// database work happens on another thread, which the CPU time of this one would not show.
void BM_SynthesisCompute45_Notifier(benchmark::State &state)
{
    Fixture &f = fixture();
    marks::CycleSynthesisNotifier notifier;
    for (auto _ : state) {
        waitOnUiThread(notifier.compute(f.cycleId, QStringLiteral("TC"), QStringLiteral("Handball"),
                                        QStringLiteral("collective"), f.students));
        // Guards the figure: a computation that gives fewer or more rows than the class has
        // students marks the run as failed instead of reporting a time.
        if (notifier.state().rows.size() != kStudents)
            state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(BM_SynthesisCompute45_Notifier)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opens its own sqlite3 handle on the fixture's file and only steps through the rows, without
// reading columns or building objects. This gives the cost of SQLite alone.
void BM_SynthesisCompute45_RawReads(benchmark::State &state)
{
    Fixture &f = fixture();
    sqlite3 *db = nullptr;
    sqlite3_open(DatabaseHelper::instance().database()->path().toUtf8().constData(), &db);
    // Each query has a single placeholder for the cycle id. They give 45 grouped attendance sums,
    // 45 conceptual rows and 360 marks, so a turn counts 450 rows.
    const char *const queries[] = {
        "SELECT a.student_id, SUM(COALESCE(a.penalty_applied, 0.0)) FROM attendance a JOIN session s ON "
        "a.session_id = s.id WHERE s.cycle_id = ? GROUP BY a.student_id",
        "SELECT * FROM conceptual_eval WHERE cycle_id = ?",
        "SELECT * FROM assessment_eval WHERE cycle_id = ?",
    };
    // The statements are prepared once before the loop, so parsing the SQL stays out of the time.
    // The persistent flag tells SQLite that they will be kept and reused.
    QList<sqlite3_stmt *> statements;
    for (const char *sql : queries) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        statements << stmt;
    }
    for (auto _ : state) {
        qint64 rows = 0;
        for (sqlite3_stmt *stmt : statements) {
            sqlite3_bind_int64(stmt, 1, f.cycleId);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                ++rows;
            // A statement must be reset before the next turn can bind to it again, and the reset
            // also ends its read of the database.
            sqlite3_reset(stmt);
        }
        benchmark::DoNotOptimize(rows);
    }
    // Statements are finalized before the handle is closed, since sqlite3_close() refuses to close
    // a connection that still has any.
    for (sqlite3_stmt *stmt : statements)
        sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(BM_SynthesisCompute45_RawReads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Gives the base cost of a document with one empty A4 section. The theme is loaded before the
// loop, so font loading is not part of it, as in the two PDF benchmarks below.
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

// The marks are computed and turned into export rows once, before the loop. Only the layout of the
// document and its writing to PDF are timed.
void BM_SynthesisPdf45(benchmark::State &state)
{
    Fixture &f = fixture();
    marks::CycleSynthesisNotifier notifier;
    waitOnUiThread(notifier.compute(f.cycleId, QStringLiteral("TC"), QStringLiteral("Handball"),
                                    QStringLiteral("collective"), f.students));
    QList<marks::SynthesisExportRow> rows;
    for (const marks::CycleSynthesisRow &row : notifier.state().rows)
        rows << marks::synthesisExportRow(row);
    const exportkit::pdf::PdfTheme theme = exportkit::pdf::PdfFonts::loadTheme();
    for (auto _ : state) {
        // The date is fixed, so the content does not change with the day of the run. The document
        // is built anew each turn because its construction is part of the measured work.
        const auto doc = marks::SynthesisPdfBuilder::document(
            rows, QStringLiteral("TC1"), QStringLiteral("Bilan Final & Synthèse du Cycle (Handball)"), {},
            QDate(2027, 3, 5), theme);
        benchmark::DoNotOptimize(doc->toPdf());
    }
}
BENCHMARK(BM_SynthesisPdf45)->Unit(benchmark::kMillisecond);

// Needs no database: the sheet is filled by hand with students numbered 1 to 45, and the three
// mark tables use those same numbers as keys.
void BM_ConceptualSheet45(benchmark::State &state)
{
    marks::ConceptualSheetData data;
    data.className = QStringLiteral("TC1");
    data.level = QStringLiteral("TC");
    data.activity = QStringLiteral("Handball");
    for (int s = 1; s <= kStudents; ++s) {
        data.students.append({s, QStringLiteral("Élève %1 Benali").arg(s), QString::number(s), {}, {}, true});
        // The total is the notebook plus the oral mark. For s = 1 that is 1.0 + 1.5 = 2.5, and for
        // s = 2 it is 1.0 + 0.5 = 1.5.
        data.notebook.insert(s, 1.0);
        data.oral.insert(s, 0.5 + s % 2);
        data.total.insert(s, 1.5 + s % 2);
    }
    const exportkit::pdf::PdfTheme theme = exportkit::pdf::PdfFonts::loadTheme();
    for (auto _ : state) {
        const auto doc = reports::OfficialSheetPdfBuilder::conceptualSheetDocument(data, {}, theme);
        benchmark::DoNotOptimize(doc->toPdf());
    }
}
BENCHMARK(BM_ConceptualSheet45)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
    // The offscreen plugin lets the benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
