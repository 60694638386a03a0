/*
 * Applies the taps of a live wave to its runners and turns each runner into a stored result.
 * recordLap() collects the times and, at the target lap, sets the final time and runs the
 * analysis; recordStop() and abandonRunner() analyse again from the same lap list. The functions
 * keep no state of their own: the caller passes the elapsed time and whether the clock runs, and
 * does the saving. waveResult() only copies the analysis present on the runner and does not
 * compute one.
 */
#include "domain/endurance/WaveRules.h"

#include "domain/endurance/CourseDureeConfig.h"
#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>

namespace zoz::endurance {

namespace {

bool girl(const data::StudentRecord &student)
{
    return data::isGirl(student.gender.value_or(QString()));
}

double hundredths(double seconds)
{
    return platform::roundHalfAwayFromZero(seconds, 2);
}

void finish(WaveRunner &runner, const CourseDureeConfig &config)
{
    // finalTime must be set before this call; while it is empty the analysis falls back to the sum
    // of the laps.
    runner.analysis = analyzeWaveRunner(runner, config, runner.finalTime);
}

} // namespace

WaveRunner waveRunnerFor(const data::StudentRecord &student, const CourseDureeConfig &config)
{
    WaveRunner runner;
    runner.student = student;
    runner.targetLaps = girl(student) ? config.lapsGirls : config.lapsBoys;
    runner.photoPath = student.photoPath.value_or(QString());
    return runner;
}

qint64 composerLapsFor(const data::StudentRecord &student, const CourseDureeConfig *config)
{
    if (!config)
        return 4;
    return girl(student) ? config->lapsGirls : config->lapsBoys;
}

EnduranceRunAnalysis analyzeWaveRunner(const WaveRunner &runner, const CourseDureeConfig &config,
                                       std::optional<double> total)
{
    const bool isGirl = girl(runner.student);
    const double distance = double(isGirl ? config.distanceGirlsM : config.distanceBoysM);
    EnduranceRunOptions options;
    options.distanceM = distance;
    options.gender = isGirl ? QStringLiteral("F") : QStringLiteral("M");
    // The 200 m fallback avoids dividing by a target of zero laps. Otherwise 1000 m over 5 laps
    // gives 200 m, and 600 m over 4 gives 150 m.
    options.lapLengthM = runner.targetLaps < 1 ? 200.0 : distance / double(runner.targetLaps);
    options.totalTimeSec = total;
    options.regularityMethod = config.regularityMethod;
    options.profileScores = config.profileScores;
    return analyzeEnduranceRun(runner.lapTimes, isGirl ? config.thresholdsGirls : config.thresholdsBoys,
                               config.maxRegularityScore, options);
}

LapTap recordLap(WaveRunner &runner, double t, bool running, const CourseDureeConfig &config)
{
    if (!running || runner.isDone())
        return LapTap::ignored;
    const double previous = runner.passageTimes.isEmpty() ? 0.0 : runner.passageTimes.last();
    runner.lastPassageTime = t;
    runner.passageTimes.append(hundredths(t));
    // The lap is measured from the previous rounded passage, so the laps keep adding up to the
    // passage times. Passages at 61.234 and 125.678 s are stored as 61.23 and 125.68; the second
    // lap is 125.678 - 61.23 = 64.448, stored as 64.45, and 61.23 + 64.45 is 125.68 again.
    runner.lapTimes.append(hundredths(t - previous));
    ++runner.lapsDone;
    if (runner.lapsDone < runner.targetLaps)
        return LapTap::recorded;
    runner.finished = true;
    // The final time keeps the full precision of t, unlike the two lists.
    runner.finalTime = t;
    finish(runner, config);
    return LapTap::finished;
}

bool recordStop(WaveRunner &runner, bool running, const CourseDureeConfig &config)
{
    if (!running || runner.abandoned)
        return false;
    ++runner.stops;
    // False here does not mean the tap was ignored: the stop is counted, but a runner still on the
    // track has no finished run to save again.
    if (!runner.finished)
        return false;
    finish(runner, config);
    return true;
}

bool abandonRunner(WaveRunner &runner, const CourseDureeConfig &config)
{
    if (runner.isDone())
        return false;
    runner.abandoned = true;
    // No final time is set for an abandoned runner, so the analysis gets no total and waveResult()
    // falls back to the last passage.
    runner.analysis = analyzeWaveRunner(runner, config, std::nullopt);
    return true;
}

bool everyRunnerDone(const QList<WaveRunner> &runners)
{
    // An empty list counts as done, since std::all_of is true when there is nothing to test.
    return std::all_of(runners.cbegin(), runners.cend(), [](const WaveRunner &r) { return r.isDone(); });
}

WaveBoard waveBoard(const QList<WaveRunner> &runners)
{
    WaveBoard board;
    for (int i = 0; i < runners.size(); ++i)
        (runners[i].isDone() ? board.done : board.onTrack).append(i);
    // Only indices are sorted, so the runners keep their positions and the indices stay usable by
    // the caller. Equal times and names stay in the wave's order.
    std::stable_sort(board.onTrack.begin(), board.onTrack.end(), [&runners](int a, int b) {
        const WaveRunner &x = runners[a];
        const WaveRunner &y = runners[b];
        if (x.lastPassageTime != y.lastPassageTime)
            return x.lastPassageTime < y.lastPassageTime;
        return x.student.name < y.student.name;
    });
    return board;
}

bool waveTimeCounts(const WaveRunner &runner)
{
    // Abandoning outweighs the laps, even a full count. The lap comparison also accepts a runner
    // who has reached his target without being marked finished.
    return !runner.abandoned && (runner.finished || runner.lapsDone >= runner.targetLaps);
}

bool waveRunnerRan(const WaveRunner &runner)
{
    return !runner.lapTimes.isEmpty();
}

CourseDureeEval waveResult(const WaveRunner &runner, qint64 cycleId, const QString &evalType,
                           qint64 waveNumber, const QDateTime &now)
{
    CourseDureeEval result;
    result.cycleId = cycleId;
    result.studentId = runner.studentId();
    result.evalType = evalType;
    // A runner with 3 of 5 laps and a last passage at 190.4 s is stored with 190.4 and "dnf".
    // Without a final time or a passage above 0, the total is left unset.
    if (runner.finalTime)
        result.totalTimeSeconds = runner.finalTime;
    else if (runner.lastPassageTime > 0)
        result.totalTimeSeconds = runner.lastPassageTime;
    result.lapTimes = runner.lapTimes;
    if (runner.analysis) {
        result.regularityDiffSec = runner.analysis->stdDevSec;
        result.regularityScore = runner.analysis->regularityScore;
    }
    result.stopsCount = runner.stops;
    result.status = waveTimeCounts(runner) ? QStringLiteral("completed") : QStringLiteral("dnf");
    result.waveNumber = waveNumber;
    result.createdAt = now;
    result.updatedAt = now;
    return result;
}

} // namespace zoz::endurance
