// The class hub's load of one class of 45 (its row with head counts, slots, cycles, reminders and
// the boys and girls counted) in a school of 8, then 32 such classes, each with its slots, six
// cycles, observations and two measurements per student: through the notifier (the reads on the
// database worker, the continuation on the UI thread) beside the same class read with raw sqlite3
// over the same file. The class is the same one at both sizes, so the time should not grow.
#include "BenchAwait.h"
#include "classes/ClassHubNotifier.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "platform/KnownFolders.h"
#include "platform/Log.h"
#include "platform/HeapTuning.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace zoz;
using namespace zoz::data;
using platform::KnownFolders;

namespace {

// Also the head count the notifier benchmark expects, so the data and the check cannot drift
// apart.
constexpr int kStudents = 45;

// A school in a temporary folder that only grows. classes is the number inserted so far and
// classId the first of them, which both benchmarks read.
struct Fixture
{
    QTemporaryDir dir;
    qint64 classId = 0;
    int classes = 0;

    Fixture()
    {
        // The folders are redirected before the database helper is reset and the repositories are
        // initialised again, so the database is opened in the temporary folder. Doing it later
        // would leave an already open database in use.
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        DatabaseHelper::instance().reset();
        // Waits for the initialisation, because grow writes straight into the tables.
        RepositoryHub::instance().reinitialize().waitForFinished();
    }

    // Adds classes until the school holds the given number; the first one is the one read.
    void grow(int count)
    {
        auto db = DatabaseHelper::instance().database();
        // One transaction for all the rows, so there is a single commit rather than one per
        // insert.
        db->transaction([&](Database &tx) {
            for (; classes < count; ++classes) {
                const int c = classes;
                const qint64 cls = tx.insert(QStringLiteral("classroom"),
                                             {{QStringLiteral("name"), QStringLiteral("TC%1").arg(c + 1)},
                                              {QStringLiteral("level"), QStringLiteral("TC")},
                                              {QStringLiteral("school_year_id"), 1}});
                // Only the first class sets the id, so the class being read stays the same as the
                // school grows.
                if (c == 0)
                    classId = cls;
                // Two slots of two hours, on Monday and Thursday. The start hour cycles through 8
                // to 15: class 0 gets 8:00 to 10:00 and class 9 gets 9:00 to 11:00.
                for (int k = 0; k < 2; ++k)
                    tx.execute(QStringLiteral("INSERT INTO class_schedule (classroom_id, school_year_id, "
                                              "day_of_week, start_time, end_time) VALUES (?, 1, ?, ?, ?)"),
                               {cls, k ? QStringLiteral("Jeudi") : QStringLiteral("Lundi"),
                                QStringLiteral("%1:00").arg(8 + c % 8),
                                QStringLiteral("%1:00").arg(10 + c % 8)});
                // Cycles 1 to 3 fall in the first semester and 4 to 6 in the second. Each has one
                // observation row, of type observation for odd numbers and homework for even ones.
                for (int n = 1; n <= 6; ++n) {
                    const qint64 cycle =
                        tx.insert(QStringLiteral("cycle"),
                                  {{QStringLiteral("school_year_id"), 1},
                                   {QStringLiteral("classroom_id"), cls},
                                   {QStringLiteral("cycle_number"), n},
                                   {QStringLiteral("semester"), n <= 3 ? 1 : 2},
                                   {QStringLiteral("sport_name"), QStringLiteral("Handball")}});
                    tx.execute(QStringLiteral("INSERT INTO class_observation (classroom_id, cycle_id, type, "
                                              "observation_date, content) VALUES (?, ?, ?, '2027-01-10', ?)"),
                               {cls, cycle,
                                n % 2 ? QStringLiteral("observation") : QStringLiteral("homework"),
                                QStringLiteral("Remarque du cycle %1").arg(n)});
                }
                // Odd numbers are boys, so a class of 45 has 23 boys and 22 girls.
                for (int s = 1; s <= kStudents; ++s) {
                    const qint64 id = tx.insert(
                        QStringLiteral("student"),
                        {{QStringLiteral("classroom_id"), cls},
                         {QStringLiteral("name"), QStringLiteral("Élève %1-%2").arg(c).arg(s)},
                         {QStringLiteral("numero"), QString::number(s)},
                         {QStringLiteral("gender"), s % 2 ? QStringLiteral("M") : QStringLiteral("F")},
                         {QStringLiteral("massar_code"), QStringLiteral("J%1-%2").arg(c).arg(s)}});
                    for (int m = 0; m < 2; ++m)
                        tx.execute(QStringLiteral("INSERT INTO student_anthropometry (student_id, height_cm, "
                                                  "weight_kg, bmi, measured_date) VALUES (?, ?, ?, 20, ?)"),
                                   {id, 150.0 + s + m, 45.0 + m,
                                    m ? QStringLiteral("2027-01-10") : QStringLiteral("2026-10-10")});
                }
            }
        });
        // Moves the pages from the write-ahead log into the database file and empties the log, so
        // both benchmarks start from the same state on disk. It has to run after the transaction,
        // since a checkpoint cannot complete inside one.
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
};

Fixture &fixture(int classes)
{
    // Built on the first call, which comes from a benchmark and so after main has created the
    // application object. Both benchmarks share it.
    static Fixture f;
    f.grow(classes);
    return f;
}

void BM_ClassHubLoad_Notifier(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    // Created once outside the loop, so each iteration loads again through the same notifier and
    // its construction is not measured.
    classes::ClassHubNotifier notifier(f.classId, std::nullopt, std::nullopt);
    for (auto _ : state) {
        bench::awaitOnUiThread(notifier.load());
        // Checks the head count and the six cycles, so that an empty or partial load is reported
        // as an error instead of passing for a fast one.
        if (notifier.state().counts.total != kStudents || notifier.state().cycles.size() != 6) {
            state.SkipWithError("unexpected class");
            return;
        }
    }
}
// Real time, because the reads run on the database worker and the CPU time of this thread would
// not show them.
BENCHMARK(BM_ClassHubLoad_Notifier)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Every row the hub shows, each column read: the class with its counts, its slots, the active
// year, its cycles, its students' genders and its observations.
void BM_ClassHubLoad_RawSqlite(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    sqlite3 *db = nullptr;
    // A second, read-only connection to the file the repositories use. The temporary UTF-8 string
    // lives until the end of this full expression, so the pointer stays valid during the call.
    sqlite3_open_v2(DatabaseHelper::instance().database()->path().toUtf8().constData(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    // In the first query a comparison yields 1 or 0, so SUM counts the boys and the girls, and the
    // LEFT JOIN keeps a class that has no students. The list order is the order in which the
    // statements run.
    const char *const sql[] = {
        "SELECT c.*, COUNT(s.id), SUM(s.gender = 'M'), SUM(s.gender = 'F') FROM classroom c LEFT JOIN "
        "student s ON s.classroom_id = c.id WHERE c.id = ?1 GROUP BY c.id",
        "SELECT * FROM class_schedule WHERE classroom_id = ?1 ORDER BY id",
        "SELECT * FROM school_year WHERE is_active = 1 LIMIT 1",
        "SELECT * FROM cycle WHERE classroom_id = ?1 ORDER BY cycle_number, id",
        "SELECT id, gender FROM student WHERE classroom_id = ?1",
        "SELECT * FROM class_observation WHERE classroom_id = ?1 ORDER BY observation_date DESC, id DESC",
    };
    std::vector<sqlite3_stmt *> statements;
    for (const char *s : sql) {
        sqlite3_stmt *stmt = nullptr;
        // Prepared once before the timed loop, so parsing and planning are not part of the
        // measured time.
        sqlite3_prepare_v3(db, s, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        statements.push_back(stmt);
    }
    for (auto _ : state) {
        // Collects something from each column so that the values are really fetched. The total has
        // no meaning: it mixes text lengths with numbers, and a NULL adds 0.
        qint64 bytes = 0;
        for (sqlite3_stmt *stmt : statements) {
            // The query for the active school year has no parameter, and binding one to it would
            // return a range error.
            if (sqlite3_bind_parameter_count(stmt) > 0)
                sqlite3_bind_int64(stmt, 1, f.classId);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    if (sqlite3_column_type(stmt, i) == SQLITE_TEXT)
                        bytes += sqlite3_column_bytes(stmt, i);
                    else
                        bytes += sqlite3_column_int64(stmt, i);
                }
            }
            // Makes the statement ready to run again and ends its read; the bound class id is kept
            // by a reset.
            sqlite3_reset(stmt);
        }
        benchmark::DoNotOptimize(bytes);
    }
    // Statements must be finalised before the close, because sqlite3_close refuses with
    // SQLITE_BUSY while any remain.
    for (sqlite3_stmt *stmt : statements)
        sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BM_ClassHubLoad_RawSqlite)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    QCoreApplication app(argc, argv);
    platform::Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fixture is a static, so its temporary folder is removed only after main returns; the
    // database is let go before that.
    DatabaseHelper::instance().reset();
    return 0;
}
