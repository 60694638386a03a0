// The talent ranking for "Tous les sports" over a school year of 10 classes of 40 students with
// summative, diagnostic, endurance, gymnastics and physical-test results, and a pool of 600:
// rankCandidates (the eleven whole-table reads and the scoring in one unit of work on the
// database worker, the result back on the calling thread) against the same SELECT statements
// on a raw sqlite3 handle over a copy of the same file.
#include "association/TalentDetectionService.h"
#include "BenchAwait.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/PhysicalTestRepository.h"
#include "data/sql/Database.h"
#include "platform/KnownFolders.h"
#include "platform/Log.h"
#include "platform/HeapTuning.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace zoz;
using namespace zoz::data;
using platform::KnownFolders;

namespace {

// The data volume follows from these: 400 students with 3 × 3 = 9 sub-criteria each make 3,600
// summative and as many diagnostic rows, beside the 600 pool rows. kExpectedRows is derived from
// them, but its factor 3 stands for the three cycles created per class and must follow if a sport
// is added.
constexpr int kClasses = 10;
constexpr int kClassSize = 40;
constexpr int kPool = 600;
constexpr int kCriteria = 3;
constexpr int kSubCriteria = 3;

// Indexed by a remainder modulo 3 in the fixture, so the array must keep at least three entries.
const char *const kLevels[] = {"weak", "medium", "strong"};

// The school year on disk: one database filled through the program's own layer, and a plain copy
// of its file for the raw handle. Values are derived from loop counters, with no random numbers,
// so each run ranks the same data.
struct Fixture
{
    QTemporaryDir dir;
    QString rawPath;
    qint64 year = 0;
    int rows = 0;

    Fixture()
    {
        // The overrides come before the reset and the reinitialisation so that the database is
        // opened in the temporary directory. The wait is needed because the following lines use
        // the hub and the database at once.
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        DatabaseHelper::instance().reset();
        RepositoryHub::instance().reinitialize().waitForFinished();
        year = DatabaseHelper::instance().getActiveSchoolYearId();
        // The results below name tests of the catalogue.
        RepositoryHub::instance().physicalTestRepository()->seedPhysicalTests();
        auto db = DatabaseHelper::instance().database();
        // All rows go in within one transaction, which avoids a commit for each of the more than
        // ten thousand inserts.
        db->transaction([&](Database &tx) {
            for (int c = 0; c < kClasses; ++c) {
                const qint64 cls = tx.insert(QStringLiteral("classroom"),
                                             {{QStringLiteral("name"), QStringLiteral("TC%1").arg(c + 1)},
                                              {QStringLiteral("level"), QStringLiteral("TC")},
                                              {QStringLiteral("school_year_id"), year}});
                // Creates a cycle of the current class and returns its id. It captures cls by
                // reference, so it is defined anew for each class.
                auto cycle = [&](int number, const QString &sport) {
                    return tx.insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), year},
                                                               {QStringLiteral("classroom_id"), cls},
                                                               {QStringLiteral("cycle_number"), number},
                                                               {QStringLiteral("semester"), 1},
                                                               {QStringLiteral("sport_name"), sport}});
                };
                const qint64 football = cycle(1, QStringLiteral("Football"));
                const qint64 run = cycle(2, QStringLiteral("Course en durée"));
                const qint64 gym = cycle(3, QStringLiteral("Gymnastique"));
                QList<qint64> subs;
                // The first criterion is collective and the other two individual, so the data
                // holds both types that the summative read returns.
                for (int k = 0; k < kCriteria; ++k) {
                    const qint64 crit =
                        tx.insert(QStringLiteral("assessment_criterion"),
                                  {{QStringLiteral("cycle_id"), football},
                                   {QStringLiteral("label"), QStringLiteral("Critère %1").arg(k)},
                                   {QStringLiteral("type"),
                                    k == 0 ? QStringLiteral("collective") : QStringLiteral("individual")},
                                   {QStringLiteral("max_points"), 4}});
                    // subs collects the sub-criteria of all three criteria in order: indexes 0 to
                    // 2 belong to the first, 3 to 5 to the second, 6 to 8 to the third.
                    for (int j = 0; j < kSubCriteria; ++j)
                        subs.append(tx.insert(QStringLiteral("assessment_sub_criterion"),
                                              {{QStringLiteral("criterion_id"), crit},
                                               {QStringLiteral("label"), QStringLiteral("Sous %1").arg(j)}}));
                }
                for (int s = 1; s <= kClassSize; ++s) {
                    // The counters are folded so that each date stays valid: the month is 1 to 9
                    // behind a written zero, the day 10 to 19. Student 12 gets month 1 + 12 % 9 =
                    // 4 and day 12, so 2009-04-12. The number in the name is padded to two digits,
                    // which makes text order follow number order within a class.
                    const qint64 student = tx.insert(
                        QStringLiteral("student"),
                        {{QStringLiteral("classroom_id"), cls},
                         {QStringLiteral("name"),
                          QStringLiteral("Élève %1-%2").arg(c).arg(s, 2, 10, QLatin1Char('0'))},
                         {QStringLiteral("gender"), s % 2 ? QStringLiteral("M") : QStringLiteral("F")},
                         {QStringLiteral("birth_date"),
                          QStringLiteral("2009-0%1-1%2").arg(1 + s % 9).arg(s % 10)},
                         {QStringLiteral("height_cm"), 150 + s},
                         {QStringLiteral("weight_kg"), 40 + s % 20}});
                    // One summative and one diagnostic row per sub-criterion, both from the same
                    // remainder: s = 4 and i = 1 give 5 % 3 = 2, so 2 points and "strong". The
                    // three sub-criteria of a criterion have consecutive indexes and so receive 0,
                    // 1 and 2 in some order, which makes 3 points out of 4 per criterion for every
                    // student. Differences between students must come from the other results.
                    for (int i = 0; i < subs.size(); ++i) {
                        tx.insert(QStringLiteral("assessment_eval"),
                                  {{QStringLiteral("cycle_id"), football},
                                   {QStringLiteral("student_id"), student},
                                   {QStringLiteral("sub_criterion_id"), subs[i]},
                                   {QStringLiteral("points_earned"), (s + i) % 3}});
                        tx.insert(
                            QStringLiteral("diagnostic_eval"),
                            {{QStringLiteral("cycle_id"), football},
                             {QStringLiteral("student_id"), student},
                             {QStringLiteral("sub_criterion_id"), subs[i]},
                             {QStringLiteral("selected_level"), QString::fromLatin1(kLevels[(s + i) % 3])}});
                    }
                    // Regularity runs from 0 to 3 over the students, and the gymnastics difficulty
                    // below from 0 to 4 with a fixed flow of 2. The different periods, 4 and 5,
                    // keep the two from rising and falling together.
                    tx.insert(QStringLiteral("course_duree_eval"),
                              {{QStringLiteral("cycle_id"), run},
                               {QStringLiteral("student_id"), student},
                               {QStringLiteral("eval_type"), QStringLiteral("assessment")},
                               {QStringLiteral("regularity_score"), s % 4}});
                    tx.insert(QStringLiteral("gym_routine_eval"),
                              {{QStringLiteral("cycle_id"), gym},
                               {QStringLiteral("student_id"), student},
                               {QStringLiteral("performed_element_ids"), QStringLiteral("[]")},
                               {QStringLiteral("difficulty_score"), s % 5},
                               {QStringLiteral("flow_score"), 2}});
                    // The three values must all be doubles, or the list would have no single pair
                    // type and would not compile. For s = 7 they are 5.0 + 7 = 12.0, 4.2 + 2 * 0.2
                    // = 4.6 and 1.5 + 7 * 0.1 = 2.2.
                    for (const auto &[code, value] : {std::pair{"END_SHUTTLE_20M", 5.0 + s % 8},
                                                      std::pair{"SPD_SPRINT_30", 4.2 + s % 5 * 0.2},
                                                      std::pair{"PWR_SLJ", 1.5 + s % 8 * 0.1}})
                        tx.insert(QStringLiteral("student_test_results"),
                                  {{QStringLiteral("student_id"), student},
                                   {QStringLiteral("test_code"), QString::fromLatin1(code)},
                                   {QStringLiteral("result_value"), value}});
                    // Height and weight repeat those of the student row; the bmi is a constant and
                    // is not computed from them.
                    tx.insert(QStringLiteral("student_anthropometry"),
                              {{QStringLiteral("student_id"), student},
                               {QStringLiteral("height_cm"), 150 + s},
                               {QStringLiteral("weight_kg"), 40 + s % 20},
                               {QStringLiteral("bmi"), 18.5}});
                }
            }
            // The code is padded to eight digits, so p = 42 gives P00000042 and each row has a
            // code of its own. The day of birth stays between 1 and 9 to fit behind the written
            // zero, and the class names run from 3AC1 to 3AC15.
            for (int p = 0; p < kPool; ++p)
                tx.insert(
                    QStringLiteral("ass_student_pool"),
                    {{QStringLiteral("massar_code"), QStringLiteral("P%1").arg(p, 8, 10, QLatin1Char('0'))},
                     {QStringLiteral("name"), QStringLiteral("Vivier %1").arg(p)},
                     {QStringLiteral("gender"), p % 2 ? QStringLiteral("M") : QStringLiteral("F")},
                     {QStringLiteral("birth_date"), QStringLiteral("2008-05-0%1").arg(1 + p % 9)},
                     {QStringLiteral("class_name"), QStringLiteral("3AC%1").arg(1 + p % 15)},
                     {QStringLiteral("level"), QStringLiteral("3AC")},
                     {QStringLiteral("school_year_id"), year}});
        });
        // The copy below takes only the main database file. The checkpoint first brings into it
        // the rows that are still in the write-ahead log; without it the raw side could read fewer
        // rows than the service.
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        rawPath = dir.filePath(QStringLiteral("raw.db"));
        QFile::copy(db->path(), rawPath);
    }
};

Fixture &fixture()
{
    // Built once, on the call main makes before the benchmarks run, and then shared by both of
    // them.
    static Fixture f;
    return f;
}

// Every student in his three sports, every pool row once.
constexpr int kExpectedRows = kClasses * kClassSize * 3 + kPool;

// Times the whole path, from the request to the ranked list being available on this thread. The
// service is created outside the loop, so an iteration holds one ranking.
void BM_RankAllSports_Service(benchmark::State &state)
{
    Fixture &f = fixture();
    const association::TalentDetectionService service;
    for (auto _ : state) {
        QFuture<QList<association::TalentCandidate>> ranked = service.rankCandidates(
            QStringLiteral("ALL"), QStringLiteral("ALL"), f.year, association::kAllSports);
        bench::awaitOnUiThread(ranked);
        // Guards against timing a ranking over the wrong data: 10 × 40 × 3 + 600 = 1,800
        // candidates are expected, one per student and sport and one per pool row.
        if (ranked.result().size() != kExpectedRows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kExpectedRows);
}
// Real time, because the reads and the scoring run on the database worker and this thread's
// processor time would not include them.
BENCHMARK(BM_RankAllSports_Service)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs a statement to its end and returns the number of rows. Each column is fetched, so that the
// cost of reading the values counts and not just that of stepping. The type is asked before the
// value, as a conversion could change it; a value that is not text is read as a double, with NULL
// giving 0.0.
int drain(sqlite3_stmt *stmt)
{
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        const int n = sqlite3_column_count(stmt);
        for (int i = 0; i < n; ++i) {
            if (sqlite3_column_type(stmt, i) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(stmt, i));
        }
    }
    // Makes the statement ready for the next iteration and ends its read. Bindings survive a
    // reset.
    sqlite3_reset(stmt);
    return rows;
}

void BM_RankAllSports_RawSqlite(benchmark::State &state)
{
    Fixture &f = fixture();
    sqlite3 *db = nullptr;
    sqlite3_open(f.rawPath.toUtf8().constData(), &db);
    // The eleven reads of the ranking. Only the one on team members has a parameter, the school
    // year. With the fixture's inserts they return 10,600 rows in all, and those on medical
    // records, team members and athletics results find nothing but are still executed. The left
    // join keeps a student without a classroom, while the inner joins drop results whose cycle is
    // gone.
    const char *const sql[] = {
        "SELECT s.id, s.classroom_id, s.name, s.gender, s.birth_date, s.height_cm, s.weight_kg, c.name AS "
        "class_name FROM student s LEFT JOIN classroom c ON c.id = s.classroom_id ORDER BY s.name ASC",
        "SELECT id, name, gender, birth_date, class_name FROM ass_student_pool",
        "SELECT student_id, test_code, result_value FROM student_test_results",
        "SELECT student_id, fc_repos FROM student_medical_record",
        "SELECT student_id, height_cm, weight_kg, bmi FROM student_anthropometry",
        "SELECT m.student_id, t.name FROM ass_team_member m JOIN ass_team t ON t.id = m.team_id WHERE "
        "t.school_year_id = ?",
        "SELECT e.student_id, e.points_earned, ac.type, ac.max_points, c.sport_name FROM assessment_eval e "
        "JOIN "
        "assessment_sub_criterion sc ON sc.id = e.sub_criterion_id JOIN assessment_criterion ac ON ac.id = "
        "sc.criterion_id JOIN cycle c ON c.id = e.cycle_id",
        "SELECT d.student_id, d.selected_level, c.sport_name FROM diagnostic_eval d JOIN cycle c ON c.id = "
        "d.cycle_id",
        "SELECT r.student_id, r.eval_type, r.regularity_score FROM course_duree_eval r JOIN cycle c ON c.id "
        "= "
        "r.cycle_id",
        "SELECT g.student_id, g.difficulty_score, g.flow_score FROM gym_routine_eval g JOIN cycle c ON c.id "
        "= "
        "g.cycle_id",
        "SELECT a.student_id, a.total_score FROM athletics_eval a JOIN cycle c ON c.id = a.cycle_id"};
    std::vector<sqlite3_stmt *> stmts;
    // Prepared once, before the loop, so parsing and planning are not part of the time. The
    // persistent flag tells SQLite that the statements will be kept and reused many times.
    for (const char *s : sql) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v3(db, s, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        stmts.push_back(stmt);
    }
    for (auto _ : state) {
        int rows = 0;
        for (sqlite3_stmt *stmt : stmts) {
            // Binds the year where a statement asks for it; binding on the others would be a range
            // error. A statement must not be in the middle of a run when it is bound, and drain
            // leaves each one reset.
            if (sqlite3_bind_parameter_count(stmt) > 0)
                sqlite3_bind_int64(stmt, 1, f.year);
            rows += drain(stmt);
        }
        benchmark::DoNotOptimize(rows);
    }
    // The statements go before the connection, which sqlite3_close would otherwise refuse to
    // close.
    for (sqlite3_stmt *stmt : stmts)
        sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Counts the 1,800 candidates of the service as items, not the rows drained here, so that the
    // items per second of the two benchmarks refer to the same ranking.
    state.SetItemsProcessed(state.iterations() * kExpectedRows);
}
BENCHMARK(BM_RankAllSports_RawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    // Needed before the fixture and the service benchmark, since the result is awaited through
    // this thread's event handling.
    QCoreApplication app(argc, argv);
    platform::Log::setQuiet(true);
    // Takes the library's own options out of the arguments, such as the filter that chooses which
    // benchmarks run.
    benchmark::Initialize(&argc, argv);
    // Fills the database ahead of the first benchmark, so that its cost falls outside the
    // measurements.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes before the return because the fixture's directory is deleted afterwards, when static
    // objects are destroyed.
    DatabaseHelper::instance().reset();
    return 0;
}
