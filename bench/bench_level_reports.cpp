// The level report's reads (summative analytic, every class of the level) and the cycle synthesis
// of one class, in a school of 10 classes of 40 (TC) and one of 40 classes of 40 (1BAC) in the
// same file: each level shares one Handball cycle of two criteria, every student with TD and TB
// marks, a conceptual mark and six roll calls. Beside them, a raw sqlite3 handle reading each
// table the report needs once.
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "marks/SynthesisComputation.h"
#include "platform/KnownFolders.h"
#include "analytics/AnalyticReportQueries.h"
#include "platform/HeapTuning.h"

#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace zoz;
using namespace zoz::data;
using platform::KnownFolders;

namespace {

// Students per class; the benchmarks also use it to turn iterations into students processed.
constexpr int kStudents = 40;
// Must stay at 9 or below, since the session dates are made by putting this one digit after a
// zero.
constexpr int kSessions = 6;

// What the benchmarks need to know of one school level once its rows are in the database: its
// code, its shared cycle and the records of its first class.
struct Level
{
    QString code;
    qint64 cycleId = 0;
    QList<qint64> classIds;
    QList<StudentRecord> firstClass;
};

// Puts both levels in one database, so that reading one level has to pass over the rows of the
// other. The levels are keyed by their number of classes, which is also the benchmark argument.
struct Fixture
{
    QTemporaryDir dir;
    qint64 year = 0;
    QMap<int, Level> levels; // by number of classes

    Fixture()
    {
        // The overrides come before the reset and the reinitialization, so that the database is
        // opened in the temporary folder instead of the user's own.
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        DatabaseHelper::instance().reset();
        RepositoryHub::instance().reinitialize().waitForFinished();
        // Set before add() runs, as the cycles and the classes are inserted with this year and the
        // raw queries filter on it.
        year = RepositoryHub::instance().getActiveSchoolYearId().result();
        auto db = DatabaseHelper::instance().database();
        // Both levels go into one transaction: 12 rows per student for 2000 students, plus the
        // classes, cycles, sessions and criteria, would be slow with a commit for each.
        db->transaction([&](Database &tx) {
            add(tx, 10, QStringLiteral("TC"));
            add(tx, 40, QStringLiteral("1BAC"));
        });
        // In WAL mode this copies the committed pages into the main file and empties the log, so
        // the reads do not begin with a large log to search. It has to come after the transaction,
        // as a checkpoint cannot run inside one.
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }

    // Inserts one level through the caller's transaction. Parents go in before children, because
    // each insert returns the id that the next rows refer to.
    void add(Database &tx, int classes, const QString &code)
    {
        // The subscript creates the entry, and the reference is then filled in place.
        Level &level = levels[classes];
        level.code = code;
        // The cycle gets no classroom_id: its classes are tied to it by their students' marks and
        // roll calls.
        level.cycleId =
            tx.insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), year},
                                                {QStringLiteral("cycle_number"), 1},
                                                {QStringLiteral("semester"), 1},
                                                {QStringLiteral("sport_name"), QStringLiteral("Handball")}});
        QList<qint64> sessions;
        for (int n = 1; n <= kSessions; ++n)
            sessions << tx.insert(QStringLiteral("session"),
                                  {{QStringLiteral("cycle_id"), level.cycleId},
                                   {QStringLiteral("session_number"), n},
                                   {QStringLiteral("date"), QStringLiteral("2026-10-0%1").arg(n)}});
        // One inner list per criterion, holding its four descriptor ids in level order, so index i
        // is level i + 1.
        QList<QList<qint64>> subs;
        // One criterion of each type, individual and collective; the synthesis benchmark asks for
        // the collective one.
        for (const auto &[label, type] :
             {std::pair{"Passe", "individual"}, {"Jeu collectif", "collective"}}) {
            const qint64 criterion = tx.insert(QStringLiteral("assessment_criterion"),
                                               {{QStringLiteral("cycle_id"), level.cycleId},
                                                {QStringLiteral("school_level"), code},
                                                {QStringLiteral("label"), QString::fromUtf8(label)},
                                                {QStringLiteral("type"), QString::fromUtf8(type)},
                                                {QStringLiteral("max_points"), 6}});
            QList<qint64> steps;
            // The points are 1.5, 3, 4.5 and 6, so the highest level reaches the criterion's
            // max_points.
            for (int l = 1; l <= 4; ++l)
                steps << tx.insert(QStringLiteral("assessment_sub_criterion"),
                                   {{QStringLiteral("criterion_id"), criterion},
                                    {QStringLiteral("label"), QStringLiteral("Niveau %1").arg(l)},
                                    {QStringLiteral("points"), 1.5 * l},
                                    {QStringLiteral("practice_level"), l}});
            subs << steps;
        }
        const char *picks[] = {"weak", "medium", "strong"};
        // There are as many entries as sessions, so each student goes through the six once, in a
        // rotated order: three P, one A, one R and one M.
        const char *states[] = {"P", "P", "A", "R", "P", "M"};
        for (int c = 1; c <= classes; ++c) {
            const qint64 classId =
                tx.insert(QStringLiteral("classroom"),
                          {{QStringLiteral("name"), QString(code + QStringLiteral("-%1").arg(c))},
                           {QStringLiteral("level"), code},
                           {QStringLiteral("school_year_id"), year}});
            level.classIds << classId;
            for (int s = 1; s <= kStudents; ++s) {
                const qint64 student = tx.insert(
                    QStringLiteral("student"),
                    {{QStringLiteral("classroom_id"), classId},
                     {QStringLiteral("name"), QStringLiteral("Élève %1-%2 Benali").arg(c).arg(s)},
                     {QStringLiteral("numero"), QString::number(s)},
                     {QStringLiteral("gender"), s % 2 ? QStringLiteral("M") : QStringLiteral("F")}});
                // The synthesis takes its students as records, so those of class 1 are kept. The
                // id and the class are the two fields filled; the rest keep their defaults.
                if (c == 1) {
                    StudentRecord r;
                    r.id = student;
                    r.classroomId = classId;
                    level.firstClass << r;
                }
                // The descriptor and the points use the same index and so agree: s = 2 in class 1
                // gives index 3, level 4 and 6 points. Adding c shifts the levels among the
                // students from one class to the next, while each class still has ten students per
                // level.
                for (const QList<qint64> &steps : std::as_const(subs)) {
                    tx.insert(QStringLiteral("assessment_eval"),
                              {{QStringLiteral("cycle_id"), level.cycleId},
                               {QStringLiteral("student_id"), student},
                               {QStringLiteral("sub_criterion_id"), steps.at((s + c) % 4)},
                               {QStringLiteral("points_earned"), 1.5 * (1 + (s + c) % 4)}});
                    // Here too the word and the descriptor go together: weak with level 1, medium
                    // with 2, strong with 3. Level 4 is not used in the diagnostic.
                    tx.insert(QStringLiteral("diagnostic_eval"),
                              {{QStringLiteral("cycle_id"), level.cycleId},
                               {QStringLiteral("student_id"), student},
                               {QStringLiteral("sub_criterion_id"), steps.at(s % 3)},
                               {QStringLiteral("selected_level"), QString::fromLatin1(picks[s % 3])}});
                }
                tx.insert(QStringLiteral("conceptual_eval"),
                          {{QStringLiteral("cycle_id"), level.cycleId},
                           {QStringLiteral("student_id"), student},
                           {QStringLiteral("notebook_score"), 1.0},
                           {QStringLiteral("question1_score"), 0.5 + s % 2}});
                // The index turns with both student and session: s = 1 gets P, A, R, P, M, P over
                // the six sessions.
                for (int n = 0; n < kSessions; ++n)
                    tx.insert(QStringLiteral("attendance"),
                              {{QStringLiteral("session_id"), sessions.at(n)},
                               {QStringLiteral("student_id"), student},
                               {QStringLiteral("state_code"), QString::fromLatin1(states[(s + n) % 6])}});
            }
        }
    }
};

// Built on the first call, in main, and shared by the benchmarks. It returns a non-const
// reference, which lets them use the map's subscript.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_LevelReportReads(benchmark::State &state)
{
    // The argument is a key of the map, 10 or 40. Another value would make the subscript insert an
    // empty level with cycle id 0, so a new argument needs its own add() in the fixture.
    const int classes = int(state.range(0));
    const Level &level = fixture().levels[classes];
    const reports::SummativeAnalyticRequest request{std::nullopt, level.cycleId, level.code,
                                                    QStringLiteral("Handball")};
    for (auto _ : state) {
        // The lambda copies the request, and result() blocks until the reads are back, so an
        // iteration covers the hand-over to the hub as well as the SQL.
        const reports::SummativeAnalyticReads reads =
            RepositoryHub::instance()
                .run([request](RepositoryHub &hub) { return reports::readSummativeAnalytic(hub, request); })
                .result();
        // A missing class or a warning means that the time is not for the full report.
        // SkipWithError does not leave a range-based loop by itself, hence the break.
        if (reads.warning || reads.data.classRows.size() != classes) {
            state.SkipWithError("classes missing");
            break;
        }
    }
    // Counts students, 400 or 1600 per iteration, so the rates of the two sizes can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * classes * kStudents);
}
BENCHMARK(BM_LevelReportReads)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

// The synthesis of the level's first class: flat whatever the number of classes sharing the cycle.
void BM_ClassSynthesis(benchmark::State &state)
{
    // The argument changes how many classes share the cycle, while the students handed over remain
    // the 40 of the first class.
    const Level &level = fixture().levels[int(state.range(0))];
    for (auto _ : state) {
        // Reading the inputs and computing the rows both happen inside the hub's callback, so both
        // are timed. Capturing the level by reference holds because result() waits for the
        // callback and the fixture outlives the benchmark.
        const qsizetype rows =
            RepositoryHub::instance()
                .run([&level](RepositoryHub &hub) {
                    return marks::computeSynthesisRows(
                               marks::readSynthesisInputs(hub, level.cycleId, level.code,
                                                          QStringLiteral("Handball"),
                                                          QStringLiteral("collective"), level.firstClass))
                        .size();
                })
                .result();
        // One row is expected per student of the first class, whichever argument is used.
        if (rows != kStudents) {
            state.SkipWithError("rows missing");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(BM_ClassSynthesis)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Each table the report needs, read once: the level's classes and students, the cycle's roll
// calls, conceptual and summative marks, its criteria, and the level's TD and TB rows.
void BM_LevelReportRaw(benchmark::State &state)
{
    // Calling fixture() first ensures that the database file exists and is filled before a second
    // connection opens it.
    const Fixture &f = fixture();
    const Level &level = fixture().levels[int(state.range(0))];
    sqlite3 *db = nullptr;
    // A separate connection to the same file, which bypasses the hub and the Database wrapper.
    // sqlite3_open expects the path in UTF-8.
    sqlite3_open(DatabaseHelper::instance().database()->path().toUtf8().constData(), &db);
    // Statements are prepared once, before the loop, so compiling the SQL is not timed. The
    // persistent flag tells SQLite that they will be kept and reused many times.
    const auto prepare = [db](const char *sql) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        return stmt;
    };
    sqlite3_stmt *classes =
        prepare("SELECT id, name, level FROM classroom WHERE is_archived = 0 AND level = ? "
                "AND school_year_id = ? ORDER BY name, id");
    sqlite3_stmt *students =
        prepare("SELECT s.id, s.classroom_id, s.name, s.numero, s.gender, s.is_exempted FROM student s JOIN "
                "classroom c ON c.id = s.classroom_id WHERE c.is_archived = 0 AND c.level = ? AND "
                "c.school_year_id = ? ORDER BY s.classroom_id, s.id");
    // A roll call without a state code is read as P.
    sqlite3_stmt *rollCalls =
        prepare("SELECT a.student_id, a.session_id, COALESCE(a.state_code, 'P') FROM "
                "attendance a JOIN session s ON s.id = a.session_id WHERE s.cycle_id = ?");
    sqlite3_stmt *conceptual = prepare("SELECT * FROM conceptual_eval WHERE cycle_id = ?");
    sqlite3_stmt *marks = prepare("SELECT * FROM assessment_eval WHERE cycle_id = ?");
    // The left join keeps a criterion that has no descriptor.
    sqlite3_stmt *criteria =
        prepare("SELECT c.*, s.* FROM assessment_criterion c LEFT JOIN "
                "assessment_sub_criterion s ON s.criterion_id = c.id WHERE c.cycle_id = ? "
                "AND c.school_level = ?");
    sqlite3_stmt *picks =
        prepare("SELECT d.student_id, d.selected_level FROM diagnostic_eval d WHERE d.cycle_id = ?");
    // The common end of the two queries below. It starts with the alias x, so it must directly
    // follow the name of the marks table. Its parameters are the level, the school year and the
    // cycle, in that order.
    const QByteArray levelRows =
        " x JOIN student s ON s.id = x.student_id JOIN classroom cl ON cl.id = s.classroom_id LEFT JOIN "
        "assessment_sub_criterion sc ON sc.id = x.sub_criterion_id LEFT JOIN assessment_criterion ac ON "
        "ac.id = "
        "sc.criterion_id WHERE cl.level = ? AND cl.is_archived = 0 AND cl.school_year_id = ? AND x.cycle_id "
        "= ?";
    // The joined text is a temporary that lasts until the end of this statement, which is enough
    // because SQLite has compiled it by the time prepare returns.
    sqlite3_stmt *tdRows = prepare(
        QByteArray(QByteArray("SELECT x.selected_level, sc.practice_level, ac.id, ac.label, ac.type FROM "
                              "diagnostic_eval") +
                   levelRows)
            .constData());
    sqlite3_stmt *tbRows = prepare(
        QByteArray(QByteArray("SELECT sc.practice_level, ac.id, ac.label, ac.type FROM assessment_eval") +
                   levelRows)
            .constData());
    // Kept in a variable for the whole loop because SQLITE_STATIC makes SQLite use these bytes
    // without copying them.
    const QByteArray code = level.code.toUtf8();
    // Steps through the result without reading columns, so the cost is that of producing the rows.
    // The reset lets the statement be bound and run again in the next iteration.
    const auto drain = [](sqlite3_stmt *stmt, qint64 &rows) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(stmt);
    };
    for (auto _ : state) {
        qint64 rows = 0;
        // The statements are grouped by their parameters: these two take the level, then the year.
        for (sqlite3_stmt *stmt : {classes, students}) {
            sqlite3_bind_text(stmt, 1, code.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(stmt, 2, f.year);
            drain(stmt, rows);
        }
        for (sqlite3_stmt *stmt : {rollCalls, conceptual, marks, picks}) {
            sqlite3_bind_int64(stmt, 1, level.cycleId);
            drain(stmt, rows);
        }
        // Here the cycle comes first and the level second, the reverse of the level and year
        // pairs.
        sqlite3_bind_int64(criteria, 1, level.cycleId);
        sqlite3_bind_text(criteria, 2, code.constData(), -1, SQLITE_STATIC);
        drain(criteria, rows);
        for (sqlite3_stmt *stmt : {tdRows, tbRows}) {
            sqlite3_bind_text(stmt, 1, code.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(stmt, 2, f.year);
            sqlite3_bind_int64(stmt, 3, level.cycleId);
            drain(stmt, rows);
        }
        // Keeps the count from being optimized away. With 10 classes it is 410 classes and
        // students, 4400 rows by cycle, 8 descriptors and 1600 joined rows, 6418 in all.
        benchmark::DoNotOptimize(rows);
    }
    // Finalized before the close, since sqlite3_close refuses to close a connection that still has
    // statements.
    for (sqlite3_stmt *stmt :
         {classes, students, rollCalls, conceptual, marks, criteria, picks, tdRows, tbRows})
        sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * state.range(0) * kStudents);
}
// Uses the same arguments, unit and wall time as BM_LevelReportReads, so the two can be read side
// by side.
BENCHMARK(BM_LevelReportRaw)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Fills both levels before the first benchmark asks for one; the application object already
    // exists by then.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Resets the helper before main returns, since the static fixture deletes the database folder
    // afterwards.
    DatabaseHelper::instance().reset();
    return 0;
}
