#pragma once

#include <QString>

#include <span>

namespace zoz::livetests {

// The timetable of the shuttle-run recording. Times are whole milliseconds since the recording's
// first sample; every function takes the elapsed time t in seconds, compares it in whole
// milliseconds (so an entry equal to t counts as passed) and allocates nothing but its text.
inline constexpr int kShuttleBeepCount = 219;
inline constexpr int kShuttleStageCount = 20;
inline constexpr int kShuttleCountdownMs = 8450;
inline constexpr int kShuttleLapMetres = 20;
inline constexpr int kShuttleSpanAfterLastStageMs = 60000;

// The 219 beep times and the 20 stage ends, increasing.
std::span<const int> shuttleBeepTimesMs();
std::span<const int> shuttleStageEndTimesMs();
// The number of shuttles of each stage.
std::span<const int> shuttleLapsPerStage();

// t in seconds to whole milliseconds, rounded to the nearest.
qint64 shuttleMs(double t);

int shuttleCompletedStages(double t);  // 0..20
int shuttleCompletedLaps(double t);    // 0..219
int shuttleDistance(double t);         // metres
int shuttleCurrentStage(double t);     // 1..21
double shuttleStageSpeed(double t);    // km/h
double shuttleStageProgress(double t); // [0, 1]
QString shuttleStageLabel(double t);
// "mm:ss" of the whole seconds elapsed.
QString shuttleClockText(double t);
// The index of the first beep strictly after t; kShuttleBeepCount when there is none.
int shuttleNextBeepIndex(double t);

} // namespace zoz::livetests
