// One 250 ms tick of the shuttle-run screen: the clock moved through onElapsed onto a beep time
// (a beep sounds) and the board of 21 runner tiles painted offscreen, against an empty tick of
// the same controller (no beep, an empty board). The database is a fresh one in a temporary
// folder; the audio is the tests' fake, so no sound device is needed.
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "domain/live_tests/ShuttleTimetable.h"
#include "live_tests/Feedback.h"
#include "live_tests/RunnerBoard.h"
#include "live_tests/ShuttleBeepHelper.h"
#include "live_tests/ShuttleRunScreen.h"
#include "testkit/FakeAudioPlayer.h"
#include "platform/HeapTuning.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zoz;
using namespace zoz::livetests;

namespace {

class QuietFeedback final : public Feedback
{
public:
    void haptic(Haptic) override {}
    void click() override {}
    void alert() override {}
};

struct Bench
{
    testkit::FakeAudioPlayer audio;
    ShuttleBeepHelper beeps{audio};
    QuietFeedback feedback;
    qint64 now = 0;
    std::unique_ptr<ShuttleRunScreen> screen;
    QSet<qint64> students;

    Bench()
    {
        auto &hub = data::RepositoryHub::instance();
        const qint64 year = hub.getActiveSchoolYearId().result();
        const qint64 classId =
            hub.run([year, this](data::RepositoryHub &h) {
                   auto &db = *h.databaseHelper().database();
                   const qint64 id = db.insert(QStringLiteral("classroom"),
                                               {{QStringLiteral("name"), QStringLiteral("TC 9")},
                                                {QStringLiteral("level"), QStringLiteral("TC")},
                                                {QStringLiteral("school_year_id"), year}});
                   for (int i = 1; i <= 21; ++i)
                       students.insert(db.insert(
                           QStringLiteral("student"),
                           {{QStringLiteral("classroom_id"), id},
                            {QStringLiteral("name"), QStringLiteral("Élève %1").arg(i)},
                            {QStringLiteral("numero"), QString::number(i)},
                            {QStringLiteral("gender"), i % 2 ? QStringLiteral("M") : QStringLiteral("F")}}));
                   return id;
               })
                .result();
        LiveTestsServices services;
        services.audio = &audio;
        services.beeps = &beeps;
        services.feedback = &feedback;
        services.clock = [this] { return now; };
        services.manualTimers = true;
        screen = std::make_unique<ShuttleRunScreen>(classId, services);
        screen->resize(1100, 760);
        screen->show();
        while (screen->controller()->state().isLoading)
            QCoreApplication::processEvents();
    }

    void launch(const QSet<qint64> &wave)
    {
        QFuture<void> done = screen->controller()->launchWave(wave);
        while (!done.isFinished())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

Bench *g_bench = nullptr;

void paintBoard(QImage &image)
{
    image.fill(Qt::white);
    g_bench->screen->board()->render(&image);
}

void BM_TickEmptyBoard(benchmark::State &state)
{
    g_bench->launch({});
    ShuttleRunController *c = g_bench->screen->controller();
    QImage image(g_bench->screen->board()->size().expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    // Between two beeps: nothing sounds.
    double t = 18.0;
    for (auto _ : state) {
        c->onElapsed(t);
        t = t >= 25.5 ? 18.0 : t + 0.25;
        paintBoard(image);
    }
}

void BM_TickTwentyOneRunnersWithABeep(benchmark::State &state)
{
    g_bench->launch(g_bench->students);
    ShuttleRunController *c = g_bench->screen->controller();
    c->toggleRun();
    QImage image(g_bench->screen->board()->size(), QImage::Format_ARGB32_Premultiplied);
    const auto beeps = shuttleBeepTimesMs();
    int k = 0;
    for (auto _ : state) {
        if (k == kShuttleBeepCount) {
            // Past the last beep: a new wave from 0, outside the measure.
            state.PauseTiming();
            g_bench->launch(g_bench->students);
            c->toggleRun();
            k = 0;
            state.ResumeTiming();
        }
        // Each tick lands on the next beep time, so each one sounds a beep.
        c->onElapsed(beeps[k++] / 1000.0);
        paintBoard(image);
    }
    state.counters["tiles"] = double(g_bench->screen->board()->tiles().size());
}

} // namespace

BENCHMARK(BM_TickEmptyBoard);
BENCHMARK(BM_TickTwentyOneRunnersWithABeep);

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir profile;
    qputenv("APPDATA", profile.path().toLocal8Bit());
    qputenv("HOME", profile.path().toLocal8Bit());
    QApplication app(argc, argv);
    Bench bench;
    g_bench = &bench;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_bench = nullptr;
    return 0;
}
