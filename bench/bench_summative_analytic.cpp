// The whole-level summative analytic report of 8 classes of 40 with a cycle of two criteria, TD
// and TB for everyone: the reads as one unit of work on the database worker, the layout and the
// file, against the same SELECT statements on a raw sqlite3 handle plus an empty A4 document.
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/PdfFonts.h"
#include "platform/KnownFolders.h"
#include "analytics/AnalyticReportQueries.h"
#include "sheets/SummativeAnalyticReport.h"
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

// Seeding, the check on the report's rows and the item counts all use these two constants: 8
// classes of 40 make 320 students per iteration in both benchmarks.
constexpr int kClasses = 8;
constexpr int kStudents = 40;

// The seeded database and the ids that the benchmarks need to query it. The temporary folder is a
// member, so the files last as long as the fixture does.
struct Fixture
{
    QTemporaryDir dir;
    qint64 year = 0;
    qint64 cycleId = 0;
    QList<qint64> classIds;

    Fixture()
    {
        // The overrides come before the reset and the reinitialisation, so that folders looked up
        // from there on fall under the temporary directory. The wait on reinitialize() must end
        // before the school year is read.
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        KnownFolders::setOverride(KnownFolders::Folder::Documents, dir.filePath(QStringLiteral("documents")));
        DatabaseHelper::instance().reset();
        RepositoryHub::instance().reinitialize().waitForFinished();
        year = RepositoryHub::instance().getActiveSchoolYearId().result();
        auto db = DatabaseHelper::instance().database();
        // One transaction holds the whole seeding, instead of a commit per row. The lambda
        // captures by reference, which is how cycleId and classIds are filled for later use.
        db->transaction([&](Database &tx) {
            // The cycle names no classroom. The marks of all eight classes hang on this one row,
            // and it is found by cycleId alone.
            cycleId = tx.insert(QStringLiteral("cycle"),
                                {{QStringLiteral("school_year_id"), year},
                                 {QStringLiteral("cycle_number"), 1},
                                 {QStringLiteral("semester"), 1},
                                 {QStringLiteral("sport_name"), QStringLiteral("Handball")}});
            QList<QList<qint64>> subs;
            for (const auto &[label, type] :
                 {std::pair{"Passe", "individual"}, {"Jeu collectif", "collective"}}) {
                const qint64 criterion = tx.insert(QStringLiteral("assessment_criterion"),
                                                   {{QStringLiteral("cycle_id"), cycleId},
                                                    {QStringLiteral("school_level"), QStringLiteral("TC")},
                                                    {QStringLiteral("label"), QString::fromUtf8(label)},
                                                    {QStringLiteral("type"), QString::fromUtf8(type)},
                                                    {QStringLiteral("max_points"), 6}});
                QList<qint64> levels;
                // The list index is the practice level minus one. Points run 1.5, 3, 4.5 and 6, so
                // the top level earns exactly the criterion's max_points.
                for (int level = 1; level <= 4; ++level)
                    levels << tx.insert(QStringLiteral("assessment_sub_criterion"),
                                        {{QStringLiteral("criterion_id"), criterion},
                                         {QStringLiteral("label"), QStringLiteral("Niveau %1").arg(level)},
                                         {QStringLiteral("points"), 1.5 * level},
                                         {QStringLiteral("practice_level"), level}});
                subs << levels;
            }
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
                    // as_const keeps the loop from detaching the Qt list. Each pass gives the
                    // student one TB row and one TD row for a criterion, so two criteria make four
                    // rows per student.
                    for (const QList<qint64> &levels : std::as_const(subs)) {
                        // The same (s + c) % 4 picks the level and computes the points below, so
                        // the two must change together. Student 1 of class 1 gets index 2, which
                        // is level 3 and 1.5 * 3 = 4.5 points. Over 40 students each level comes
                        // up ten times in a class.
                        const qint64 tb = levels.at((s + c) % 4);
                        tx.insert(QStringLiteral("assessment_eval"),
                                  {{QStringLiteral("cycle_id"), cycleId},
                                   {QStringLiteral("student_id"), student},
                                   {QStringLiteral("sub_criterion_id"), tb},
                                   {QStringLiteral("points_earned"), 1.5 * (1 + (s + c) % 4)}});
                        // The sub-criterion and the word both follow s % 3: student 3 gets level 1
                        // and "weak", student 4 gets level 2 and "medium". Level 4 is never picked
                        // here. A class ends with 13 weak, 14 medium and 13 strong per criterion.
                        tx.insert(QStringLiteral("diagnostic_eval"),
                                  {{QStringLiteral("cycle_id"), cycleId},
                                   {QStringLiteral("student_id"), student},
                                   {QStringLiteral("sub_criterion_id"), levels.at(s % 3)},
                                   {QStringLiteral("selected_level"), QString::fromLatin1(picks[s % 3])}});
                    }
                    tx.insert(QStringLiteral("conceptual_eval"),
                              {{QStringLiteral("cycle_id"), cycleId},
                               {QStringLiteral("student_id"), student},
                               {QStringLiteral("notebook_score"), 1.0},
                               {QStringLiteral("question1_score"), 0.5 + s % 2}});
                }
            }
        });
        // Moves what the write-ahead log holds into the database file and truncates the log, so
        // the measured reads do not go through the seeding's log. It has to run after the
        // transaction has ended, since SQLite refuses a checkpoint inside one.
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
};

// Built on the first call, by whichever benchmark runs first, and then shared, so both read the
// same rows. The benchmarks call it before their timed loop, which keeps the seeding out of the
// measure, and after main has created the QApplication.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_LevelReport8x40_EndToEnd(benchmark::State &state)
{
    Fixture &f = fixture();
    const reports::SummativeAnalyticRequest request{std::nullopt, f.cycleId, QStringLiteral("TC"),
                                                    QStringLiteral("Handball")};
    // The fonts and the folder are resolved once, before the loop, so their cost is not part of an
    // iteration.
    const exportkit::pdf::PdfTheme theme = exportkit::pdf::PdfFonts::loadTheme();
    const QString folder = exportkit::ExportPaths::levelAnalyticsDirectory(QStringLiteral("TC")).path;
    for (auto _ : state) {
        // result() blocks until the unit of work is done, so the layout starts with complete reads
        // and the wait counts in the measured time.
        const reports::SummativeAnalyticReads reads =
            RepositoryHub::instance()
                .run([request](RepositoryHub &hub) { return reports::readSummativeAnalytic(hub, request); })
                .result();
        // A report with fewer or more than eight class rows would time a different amount of work.
        // SkipWithError only marks the run as failed; the break is what leaves the loop.
        if (reads.warning || reads.data.classRows.size() != kClasses) {
            state.SkipWithError("classes missing");
            break;
        }
        // The fixed date keeps the file name independent of the day of the run.
        const auto document = reports::SummativeAnalyticReport::document(reads.data, {}, theme);
        const exportkit::ExportResult written = exportkit::ExportPaths::writeExportFile(
            document->toPdf(), folder,
            reports::SummativeAnalyticReport::fileName(reads.data, QDate(2027, 5, 14)));
        if (!written) {
            state.SkipWithError("not written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kClasses * kStudents);
}
// Wall time is used because the reads run on another thread, whose work the main thread's CPU time
// would not show.
BENCHMARK(BM_LevelReport8x40_EndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same statements: the classes, then per class its students, the synthesis reads of the
// cycle and its diagnostic picks; the criteria and the level's TD and TB rows once.
void BM_LevelReport8x40_RawBaseline(benchmark::State &state)
{
    Fixture &f = fixture();
    sqlite3 *db = nullptr;
    // A second connection to the same database file, beside the program's own. The path's UTF-8
    // bytes live until the end of this statement, long enough for the open.
    sqlite3_open(DatabaseHelper::instance().database()->path().toUtf8().constData(), &db);
    // Captures the handle by value, so it has to come after the open. Statements are compiled
    // once, outside the loop; the persistent flag tells SQLite that they will be kept and reused.
    const auto prepare = [db](const char *sql) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        return stmt;
    };
    sqlite3_stmt *classes = prepare(
        "SELECT id, name, level FROM classroom WHERE is_archived = 0 AND level = ? AND school_year_id = ? "
        "ORDER BY name, id");
    sqlite3_stmt *students = prepare(
        "SELECT id, name, numero, gender, is_exempted FROM student WHERE classroom_id = ? ORDER BY id");
    sqlite3_stmt *penalties = prepare(
        "SELECT a.student_id, SUM(COALESCE(a.penalty_applied, 0.0)) FROM attendance a JOIN session s ON "
        "a.session_id = s.id WHERE s.cycle_id = ? GROUP BY a.student_id");
    sqlite3_stmt *conceptual = prepare("SELECT * FROM conceptual_eval WHERE cycle_id = ?");
    sqlite3_stmt *marks = prepare("SELECT * FROM assessment_eval WHERE cycle_id = ?");
    sqlite3_stmt *criteria =
        prepare("SELECT c.*, COUNT(s.id) as sub_count FROM assessment_criterion c LEFT JOIN "
                "assessment_sub_criterion s ON s.criterion_id = c.id WHERE c.cycle_id = ? "
                "AND c.school_level = ? GROUP BY c.id");
    sqlite3_stmt *picks = prepare("SELECT d.selected_level FROM diagnostic_eval d JOIN student s ON s.id = "
                                  "d.student_id WHERE s.classroom_id = ? AND d.cycle_id IN (?)");
    // Shared tail of the TD and TB queries. Its leading space separates the table name from the
    // alias x. The level and the year each take two parameters, one for the comparison and one for
    // the test that can lift the filter, as a year of 0 would; the cycle is the fifth.
    const char *levelRows =
        " x JOIN student s ON s.id = x.student_id JOIN classroom cl ON cl.id = s.classroom_id LEFT JOIN "
        "assessment_sub_criterion sc ON sc.id = x.sub_criterion_id LEFT JOIN assessment_criterion ac ON "
        "ac.id = "
        "sc.criterion_id WHERE (cl.level = ? OR ? = '') AND cl.is_archived = 0 AND (cl.school_year_id = ? OR "
        "? = "
        "0) AND x.cycle_id IN (?) ORDER BY x.id";
    const QByteArray td =
        QByteArray("SELECT x.selected_level, sc.practice_level, ac.id, ac.label, ac.type FROM "
                   "diagnostic_eval") +
        levelRows;
    // A constant fills the column where the TD query has selected_level, so both queries return
    // five columns.
    const QByteArray tb =
        QByteArray("SELECT '', sc.practice_level, ac.id, ac.label, ac.type FROM assessment_eval") + levelRows;
    sqlite3_stmt *tdRows = prepare(td.constData());
    sqlite3_stmt *tbRows = prepare(tb.constData());
    // Steps through the rows without reading their columns. The reset is needed before the next
    // bind, which SQLite rejects on a statement still in progress; it leaves the bound values in
    // place.
    const auto drain = [](sqlite3_stmt *stmt, qint64 &rows) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(stmt);
    };
    const exportkit::pdf::PdfTheme theme = exportkit::pdf::PdfFonts::loadTheme();
    for (auto _ : state) {
        qint64 rows = 0;
        sqlite3_bind_text(classes, 1, "TC", -1, SQLITE_STATIC);
        sqlite3_bind_int64(classes, 2, f.year);
        drain(classes, rows);
        for (qint64 classId : std::as_const(f.classIds)) {
            sqlite3_bind_int64(students, 1, classId);
            drain(students, rows);
            // These three filter on the cycle and not on the class, so each class pass goes over
            // the whole level again: 320 conceptual rows and 640 marks. The penalties query finds
            // nothing, as the fixture writes no attendance.
            for (sqlite3_stmt *stmt : {penalties, conceptual, marks}) {
                sqlite3_bind_int64(stmt, 1, f.cycleId);
                drain(stmt, rows);
            }
            sqlite3_bind_int64(criteria, 1, f.cycleId);
            sqlite3_bind_text(criteria, 2, "TC", -1, SQLITE_STATIC);
            drain(criteria, rows);
            sqlite3_bind_int64(picks, 1, classId);
            sqlite3_bind_int64(picks, 2, f.cycleId);
            drain(picks, rows);
        }
        // The ninth run of this statement in an iteration, after one per class: this one is for
        // the level as a whole.
        sqlite3_bind_int64(criteria, 1, f.cycleId);
        sqlite3_bind_text(criteria, 2, "TC", -1, SQLITE_STATIC);
        drain(criteria, rows);
        for (sqlite3_stmt *stmt : {tdRows, tbRows}) {
            sqlite3_bind_text(stmt, 1, "TC", -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 2, "TC", -1, SQLITE_STATIC);
            sqlite3_bind_int64(stmt, 3, f.year);
            sqlite3_bind_int64(stmt, 4, f.year);
            sqlite3_bind_int64(stmt, 5, f.cycleId);
            drain(stmt, rows);
        }
        // One A4 portrait section with no content gives the floor cost of producing a PDF. The
        // bytes stay in memory; no file is written here.
        exportkit::pdf::PdfDocument doc(theme);
        doc.addSection({exportkit::pdf::PageFormat::a4Portrait(), {}, {}, {}});
        // Keeps the compiler from dropping the document and the row count, which nothing else
        // uses.
        benchmark::DoNotOptimize(doc.toPdf());
        benchmark::DoNotOptimize(rows);
    }
    // Finalized before the close, because sqlite3_close refuses with SQLITE_BUSY while statements
    // remain and leaves the connection open.
    for (sqlite3_stmt *stmt :
         {classes, students, penalties, conceptual, marks, criteria, picks, tdRows, tbRows})
        sqlite3_finalize(stmt);
    sqlite3_close(db);
    // The same item count as the end-to-end benchmark, so their rates compare directly.
    state.SetItemsProcessed(state.iterations() * kClasses * kStudents);
}
BENCHMARK(BM_LevelReport8x40_RawBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    // Set before the QApplication is constructed, since that is when Qt chooses its platform
    // plugin; no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
