// The detailed report of one Handball cycle for a level of 8 classes of 40 students with 12 roll
// calls each, end to end (the reads as one unit of work on the database worker, then the PDF
// written under the export root), against the same SELECT statements on a raw sqlite3 handle and
// an empty A4 document of the same writer.
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "domain/cycles/PenaltyScaleCache.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfFonts.h"
#include "platform/KnownFolders.h"
#include "analytics/CycleDetailedReport.h"
#include "platform/HeapTuning.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace zoz;
using namespace zoz::data;
using platform::KnownFolders;

namespace {

// 8 x 40 gives 320 students, and with 12 sessions 3,840 attendance rows. The first two numbers
// also give the item count of the benchmarks.
constexpr int kClasses = 8;
constexpr int kStudents = 40;
constexpr int kSessions = 12;

// One cycle with its results for a whole level, in a temporary folder. cycleId and classIds are
// what the benchmarks need to read it back.
struct Fixture
{
    QTemporaryDir dir;
    qint64 cycleId = 0;
    QList<qint64> classIds;

    Fixture()
    {
        // The overrides come before the reset and the new initialisation, so the database is
        // opened under the temporary folder. The documents folder is redirected too, which keeps
        // the benchmark's output apart from the user's own files.
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        KnownFolders::setOverride(KnownFolders::Folder::Documents, dir.filePath(QStringLiteral("documents")));
        DatabaseHelper::instance().reset();
        RepositoryHub::instance().reinitialize().waitForFinished();
        // result() blocks until the id is known; the classes and the cycle below both refer to
        // this year.
        const qint64 year = RepositoryHub::instance().getActiveSchoolYearId().result();
        auto db = DatabaseHelper::instance().database();
        // A single transaction covers several thousand inserts, so they share one commit.
        db->transaction([&](Database &tx) {
            cycleId = tx.insert(QStringLiteral("cycle"),
                                {{QStringLiteral("school_year_id"), year},
                                 {QStringLiteral("cycle_number"), 1},
                                 {QStringLiteral("semester"), 1},
                                 {QStringLiteral("sport_name"), QStringLiteral("Handball")}});
            const qint64 criterion = tx.insert(QStringLiteral("assessment_criterion"),
                                               {{QStringLiteral("cycle_id"), cycleId},
                                                {QStringLiteral("school_level"), QStringLiteral("TC")},
                                                {QStringLiteral("label"), QStringLiteral("Passe")},
                                                {QStringLiteral("type"), QStringLiteral("individual")}});
            // Sub-criteria in order of practice level: index 0 holds level 1 and index 3 holds
            // level 4. The students' results below rely on that order.
            QList<qint64> subs;
            for (int p = 1; p <= 4; ++p)
                subs << tx.insert(QStringLiteral("assessment_sub_criterion"),
                                  {{QStringLiteral("criterion_id"), criterion},
                                   {QStringLiteral("label"), QStringLiteral("Niveau %1").arg(p)},
                                   {QStringLiteral("practice_level"), p}});
            QList<qint64> sessions;
            for (int n = 1; n <= kSessions; ++n)
                sessions << tx.insert(QStringLiteral("session"), {{QStringLiteral("cycle_id"), cycleId},
                                                                  {QStringLiteral("session_number"), n}});
            // P stands twice in the list, so presence is the most frequent state.
            const QStringList codes = {QStringLiteral("P"),  QStringLiteral("A"), QStringLiteral("R"),
                                       QStringLiteral("ST"), QStringLiteral("P"), QStringLiteral("M")};
            for (int c = 1; c <= kClasses; ++c) {
                const qint64 cls = tx.insert(QStringLiteral("classroom"),
                                             {{QStringLiteral("name"), QStringLiteral("TC%1").arg(c)},
                                              {QStringLiteral("level"), QStringLiteral("TC")},
                                              {QStringLiteral("school_year_id"), year}});
                classIds << cls;
                for (int s = 1; s <= kStudents; ++s) {
                    const qint64 id = tx.insert(
                        QStringLiteral("student"),
                        {{QStringLiteral("classroom_id"), cls},
                         {QStringLiteral("name"), QStringLiteral("Élève %1-%2").arg(c).arg(s)},
                         {QStringLiteral("gender"), s % 2 ? QStringLiteral("M") : QStringLiteral("F")}});
                    // The start in the list shifts with the student: student 1 begins at index 1
                    // (A), student 2 at index 2 (R). Twelve sessions go through the six codes
                    // twice, so each student gets four P and two of each other code.
                    for (int k = 0; k < sessions.size(); ++k)
                        tx.insert(QStringLiteral("attendance"),
                                  {{QStringLiteral("session_id"), sessions.at(k)},
                                   {QStringLiteral("student_id"), id},
                                   {QStringLiteral("state_code"), codes.at((s + k) % codes.size())}});
                    // The second score alternates: 0.5 for even students and 1.5 for odd ones.
                    tx.insert(QStringLiteral("conceptual_eval"),
                              {{QStringLiteral("cycle_id"), cycleId},
                               {QStringLiteral("student_id"), id},
                               {QStringLiteral("notebook_score"), 1.0},
                               {QStringLiteral("question1_score"), 0.5 + s % 2}});
                    // Spreads the students evenly, ten per sub-criterion in a class of 40. Student
                    // 1 takes index 1, which is level 2, and student 4 takes index 0, which is
                    // level 1.
                    const qint64 sub = subs.at(s % subs.size());
                    tx.insert(QStringLiteral("diagnostic_eval"),
                              {{QStringLiteral("cycle_id"), cycleId},
                               {QStringLiteral("student_id"), id},
                               {QStringLiteral("sub_criterion_id"), sub},
                               {QStringLiteral("selected_level"), QStringLiteral("medium")}});
                    // The points follow the same remainder as the sub-criterion, so they equal its
                    // practice level: student 3 has level 4 and 1.0 + 3 = 4 points.
                    tx.insert(QStringLiteral("assessment_eval"),
                              {{QStringLiteral("cycle_id"), cycleId},
                               {QStringLiteral("student_id"), id},
                               {QStringLiteral("sub_criterion_id"), sub},
                               {QStringLiteral("points_earned"), 1.0 + s % 4}});
                }
            }
        });
        // Runs after the commit, since a checkpoint cannot complete inside a transaction. It
        // copies the log into the database file and truncates it, so the reads do not have to go
        // through a log full of fresh inserts.
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
};

// Built on first use, inside a benchmark, and so after main has created the application object.
// The time for filling the tables falls outside the timed loops because both callers ask for it
// first.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_CycleReport8x40_EndToEnd(benchmark::State &state)
{
    Fixture &f = fixture();
    // Created once and captured by value, so the reading code on the other side works on a copy of
    // its own.
    const cycles::PenaltyScaleCache cache;
    for (auto _ : state) {
        // The calling thread blocks in result() until the whole read is done, and an exception
        // thrown by the read would come out here. The document is written only after that, from
        // the data alone.
        const reports::CycleReportData data =
            RepositoryHub::instance()
                .run([&f, cache](RepositoryHub &hub) {
                    return reports::CycleDetailedReport::read(hub, f.cycleId, QStringLiteral("TC"), cache);
                })
                .result();
        // A fixed date, so the report does not change with the day the benchmark is run.
        const exportkit::ExportResult written = reports::CycleDetailedReport::write(data, QDate(2027, 5, 14));
        // Checks that the file was written and that all 8 classes were read, so a report with
        // missing classes does not pass as a good time.
        if (!written.ok() || data.classes.size() != kClasses)
            state.SkipWithError("report not written");
    }
    // Items are students, 320 per iteration, so the rate can be compared with that of the raw
    // reads.
    state.SetItemsProcessed(state.iterations() * kClasses * kStudents);
}
BENCHMARK(BM_CycleReport8x40_EndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same statements, each prepared once: per class the students, the sessions, the states, the
// deductions and the conceptual records, the synthesis reads; then the criteria and both results.
void BM_CycleReport8x40_RawReads(benchmark::State &state)
{
    Fixture &f = fixture();
    sqlite3 *db = nullptr;
    sqlite3_open(DatabaseHelper::instance().database()->path().toUtf8().constData(), &db);
    // Statements are prepared ahead of the timed loop and marked as long-lived for SQLite, so
    // their parsing is not measured.
    const auto prepare = [db](const char *sql) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        return stmt;
    };
    // In this group ?1 is the class and ?2 the cycle. The last three use only ?2 and so return the
    // rows of all classes each time: the last one gives 320 rows per run, 8 times per iteration.
    sqlite3_stmt *perClass[] = {
        prepare("SELECT * FROM student WHERE classroom_id = ?1 ORDER BY name ASC, id ASC"),
        prepare("SELECT a.student_id, a.session_id, COALESCE(a.state_code, 'P') FROM attendance a JOIN "
                "session s ON "
                "s.id = a.session_id JOIN student st ON st.id = a.student_id WHERE s.cycle_id = ?2 AND "
                "CAST(st.classroom_id AS INTEGER) = ?1"),
        prepare("SELECT r.notebook_score, r.question1_score FROM conceptual_eval r JOIN student s ON s.id = "
                "r.student_id WHERE (r.cycle_id = ?2 OR ?2 = 0) AND s.classroom_id = ?1 AND "
                "COALESCE(s.is_exempted, 0) = 0 ORDER BY r.id"),
        prepare("SELECT * FROM student WHERE classroom_id = ?1 ORDER BY name ASC, id ASC"),
        prepare(
            "SELECT a.student_id, SUM(COALESCE(a.penalty_applied, 0.0)) FROM attendance a JOIN session s ON "
            "a.session_id = s.id WHERE s.cycle_id = ?2 GROUP BY a.student_id"),
        prepare("SELECT * FROM conceptual_eval WHERE cycle_id = ?2"),
        prepare("SELECT * FROM assessment_eval WHERE cycle_id = ?2"),
    };
    // In this group ?1 is the cycle, not the class as above, so a statement cannot be moved from
    // one group to the other without renumbering its parameters.
    sqlite3_stmt *once[] = {
        prepare(
            "SELECT id, session_number, date FROM session WHERE cycle_id = ?1 ORDER BY session_number, id"),
        prepare(
            "SELECT id, label, type FROM assessment_criterion WHERE (cycle_id = ?1 OR ?1 = 0) ORDER BY id"),
        prepare(
            "SELECT r.selected_level, sc.practice_level, c.id, c.label, c.type FROM diagnostic_eval r JOIN "
            "student s ON s.id = r.student_id JOIN classroom cl ON cl.id = s.classroom_id LEFT JOIN "
            "assessment_sub_criterion sc ON sc.id = r.sub_criterion_id LEFT JOIN assessment_criterion c ON "
            "c.id = sc.criterion_id WHERE cl.level = 'TC' AND (r.cycle_id = ?1 OR ?1 = 0) ORDER BY r.id"),
        prepare(
            "SELECT sc.practice_level, c.id, c.label, c.type FROM assessment_eval r JOIN student s ON s.id = "
            "r.student_id JOIN classroom cl ON cl.id = s.classroom_id LEFT JOIN assessment_sub_criterion sc "
            "ON sc.id = r.sub_criterion_id LEFT JOIN assessment_criterion c ON c.id = sc.criterion_id WHERE "
            "cl.level = 'TC' AND (r.cycle_id = ?1 OR ?1 = 0) ORDER BY r.id"),
    };
    // Steps to the end and counts the rows without reading their columns. The reset allows the
    // next run; it keeps the bindings, but the loop binds again before each run anyway.
    const auto drain = [](sqlite3_stmt *stmt) {
        qint64 rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(stmt);
        return rows;
    };
    for (auto _ : state) {
        qint64 rows = 0;
        // as_const keeps the range loop from detaching the list, which would copy it if it were
        // shared.
        for (qint64 cls : std::as_const(f.classIds)) {
            for (sqlite3_stmt *stmt : perClass) {
                sqlite3_bind_int64(stmt, 1, cls);
                // The count is the highest parameter number, not how many are used: a statement
                // with only ?2 reports 2, so binding ?1 to it is still accepted. The student
                // queries report 1 and must not be given a second value.
                if (sqlite3_bind_parameter_count(stmt) >= 2)
                    sqlite3_bind_int64(stmt, 2, f.cycleId);
                rows += drain(stmt);
            }
        }
        for (sqlite3_stmt *stmt : once) {
            sqlite3_bind_int64(stmt, 1, f.cycleId);
            rows += drain(stmt);
        }
        // Uses the row count, so the compiler cannot treat it as a dead value.
        benchmark::DoNotOptimize(rows);
    }
    // Both groups are finalised before the close, because sqlite3_close fails with SQLITE_BUSY
    // while a statement is left.
    for (sqlite3_stmt *stmt : perClass)
        sqlite3_finalize(stmt);
    for (sqlite3_stmt *stmt : once)
        sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kClasses * kStudents);
}
BENCHMARK(BM_CycleReport8x40_RawReads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cost of one document with a single empty A4 section, to show how much of the report's time
// belongs to the writer itself rather than to the content.
void BM_PdfEmptyDocument(benchmark::State &state)
{
    // Loaded once outside the loop, so reading the fonts is not part of the time per document.
    const exportkit::pdf::PdfTheme theme = exportkit::pdf::PdfFonts::loadTheme();
    for (auto _ : state) {
        exportkit::pdf::PdfDocument doc(theme);
        doc.addSection({exportkit::pdf::PageFormat::a4Portrait(), {}, {}, {}});
        benchmark::DoNotOptimize(doc.toPdf());
    }
}
// Measured in CPU time, unlike the two above: the document is built by a direct call, with no wait
// for a result from another thread.
BENCHMARK(BM_PdfEmptyDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    // Must be set before the application object is created, because Qt chooses its platform plugin
    // in that constructor. The offscreen plugin lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
