// The association screen's load for a school year of 10 classes of 40 students, a pool of 600 and
// 12 teams of 15: the notifier's loadData (one unit of work on the database worker, the lists
// built, the continuation back on the UI thread) against the same SELECT statements on a raw
// sqlite3 handle over a copy of the same file.
#include "association/AssTeamsNotifier.h"
#include "BenchAwait.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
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

// These sizes also give the totals that the notifier benchmark checks: 10 * 40 + 600 = 1000 people
// and 12 * 15 = 180 team members.
constexpr int kClasses = 10;
constexpr int kClassSize = 40;
constexpr int kPool = 600;
constexpr int kTeams = 12;
constexpr int kTeamSize = 15;

// Seeds the program's database once, then copies its file, so that both sides read the same rows
// through separate connections to separate files.
struct Fixture
{
    QTemporaryDir dir;
    QString rawPath;
    // The active school year, to which the classes, pool and teams belong; the raw side binds it
    // to its team queries.
    qint64 year = 0;

    Fixture()
    {
        // The overrides must precede the reset and the reinitialize, so that the database is
        // created in the temporary directory.
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        DatabaseHelper::instance().reset();
        RepositoryHub::instance().reinitialize().waitForFinished();
        year = DatabaseHelper::instance().getActiveSchoolYearId();
        auto db = DatabaseHelper::instance().database();
        db->transaction([&](Database &tx) {
            // Student ids class by class, 40 in a row; the team members are picked from it by
            // position.
            QList<qint64> students;
            for (int c = 0; c < kClasses; ++c) {
                const qint64 cls = tx.insert(QStringLiteral("classroom"),
                                             {{QStringLiteral("name"), QStringLiteral("TC%1").arg(c + 1)},
                                              {QStringLiteral("level"), QStringLiteral("TC")},
                                              {QStringLiteral("school_year_id"), year}});
                // Each value is built to stay well formed: months run from 01 to 09 and days from
                // 10 to 19. Student 40 gets month 1 + 40 % 9 = 5 and day 10, so 2009-05-10. The
                // fixed widths keep the codes distinct: class 3, student 7 is J0030007.
                for (int s = 1; s <= kClassSize; ++s)
                    students.append(tx.insert(
                        QStringLiteral("student"),
                        {{QStringLiteral("classroom_id"), cls},
                         {QStringLiteral("name"),
                          QStringLiteral("Élève %1-%2").arg(c).arg(s, 2, 10, QLatin1Char('0'))},
                         {QStringLiteral("numero"), QString::number(s)},
                         {QStringLiteral("gender"), s % 2 ? QStringLiteral("M") : QStringLiteral("F")},
                         {QStringLiteral("birth_date"),
                          QStringLiteral("2009-0%1-1%2").arg(1 + s % 9).arg(s % 10)},
                         {QStringLiteral("massar_code"), QStringLiteral("J%1%2")
                                                             .arg(c, 3, 10, QLatin1Char('0'))
                                                             .arg(s, 4, 10, QLatin1Char('0'))}}));
            }
            // Pool codes start with P and those of the class students with J, so no code occurs in
            // both lists.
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
            for (int t = 0; t < kTeams; ++t) {
                const qint64 team = tx.insert(QStringLiteral("ass_team"),
                                              {{QStringLiteral("name"), QStringLiteral("Équipe %1").arg(t)},
                                               {QStringLiteral("sport"), QStringLiteral("Football")},
                                               {QStringLiteral("school_year_id"), year}});
                // Teams take consecutive runs of 15 students: team 2 starts at index 30. The last
                // index is 11 * 15 + 14 = 179, below 400, so the modulo does not wrap at these
                // sizes and no student is in two teams. The first member, shirt number 1, is the
                // captain.
                for (int m = 0; m < kTeamSize; ++m)
                    tx.insert(
                        QStringLiteral("ass_team_member"),
                        {{QStringLiteral("team_id"), team},
                         {QStringLiteral("student_id"), students[(t * kTeamSize + m) % students.size()]},
                         {QStringLiteral("numero_maillot"), m + 1},
                         {QStringLiteral("is_captain"), m == 0 ? 1 : 0}});
            }
        });
        // Moves what is still in the write-ahead log into the main database file. Only that file
        // is copied next, so without this step the copy could lack the rows just committed; it
        // therefore has to come after the transaction and before the copy.
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        rawPath = dir.filePath(QStringLiteral("raw.db"));
        QFile::copy(db->path(), rawPath);
    }
};

// Built on the first call, which main makes before the benchmarks run, so neither side's timing
// includes the seeding.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_LoadAss_Notifier(benchmark::State &state)
{
    fixture();
    // One notifier serves all iterations, so its construction is not timed and later iterations
    // measure a reload.
    association::AssTeamsNotifier notifier;
    for (auto _ : state) {
        QFuture<void> loaded = notifier.loadData();
        // The wait runs an event loop, which lets the continuation that ends the load run on this
        // thread.
        bench::awaitOnUiThread(loaded);
        // Checks the lists as the screen would see them, so that a failed or partial load is not
        // reported as a fast one.
        if (notifier.directory().students.size() != kClasses * kClassSize + kPool ||
            notifier.state().yearMembers.size() != kTeams * kTeamSize)
            state.SkipWithError("wrong lists");
    }
    state.SetItemsProcessed(state.iterations() * (kClasses * kClassSize + kPool));
}
// Wall-clock time, since this thread sleeps while the database worker does its part.
BENCHMARK(BM_LoadAss_Notifier)->Unit(benchmark::kMillisecond)->UseRealTime();

// Steps a statement to its end and reads every column, so that the raw side also pays for fetching
// the values and not just for finding the rows. Anything but text is read as an integer: SQLite
// converts a real and gives 0 for a null. The final reset makes the statement ready for the next
// iteration.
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
                benchmark::DoNotOptimize(sqlite3_column_int64(stmt, i));
        }
    }
    sqlite3_reset(stmt);
    return rows;
}

void BM_LoadAss_RawSqlite(benchmark::State &state)
{
    Fixture &f = fixture();
    sqlite3 *db = nullptr;
    sqlite3_open(f.rawPath.toUtf8().constData(), &db);
    // Six queries, of which the last two take the school year as their one parameter. They have to
    // stay in step with what the notifier loads, or the comparison loses its meaning.
    const char *const sql[] = {
        "SELECT id FROM school_year WHERE is_active = 1 ORDER BY id DESC LIMIT 1",
        "SELECT id, name FROM classroom",
        "SELECT s.*, COALESCE(a.height_cm, s.height_cm) AS height_cm, COALESCE(a.weight_kg, s.weight_kg) AS "
        "weight_kg FROM student s LEFT JOIN (SELECT sa1.student_id, sa1.height_cm, sa1.weight_kg FROM "
        "student_anthropometry sa1 INNER JOIN (SELECT student_id, MAX(id) as max_id FROM "
        "student_anthropometry "
        "GROUP BY student_id) sa2 ON sa1.id = sa2.max_id) a ON a.student_id = s.id ORDER BY s.name ASC",
        "SELECT * FROM ass_student_pool",
        "SELECT t.*, COUNT(m.id) AS member_count FROM ass_team t LEFT JOIN ass_team_member m ON m.team_id = "
        "t.id WHERE t.school_year_id = ? GROUP BY t.id ORDER BY t.name ASC",
        "SELECT m.*, s.name AS student_name, s.gender, s.numero, s.massar_code, s.phone, s.parent_phone, "
        "s.classroom_id, c.name AS classroom_name, t.name AS team_name FROM ass_team_member m JOIN ass_team "
        "t ON "
        "t.id = m.team_id JOIN student s ON s.id = m.student_id LEFT JOIN classroom c ON c.id = "
        "s.classroom_id "
        "WHERE t.school_year_id = ? ORDER BY s.name ASC"};
    // Prepared once before the loop, so parsing and planning are not timed; the persistent flag
    // tells SQLite that the statements will be kept and reused.
    std::vector<sqlite3_stmt *> stmts;
    for (const char *s : sql) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v3(db, s, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        stmts.push_back(stmt);
    }
    for (auto _ : state) {
        int rows = 0;
        for (sqlite3_stmt *stmt : stmts) {
            // Only the team and member queries have a parameter. Binding is allowed here because
            // drain() has reset the statement; SQLite refuses to bind to one that is still being
            // stepped.
            if (sqlite3_bind_parameter_count(stmt) > 0)
                sqlite3_bind_int64(stmt, 1, f.year);
            rows += drain(stmt);
        }
        benchmark::DoNotOptimize(rows);
    }
    // Statements are finalized before the close, because sqlite3_close refuses with SQLITE_BUSY
    // while any remain open.
    for (sqlite3_stmt *stmt : stmts)
        sqlite3_finalize(stmt);
    sqlite3_close(db);
    // The same item count as on the notifier's side, so the items per second of the two can be
    // compared directly.
    state.SetItemsProcessed(state.iterations() * (kClasses * kClassSize + kPool));
}
BENCHMARK(BM_LoadAss_RawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    // Must exist before the fixture and the benchmarks, which use futures and an event loop on
    // this thread.
    QCoreApplication app(argc, argv);
    platform::Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Lets go of the database before the static fixture is destroyed and its directory deleted.
    DatabaseHelper::instance().reset();
    return 0;
}
