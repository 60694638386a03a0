// The roll call of a class of 45, the load of that class and of the whole school with their latest
// measurements: through the repositories (one unit of work on the database worker) against the same
// SQL on a raw sqlite3 handle over a copy of the same file.
#include "cycles/AttendanceNotifier.h"
#include "BenchAwait.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/AttendanceRepository.h"
#include "data/repositories/StudentRepository.h"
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

constexpr int kStudents = 45;
// The index matters as well as the code: rollCall() makes the deduction from it, 0 for "P" up to
// 1.0 for "ST".
const char *const kCodes[] = {"P", "A", "R", "M", "ST"};

// The database both sides start from: the program's own file and a raw copy, in a temporary folder
// that is removed when the fixture is destroyed at exit.
struct Fixture
{
    QTemporaryDir dir;
    QString rawPath;
    qint64 classId = 0;
    qint64 sessionId = 0;
    qint64 cycleId = 0;
    QList<qint64> students;

    Fixture()
    {
        // The folders are redirected before the helper is reset and the hub started again, so that
        // the database is opened in the temporary folder and not among the user's own files.
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        DatabaseHelper::instance().reset();
        // Waited for here, since the next line takes the database that this prepares.
        RepositoryHub::instance().reinitialize().waitForFinished();
        auto db = DatabaseHelper::instance().database();
        db->transaction([&](Database &tx) {
            // Another class around it, so the queries have rows to pass over.
            for (int c = 0; c < 2; ++c) {
                const qint64 cls = tx.insert(QStringLiteral("classroom"),
                                             {{QStringLiteral("name"), QStringLiteral("TC%1").arg(c + 1)},
                                              {QStringLiteral("level"), QStringLiteral("TC")},
                                              {QStringLiteral("school_year_id"), 1}});
                for (int s = 1; s <= kStudents; ++s) {
                    // The number in the name is padded to two digits so that sorting by name
                    // follows the numbers: "Élève 0-02" comes before "Élève 0-10". The code stays
                    // unique because the class is its first digit: J011 is class 0, student 11.
                    const qint64 id = tx.insert(
                        QStringLiteral("student"),
                        {{QStringLiteral("classroom_id"), cls},
                         {QStringLiteral("name"),
                          QStringLiteral("Élève %1-%2").arg(c).arg(s, 2, 10, QLatin1Char('0'))},
                         {QStringLiteral("numero"), QString::number(s)},
                         {QStringLiteral("gender"), s % 2 ? QStringLiteral("M") : QStringLiteral("F")},
                         {QStringLiteral("massar_code"), QStringLiteral("J%1%2").arg(c).arg(s)}});
                    // Two measurements each, so that the queries have to pick the later one.
                    // Student 10 gets 160 cm and 45 kg, then 161 cm and 46 kg, and the second row
                    // has the higher id.
                    for (int m = 0; m < 2; ++m)
                        tx.insert(QStringLiteral("student_anthropometry"),
                                  {{QStringLiteral("student_id"), id},
                                   {QStringLiteral("height_cm"), 150.0 + s + m},
                                   {QStringLiteral("weight_kg"), 45.0 + m},
                                   {QStringLiteral("bmi"), 20.0}});
                    // Only the first class is kept for the roll call and the class load. The
                    // second shows in the school's total of 90.
                    if (c == 0)
                        students.append(id);
                }
                if (c == 0)
                    classId = cls;
            }
            // Built from the top down: the session needs the cycle's id, and the roll call needs
            // the session's.
            const qint64 cycle = cycleId =
                tx.insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), 1},
                                                    {QStringLiteral("classroom_id"), classId},
                                                    {QStringLiteral("cycle_number"), 1},
                                                    {QStringLiteral("semester"), 1}});
            sessionId = tx.insert(QStringLiteral("session"), {{QStringLiteral("cycle_id"), cycle},
                                                              {QStringLiteral("session_number"), 1}});
        });
        // Moves everything committed in the write-ahead log into the main file. The copy below
        // takes that file alone, so rows still in the log would be missing from the raw side. It
        // must stay after the transaction and before the copy.
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        rawPath = dir.filePath(QStringLiteral("raw.db"));
        // From here the two files part ways: each side saves into its own and never meets the
        // other's rows or locks.
        QFile::copy(db->path(), rawPath);
    }
};

Fixture &fixture()
{
    // Created on the first call and shared by every benchmark, so roll calls saved by one run are
    // still there for the next.
    static Fixture f;
    return f;
}

// The roll call of one turn: every student gets a code, a deduction and, for some, a note.
struct RollCall
{
    // The three maps are keyed by student id. A student without a note has no entry in notes, and
    // looking him up gives a null string.
    QMap<qint64, QString> states;
    QMap<qint64, double> deductions;
    QMap<qint64, QString> notes;
};

// Student i gets the code at (i + turn) % 5: for i = 3 and turn 4 that is index 2, so "R" and a
// deduction of 0.5. Each turn moves every student to another code, so within a run no save repeats
// the one before it.
RollCall rollCall(int turn)
{
    RollCall r;
    for (int i = 0; i < kStudents; ++i) {
        const qint64 id = fixture().students[i];
        r.states.insert(id, QString::fromLatin1(kCodes[(i + turn) % 5]));
        r.deductions.insert(id, ((i + turn) % 5) * 0.25);
        // Indexes 0, 7, 14 and so on up to 42: seven students of the 45 have a note.
        if (i % 7 == 0)
            r.notes.insert(id, QStringLiteral("note %1").arg(turn));
    }
    return r;
}

void BM_SaveRollCall_Repository(benchmark::State &state)
{
    Fixture &f = fixture();
    int turn = 0;
    for (auto _ : state) {
        // Built inside the timed loop, as on the raw side, so both carry the same cost.
        const RollCall r = rollCall(turn++);
        // result() holds this thread until the worker is done, so the objects captured by
        // reference outlive the work that uses them.
        const bool ok = RepositoryHub::instance()
                            .run([&](RepositoryHub &hub) {
                                return hub.attendanceRepository()->saveSessionAttendance(
                                    f.sessionId, r.notes, r.deductions, r.states);
                            })
                            .result();
        if (!ok)
            state.SkipWithError("roll call refused");
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
// Real time, because the work is done on another thread and this one's processor time would leave
// it out.
BENCHMARK(BM_SaveRollCall_Repository)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Calling result() straight away would block the very thread on which the save's continuation has
// to run, so the wait comes first.
template <typename T> T awaitOnUiThread(QFuture<T> future)
{
    bench::awaitOnUiThread(future);
    return future.result();
}

// The teacher's save end to end: the notifier's checks, one unit of work on the worker, the
// continuation back on the UI thread.
void BM_SaveRollCall_Notifier(benchmark::State &state)
{
    Fixture &f = fixture();
    // Declared before the notifier, which is given its address, so that it is destroyed after it.
    cycles::PenaltyScaleCache cache;
    cycles::AttendanceNotifier notifier(nullptr, nullptr, &cache);
    QList<cycles::RosterStudent> roster;
    for (qint64 id : std::as_const(f.students))
        roster.append({id, false});
    auto loaded =
        notifier.loadSessionAttendance(f.classId, QStringLiteral("TC"), f.cycleId, f.sessionId, roster);
    // The session has to be loaded before any tap. Events are processed meanwhile because the load
    // may need this thread to finish; none of this is timed.
    while (!loaded.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    int turn = 0;
    for (auto _ : state) {
        // The taps are the teacher's, not the save's.
        state.PauseTiming();
        // Only the codes are used here. The notes and deductions of the roll call are not passed
        // to the notifier.
        const RollCall r = rollCall(turn++);
        for (auto it = r.states.cbegin(); it != r.states.cend(); ++it) {
            // A tap is made only where the code differs. The turn starts again at 0 at each run of
            // the benchmark, so a student may already hold the code that an earlier run saved.
            if (notifier.state().states.value(it.key()) != it.value())
                notifier.setStatus(it.key(), it.value());
        }
        state.ResumeTiming();
        if (!awaitOnUiThread(notifier.saveAttendance()))
            state.SkipWithError("roll call refused");
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(BM_SaveRollCall_Notifier)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The students with their latest measurement, as the repository reads them.
const char *const kWithLatestMeasurement =
    "SELECT s.*, COALESCE(a.height_cm, s.height_cm) AS height_cm, COALESCE(a.weight_kg, s.weight_kg) AS "
    "weight_kg FROM student s LEFT JOIN student_anthropometry a "
    "ON a.id = (SELECT MAX(m.id) FROM student_anthropometry m WHERE m.student_id = s.id) ";

// Owns one connection to the copy. Whoever prepares a statement must finalize it before this
// object goes: sqlite3_close refuses to close while statements remain.
struct Raw
{
    sqlite3 *db = nullptr;
    Raw()
    {
        sqlite3_open(fixture().rawPath.toUtf8().constData(), &db);
        // Foreign keys are a setting of the connection and off by default in SQLite, so they are
        // asked for each time; the inserts then pay for the same checks.
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    }
    ~Raw() { sqlite3_close(db); }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        // The persistent flag tells SQLite that the statement will be kept and reused, as these
        // are over all iterations. If the SQL does not compile, the result is null.
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        return stmt;
    }
};

// Steps a statement to its end, reading every column of every row; returns the rows seen.
int drain(sqlite3_stmt *stmt)
{
    int rows = 0;
    // The loop also ends on an error, not just after the last row, so callers compare the count
    // with the number they expect.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        const int n = sqlite3_column_count(stmt);
        for (int i = 0; i < n; ++i) {
            // Each value is fetched in its stored type, so SQLite converts nothing. Nulls and
            // blobs are passed over.
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(stmt, i));
                break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
                break;
            default:
                break;
            }
        }
    }
    // Lets the statement be bound and run again. Its bindings stay as they are.
    sqlite3_reset(stmt);
    return rows;
}

void BM_SaveRollCall_RawSqlite(benchmark::State &state)
{
    Fixture &f = fixture();
    Raw raw;
    // Decides between the two statements below: a student who already has a row for the session is
    // updated, another is inserted.
    sqlite3_stmt *find =
        raw.prepare("SELECT id FROM attendance WHERE session_id = ? AND student_id = ? LIMIT 1");
    sqlite3_stmt *insert =
        raw.prepare("INSERT INTO attendance (notes, penalty_applied, session_id, state_code, student_id) "
                    "VALUES (?, ?, ?, ?, ?)");
    sqlite3_stmt *update =
        raw.prepare("UPDATE attendance SET notes = ?, penalty_applied = ?, state_code = ? WHERE id = ?");
    int turn = 0;
    for (auto _ : state) {
        const RollCall r = rollCall(turn++);
        // Takes the write lock at once rather than at the first write. The 45 students share one
        // transaction, so there is one commit per roll call.
        sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (auto it = r.states.cbegin(); it != r.states.cend(); ++it) {
            const QByteArray code = it.value().toUtf8();
            const QByteArray note = r.notes.value(it.key()).toUtf8();
            const double deduction = r.deductions.value(it.key());
            sqlite3_bind_int64(find, 1, f.sessionId);
            sqlite3_bind_int64(find, 2, it.key());
            // 0 stands for no row found, as SQLite numbers its rows from 1 by default. The first
            // turn on a fresh copy inserts all 45, and later turns find and update them.
            sqlite3_int64 id = 0;
            if (sqlite3_step(find) == SQLITE_ROW)
                id = sqlite3_column_int64(find, 0);
            // Ends the lookup once its id is read; the statement cannot be bound for the next
            // student before that.
            sqlite3_reset(find);
            sqlite3_stmt *stmt = id ? update : insert;
            // A missing note gives a null byte array and is stored as NULL, not as an empty text.
            // Notes and deduction are parameters 1 and 2 in both statements, so they are bound
            // before the two part.
            if (note.isNull())
                sqlite3_bind_null(stmt, 1);
            else
                sqlite3_bind_text(stmt, 1, note.constData(), int(note.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(stmt, 2, deduction);
            if (id) {
                // From the third parameter the order differs: the update takes code and row id,
                // the insert session, code and student. SQLite is told to copy the texts because
                // code and note die with each pass while the bindings remain.
                sqlite3_bind_text(stmt, 3, code.constData(), int(code.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int64(stmt, 4, id);
            } else {
                sqlite3_bind_int64(stmt, 3, f.sessionId);
                sqlite3_bind_text(stmt, 4, code.constData(), int(code.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int64(stmt, 5, it.key());
            }
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Finalized before raw is destroyed at the end of the function, so that its connection can
    // close.
    for (sqlite3_stmt *s : {find, insert, update})
        sqlite3_finalize(s);
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(BM_SaveRollCall_RawSqlite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoadClass_Repository(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const auto list = RepositoryHub::instance()
                              .run([&](RepositoryHub &hub) {
                                  return hub.studentRepository()->getStudentsByClassroom(f.classId);
                              })
                              .result();
        // A wrong count marks the run as failed instead of reporting a time for fewer rows.
        if (list.size() != kStudents)
            state.SkipWithError("wrong class size");
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(BM_LoadClass_Repository)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoadClass_RawSqlite(benchmark::State &state)
{
    Fixture &f = fixture();
    Raw raw;
    // The number is text, so it is cast to sort "9" before "10". A missing or blank one counts as
    // 99999 and goes to the end, and equal numbers fall back on the name.
    const char *order =
        "CASE WHEN numero IS NULL OR TRIM(numero) = '' THEN 99999 ELSE CAST(numero AS INTEGER) END";
    const QByteArray check =
        QByteArray(
            "SELECT id, numero, name FROM student WHERE classroom_id = ? OR classroom_id = ? ORDER BY ") +
        order + " ASC, name ASC";
    // The whole row of each student, with the measurement of the highest id or, failing one, the
    // student's own height and weight. The sort expression names the number three times, and the
    // replacement qualifies all of them for the join.
    const QByteArray load = QByteArray(kWithLatestMeasurement) +
                            "WHERE s.classroom_id = ? OR s.classroom_id = ? ORDER BY " +
                            QByteArray(order).replace("numero", "s.numero") + " ASC, s.name ASC";
    sqlite3_stmt *first = raw.prepare(check.constData());
    sqlite3_stmt *second = raw.prepare(load.constData());
    // The class id is bound both as a number and as text, one for each side of the OR. A row that
    // matches both still comes out once. The text outlives the loop, so SQLite need not copy it.
    const QByteArray idText = QByteArray::number(f.classId);
    for (auto _ : state) {
        // Both queries run at every iteration, but the students are counted once in the items
        // processed.
        for (sqlite3_stmt *stmt : {first, second}) {
            sqlite3_bind_int64(stmt, 1, f.classId);
            sqlite3_bind_text(stmt, 2, idText.constData(), int(idText.size()), SQLITE_STATIC);
            if (drain(stmt) != kStudents)
                state.SkipWithError("wrong class size");
        }
    }
    sqlite3_finalize(first);
    sqlite3_finalize(second);
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(BM_LoadClass_RawSqlite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Every student of the school with his latest measurement, as the dashboard and the team
// builders read them.
void BM_LoadSchool_Repository(benchmark::State &state)
{
    for (auto _ : state) {
        const auto list = RepositoryHub::instance()
                              .run([](RepositoryHub &hub) {
                                  return hub.studentRepository()->getAllStudentsWithAnthropometry();
                              })
                              .result();
        // Both classes of the fixture, 90 students.
        if (list.size() != 2 * kStudents)
            state.SkipWithError("wrong school size");
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kStudents);
}
BENCHMARK(BM_LoadSchool_Repository)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoadSchool_RawSqlite(benchmark::State &state)
{
    Raw raw;
    // Compiled once before the loop, so the raw side's time is for stepping and reading alone. The
    // order is by name only, without the numbers used for a class.
    sqlite3_stmt *stmt =
        raw.prepare(QByteArray(QByteArray(kWithLatestMeasurement) + "ORDER BY s.name ASC").constData());
    for (auto _ : state) {
        if (drain(stmt) != 2 * kStudents)
            state.SkipWithError("wrong school size");
    }
    sqlite3_finalize(stmt);
    state.SetItemsProcessed(state.iterations() * 2 * kStudents);
}
BENCHMARK(BM_LoadSchool_RawSqlite)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    QCoreApplication app(argc, argv);
    platform::Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    // Builds the database now, so that its cost does not fall into whichever benchmark runs first.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Lets go of the database while its folder still exists: the fixture is static, and its
    // temporary folder is removed only after main returns.
    DatabaseHelper::instance().reset();
    return 0;
}
