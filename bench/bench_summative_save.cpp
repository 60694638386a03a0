// "Enregistrer tout" for a class of 45 (8 criteria of 4 levels, every student marked, a long-jump
// performance each): from the summative notifier to the disk, in one transaction, against the
// same rows written with raw sqlite3 statements on a copy of the same file. Each turn replaces the
// same rows, so both sides meet the same history.
#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/AssessmentNotifier.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "platform/KnownFolders.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QFile>
#include <QTemporaryDir>

#include "PairedSides.h"
#include "RawSqlite.h"
#include "platform/HeapTuning.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace zoz;
using namespace zoz::data;
using platform::KnownFolders;

namespace {

// These sizes are shared by the fixture, markClass and RawSave, so both sides write the same
// amount per save: 45 × 8 = 360 mark rows and 45 performance rows. The four levels per criterion
// are a literal 4 in the fixture's loop and in the index into subs; the three places must change
// together.
constexpr int kStudents = 45;
constexpr int kCriteria = 8;

// One school class in a temporary database, with the ids both sides need to address its rows. The
// lists keep insertion order, and the index arithmetic elsewhere depends on it: level l (from 1)
// of criterion c is subs[c * 4 + l - 1].
struct Fixture
{
    // Deletes the directory and both database files when the fixture is destroyed. As the fixture
    // is a function-local static, that happens after main has returned.
    QTemporaryDir dir;
    QString rawPath;
    qint64 classId = 0;
    qint64 cycleId = 0;
    QList<qint64> students;
    QList<qint64> criteria;
    QList<qint64> subs; // four per criterion

    Fixture()
    {
        // The folders are redirected before the helper is reset and the hub reinitialised, so that
        // the database they open lies in the temporary directory. Moved below those calls, the
        // redirection would come too late for them.
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        DatabaseHelper::instance().reset();
        // Blocks until the hub is ready, since the next line already asks it for the active school
        // year, whose id the class and the cycle rows refer to.
        RepositoryHub::instance().reinitialize().waitForFinished();
        const qint64 year = RepositoryHub::instance().getActiveSchoolYearId().result();
        // One transaction for all the rows: parents go in before children because each insert
        // returns the id the next ones use as foreign key.
        DatabaseHelper::instance().database()->transaction([&](Database &tx) {
            classId = tx.insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("TC1")},
                                                              {QStringLiteral("level"), QStringLiteral("TC")},
                                                              {QStringLiteral("school_year_id"), year}});
            cycleId = tx.insert(QStringLiteral("cycle"),
                                {{QStringLiteral("school_year_id"), year},
                                 {QStringLiteral("classroom_id"), classId},
                                 {QStringLiteral("cycle_number"), 1},
                                 {QStringLiteral("semester"), 1},
                                 {QStringLiteral("sport_name"), QStringLiteral("Saut en longueur")}});
            for (int c = 0; c < kCriteria; ++c) {
                criteria.append(tx.insert(QStringLiteral("assessment_criterion"),
                                          {{QStringLiteral("cycle_id"), cycleId},
                                           {QStringLiteral("school_level"), QStringLiteral("TC")},
                                           {QStringLiteral("label"), QStringLiteral("Critère %1").arg(c)},
                                           {QStringLiteral("max_points"), 2.0}}));
                // The points rise with the level: 0.25, 0.5, 0.75, 1.0. markClass and
                // RawSave::save compute 0.25 * (s % 4 + 1) for the level at index s % 4, which
                // gives these same values; a change here must be carried over to both.
                for (int l = 1; l <= 4; ++l)
                    subs.append(tx.insert(QStringLiteral("assessment_sub_criterion"),
                                          {{QStringLiteral("criterion_id"), criteria.last()},
                                           {QStringLiteral("label"), QStringLiteral("Niv. %1").arg(l)},
                                           {QStringLiteral("points"), 0.25 * l},
                                           {QStringLiteral("practice_level"), l}}));
            }
            for (int s = 1; s <= kStudents; ++s)
                students.append(tx.insert(
                    QStringLiteral("student"),
                    {{QStringLiteral("classroom_id"), classId},
                     {QStringLiteral("name"), QStringLiteral("Élève %1").arg(s)},
                     {QStringLiteral("numero"), QString::number(s)},
                     {QStringLiteral("gender"), s % 2 ? QStringLiteral("M") : QStringLiteral("F")}}));
            // The scale row the notifier's save makes once per cycle and event.
            tx.insert(QStringLiteral("athletics_bareme"),
                      {{QStringLiteral("cycle_id"), cycleId},
                       {QStringLiteral("event_name"), QStringLiteral("Saut en longueur")},
                       {QStringLiteral("level"), QStringLiteral("TC")},
                       {QStringLiteral("gender"), QStringLiteral("M")},
                       {QStringLiteral("measure_type"), QStringLiteral("distance")},
                       {QStringLiteral("max_score"), 6.0}});
        });
        auto db = DatabaseHelper::instance().database();
        // Moves what is still in the write-ahead log into the main database file and empties the
        // log. The copy below takes the main file alone, so rows left in the log would be absent
        // from raw.db.
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        rawPath = dir.filePath(QStringLiteral("raw.db"));
        // The copy is taken before any benchmark saves, so both files start with no marks and no
        // performances.
        QFile::copy(db->path(), rawPath);
    }
};

Fixture &fixture()
{
    // Built on the first call and shared by the benchmarks after that. main makes that first call
    // itself, which keeps the construction out of the measurements.
    static Fixture f;
    return f;
}

// Sleeps in an event loop until the future is finished, as the program's UI thread does, so the
// waiting thread takes no processor from the database worker.
template <typename T> T wait(QFuture<T> future)
{
    // The signal is connected before the future is set, so a finish cannot slip by unheard. If the
    // future ends between the check and exec(), the watcher's notification is still waiting in
    // this thread's event queue and ends the loop. T cannot be void, as the value is returned
    // through result().
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    return future.result();
}

// The class loaded and every student marked, with a long-jump performance each.
void markClass(assessment::AssessmentNotifier &notifier, const Fixture &f)
{
    // Events are processed while the load runs, so that work posted back to this thread can
    // complete; simply blocking here could hold it up. The marks are set only once the load has
    // finished.
    QFuture<void> loaded = notifier.load();
    while (!loaded.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // Students cycle through the four levels. For s = 5 and c = 2 the index is 2 * 4 + 1 = 9, the
    // second level of the third criterion, worth 0.25 * 2 = 0.5 points.
    for (int s = 0; s < kStudents; ++s) {
        for (int c = 0; c < kCriteria; ++c)
            notifier.marks()->setPoints(f.criteria[c], f.subs[c * 4 + s % 4], f.students[s],
                                        0.25 * (s % 4 + 1));
        // Text with a decimal comma, from "4,10" for the first student to "4,54" for the last.
        // RawSave::save binds the same figures as numbers, 4.1 + s / 100.0: student 7 has "4,17"
        // here and 4.17 there.
        notifier.setPerformance(f.students[s], QStringLiteral("4,%1").arg(10 + s));
    }
}

// Loading and marking come before the loop and are not timed. Each iteration then saves the same
// unchanged marks through the same notifier.
void BM_SaveAll_Notifier(benchmark::State &state)
{
    Fixture &f = fixture();
    assessment::AssessmentNotifier notifier(f.classId, f.cycleId);
    markClass(notifier, f);
    for (auto _ : state) {
        // An outcome other than saved turns the run into an error, so that the time of a save that
        // wrote nothing is not reported as a result.
        if (wait(notifier.saveSummativeMarks(std::nullopt)) != assessment::EvaluationSaveOutcome::saved)
            state.SkipWithError("not saved");
    }
    // An item is a student, so the items per second of this benchmark and of the raw one can be
    // compared directly.
    state.SetItemsProcessed(state.iterations() * kStudents);
}
// Wall-clock time is used because the save is waited for: the processor time of this thread alone
// would leave out what the database worker does and the waits on the disk.
BENCHMARK(BM_SaveAll_Notifier)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of any save through the worker: an empty unit of work handed to the database worker
// and its continuation handed back to this thread, waited for as the save is.
void BM_HandOver_EmptyUnit(benchmark::State &state)
{
    // Called for its side effect: the hub must be initialised before a unit of work is handed to
    // it, even when this benchmark is run alone through a filter.
    fixture();
    QObject context;
    for (auto _ : state) {
        // The unit touches no row and returns 1; the continuation passes that value on, so what is
        // timed is the travel between the threads.
        QFuture<int> done =
            platform::onContext(RepositoryHub::instance().run([](RepositoryHub &) { return 1; }), &context)
                .then([](QFuture<int> finished) { return finished.result(); });
        benchmark::DoNotOptimize(wait(done));
    }
}
BENCHMARK(BM_HandOver_EmptyUnit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows with raw sqlite3 statements on the copy of the file, one save per call.
class RawSave
{
public:
    // Opens the copy and prepares the five statements once, so a save pays only for binding and
    // stepping. The fixture is kept by reference and must outlive this object, which the static in
    // fixture() ensures.
    explicit RawSave(const Fixture &f)
        : m_f(f)
    {
        sqlite3_open(f.rawPath.toUtf8().constData(), &m_db);
        sqlite3_exec(m_db, "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        m_scale = prepare("SELECT id FROM athletics_bareme WHERE cycle_id = ? LIMIT 1");
        m_clearMarks = prepare("DELETE FROM assessment_eval WHERE cycle_id = ? AND student_id = ?");
        m_mark = prepare("INSERT INTO assessment_eval (cycle_id, student_id, sub_criterion_id, "
                         "points_earned) VALUES (?, ?, ?, ?)");
        m_clearResult = prepare("DELETE FROM athletics_eval WHERE cycle_id = ? AND student_id = ?");
        // The scores are constants, 3.0 + 4.0 = 7.0, so this side measures the writing of the rows
        // without any calculation of a score.
        m_result = prepare("INSERT INTO athletics_eval (student_id, cycle_id, bareme_id, "
                           "performance_value, individual_score, collective_score, total_score) "
                           "VALUES (?, ?, ?, ?, 3.0, 4.0, 7.0)");
    }
    ~RawSave()
    {
        // Statements are finalised before the connection is closed: sqlite3_close refuses to close
        // a connection that still has prepared statements. Finalising a null statement does
        // nothing.
        for (sqlite3_stmt *stmt : {m_scale, m_clearMarks, m_mark, m_clearResult, m_result})
            sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }

    // Empty when saved, else SQLite's message.
    QByteArray save()
    {
        const Fixture &f = m_f;
        QByteArray error;
        // Steps a statement that returns no rows and makes it ready for its next bindings. The
        // message is read right after the step, before another call on the connection can replace
        // it, and only the first failure is kept.
        const auto run = [&](sqlite3_stmt *stmt) {
            if (sqlite3_step(stmt) != SQLITE_DONE && error.isEmpty())
                error = sqlite3_errmsg(m_db);
            sqlite3_reset(stmt);
        };
        // Takes the write lock at the start instead of at the first write. All the statements up
        // to COMMIT share one transaction, so the disk cost of a commit is paid once per save and
        // not once per row.
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(m_scale, 1, f.cycleId);
        sqlite3_step(m_scale);
        // The column has to be read before the reset, which ends access to the row. The fixture
        // inserted one scale row for this cycle, so there is an id to find.
        const qint64 scaleId = sqlite3_column_int64(m_scale, 0);
        sqlite3_reset(m_scale);
        // Removes the marks of the previous save, eight per student, so that the table returns to
        // 360 rows after each turn instead of growing. On the first save of the fresh copy there
        // is nothing to delete.
        for (int s = 0; s < kStudents; ++s) {
            sqlite3_bind_int64(m_clearMarks, 1, f.cycleId);
            sqlite3_bind_int64(m_clearMarks, 2, f.students[s]);
            run(m_clearMarks);
        }
        for (int s = 0; s < kStudents; ++s) {
            for (int c = 0; c < kCriteria; ++c) {
                sqlite3_bind_int64(m_mark, 1, f.cycleId);
                sqlite3_bind_int64(m_mark, 2, f.students[s]);
                sqlite3_bind_int64(m_mark, 3, f.subs[c * 4 + s % 4]);
                sqlite3_bind_double(m_mark, 4, 0.25 * (s % 4 + 1));
                run(m_mark);
            }
        }
        for (int s = 0; s < kStudents; ++s) {
            const qint64 id = f.students[s];
            sqlite3_bind_int64(m_clearResult, 1, f.cycleId);
            sqlite3_bind_int64(m_clearResult, 2, id);
            run(m_clearResult);
            sqlite3_bind_int64(m_result, 1, id);
            sqlite3_bind_int64(m_result, 2, f.cycleId);
            sqlite3_bind_int64(m_result, 3, scaleId);
            sqlite3_bind_double(m_result, 4, 4.1 + s / 100.0);
            run(m_result);
        }
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        return error;
    }

private:
    sqlite3_stmt *prepare(const char *sql) { return bench::preparePersistent(m_db, sql); }

    const Fixture &m_f;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_scale = nullptr;
    sqlite3_stmt *m_clearMarks = nullptr;
    sqlite3_stmt *m_mark = nullptr;
    sqlite3_stmt *m_clearResult = nullptr;
    sqlite3_stmt *m_result = nullptr;
};

// Opening the file and preparing the statements are outside the loop. The save runs wholly on this
// thread, with no hand-over to a worker.
void BM_SaveAll_RawSqlite(benchmark::State &state)
{
    RawSave raw(fixture());
    for (auto _ : state) {
        if (const QByteArray error = raw.save(); !error.isEmpty())
            state.SkipWithError(error.constData());
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(BM_SaveAll_RawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both sides in turn, one save each per iteration, so that the machine's load and the disk's
// moods fall on both alike: the time is the notifier's, "ratio" is the notifier's time over raw
// sqlite3's over the same iterations.
void BM_SaveAll_Paired(benchmark::State &state)
{
    Fixture &f = fixture();
    assessment::AssessmentNotifier notifier(f.classId, f.cycleId);
    markClass(notifier, f);
    RawSave raw(f);
    bench::PairedSides sides;
    for (auto _ : state) {
        // The first callable is the notifier's save and the second the raw one. Their order
        // matters, as the reported time and the ratio are both defined from the notifier's side.
        sides.run(
            state,
            [&] {
                if (wait(notifier.saveSummativeMarks(std::nullopt)) !=
                    assessment::EvaluationSaveOutcome::saved)
                    state.SkipWithError("not saved");
            },
            [&] {
                if (const QByteArray error = raw.save(); !error.isEmpty())
                    state.SkipWithError(error.constData());
            });
    }
    sides.report(state);
}
// With manual time the library reports the time the benchmark sets for an iteration. The loop's
// own wall clock would be the sum of both sides.
BENCHMARK(BM_SaveAll_Paired)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    // The application object must exist before the fixture and the benchmarks, which rely on event
    // loops and on events delivered to this thread.
    QCoreApplication app(argc, argv);
    platform::Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    // Builds the database now, so that the first benchmark to run does not carry its cost.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done before main returns, while the application object and the fixture's temporary directory
    // both still exist.
    DatabaseHelper::instance().reset();
    return 0;
}
