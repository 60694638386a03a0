// A school workbook of 30 (then 120) class sheets of 40 students written by openpyxl in the
// Massar layout, 8 sheets ticked as the teacher's classes: read from its bytes and imported in one
// transaction (classes, slots, class differences, pool rows), beside openpyxl's own reading of the
// same file (the time its script measures, the interpreter's start left out) and the same inserts
// and updates on a raw sqlite3 handle over a copy of the same file. Both imports roll back, so
// every turn starts alike.
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "massar/MassarExcelSyncService.h"
#include "massar/MultiClassImport.h"
#include "platform/KnownFolders.h"
#include "platform/Log.h"
#include "platform/HeapTuning.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace zoz;
using namespace zoz::data;
using platform::KnownFolders;

namespace {

constexpr int kStudents = 40;
constexpr int kTicked = 8;

struct Rollback
{
};

QString python()
{
    return QStringLiteral("/usr/bin/python3");
}

QString script()
{
    return QStringLiteral(ZOZ_BENCH_DIR "/massar_workbook.py");
}

QByteArray runScript(const QStringList &args)
{
    QProcess p;
    p.start(python(), QStringList{script()} + args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// One school of the given number of sheets: its workbook and the import's request.
struct School
{
    QString path;
    QByteArray bytes;
    massar::MultiClassImportRequest request;
};

struct Fixture
{
    QTemporaryDir dir;
    QString rawPath;
    qint64 year = 0;
    QMap<int, School> schools;

    Fixture()
    {
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        DatabaseHelper::instance().reset();
        RepositoryHub::instance().reinitialize().waitForFinished();
        year = RepositoryHub::instance().getActiveSchoolYearId().result();
        auto db = DatabaseHelper::instance().database();
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        rawPath = dir.filePath(QStringLiteral("raw.db"));
        QFile::copy(db->path(), rawPath);
    }

    const School &school(int sheets)
    {
        if (schools.contains(sheets))
            return schools[sheets];
        School &s = schools[sheets];
        s.path = dir.filePath(QStringLiteral("school-%1.xlsx").arg(sheets));
        runScript({QStringLiteral("write"), s.path, QString::number(sheets), QString::number(kStudents)});
        QFile file(s.path);
        if (file.open(QIODevice::ReadOnly))
            s.bytes = file.readAll();
        s.request.sheets = massar::MassarExcelSyncService::parseWorkbook(s.bytes);
        s.request.schoolYearId = year;
        for (int p = 0; p < kTicked; ++p) {
            s.request.personalClassIndexes.append(p * 3);
            s.request.slotsByClass.insert(
                p * 3, {{QStringLiteral("Lundi"), QStringLiteral("%1:00 - %2:00").arg(8 + p).arg(9 + p)},
                        {QStringLiteral("Mardi"), QStringLiteral("%1:00 - %2:00").arg(8 + p).arg(9 + p)}});
        }
        return s;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// One import of the request on the database worker, in a transaction rolled back at its end.
massar::MultiClassImportOutcome importRolledBack(const massar::MultiClassImportRequest &request)
{
    massar::MultiClassImportOutcome outcome;
    RepositoryHub::instance()
        .run([&](RepositoryHub &hub) {
            try {
                hub.databaseHelper().database()->transaction([&](Database &tx) {
                    outcome = massar::importMultiClassTransaction(tx, request);
                    throw Rollback{};
                });
            } catch (const Rollback &) {
            }
        })
        .waitForFinished();
    return outcome;
}

void BM_MultiClassImport_Service(benchmark::State &state)
{
    Fixture &f = fixture();
    const int sheets = int(state.range(0));
    const School &school = f.school(sheets);
    if (school.request.sheets.size() != sheets) {
        state.SkipWithError("workbook not read");
        return;
    }
    for (auto _ : state) {
        massar::MultiClassImportRequest request = school.request;
        request.sheets = massar::MassarExcelSyncService::parseWorkbook(school.bytes);
        const massar::MultiClassImportCounts counts = importRolledBack(request).counts;
        if (counts.personalCount != kTicked || counts.totalStudents != sheets * kStudents) {
            state.SkipWithError("unexpected counts");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * sheets * kStudents);
}
BENCHMARK(BM_MultiClassImport_Service)->Arg(30)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();

// The database's part alone: the sheets read once, the transaction run and rolled back each turn.
void BM_MultiClassImport_Database(benchmark::State &state)
{
    const int sheets = int(state.range(0));
    const School &school = fixture().school(sheets);
    for (auto _ : state) {
        const massar::MultiClassImportCounts counts = importRolledBack(school.request).counts;
        if (counts.personalCount != kTicked || counts.totalStudents != sheets * kStudents) {
            state.SkipWithError("unexpected counts");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * sheets * kStudents);
}
BENCHMARK(BM_MultiClassImport_Database)->Arg(30)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseWorkbook(benchmark::State &state)
{
    const School &school = fixture().school(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(massar::MassarExcelSyncService::parseWorkbook(school.bytes));
}
BENCHMARK(BM_ParseWorkbook)->Arg(30)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: openpyxl loading the same file and going through its cells.
void BM_OpenpyxlRead(benchmark::State &state)
{
    const School &school = fixture().school(int(state.range(0)));
    for (auto _ : state) {
        const QList<QByteArray> out = runScript({QStringLiteral("read"), school.path}).trimmed().split(' ');
        bool ok = false;
        const double seconds = out.value(0).toDouble(&ok);
        if (!ok) {
            state.SkipWithError("python3-openpyxl did not read the workbook");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kStudents);
}
BENCHMARK(BM_OpenpyxlRead)->Arg(30)->Arg(120)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

struct Raw
{
    sqlite3 *db = nullptr;
    QHash<QByteArray, sqlite3_stmt *> cache;
    Raw()
    {
        sqlite3_open(fixture().rawPath.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    }
    ~Raw()
    {
        for (sqlite3_stmt *s : std::as_const(cache))
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    QList<qint64> run(const QByteArray &sql, std::initializer_list<QVariant> args = {})
    {
        sqlite3_stmt *&stmt = cache[sql];
        if (!stmt)
            sqlite3_prepare_v3(db, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        int i = 1;
        for (const QVariant &a : args) {
            if (a.isNull()) {
                sqlite3_bind_null(stmt, i++);
            } else if (a.typeId() == QMetaType::QString) {
                const QByteArray t = a.toString().toUtf8();
                sqlite3_bind_text(stmt, i++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(stmt, i++, a.toLongLong());
            }
        }
        QList<qint64> out;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.append(sqlite3_column_int64(stmt, 0));
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return out;
    }
};

// The same writes: a pool row looked up by code and inserted per student of an unticked sheet;
// per ticked sheet the class looked up and created, its slots replaced, its students inserted and
// numbered.
void BM_MultiClassImport_RawSqlite(benchmark::State &state)
{
    Fixture &f = fixture();
    const massar::MultiClassImportRequest &request = f.school(int(state.range(0))).request;
    Raw raw;
    for (auto _ : state) {
        raw.run("BEGIN");
        for (int p = 0; p < request.sheets.size(); ++p) {
            const massar::MassarClassSheet &sheet = request.sheets[p];
            if (!request.personalClassIndexes.contains(p)) {
                for (const massar::StudentListRow &s : sheet.students) {
                    if (raw.run("SELECT id FROM ass_student_pool WHERE massar_code = ?", {*s.massarCode})
                            .isEmpty())
                        raw.run("INSERT INTO ass_student_pool (massar_code, name, gender, birth_date, "
                                "class_name, "
                                "level, school_year_id) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                {*s.massarCode, s.name, s.gender, s.birthDate.value_or(QString()),
                                 sheet.className, sheet.level, f.year});
                }
                continue;
            }
            raw.run("SELECT id FROM classroom WHERE name = ? AND school_year_id = ?",
                    {sheet.className, f.year});
            raw.run(
                "INSERT INTO classroom (name, level, school_year_id, is_archived, color, color_hex) "
                "VALUES (?, ?, ?, 0, ?, ?)",
                {sheet.className, sheet.level, f.year, QStringLiteral("#AED6F1"), QStringLiteral("#AED6F1")});
            const qint64 id = sqlite3_last_insert_rowid(raw.db);
            raw.run("DELETE FROM class_schedule WHERE classroom_id = ?", {id});
            for (int k = 0; k < 2; ++k)
                raw.run(
                    "INSERT INTO class_schedule (classroom_id, school_year_id, day_of_week, start_time, "
                    "end_time) VALUES (?, ?, ?, ?, ?)",
                    {id, f.year, QStringLiteral("Lundi"), QStringLiteral("08:00"), QStringLiteral("09:00")});
            raw.run("SELECT id FROM student WHERE classroom_id = ?", {id});
            int n = 0;
            for (const massar::StudentListRow &s : sheet.students) {
                raw.run("SELECT id FROM student WHERE massar_code = ?", {*s.massarCode});
                raw.run("INSERT INTO student (classroom_id, name, gender, massar_code, numero, birth_date, "
                        "is_exempted) VALUES (?, ?, ?, ?, ?, ?, 0)",
                        {id, s.name, s.gender, *s.massarCode, QString::number(++n),
                         s.birthDate.value_or(QString())});
            }
        }
        raw.run("ROLLBACK");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kStudents);
}
BENCHMARK(BM_MultiClassImport_RawSqlite)->Arg(30)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same school imported again over its year: the eight classes and their 320 students stored
// once (committed before the first turn), each turn matching every sheet with the stored classes
// (all kept) and rolled back. Runs last: the other benchmarks import into an empty year.
void BM_MultiClassImport_Again(benchmark::State &state)
{
    Fixture &f = fixture();
    const School &school = f.school(int(state.range(0)));
    static QSet<int> stored;
    if (!stored.contains(int(state.range(0)))) {
        RepositoryHub::instance()
            .run([&](RepositoryHub &hub) {
                hub.databaseHelper().database()->transaction(
                    [&](Database &tx) { massar::importMultiClassTransaction(tx, school.request); });
            })
            .waitForFinished();
        stored.insert(int(state.range(0)));
    }
    for (auto _ : state) {
        const massar::MultiClassImportOutcome outcome = importRolledBack(school.request);
        if (outcome.classes.size() != kTicked || outcome.classes.first().kept != kStudents) {
            state.SkipWithError("the classes were not kept");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kStudents);
}
BENCHMARK(BM_MultiClassImport_Again)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    DatabaseHelper::instance().reset();
    return 0;
}
