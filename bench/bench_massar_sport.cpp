// A Massar Sport workbook of 45 students (weight, height, heart rate, VMA and six tests each)
// imported into their class: from the file's bytes to the commit through the service, against
// the same reading and the same writes on a raw sqlite3 handle in one transaction. Both run on
// the same day, so every turn after the first updates the rows the first wrote.
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/PhysicalTestRepository.h"
#include "data/sql/Database.h"
#include "domain/massar/ExcelImportService.h"
#include "export_kit/xlsx/Workbook.h"
#include "massar/MassarSportImport.h"
#include "physical_tests/PhysicalTestsWorkbooks.h"
#include "platform/Clock.h"
#include "platform/KnownFolders.h"
#include "platform/Log.h"
#include "platform/HeapTuning.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace zoz;

namespace {

// Holds the class in the database and the workbook to import into it. The measurements go only
// into the workbook, so the database has students but no results until the first import.
struct Fixture
{
    QTemporaryDir dir;
    QString rawPath;
    qint64 classId = 0;
    QByteArray bytes;

    Fixture()
    {
        using platform::KnownFolders;
        // The folders are redirected before the helper is reset and the hub opened, so that
        // everything is written in the temporary directory.
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        data::DatabaseHelper::instance().reset();
        auto &hub = data::RepositoryHub::instance();
        hub.reinitialize().waitForFinished();
        // Reads the physical tests once through the hub and waits, so that this first access is
        // over before rows are written and does not fall in a measured turn.
        hub.run([](data::RepositoryHub &h) { return h.physicalTestRepository()->getPhysicalTests().size(); })
            .waitForFinished();
        auto db = data::DatabaseHelper::instance().database();
        physicaltests::MassarSportInput input;
        input.classLabel = QStringLiteral("TC1");
        // The workbook's input is filled inside the transaction because its tables are keyed by
        // the student ids that the inserts return.
        db->transaction([&](data::Database &tx) {
            classId = tx.insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("TC1")},
                                                              {QStringLiteral("level"), QStringLiteral("TC")},
                                                              {QStringLiteral("school_year_id"), 1}});
            for (int i = 0; i < 45; ++i) {
                physicaltests::Student s;
                s.name = QStringLiteral("Élève %1 Nom").arg(i);
                // The same code goes into the student row and the workbook. The raw import finds
                // its student by it.
                s.massarCode = QStringLiteral("J%1").arg(i);
                s.number = QString::number(i + 1);
                s.classId = classId;
                s.id = tx.insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), classId},
                                                             {QStringLiteral("name"), s.name},
                                                             {QStringLiteral("numero"), s.number},
                                                             {QStringLiteral("gender"), QStringLiteral("M")},
                                                             {QStringLiteral("massar_code"), s.massarCode}});
                input.students.append(s);
                // The measures vary with the index and stay in a fixed range. For i = 44 they are
                // 150 + 14 = 164 cm, 45 + 4 = 49 kg and a heart rate of 60 + 19 = 79.
                data::AnthropometryRecord a;
                a.studentId = s.id;
                a.heightCm = 150.0 + i % 30;
                a.weightKg = 45.0 + i % 20;
                a.restingHeartRate = 60 + i % 25;
                input.anthropometry.insert(s.id, a);
                // Runs from 10.0 to 13.5 in steps of 0.5 and starts again every eight students.
                input.vma.insert(s.id, 10.0 + (i % 8) * 0.5);
                const QList<std::pair<QString, double>> results{
                    {QStringLiteral("SPD_SPRINT_30"), 4.8 + (i % 10) * 0.1},
                    {QStringLiteral("PWR_SLJ"), 1.6 + (i % 6) * 0.1},
                    {QStringLiteral("PWR_VJ"), 30.0 + i % 15},
                    {QStringLiteral("PWR_MB_THROW"), 400.0 + i * 5},
                    {QStringLiteral("FLX_SIT_REACH"), 5.0 + i % 12},
                    {QStringLiteral("BAL_ONE_LEG"), 10.0 + i % 20}};
                for (const auto &[code, value] : results) {
                    data::PhysicalTestResult r;
                    r.studentId = s.id;
                    r.testCode = code;
                    r.resultValue = value;
                    // Results are keyed by student id and test code joined with an underscore, so
                    // the student with id 7 has a key such as 7_PWR_SLJ.
                    input.results.insert(QString::number(s.id) + u'_' + code, r);
                }
            }
        });
        // Turned into bytes once, after the input is complete. Both benchmarks parse these same
        // bytes in every turn.
        bytes = physicaltests::massarSportWorkbook(input).toXlsx();
        // Brings the rows from the write-ahead log into the main file, which is the only one
        // copied below. Without it the copy could lack the class.
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        rawPath = dir.filePath(QStringLiteral("raw.db"));
        QFile::copy(db->path(), rawPath);
    }
};

// Built on the first call and shared from then on. main() makes that call before the benchmarks
// run.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Parses the file and imports it in every turn. The result() call blocks until the import is done,
// so the whole of it falls within the turn, and real time counts it whichever thread does the
// work.
void BM_MassarSportImport_Service(benchmark::State &state)
{
    Fixture &f = fixture();
    const massar::MassarSportImportService service;
    int updated = 0;
    for (auto _ : state) {
        const QList<massar::ImportedStudentRow> rows =
            massar::ExcelImportService::parseFile(f.bytes, QStringLiteral("sport.xlsx"));
        updated = service.importIntoClass(f.classId, rows).result();
    }
    // Looks at the count from the last turn: unless all 45 students were updated, the run is
    // marked as failed.
    if (updated != 45)
        state.SkipWithError("not every student was updated");
    state.SetItemsProcessed(state.iterations() * 45);
}
BENCHMARK(BM_MassarSportImport_Service)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sqlite3 connection with its prepared statements kept by SQL text, so each query is prepared in
// the first turn that needs it and reused after that.
struct Raw
{
    sqlite3 *db = nullptr;
    QHash<QByteArray, sqlite3_stmt *> cache;
    Raw()
    {
        sqlite3_open(fixture().rawPath.toUtf8().constData(), &db);
        // Foreign key checks are off by default in SQLite and are set per connection, outside any
        // transaction, hence here.
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    }
    ~Raw()
    {
        for (sqlite3_stmt *s : std::as_const(cache))
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    // Binds the arguments by their type, runs the statement to its end and returns the first
    // column of each row. For a write the list is empty.
    QList<qint64> run(const QByteArray &sql, std::initializer_list<QVariant> args = {})
    {
        // The reference points into the cache, so preparing the statement also stores it.
        sqlite3_stmt *&stmt = cache[sql];
        if (!stmt)
            sqlite3_prepare_v3(db, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        int i = 1;
        for (const QVariant &a : args) {
            if (a.typeId() == QMetaType::QString) {
                const QByteArray t = a.toString().toUtf8();
                // SQLite must copy the text, because the byte array ends with this block while the
                // statement runs later.
                sqlite3_bind_text(stmt, i++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            } else if (a.typeId() == QMetaType::Double) {
                // Decimals need their own branch: bound as whole numbers, a value such as 4.8
                // would lose its fraction.
                sqlite3_bind_double(stmt, i++, a.toDouble());
            } else {
                sqlite3_bind_int64(stmt, i++, a.toLongLong());
            }
        }
        QList<qint64> out;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.append(sqlite3_column_int64(stmt, 0));
        // Leaves the statement ready for its next use: the reset allows new bindings, and the
        // clearing removes the old ones.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return out;
    }
};

void BM_MassarSportImport_RawSqlite(benchmark::State &state)
{
    Fixture &f = fixture();
    Raw raw;
    // Taken once before the loop, so every turn looks for the same date and finds the rows that
    // the first turn wrote.
    const QString day = platform::Clock::todayIso();
    for (auto _ : state) {
        const QList<massar::ImportedStudentRow> rows =
            massar::ExcelImportService::parseFile(f.bytes, QStringLiteral("sport.xlsx"));
        // One transaction for the whole file, so a turn pays for a single commit.
        raw.run("BEGIN");
        for (const massar::ImportedStudentRow &row : rows) {
            const QList<qint64> ids =
                raw.run("SELECT id FROM student WHERE classroom_id = ? AND massar_code = ?",
                        {f.classId, row.massarCode});
            // A line whose code belongs to no student of this class is passed over without writing
            // anything.
            if (ids.isEmpty())
                continue;
            const qint64 id = ids.first();
            const double h = row.measure(QStringLiteral("height")).value_or(0);
            const double w = row.measure(QStringLiteral("weight")).value_or(0);
            // A student has one measurement for the day here: an existing row is updated by its
            // id, and a new one is inserted only when none is found.
            const QList<qint64> measured = raw.run(
                "SELECT id FROM student_anthropometry WHERE student_id = ? AND measured_date = ?", {id, day});
            // The height is in centimetres, so h * h / 10000 gives square metres. For the first
            // student, 45 / (150 * 150 / 10000) = 45 / 2.25 = 20. The category is a fixed text and
            // is not worked out from the index.
            if (measured.isEmpty())
                raw.run("INSERT INTO student_anthropometry (student_id, measured_date, height_cm, weight_kg, "
                        "bmi, "
                        "bmi_category) VALUES (?, ?, ?, ?, ?, 'Poids normal')",
                        {id, day, h, w, w / (h * h / 10000)});
            else
                raw.run("UPDATE student_anthropometry SET height_cm = ?, weight_kg = ?, bmi = ? WHERE id = ?",
                        {h, w, w / (h * h / 10000), measured.first()});
            // The student's own row also holds height and weight, so it is written along with the
            // dated measurement.
            raw.run("UPDATE student SET height_cm = ?, weight_kg = ? WHERE id = ?", {h, w, id});
            // The conflict clause makes insert and update one statement, which needs student_id to
            // be unique in this table. Here excluded stands for the values that the insert tried
            // to add. The heart rate is converted to a whole number first.
            raw.run("INSERT INTO student_medical_record (student_id, fc_repos, vma) VALUES (?, ?, ?) "
                    "ON CONFLICT(student_id) DO UPDATE SET fc_repos = excluded.fc_repos, vma = excluded.vma",
                    {id, qint64(row.measure(QStringLiteral("heart_rate")).value_or(0)),
                     row.measure(QStringLiteral("vma")).value_or(0)});
            for (const massar::SportTestValue &v : massar::sportTestValues(row)) {
                // A result is identified by student, test and day, so importing the file again on
                // the same day replaces the value instead of adding a second row.
                const QList<qint64> same =
                    raw.run("SELECT id FROM student_test_results WHERE student_id = ? AND test_code = ? AND "
                            "measured_date = ?",
                            {id, v.testCode, day});
                // The session and the performance level are constants here, so the time holds no
                // work to determine them.
                if (same.isEmpty())
                    raw.run(
                        "INSERT INTO student_test_results (student_id, session_id, test_code, result_value, "
                        "performance_level, measured_date) VALUES (?, 1, ?, ?, 2, ?)",
                        {id, v.testCode, v.value, day});
                else
                    raw.run("UPDATE student_test_results SET result_value = ?, performance_level = 2 WHERE "
                            "id = ?",
                            {v.value, same.first()});
            }
        }
        // The rows are kept, unlike with a rollback. The first turn takes the insert branches, and
        // later ones find its rows and take the update branches.
        raw.run("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * 45);
}
BENCHMARK(BM_MassarSportImport_RawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    QCoreApplication app(argc, argv);
    platform::Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    // Prepares the database and the workbook ahead of the runs, with logging already quiet.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done before main returns, while the fixture's temporary directory is still there; the static
    // fixture removes it afterwards.
    data::DatabaseHelper::instance().reset();
    return 0;
}
