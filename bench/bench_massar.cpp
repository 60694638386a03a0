// A class list applied to a class of 42: 40 students kept (in a new order), 3 transferred from
// another class with their marks and roll calls, 2 new, 2 struck off. Through the service's
// statements (one unit of work on the database worker) against the same statements on a raw
// sqlite3 handle over a copy of the same file; both roll back, so every turn starts alike.
#include "data/DatabaseHelper.h"
#include "data/DependentTables.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "massar/MassarExcelSyncService.h"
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

// Thrown out of a transaction callback to make the transaction undo its work. It is a type of its
// own so that the handler catches this planned exit and lets real errors through.
struct Rollback
{
};

// Builds two classes, the sheet to apply and the difference between them, then a copy of the
// database for the raw handle. Both benchmarks use the same rows and the same difference.
struct Fixture
{
    QTemporaryDir dir;
    QString rawPath;
    qint64 classId = 0, otherId = 0;
    QList<massar::StudentListRow> rows;
    massar::MassarClassDiff diff;

    Fixture()
    {
        // The overrides must precede reset() and reinitialize(), so that the database is created
        // in the temporary directory.
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        DatabaseHelper::instance().reset();
        RepositoryHub::instance().reinitialize().waitForFinished();
        auto db = DatabaseHelper::instance().database();
        db->transaction([&](Database &tx) {
            const auto cls = [&](const QString &name) {
                return tx.insert(QStringLiteral("classroom"),
                                 {{QStringLiteral("name"), name},
                                  {QStringLiteral("level"), QStringLiteral("TC")},
                                  {QStringLiteral("school_year_id"), 1}});
            };
            // Gives each class one cycle and one session, alike in number, semester and sport, so
            // that the marks of a transferred student have a matching cycle to move to. The pair
            // returned is cycle id, then session id.
            const auto football = [&](qint64 classroom) {
                const qint64 cycle =
                    tx.insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), 1},
                                                        {QStringLiteral("classroom_id"), classroom},
                                                        {QStringLiteral("cycle_number"), 1},
                                                        {QStringLiteral("semester"), 1},
                                                        {QStringLiteral("sport_name"), "Football"}});
                const qint64 session =
                    tx.insert(QStringLiteral("session"),
                              {{QStringLiteral("cycle_id"), cycle}, {QStringLiteral("session_number"), 1}});
                return std::pair{cycle, session};
            };
            const auto student = [&](qint64 classroom, const QString &code, int numero) {
                return tx.insert(QStringLiteral("student"),
                                 {{QStringLiteral("classroom_id"), classroom},
                                  {QStringLiteral("name"), QString(QStringLiteral("Élève ") + code)},
                                  {QStringLiteral("numero"), QString::number(numero)},
                                  {QStringLiteral("gender"), QStringLiteral("M")},
                                  {QStringLiteral("massar_code"), code}});
            };
            // Gives a student one conceptual mark in the cycle and one roll call in the session.
            // These are the rows that a transfer must move and a removal must delete.
            const auto records = [&](qint64 id, std::pair<qint64, qint64> cycle) {
                tx.insert(QStringLiteral("conceptual_eval"), {{QStringLiteral("cycle_id"), cycle.first},
                                                              {QStringLiteral("student_id"), id},
                                                              {QStringLiteral("notebook_score"), 5}});
                tx.insert(QStringLiteral("attendance"),
                          {{QStringLiteral("session_id"), cycle.second}, {QStringLiteral("student_id"), id}});
            };
            classId = cls(QStringLiteral("TC1"));
            otherId = cls(QStringLiteral("TC2"));
            const auto mine = football(classId);
            const auto theirs = football(otherId);
            // The class gets codes J0 to J41 with numbers 1 to 42, and the other class gets K0 to
            // K4 with numbers 1 to 5.
            for (int i = 0; i < 42; ++i)
                records(student(classId, QStringLiteral("J%1").arg(i), i + 1), mine);
            for (int i = 0; i < 5; ++i)
                records(student(otherId, QStringLiteral("K%1").arg(i), i + 1), theirs);
        });
        // The sheet: the 40 kept in reverse order, then 3 of the other class and 2 new.
        const auto line = [](const QString &code) {
            // Every line carries the number "1", so the numbers on the sheet say nothing about its
            // order. The raw benchmark takes the final numbers from the position of the line
            // instead.
            massar::StudentListRow r;
            r.name = QString(QStringLiteral("Élève ") + code);
            r.massarCode = code;
            r.numero = QStringLiteral("1");
            return r;
        };
        // Rows 0 to 39 hold J39 down to J0. J40 and J41 are left out, which makes them the two
        // struck off.
        for (int i = 39; i >= 0; --i)
            rows.append(line(QStringLiteral("J%1").arg(i)));
        // K0 to K2 fill rows 40 to 42 and are found in the other class. N1 and N2 then take rows
        // 43 and 44, with codes no student has, which brings the sheet to 45 rows.
        for (int i = 0; i < 3; ++i)
            rows.append(line(QStringLiteral("K%1").arg(i)));
        rows.append(line(QStringLiteral("N1")));
        rows.append(line(QStringLiteral("N2")));
        // Computed once, after the rows are committed, so that the benchmarks time the applying of
        // the difference and not its computation.
        diff = massar::MassarExcelSyncService::computeClassDiff(*db, rows, classId);
        // Has to come before the copy. Only the main database file is copied, so rows still in the
        // write-ahead log would be absent from it.
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        rawPath = dir.filePath(QStringLiteral("raw.db"));
        // A copy of the file keeps the row ids, so the student, class and cycle ids found through
        // the service's database hold for the raw handle too.
        QFile::copy(db->path(), rawPath);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_ApplyClassDiff_Service(benchmark::State &state)
{
    Fixture &f = fixture();
    // Checks that the fixture gives the intended case, 40 kept, 3 transferred, 2 new and 2 struck
    // off, before anything is timed. With other counts, the two benchmarks would no longer do
    // comparable work.
    if (f.diff.kept.size() != 40 || f.diff.transferred.size() != 3 || f.diff.newcomers.size() != 2 ||
        f.diff.struckOff.size() != 2) {
        state.SkipWithError("unexpected difference");
        return;
    }
    for (auto _ : state) {
        // Each turn hands one task to the hub and waits for it. The wait also keeps the captured
        // references valid for as long as the task runs.
        RepositoryHub::instance()
            .run([&](RepositoryHub &hub) {
                // The exception is caught inside the task, so it passes through transaction() and
                // undoes the writes but never reaches the future.
                try {
                    hub.databaseHelper().database()->transaction([&](Database &tx) {
                        massar::MassarExcelSyncService::applyClassDiffTransaction(tx, f.diff, f.rows,
                                                                                  f.classId);
                        // Thrown only after all the statements have run, so their full cost is
                        // measured, but the commit is not.
                        throw Rollback{};
                    });
                } catch (const Rollback &) {
                }
            })
            .waitForFinished();
    }
    state.SetItemsProcessed(state.iterations() * f.rows.size());
}
BENCHMARK(BM_ApplyClassDiff_Service)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Owns a sqlite3 connection and the statements prepared on it, stored by their SQL text. A query
// that comes back in a later turn is therefore not prepared again.
struct Raw
{
    sqlite3 *db = nullptr;
    QHash<QByteArray, sqlite3_stmt *> cache;
    Raw()
    {
        sqlite3_open(fixture().rawPath.toUtf8().constData(), &db);
        // Foreign keys are a setting of each connection and cannot be switched within a
        // transaction, so this is done right after opening.
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    }
    // Finalizes every cached statement first, because sqlite3_close() will not close a connection
    // that still has statements.
    ~Raw()
    {
        for (sqlite3_stmt *s : std::as_const(cache))
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    // Runs a statement with whole-number or text arguments; gives the first column of each row.
    QList<qint64> run(const QByteArray &sql, std::initializer_list<QVariant> args = {})
    {
        // A reference into the cache: a new text inserts a null pointer, and the prepare call
        // writes the statement straight into that entry. Later calls with the same text find it
        // there.
        sqlite3_stmt *&stmt = cache[sql];
        if (!stmt)
            sqlite3_prepare_v3(db, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        // SQLite numbers its parameters from 1, so the arguments must come in the order of the
        // question marks.
        int i = 1;
        for (const QVariant &a : args) {
            if (a.typeId() == QMetaType::QString) {
                const QByteArray t = a.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite take its own copy. That is needed because the byte
                // array is gone at the end of this block, before the statement is stepped.
                sqlite3_bind_text(stmt, i++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(stmt, i++, a.toLongLong());
            }
        }
        QList<qint64> out;
        // Stepping is what executes the statement, so this loop also runs the updates and deletes.
        // They yield no row, and the list comes back empty.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.append(sqlite3_column_int64(stmt, 0));
        // The reset comes before the next use, since SQLite rejects binding to a statement in
        // progress. Clearing then drops the old arguments, which a reset alone would keep.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return out;
    }
    // Numbers the students of a class from 1 without gaps, in the order of their present numbers.
    void renumber(qint64 classroom)
    {
        // The number is stored as text, so the cast puts "10" after "9", and the name settles
        // ties. The class id is bound once as a number and once as text, to match a row stored in
        // either form.
        const QList<qint64> ids =
            run("SELECT id FROM student WHERE classroom_id = ? OR classroom_id = ? ORDER BY "
                "CAST(numero AS INTEGER), name",
                {classroom, QString::number(classroom)});
        // IS NOT leaves alone a row that already has its number, and unlike != it also treats a
        // NULL number as different.
        for (int i = 0; i < ids.size(); ++i)
            run("UPDATE student SET numero = ? WHERE id = ? AND numero IS NOT ?",
                {QString::number(i + 1), ids[i], QString::number(i + 1)});
    }
};

void BM_ApplyClassDiff_RawSqlite(benchmark::State &state)
{
    Fixture &f = fixture();
    Raw raw;
    const QString cls = QString::number(f.classId);
    for (auto _ : state) {
        raw.run("BEGIN");
        // These two loops look up each struck-off and kept student in the class. The ids they
        // return are not used; the reads count as part of the work compared.
        for (const auto &s : f.diff.struckOff)
            raw.run("SELECT id FROM student WHERE id = ? AND (classroom_id = ? OR classroom_id = ?)",
                    {*s.id, f.classId, cls});
        for (const auto &m : f.diff.kept)
            raw.run("SELECT id FROM student WHERE id = ? AND (classroom_id = ? OR classroom_id = ?)",
                    {*m.studentId, f.classId, cls});
        // The rows that depend on a student go first, so that with foreign keys on, nothing refers
        // to the student when its own row is deleted.
        for (const auto &s : f.diff.struckOff) {
            // A table name cannot be a bound parameter, so it is joined into the text. Each table
            // thus gets its own cached statement.
            for (const dependents::Dependent &d : dependents::of(dependents::Owner::Student))
                raw.run(QByteArray("DELETE FROM ") + d.table + " WHERE student_id IN (?)", {*s.id});
            raw.run("DELETE FROM student WHERE id = ?", {*s.id});
        }
        for (const auto &m : f.diff.transferred) {
            raw.run("UPDATE student SET name = ?, gender = ?, massar_code = ?, numero = ?, classroom_id = ? "
                    "WHERE id = ?",
                    {m.name, m.gender, *m.massarCode, *m.numero, f.classId, *m.studentId});
            raw.run(
                "SELECT id FROM student WHERE (classroom_id = ? OR classroom_id = ?) AND id != ? ORDER BY id",
                {f.classId, cls, *m.studentId});
            // Finds the cycle to move marks from and the one to move them to. Taking first() of
            // each is enough here because the fixture gives every class exactly one cycle.
            const QList<qint64> from =
                raw.run("SELECT id FROM cycle WHERE classroom_id = ? OR classroom_id = ?",
                        {f.otherId, QString::number(f.otherId)});
            const QList<qint64> to =
                raw.run("SELECT id FROM cycle WHERE classroom_id = ? OR classroom_id = ?", {f.classId, cls});
            // Only the tables with the role Mark are moved by cycle. OR REPLACE settles a clash on
            // a unique key by deleting the row already in the target cycle and keeping the moved
            // one.
            for (const dependents::Dependent &d : dependents::of(dependents::Owner::Student)) {
                if (d.role == dependents::Role::Mark)
                    raw.run(QByteArray("UPDATE OR REPLACE ") + d.table +
                                " SET cycle_id = ? WHERE student_id = ? AND cycle_id = ?",
                            {to.first(), *m.studentId, from.first()});
            }
            // Roll calls hang on a session and not on a cycle, so they are moved separately, from
            // the one session of the old class to that of the new.
            const QList<qint64> target = raw.run("SELECT id FROM session WHERE cycle_id = ?", {to.first()});
            const QList<qint64> source = raw.run("SELECT id FROM session WHERE cycle_id = ?", {from.first()});
            raw.run("UPDATE OR REPLACE attendance SET session_id = ? WHERE student_id = ? AND session_id = ?",
                    {target.first(), *m.studentId, source.first()});
            // Memberships of teams and custom groups are deleted, unlike marks and roll calls,
            // which follow the student.
            raw.run("DELETE FROM ass_team_member WHERE student_id = ?", {*m.studentId});
            raw.run("DELETE FROM classroom_custom_group_member WHERE student_id = ?", {*m.studentId});
        }
        // Runs once all three have left. K3 and K4 remain with numbers 4 and 5 and become 1 and 2.
        raw.renumber(f.otherId);
        for (const auto &m : f.diff.kept)
            raw.run("UPDATE student SET name = ?, gender = ?, massar_code = ?, numero = ? WHERE id = ?",
                    {m.name, m.gender, *m.massarCode, *m.numero, *m.studentId});
        // Maps the position of a line on the sheet to the student's id: rows 0 to 42 from the kept
        // and transferred students, 43 and 44 from the inserts below.
        QHash<int, qint64> ids;
        for (const auto &m : f.diff.kept + f.diff.transferred)
            ids.insert(m.row, *m.studentId);
        for (const auto &m : f.diff.newcomers) {
            raw.run("INSERT INTO student (classroom_id, name, gender, massar_code, numero, is_exempted, "
                    "created_at) "
                    "VALUES (?, ?, ?, ?, ?, 0, ?)",
                    {f.classId, m.name, m.gender, *m.massarCode, *m.numero,
                     QStringLiteral("2024-10-01T10:00:00")});
            // Must be read right after the insert, because the next insert on this connection
            // replaces the value.
            ids.insert(m.row, sqlite3_last_insert_rowid(raw.db));
        }
        // The position on the sheet decides the number: J39 in row 0 gets "1", J0 in row 39 gets
        // "40" and N2 in row 44 gets "45".
        for (int i = 0; i < f.rows.size(); ++i)
            raw.run("UPDATE student SET numero = ? WHERE id = ?", {QString::number(i + 1), ids.value(i)});
        // The class now holds exactly the 45 students of the sheet, numbered 1 to 45, so this pass
        // reads and compares them all but changes no row.
        raw.renumber(f.classId);
        raw.run("ROLLBACK");
    }
    state.SetItemsProcessed(state.iterations() * f.rows.size());
}
BENCHMARK(BM_ApplyClassDiff_RawSqlite)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    QCoreApplication app(argc, argv);
    platform::Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    // Builds the fixture before the benchmarks start, after logging has been made quiet, so that
    // neither its time nor its messages mix with the results.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Resets the helper while the temporary directory still exists. The fixture is a static, so
    // the directory is removed only after main returns.
    DatabaseHelper::instance().reset();
    return 0;
}
