// The summative screen of a class of 45 (8 criteria of 4 levels, every student marked, an
// endurance run each): its whole load through the notifier against the same statements run
// directly on the connection; and the recomputation of every visible row's scores, done at each
// keystroke in a performance cell, against a pass that only reads the same state.
#include "assessment/AssessmentNotifier.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/StudentNumbering.h"
#include "data/sql/Database.h"
#include "domain/assessment/ScoreGrid.h"
#include "platform/KnownFolders.h"
#include "platform/Log.h"
#include "platform/HeapTuning.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zoz;
using namespace zoz::data;
using platform::KnownFolders;

namespace {

constexpr int kStudents = 45;
constexpr int kCriteria = 8;

// The seeded database that all four benchmarks share. It lives in a temporary directory, which is
// removed when the fixture is destroyed, after main has returned.
struct Fixture
{
    QTemporaryDir dir;
    qint64 classId = 0;
    qint64 cycleId = 0;

    Fixture()
    {
        // The folder overrides come before the reset and the reinitialize, so that the database is
        // opened under the temporary directory and not in the user's own folders.
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        DatabaseHelper::instance().reset();
        RepositoryHub::instance().reinitialize().waitForFinished();
        // result() blocks until the future has finished, so the year id is there before the rows
        // that refer to it are inserted.
        const qint64 year = RepositoryHub::instance().getActiveSchoolYearId().result();
        auto db = DatabaseHelper::instance().database();
        // All rows go in under one transaction, which spares a commit for each insert: 1 class, 1
        // cycle, 8 criteria, 32 levels, 45 students, 360 marks and 45 runs make 492 inserts.
        db->transaction([&](Database &tx) {
            classId = tx.insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("TC1")},
                                                              {QStringLiteral("level"), QStringLiteral("TC")},
                                                              {QStringLiteral("school_year_id"), year}});
            cycleId = tx.insert(QStringLiteral("cycle"),
                                {{QStringLiteral("school_year_id"), year},
                                 {QStringLiteral("classroom_id"), classId},
                                 {QStringLiteral("cycle_number"), 1},
                                 {QStringLiteral("semester"), 1},
                                 {QStringLiteral("sport_name"), QStringLiteral("Course demi-fond")}});
            // Level ids in insertion order, four to a criterion: level l of criterion c sits at
            // index c * 4 + l - 1. The marks below rely on this layout.
            QList<qint64> subs;
            for (int c = 0; c < kCriteria; ++c) {
                const qint64 criterion =
                    tx.insert(QStringLiteral("assessment_criterion"),
                              {{QStringLiteral("cycle_id"), cycleId},
                               {QStringLiteral("school_level"), QStringLiteral("TC")},
                               {QStringLiteral("label"), QStringLiteral("Critère %1").arg(c)},
                               {QStringLiteral("type"),
                                c % 2 ? QStringLiteral("collective") : QStringLiteral("individual")},
                               {QStringLiteral("max_points"), 2.0}});
                // Levels are worth 0.5, 1.0, 1.5 and 2.0 points, so the highest one equals the
                // criterion's max_points.
                for (int l = 1; l <= 4; ++l)
                    subs.append(tx.insert(QStringLiteral("assessment_sub_criterion"),
                                          {{QStringLiteral("criterion_id"), criterion},
                                           {QStringLiteral("label"), QStringLiteral("Niv. %1").arg(l)},
                                           {QStringLiteral("points"), 0.5 * l},
                                           {QStringLiteral("practice_level"), l}}));
            }
            for (int s = 1; s <= kStudents; ++s) {
                const qint64 id = tx.insert(
                    QStringLiteral("student"),
                    {{QStringLiteral("classroom_id"), classId},
                     {QStringLiteral("name"), QStringLiteral("Élève %1").arg(s)},
                     {QStringLiteral("numero"), QString::number(s)},
                     {QStringLiteral("gender"), s % 2 ? QStringLiteral("M") : QStringLiteral("F")}});
                // A student gets the same level in every criterion, and points_earned agrees with
                // the points of that level. Student 5: 5 % 4 = 1, so index c * 4 + 1, which is
                // level 2, worth 0.5 * 2 = 1.0.
                for (int c = 0; c < kCriteria; ++c)
                    tx.insert(QStringLiteral("assessment_eval"),
                              {{QStringLiteral("cycle_id"), cycleId},
                               {QStringLiteral("student_id"), id},
                               {QStringLiteral("sub_criterion_id"), subs[c * 4 + s % 4]},
                               {QStringLiteral("points_earned"), 0.5 * (s % 4 + 1)}});
                // Total times run from 241 to 285 seconds and stops from 0 to 2, so the runs
                // differ between students; the lap list is the same for all.
                tx.insert(QStringLiteral("course_duree_eval"),
                          {{QStringLiteral("cycle_id"), cycleId},
                           {QStringLiteral("student_id"), id},
                           {QStringLiteral("eval_type"), QStringLiteral("bilan")},
                           {QStringLiteral("total_time_seconds"), 240.0 + s},
                           {QStringLiteral("lap_times_json"), QStringLiteral("[48,48,48,48,48]")},
                           {QStringLiteral("stops_count"), s % 3}});
            }
        });
    }
};

// Built on the first call and kept until the program ends. main calls it before the benchmarks
// run, so seeding falls outside their timings.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Keeps handling this thread's events until the future is done. A plain waitForFinished would
// block the thread, and a continuation posted to it could then not run. processEvents returns at
// once when nothing is pending, so this polls instead of sleeping; the 1 is a limit in
// milliseconds on one round of events.
void wait(QFuture<void> future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void BM_Load_Notifier(benchmark::State &state)
{
    Fixture &f = fixture();
    // Made once outside the loop: its construction is not timed, and the iterations after the
    // first measure a reload into a notifier that already holds the class.
    assessment::AssessmentNotifier notifier(f.classId, f.cycleId);
    for (auto _ : state) {
        wait(notifier.load());
        // Keeps a load that ended with the wrong number of students from being reported as a valid
        // time.
        if (notifier.state().students.size() != kStudents)
            state.SkipWithError("wrong class size");
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
// Wall-clock time, because the load is asynchronous: the processor time of this thread would leave
// out work done on another one.
BENCHMARK(BM_Load_Notifier)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The yardstick for the load: 15 queries an iteration, seven fixed ones and one for the levels of
// each of the 8 criteria. They run one after another on the calling thread, and no screen state is
// built from the rows.
void BM_Load_DirectSql(benchmark::State &state)
{
    Fixture &f = fixture();
    auto db = DatabaseHelper::instance().database();
    const QVariantList cycle{f.cycleId};
    for (auto _ : state) {
        int rows = 0;
        rows += db->query(QStringLiteral("SELECT * FROM cycle WHERE id = ?"), cycle).size();
        rows += db->query(QStringLiteral("SELECT * FROM classroom WHERE id = ?"), {f.classId}).size();
        // The class id is bound twice, as a number and as text, to match either form of
        // classroom_id.
        const auto students =
            db->query(QStringLiteral("SELECT * FROM student WHERE classroom_id = ? OR classroom_id = ? "
                                     "ORDER BY ") +
                          kClassOrderByNumero + QStringLiteral(", name"),
                      {f.classId, QString::number(f.classId)});
        rows += db->query(QStringLiteral(
                              "SELECT student_id, performance_value FROM athletics_eval WHERE cycle_id = ?"),
                          cycle)
                    .size();
        rows += db->query(QStringLiteral(
                              "SELECT * FROM course_duree_eval WHERE cycle_id = ? AND eval_type = 'bilan'"),
                          cycle)
                    .size();
        rows += db->query(QStringLiteral("SELECT * FROM assessment_eval WHERE cycle_id = ?"), cycle).size();
        // One query per criterion, so the cost of this part grows with kCriteria. Only the level
        // rows are added to the count, not the criteria themselves.
        for (const Row &c :
             db->query(QStringLiteral("SELECT * FROM assessment_criterion WHERE cycle_id = ? AND "
                                      "school_level = 'TC'"),
                       cycle))
            rows += db->query(QStringLiteral(
                                  "SELECT * FROM assessment_sub_criterion WHERE criterion_id = ? ORDER BY "
                                  "practice_level"),
                              {c.value(QStringLiteral("id"))})
                        .size();
        // The count also guards the other queries: with the seeded rows it comes to 1 cycle, 1
        // class, 45 runs, 360 marks and 32 levels, 439 in all.
        if (students.size() != kStudents || rows == 0)
            state.SkipWithError("wrong class size");
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(BM_Load_DirectSql)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RowScores_Recompute(benchmark::State &state)
{
    Fixture &f = fixture();
    assessment::AssessmentNotifier notifier(f.classId, f.cycleId);
    // Loaded before the loop, so that only the scoring is timed and no database access of the
    // load.
    wait(notifier.load());
    for (auto _ : state) {
        // Inputs and layout are rebuilt in each iteration, so their cost counts as part of a
        // recomputation; within it, one layout serves all the rows.
        const assessment::ScoreInputs in = notifier.scoreInputs();
        const assessment::ScoreLayout layout = assessment::scoreLayout(in);
        double sum = 0;
        for (const StudentRecord &s : notifier.visibleStudents())
            sum += assessment::scoreRow(in, layout, s).total;
        // Without a use of the sum the compiler could drop the scoring as dead code.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(BM_RowScores_Recompute)->Unit(benchmark::kMicrosecond);

// The lower bound for the recomputation: the same walk over the students with a lookup and two
// sizes each, and no scoring. The sum has no meaning beyond keeping those reads alive.
void BM_RowScores_ReadOnly(benchmark::State &state)
{
    Fixture &f = fixture();
    assessment::AssessmentNotifier notifier(f.classId, f.cycleId);
    wait(notifier.load());
    for (auto _ : state) {
        const assessment::AssessmentScreenState &s = notifier.state();
        double sum = 0;
        for (const StudentRecord &st : s.students)
            sum += s.performanceEntries.value(st.id.value_or(0)).size() + s.display.attendanceCodes.size();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(BM_RowScores_ReadOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    // The application object comes before the fixture and the benchmarks, since wait() needs it to
    // process events.
    QCoreApplication app(argc, argv);
    platform::Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Drops the helper's database while the application still exists and before the static fixture
    // removes the directory that holds the file.
    DatabaseHelper::instance().reset();
    return 0;
}
