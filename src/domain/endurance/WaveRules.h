#pragma once

#include "domain/endurance/CourseDureeEval.h"
#include "domain/endurance/WaveRunner.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace zoz::endurance {

struct CourseDureeConfig;

// The rules of a live wave that need no window: the runners a selection gives, the taps, the
// order of the tiles and what a save stores. A girl is one by data::isGirl, everyone else runs
// the boys' laps and bands.

// A new runner with the laps of the student's gender.
WaveRunner waveRunnerFor(const data::StudentRecord &student, const CourseDureeConfig &config);

// The laps the composer shows for a student: the configuration's for the gender, 4 without one.
qint64 composerLapsFor(const data::StudentRecord &student, const CourseDureeConfig *config);

// The analysis of a runner's laps, with the same settings as the lap timing sheet: the bands,
// method and profile points of the configuration, the gender's distance and a lap length of that
// distance over the target laps; the laps' sum when total is none.
EnduranceRunAnalysis analyzeWaveRunner(const WaveRunner &runner, const CourseDureeConfig &config,
                                       std::optional<double> total);

enum class LapTap {
    ignored,
    recorded,
    finished, // the tap reached the target: the runner is analysed and must be saved
};

// A "+TOUR" tap at elapsed seconds t; ignored unless the clock runs and the runner is on the track.
LapTap recordLap(WaveRunner &runner, double t, bool running, const CourseDureeConfig &config);
// An "Arrêt" tap; true when the runner had already finished, so his analysis was computed again
// and he must be saved again. Ignored for an abandoned runner.
bool recordStop(WaveRunner &runner, bool running, const CourseDureeConfig &config);
// Marks the runner as abandoned and analyses his laps; false when he was already done.
bool abandonRunner(WaveRunner &runner, const CourseDureeConfig &config);

bool everyRunnerDone(const QList<WaveRunner> &runners);

// The tiles: the runners on the track by last passage, smallest first, ties by name; then the done
// runners in the wave's order. Indices into runners.
struct WaveBoard
{
    QList<int> onTrack;
    QList<int> done;
};
WaveBoard waveBoard(const QList<WaveRunner> &runners);

// What a save stores for a runner. A runner still on the track with fewer laps than his target is
// a "dnf" with the laps he ran; the time is the final time, else the last passage, else none.
CourseDureeEval waveResult(const WaveRunner &runner, qint64 cycleId, const QString &evalType,
                           qint64 waveNumber, const QDateTime &now);
// Whether the runner's time counts for the athletics mark (a finished or completed run).
bool waveTimeCounts(const WaveRunner &runner);
// Whether the runner ran in this wave: at least one lap. One who did not is not written, so a run
// stored earlier (another wave, the lap sheet) is never replaced by an empty one.
bool waveRunnerRan(const WaveRunner &runner);

} // namespace zoz::endurance
