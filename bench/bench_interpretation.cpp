// The bilan and the diagnostic interpretations of a class of 45 in an athletics cycle (6 criteria
// of 4 descriptors, every student placed on each at the diagnostic and marked on each at the bilan,
// a performance at both tests): each whole load through its notifier, the rows computed, against
// the same statements run directly on the connection.
#include "BenchAwait.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/StudentNumbering.h"
#include "data/sql/Database.h"
#include "interpretation/BilanInterpretationNotifier.h"
#include "interpretation/DiagnosticInterpretationNotifier.h"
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

// Sizes the inserted class and is also the row count that each benchmark checks after a load.
constexpr int kStudents = 45;
constexpr int kCriteria = 6;

// Holds the temporary database and the two ids the benchmarks need. Its constructor fills the
// tables once, and the benchmarks then share them.
struct Fixture
{
    // QTemporaryDir deletes its folder when destroyed, so the fixture has to live as long as the
    // database is in use.
    QTemporaryDir dir;
    qint64 classId = 0;
    qint64 cycleId = 0;

    Fixture()
    {
        // The folders are redirected before the helper is reset and the hub reinitialized, so that
        // the database they open lies in the temporary folder and not in the user's own data.
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        DatabaseHelper::instance().reset();
        // Waits for the hub to be ready, because the next line asks it for the active school year
        // that the class and the cycle refer to.
        RepositoryHub::instance().reinitialize().waitForFinished();
        const qint64 year = RepositoryHub::instance().getActiveSchoolYearId().result();
        auto db = DatabaseHelper::instance().database();
        // One transaction holds the 33 rows of the cycle's setup and 15 rows per student, 708 in
        // total, which avoids a commit for each insert.
        db->transaction([&](Database &tx) {
            classId = tx.insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("TC1")},
                                                              {QStringLiteral("level"), QStringLiteral("TC")},
                                                              {QStringLiteral("school_year_id"), year}});
            cycleId = tx.insert(QStringLiteral("cycle"),
                                {{QStringLiteral("school_year_id"), year},
                                 {QStringLiteral("classroom_id"), classId},
                                 {QStringLiteral("cycle_number"), 1},
                                 {QStringLiteral("semester"), 1},
                                 {QStringLiteral("sport_name"), QStringLiteral("Saut en longueur")}});
            const qint64 bareme =
                tx.insert(QStringLiteral("athletics_bareme"),
                          {{QStringLiteral("cycle_id"), cycleId},
                           {QStringLiteral("event_name"), QStringLiteral("Saut en longueur")},
                           {QStringLiteral("level"), QStringLiteral("TC")},
                           {QStringLiteral("measure_type"), QStringLiteral("distance")},
                           {QStringLiteral("max_score"), 6.0}});
            // A flat list with four descriptors per criterion, in level order: level l of
            // criterion c is at c * 4 + l - 1, so level 3 of criterion 2 is at index 10. The
            // inserts below rely on this layout.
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
                // The points go 0.5, 1.0, 1.5, 2.0, so the top descriptor is worth the criterion's
                // max_points.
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
                // The student is placed on the same level for the six criteria: s = 5 gives offset
                // 1, level 2. The selected_level word follows the parity of s instead, so it is
                // not tied to the descriptor.
                for (int c = 0; c < kCriteria; ++c)
                    tx.insert(QStringLiteral("diagnostic_eval"),
                              {{QStringLiteral("cycle_id"), cycleId},
                               {QStringLiteral("student_id"), id},
                               {QStringLiteral("sub_criterion_id"), subs[c * 4 + s % 4]},
                               {QStringLiteral("selected_level"),
                                s % 2 ? QStringLiteral("weak") : QStringLiteral("strong")}});
                // Performances run from 4.01 to 4.45, different for each student. Dividing by
                // 100.0 keeps the fraction that an integer division would drop.
                tx.insert(QStringLiteral("athletics_diagnostic_eval"),
                          {{QStringLiteral("student_id"), id},
                           {QStringLiteral("cycle_id"), cycleId},
                           {QStringLiteral("bareme_id"), bareme},
                           {QStringLiteral("performance_value"), 4.0 + s / 100.0}});
                // The bilan moves one descriptor on from the diagnostic: s = 5 goes from level 2
                // to level 3, while s = 3 wraps from level 4 to level 1. The class therefore holds
                // both progress and regression. The points earned stay at 1.0 whatever the
                // descriptor.
                for (int c = 0; c < kCriteria; ++c)
                    tx.insert(QStringLiteral("assessment_eval"),
                              {{QStringLiteral("cycle_id"), cycleId},
                               {QStringLiteral("student_id"), id},
                               {QStringLiteral("sub_criterion_id"), subs[c * 4 + (s + 1) % 4]},
                               {QStringLiteral("points_earned"), 1.0}});
                // Each student gains 0.2 over the diagnostic performance, whatever the change in
                // level above.
                tx.insert(QStringLiteral("athletics_eval"),
                          {{QStringLiteral("student_id"), id},
                           {QStringLiteral("cycle_id"), cycleId},
                           {QStringLiteral("bareme_id"), bareme},
                           {QStringLiteral("performance_value"), 4.2 + s / 100.0}});
            }
        });
    }
};

// The static is built on the first call, which main makes before the benchmarks run, and it is
// destroyed after main returns.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The notifier is constructed once and reloaded in each iteration, so the time covers the load and
// the wait for its end, not the construction.
void BM_BilanLoad_Notifier(benchmark::State &state)
{
    Fixture &f = fixture();
    interpretation::BilanInterpretationNotifier notifier;
    for (auto _ : state) {
        bench::awaitOnUiThread(notifier.load(f.classId, f.cycleId));
        // Guards against timing a load that found nothing: the state must hold one progression per
        // student.
        if (notifier.state().progressions.size() != kStudents)
            state.SkipWithError("wrong class size");
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
// Wall time is reported because the benchmark thread waits for the load, and its own CPU time
// would leave out work done on another thread.
BENCHMARK(BM_BilanLoad_Notifier)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The statements both loads run; the bilan also reads the bilan's own marks and performances.
void loadDirectSql(benchmark::State &state, bool bilan)
{
    // Runs on the calling thread, one statement after the other: 14 per iteration for the bilan
    // and 12 for the diagnostic, six of them being the descriptor queries at the end.
    Fixture &f = fixture();
    auto db = DatabaseHelper::instance().database();
    const QVariantList cycle{f.cycleId};
    for (auto _ : state) {
        int rows = 0;
        rows += db->query(QStringLiteral("SELECT * FROM cycle WHERE id = ?"), cycle).size();
        rows += db->query(QStringLiteral("SELECT * FROM classroom WHERE id = ?"), {f.classId}).size();
        // The class id is bound once as an integer and once as text, so a row matches with either
        // form. The students are kept apart from rows because their exact number is checked below.
        const auto students =
            db->query(QStringLiteral("SELECT * FROM student WHERE classroom_id = ? OR classroom_id = ? "
                                     "ORDER BY ") +
                          kClassOrderByNumero + QStringLiteral(", name"),
                      {f.classId, QString::number(f.classId)});
        // The diagnostic performances are read in both cases; the bilan needs the final ones as
        // well.
        QStringList tables{QStringLiteral("athletics_diagnostic_eval")};
        if (bilan)
            tables.append(QStringLiteral("athletics_eval"));
        for (const QString &table : tables)
            rows += db->query(QStringLiteral("SELECT student_id, performance_value FROM ") + table +
                                  QStringLiteral(" WHERE cycle_id = ?"),
                              cycle)
                        .size();
        if (bilan)
            rows +=
                db->query(QStringLiteral("SELECT * FROM assessment_eval WHERE cycle_id = ?"), cycle).size();
        rows += db->query(QStringLiteral("SELECT * FROM diagnostic_eval WHERE cycle_id = ?"), cycle).size();
        // One query lists the criteria, then one more per criterion fetches its four descriptors.
        // The level TC is written into the SQL and must stay equal to the fixture's school_level,
        // or the inner queries would not run.
        for (const Row &c :
             db->query(QStringLiteral("SELECT * FROM assessment_criterion WHERE cycle_id = ? AND "
                                      "school_level = 'TC'"),
                       cycle))
            rows += db->query(QStringLiteral(
                                  "SELECT * FROM assessment_sub_criterion WHERE criterion_id = ? ORDER BY "
                                  "practice_level"),
                              {c.value(QStringLiteral("id"))})
                        .size();
        // With the fixture's data rows reaches 656 for the bilan and 341 for the diagnostic, so
        // zero means that the statements read nothing.
        if (students.size() != kStudents || rows == 0)
            state.SkipWithError("wrong class size");
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}

// The counterpart of BM_BilanLoad_Notifier: the gap between the two is what the notifier, its
// waiting and the computed rows add to the statements.
void BM_BilanLoad_DirectSql(benchmark::State &state)
{
    loadDirectSql(state, true);
}
BENCHMARK(BM_BilanLoad_DirectSql)->Unit(benchmark::kMicrosecond)->UseRealTime();

// This notifier takes the class and the cycle at construction, so load() has no arguments and the
// loop repeats it on the same pair.
void BM_DiagnosticLoad_Notifier(benchmark::State &state)
{
    Fixture &f = fixture();
    interpretation::DiagnosticInterpretationNotifier notifier(f.classId, f.cycleId);
    for (auto _ : state) {
        bench::awaitOnUiThread(notifier.load());
        if (notifier.state().interpretations.size() != kStudents)
            state.SkipWithError("wrong class size");
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(BM_DiagnosticLoad_Notifier)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Leaves out the two reads of final marks and performances, to match what the diagnostic load
// needs.
void BM_DiagnosticLoad_DirectSql(benchmark::State &state)
{
    loadDirectSql(state, false);
}
BENCHMARK(BM_DiagnosticLoad_DirectSql)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    // Created before the fixture and the loads, since waiting on a load from this thread relies on
    // Qt's application object and its events.
    QCoreApplication app(argc, argv);
    // Set before the fixture is built, to keep log lines out of the benchmark's output.
    platform::Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The database helper is reset while the application still exists and before the static
    // fixture, destroyed after main, deletes the folder.
    DatabaseHelper::instance().reset();
    return 0;
}
