// Opening the database file, and single-row inserts through the worker against raw SQLite.
#include "data/DatabaseHelper.h"
#include "data/sql/Database.h"
#include "platform/KnownFolders.h"
#include "platform/Log.h"
#include "platform/HeapTuning.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace zoz;
using namespace zoz::data;
using platform::KnownFolders;

namespace {

// The directory is created on the first call and deleted when the static is destroyed at exit.
// Every benchmark below shares this one root, so a file left by one call is still there for the
// next.
QTemporaryDir &tempRoot()
{
    static QTemporaryDir dir;
    return dir;
}

// Points the application support and databases folders at a subfolder of the temporary root, so it
// has to run before DatabaseHelper opens anything. The returned path is composed here, not asked
// from the helper; callers hand it to removeDatabase.
QString useFolder(const QString &name)
{
    const QString folder = QDir(tempRoot().path()).filePath(name);
    QDir().mkpath(folder);
    KnownFolders::setTestRunOverride(1);
    KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, folder);
    KnownFolders::setOverride(KnownFolders::Folder::Databases, folder + QStringLiteral("/databases"));
    return QDir(folder).filePath(QStringLiteral("zozidore.db"));
}

// Call it only once the database is closed. A missing file just makes QFile::remove return false,
// which is ignored, so the first run on an empty folder works too.
void removeDatabase(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// 10 classes of 40 students, 6 year cycles of 12 sessions, a roll call for every student.
void fillSchoolYear(Database &db)
{
    // One transaction around all the inserts means one commit instead of one for every row, which
    // keeps the setup short.
    db.transaction([](Database &tx) {
        for (int c = 1; c <= 10; ++c) {
            // The returned row id becomes the classroom_id of the 40 students below. School year 1
            // is taken as given, not looked up.
            const qint64 cls = tx.insert(QStringLiteral("classroom"),
                                         {{QStringLiteral("name"), QStringLiteral("TC%1").arg(c)},
                                          {QStringLiteral("level"), QStringLiteral("TC")},
                                          {QStringLiteral("school_year_id"), 1}});
            for (int s = 1; s <= 40; ++s)
                tx.insert(QStringLiteral("student"),
                          {{QStringLiteral("classroom_id"), cls},
                           {QStringLiteral("name"), QStringLiteral("Élève %1-%2").arg(c).arg(s)},
                           {QStringLiteral("numero"), QString::number(s)},
                           {QStringLiteral("gender"), s % 2 ? QStringLiteral("M") : QStringLiteral("F")}});
        }
        for (int cy = 1; cy <= 6; ++cy) {
            // Cycles 1 to 3 fall in semester 1, cycles 4 to 6 in semester 2.
            const qint64 cycle =
                tx.insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), 1},
                                                    {QStringLiteral("cycle_number"), cy},
                                                    {QStringLiteral("semester"), cy <= 3 ? 1 : 2},
                                                    {QStringLiteral("sport_name"), QStringLiteral("Sport")}});
            for (int n = 1; n <= 12; ++n) {
                const qint64 session =
                    tx.insert(QStringLiteral("session"),
                              {{QStringLiteral("cycle_id"), cycle}, {QStringLiteral("session_number"), n}});
                // One statement writes a row for each student already in the table, so the classes
                // must be filled first. With 400 students and 6 x 12 = 72 sessions this gives
                // 28,800 attendance rows.
                tx.execute(QStringLiteral("INSERT INTO attendance (session_id, student_id, state_code) "
                                          "SELECT ?, id, 'P' FROM student"),
                           {session});
            }
        }
    });
}

void BM_OpenFreshFile(benchmark::State &state)
{
    const QString path = useFolder(QStringLiteral("fresh"));
    for (auto _ : state) {
        // Closing and deleting the previous file stays off the clock, so only the opening of a
        // database that does not exist yet is measured.
        state.PauseTiming();
        // The helper has to let go of the file before it is deleted.
        DatabaseHelper::instance().reset();
        removeDatabase(path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(DatabaseHelper::instance().database());
    }
}
BENCHMARK(BM_OpenFreshFile)->Unit(benchmark::kMillisecond);

void BM_OpenFullSchoolYear(benchmark::State &state)
{
    const QString path = useFolder(QStringLiteral("full"));
    DatabaseHelper::instance().reset();
    removeDatabase(path);
    fillSchoolYear(*DatabaseHelper::instance().database());
    // Read once before the timed loop, it shows beside the timing how much data the file holds; a
    // full fill gives 28800.
    state.counters["attendance_rows"] = double(DatabaseHelper::instance()
                                                   .database()
                                                   ->scalar(QStringLiteral("SELECT count(*) FROM attendance"))
                                                   .toLongLong());
    for (auto _ : state) {
        // The close is inside the timed part, so the figure is one close plus one open of the
        // filled file.
        DatabaseHelper::instance().close();
        benchmark::DoNotOptimize(DatabaseHelper::instance().database());
    }
}
BENCHMARK(BM_OpenFullSchoolYear)->Unit(benchmark::kMillisecond);

// Shared by the worker and raw benchmarks, so their times and item rates compare directly.
constexpr int kInserts = 1000;

void BM_InsertThroughWorker(benchmark::State &state)
{
    auto db = Database::open(QDir(tempRoot().path()).filePath(QStringLiteral("worker.db")));
    db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    // The library may call this function several times while it settles the iteration count. The
    // file outlives each call, hence IF NOT EXISTS, and the rows keep adding up.
    db->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS t (id INTEGER PRIMARY KEY, name TEXT, v REAL)"));
    for (auto _ : state) {
        // No transaction is opened around the batch, here or in the raw variant: the subject is
        // the single insert.
        for (int i = 0; i < kInserts; ++i)
            db->insert(QStringLiteral("t"),
                       {{QStringLiteral("name"), QStringLiteral("row")}, {QStringLiteral("v"), i}});
    }
    state.SetItemsProcessed(state.iterations() * kInserts);
}
BENCHMARK(BM_InsertThroughWorker)->Unit(benchmark::kMillisecond);

void BM_InsertRawSqlite(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(tempRoot().path()).filePath(QStringLiteral("raw.db")).toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS t (id INTEGER PRIMARY KEY, name TEXT, v REAL)", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    // Prepared once and reused for every row, so the baseline pays for parsing the SQL a single
    // time.
    sqlite3_prepare_v2(db, "INSERT INTO t (name, v) VALUES (?, ?)", -1, &stmt, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < kInserts; ++i) {
            // SQLITE_STATIC tells SQLite not to copy the text, which is right for a literal that
            // lives as long as the program.
            sqlite3_bind_text(stmt, 1, "row", -1, SQLITE_STATIC);
            sqlite3_bind_double(stmt, 2, i);
            sqlite3_step(stmt);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(stmt);
        }
    }
    // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while one is still open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kInserts);
}
BENCHMARK(BM_InsertRawSqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    QCoreApplication app(argc, argv);
    platform::Log::setQuiet(true);
    // Initialize takes the benchmark flags out of argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done while the application object still exists and before the static temporary directory is
    // destroyed, so the directory is not removed under an open database.
    DatabaseHelper::instance().reset();
    return 0;
}
