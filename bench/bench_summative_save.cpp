// "Enregistrer tout" for a class of 45 (8 criteria of 4 levels, every student marked, a long-jump
// performance each): from the summative notifier to the disk, in one transaction, against the
// same rows written with plain statements on the connection.
#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/AssessmentNotifier.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "platform/KnownFolders.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zoz;
using namespace zoz::data;
using platform::KnownFolders;

namespace {

constexpr int kStudents = 45;
constexpr int kCriteria = 8;

struct Fixture
{
    QTemporaryDir dir;
    qint64 classId = 0;
    qint64 cycleId = 0;
    QList<qint64> students;
    QList<qint64> criteria;
    QList<qint64> subs; // four per criterion

    Fixture()
    {
        KnownFolders::setTestRunOverride(1);
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport, dir.path());
        KnownFolders::setOverride(KnownFolders::Folder::Databases, dir.filePath(QStringLiteral("databases")));
        DatabaseHelper::instance().reset();
        RepositoryHub::instance().reinitialize().waitForFinished();
        const qint64 year = RepositoryHub::instance().getActiveSchoolYearId().result();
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
        });
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

template <typename T> T wait(QFuture<T> future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return future.result();
}

void BM_SaveAll_Notifier(benchmark::State &state)
{
    Fixture &f = fixture();
    assessment::AssessmentNotifier notifier(f.classId, f.cycleId);
    QFuture<void> loaded = notifier.load();
    while (!loaded.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    for (int s = 0; s < kStudents; ++s) {
        for (int c = 0; c < kCriteria; ++c)
            notifier.marks()->setPoints(f.criteria[c], f.subs[c * 4 + s % 4], f.students[s],
                                        0.25 * (s % 4 + 1));
        notifier.setPerformance(f.students[s], QStringLiteral("4,%1").arg(10 + s));
    }
    for (auto _ : state) {
        if (wait(notifier.saveSummativeMarks(std::nullopt)) != assessment::SummativeSaveOutcome::saved)
            state.SkipWithError("not saved");
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(BM_SaveAll_Notifier)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveAll_DirectSql(benchmark::State &state)
{
    Fixture &f = fixture();
    auto db = DatabaseHelper::instance().database();
    // The cycle's scale row: the notifier's save may have made it already (one per cycle and
    // event), and each repetition reuses it.
    const QVariant existing =
        db->scalar(QStringLiteral("SELECT id FROM athletics_bareme WHERE cycle_id = ? AND event_name = ?"),
                   {f.cycleId, QStringLiteral("Saut en longueur")});
    const qint64 scale = existing.isValid() && !existing.isNull()
                             ? existing.toLongLong()
                             : db->insert(QStringLiteral("athletics_bareme"),
                                          {{QStringLiteral("cycle_id"), f.cycleId},
                                           {QStringLiteral("event_name"), QStringLiteral("Saut en longueur")},
                                           {QStringLiteral("level"), QStringLiteral("TC")},
                                           {QStringLiteral("measure_type"), QStringLiteral("distance")},
                                           {QStringLiteral("max_score"), 6.0}});
    for (auto _ : state) {
        db->transaction([&](Database &tx) {
            for (int s = 0; s < kStudents; ++s) {
                const qint64 id = f.students[s];
                tx.execute(
                    QStringLiteral("DELETE FROM assessment_eval WHERE cycle_id = ? AND student_id = ?"),
                    {f.cycleId, id});
                for (int c = 0; c < kCriteria; ++c)
                    tx.insert(QStringLiteral("assessment_eval"),
                              {{QStringLiteral("cycle_id"), f.cycleId},
                               {QStringLiteral("student_id"), id},
                               {QStringLiteral("sub_criterion_id"), f.subs[c * 4 + s % 4]},
                               {QStringLiteral("points_earned"), 0.25 * (s % 4 + 1)}});
                tx.execute(QStringLiteral("DELETE FROM athletics_eval WHERE cycle_id = ? AND student_id = ?"),
                           {f.cycleId, id});
                tx.insert(QStringLiteral("athletics_eval"),
                          {{QStringLiteral("student_id"), id},
                           {QStringLiteral("cycle_id"), f.cycleId},
                           {QStringLiteral("bareme_id"), scale},
                           {QStringLiteral("performance_value"), 4.1 + s / 100.0},
                           {QStringLiteral("individual_score"), 3.0},
                           {QStringLiteral("collective_score"), 4.0},
                           {QStringLiteral("total_score"), 7.0}});
            }
        });
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(BM_SaveAll_DirectSql)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    platform::Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DatabaseHelper::instance().reset();
    return 0;
}
