// One redraw tick of a live wave: the state replaced whole with the new elapsed time, the
// analysis of a runner who just finished, the order of the tiles and their texts. With 30
// runners on the track against an empty wave; the clock redraws every 50 ms.
#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/RunTimeFormat.h"
#include "domain/endurance/WaveRules.h"
#include "endurance/WaveTimingNotifier.h"

#include <benchmark/benchmark.h>

using namespace zoz;
using namespace zoz::endurance;

namespace {

WaveTimingState waveOf(int runners, const CourseDureeConfig &config)
{
    WaveTimingState state;
    state.config = config;
    state.running = true;
    state.started = true;
    for (int i = 0; i < runners; ++i) {
        data::StudentRecord s;
        s.id = i + 1;
        s.name = QStringLiteral("Élève %1").arg(i + 1, 2, 10, QLatin1Char('0'));
        s.gender = i % 2 ? QStringLiteral("F") : QStringLiteral("M");
        WaveRunner r = waveRunnerFor(s, config);
        r.targetLaps = 6;
        for (int lap = 1; lap <= 5; ++lap)
            recordLap(r, lap * (60.0 + i * 0.7), true, config);
        state.runners.append(r);
    }
    return state;
}

void tick(WaveTimingState &state, double t, const CourseDureeConfig &config, int finisher)
{
    WaveTimingState next = state;
    next.elapsedSec = t;
    if (finisher >= 0 && finisher < next.runners.size()) {
        WaveRunner &r = next.runners[finisher];
        r.analysis = analyzeWaveRunner(r, config, t);
    }
    const WaveBoard board = waveBoard(next.runners);
    QString texts = formatRunTime(t);
    for (int i : board.onTrack) {
        const WaveRunner &r = next.runners[i];
        texts += r.student.name;
        texts +=
            formatRunTime(r.lapTimes.isEmpty() ? std::nullopt : std::optional<double>(r.lapTimes.last()));
    }
    benchmark::DoNotOptimize(texts);
    state = std::move(next);
}

void BM_TickEmptyWave(benchmark::State &bench)
{
    const CourseDureeConfig config = CourseDureeConfig::defaultsForCycle(1);
    WaveTimingState state = waveOf(0, config);
    double t = 0;
    for (auto _ : bench)
        tick(state, t += 0.05, config, -1);
}

void BM_TickThirtyRunners(benchmark::State &bench)
{
    const CourseDureeConfig config = CourseDureeConfig::defaultsForCycle(1);
    WaveTimingState state = waveOf(30, config);
    double t = 400;
    int k = 0;
    for (auto _ : bench)
        tick(state, t += 0.05, config, k++ % 30);
}

} // namespace

BENCHMARK(BM_TickEmptyWave);
BENCHMARK(BM_TickThirtyRunners);
BENCHMARK_MAIN();
