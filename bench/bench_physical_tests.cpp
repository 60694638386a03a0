// The physical tests' save for a class of 45, each student with a new measurement and seven
// results of the day, in a school of 32 such classes that already holds three earlier test days:
// through the controller (one transaction on the database worker, the continuation on the UI
// thread) against the same rows written with raw sqlite3 on a copy of the same file. The day's
// rows are taken out again between turns, untimed, so every turn meets the same history. The raw
// side writes the same rows: measurements, results, the shuttle run's VMA in the medical records
// and the class's battery.
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/PhysicalTestRepository.h"
#include "data/sql/Database.h"
#include "physical_tests/PhysicalTestsController.h"
#include "platform/Clock.h"
#include "platform/KnownFolders.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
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

constexpr int kStudents = 45;
constexpr int kClasses = 32;
constexpr int kHistoryDays = 3;
const QDate kDay(2027, 1, 10);
const char *const kCodes[] = {"FLX_SIT_REACH", "STR_PUSHUPS_1MIN", "PWR_VJ",         "PWR_SLJ",
                              "SPD_SPRINT_15", "SPD_SPRINT_20",    "END_SHUTTLE_20M"};

struct Fixture
{
    QTemporaryDir dir;
    QString rawPath;
    qint64 classId = 0;
    QList<qint64> students;

    Fixture()
    {
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        DatabaseHelper::instance().reset();
        RepositoryHub::instance().reinitialize().waitForFinished();
        RepositoryHub::instance()
            .run([](RepositoryHub &hub) { return hub.physicalTestRepository()->getPhysicalTests().size(); })
            .waitForFinished();
        auto db = DatabaseHelper::instance().database();
        db->transaction([&](Database &tx) {
            for (int c = 0; c < kClasses; ++c) {
                const qint64 cls = tx.insert(QStringLiteral("classroom"),
                                             {{QStringLiteral("name"), QStringLiteral("TC%1").arg(c + 1)},
                                              {QStringLiteral("level"), QStringLiteral("TC")},
                                              {QStringLiteral("school_year_id"), 1}});
                if (c == 0)
                    classId = cls;
                for (int s = 1; s <= kStudents; ++s) {
                    const qint64 id = tx.insert(
                        QStringLiteral("student"),
                        {{QStringLiteral("classroom_id"), cls},
                         {QStringLiteral("name"), QStringLiteral("Élève %1-%2").arg(c).arg(s)},
                         {QStringLiteral("numero"), QString::number(s)},
                         {QStringLiteral("gender"), s % 2 ? QStringLiteral("M") : QStringLiteral("F")}});
                    if (c == 0)
                        students.append(id);
                    // The school's earlier test days.
                    for (int d = 0; d < kHistoryDays; ++d) {
                        const QString day = kDay.addDays(-30 * (d + 1)).toString(Qt::ISODate);
                        tx.execute(
                            QStringLiteral("INSERT INTO student_anthropometry (student_id, height_cm, "
                                           "weight_kg, bmi, bmi_category, measured_date) VALUES (?, ?, "
                                           "?, 20, 'Poids normal', ?)"),
                            {id, 150 + s, 45 + d, day});
                        for (int t = 0; t < 7; ++t)
                            tx.execute(QStringLiteral("INSERT INTO student_test_results (student_id, "
                                                      "session_id, test_code, result_value, "
                                                      "performance_level, measured_date) VALUES (?, NULL, ?, "
                                                      "?, 2, ?)"),
                                       {id, QString::fromLatin1(kCodes[t]), 1 + (s + t + d) % 9, day});
                    }
                }
            }
        });
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        rawPath = dir.filePath(QStringLiteral("raw.db"));
        QFile::copy(db->path(), rawPath);
    }
};

// Takes the day's rows of the class out again, so that the next turn meets the same history.
const char kForgetDay[] = "DELETE FROM student_anthropometry WHERE measured_date = '2027-01-10'; "
                          "DELETE FROM student_test_results WHERE measured_date = '2027-01-10'";

Fixture &fixture()
{
    static Fixture f;
    return f;
}

double valueOf(int student, int test, int turn)
{
    return 1 + (student + test + turn) % 9;
}

// Sleeps in an event loop until the future is finished, as the program's UI thread does, so the
// waiting thread takes no processor from the database worker.
bool waitOnUiThread(QFuture<bool> future)
{
    QFutureWatcher<bool> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<bool>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    return future.result();
}

// The class loaded in the controller on the test day.
void openOnTheDay(physicaltests::PhysicalTestsController &controller, const Fixture &f)
{
    auto loaded = controller.loadData(f.classId);
    while (!loaded.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    platform::Clock::setFixed(QDateTime(kDay, QTime(10, 0)));
}

// The teacher's entries of one turn: a measurement and seven results for each student.
void enterClass(physicaltests::PhysicalTestsController &controller, const Fixture &f, int turn)
{
    for (int s = 0; s < kStudents; ++s) {
        controller.setAnthropometry(std::nullopt, f.students[s], 150.0 + s, 45.0 + turn % 5);
        for (int t = 0; t < 7; ++t)
            controller.setResult(f.students[s], QString::fromLatin1(kCodes[t]), valueOf(s, t, turn));
    }
}

void BM_SavePhysicalTests_Controller(benchmark::State &state)
{
    Fixture &f = fixture();
    physicaltests::PhysicalTestsController controller;
    openOnTheDay(controller, f);
    auto db = DatabaseHelper::instance().database();
    int turn = 0;
    for (auto _ : state) {
        // The entries are the teacher's, not the save's.
        state.PauseTiming();
        enterClass(controller, f, turn);
        ++turn;
        state.ResumeTiming();
        if (!waitOnUiThread(controller.saveAll()))
            state.SkipWithError("save refused");
        state.PauseTiming();
        for (const QString &sql : QString::fromLatin1(kForgetDay).split(u';'))
            db->execute(sql);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kStudents * 8);
}
BENCHMARK(BM_SavePhysicalTests_Controller)->Unit(benchmark::kMillisecond)->UseRealTime();

// The teacher's entries for the whole class (a measurement and seven results each), as the
// grid makes them one by one, before any save.
void BM_EnterClassResults_Controller(benchmark::State &state)
{
    Fixture &f = fixture();
    physicaltests::PhysicalTestsController controller;
    openOnTheDay(controller, f);
    int turn = 0;
    for (auto _ : state) {
        enterClass(controller, f, turn);
        ++turn;
    }
    state.SetItemsProcessed(state.iterations() * kStudents * 8);
}
BENCHMARK(BM_EnterClassResults_Controller)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows with raw sqlite3 statements on the copy of the file, one save per call.
class RawSave
{
public:
    // sync 2: the program's own setting (SQLite's default), the log synced to disk at every
    // commit; 1: not synced at commit, to show what that sync costs on this disk.
    RawSave(const Fixture &f, int sync)
        : m_f(f)
    {
        sqlite3_open(f.rawPath.toUtf8().constData(), &m_db);
        sqlite3_exec(m_db, "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, sync == 2 ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL", nullptr,
                     nullptr, nullptr);
        m_measure = prepare("INSERT INTO student_anthropometry (student_id, height_cm, weight_kg, bmi, "
                            "bmi_category, measured_date) VALUES (?, ?, ?, ?, 'Poids normal', ?)");
        m_student = prepare("UPDATE student SET height_cm = ?, weight_kg = ? WHERE id = ?");
        m_result =
            prepare("INSERT INTO student_test_results (student_id, session_id, test_code, result_value, "
                    "performance_level, measured_date) VALUES (?, NULL, ?, ?, 2, ?)");
        // The shuttle run's VMA in each student's medical record, and the class's battery.
        m_vma = prepare("INSERT INTO student_medical_record (student_id, vma, updated_at) VALUES (?, ?, ?) "
                        "ON CONFLICT(student_id) DO UPDATE SET vma = excluded.vma, updated_at = "
                        "excluded.updated_at");
        m_battery = prepare("INSERT OR REPLACE INTO class_physical_config (classroom_id, "
                            "selected_test_codes, updated_at) VALUES (?, ?, ?)");
        for (const char *code : kCodes)
            m_codes += QByteArray(m_codes.isEmpty() ? "" : ",") + code;
    }
    ~RawSave()
    {
        for (sqlite3_stmt *stmt : {m_measure, m_student, m_result, m_vma, m_battery})
            sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }

    // Empty when saved, else SQLite's message.
    QByteArray save(int turn)
    {
        const Fixture &f = m_f;
        QByteArray error;
        const auto run = [&](sqlite3_stmt *stmt) {
            if (sqlite3_step(stmt) != SQLITE_DONE && error.isEmpty())
                error = sqlite3_errmsg(m_db);
            sqlite3_reset(stmt);
        };
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int s = 0; s < kStudents; ++s) {
            const double height = 150.0 + s, weight = 45.0 + turn % 5;
            sqlite3_bind_int64(m_measure, 1, f.students[s]);
            sqlite3_bind_double(m_measure, 2, height);
            sqlite3_bind_double(m_measure, 3, weight);
            sqlite3_bind_double(m_measure, 4, weight / (height * height / 10000));
            sqlite3_bind_text(m_measure, 5, m_day.constData(), int(m_day.size()), SQLITE_STATIC);
            run(m_measure);
            sqlite3_bind_double(m_student, 1, height);
            sqlite3_bind_double(m_student, 2, weight);
            sqlite3_bind_int64(m_student, 3, f.students[s]);
            run(m_student);
            for (int t = 0; t < 7; ++t) {
                sqlite3_bind_int64(m_result, 1, f.students[s]);
                sqlite3_bind_text(m_result, 2, kCodes[t], -1, SQLITE_STATIC);
                sqlite3_bind_double(m_result, 3, valueOf(s, t, turn));
                sqlite3_bind_text(m_result, 4, m_day.constData(), int(m_day.size()), SQLITE_STATIC);
                run(m_result);
            }
            sqlite3_bind_int64(m_vma, 1, f.students[s]);
            sqlite3_bind_double(m_vma, 2, 8.5 + valueOf(s, 6, turn) / 2);
            sqlite3_bind_text(m_vma, 3, m_now.constData(), int(m_now.size()), SQLITE_STATIC);
            run(m_vma);
        }
        sqlite3_bind_int64(m_battery, 1, f.classId);
        sqlite3_bind_text(m_battery, 2, m_codes.constData(), int(m_codes.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_battery, 3, m_now.constData(), int(m_now.size()), SQLITE_STATIC);
        run(m_battery);
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        return error;
    }

    void forgetDay() { sqlite3_exec(m_db, kForgetDay, nullptr, nullptr, nullptr); }

private:
    sqlite3_stmt *prepare(const char *sql) { return bench::preparePersistent(m_db, sql); }

    const Fixture &m_f;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_measure = nullptr;
    sqlite3_stmt *m_student = nullptr;
    sqlite3_stmt *m_result = nullptr;
    sqlite3_stmt *m_vma = nullptr;
    sqlite3_stmt *m_battery = nullptr;
    const QByteArray m_now = QDateTime(kDay, QTime(10, 0)).toString(Qt::ISODate).toUtf8();
    const QByteArray m_day = kDay.toString(Qt::ISODate).toUtf8();
    QByteArray m_codes;
};

void BM_SavePhysicalTests_RawSqlite(benchmark::State &state)
{
    RawSave raw(fixture(), int(state.range(0)));
    int turn = 0;
    for (auto _ : state) {
        if (const QByteArray error = raw.save(turn++); !error.isEmpty())
            state.SkipWithError(error.constData());
        state.PauseTiming();
        raw.forgetDay();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kStudents * 8);
}
BENCHMARK(BM_SavePhysicalTests_RawSqlite)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both sides in turn, one save each per iteration and each first every other time, so that the
// machine's load and the disk's moods fall on both alike: the time is the controller's, "ratio"
// is the controller's time over raw sqlite3's (synced as the program is) over the same iterations.
void BM_SavePhysicalTests_Paired(benchmark::State &state)
{
    Fixture &f = fixture();
    physicaltests::PhysicalTestsController controller;
    openOnTheDay(controller, f);
    auto db = DatabaseHelper::instance().database();
    RawSave raw(f, 2);
    bench::PairedSides sides;
    int turn = 0;
    for (auto _ : state) {
        enterClass(controller, f, turn);
        sides.run(
            state,
            [&] {
                if (!waitOnUiThread(controller.saveAll()))
                    state.SkipWithError("save refused");
            },
            [&] {
                if (const QByteArray error = raw.save(turn); !error.isEmpty())
                    state.SkipWithError(error.constData());
            });
        for (const QString &sql : QString::fromLatin1(kForgetDay).split(u';'))
            db->execute(sql);
        raw.forgetDay();
        ++turn;
    }
    sides.report(state);
}
BENCHMARK(BM_SavePhysicalTests_Paired)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    QCoreApplication app(argc, argv);
    platform::Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::Clock::setFixed(QDateTime());
    DatabaseHelper::instance().reset();
    return 0;
}
