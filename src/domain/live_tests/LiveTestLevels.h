#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zoz::livetests {

inline const QString kShuttleTestCode = QStringLiteral("END_SHUTTLE_20M");
// "SPD_SPRINT_" + "30".
QString sprintTestCode(const QString &distance);
// The sprint distances of the menu, in metres as text.
const QStringList &sprintDistances();

// The level 1..4 of a shuttle run of that many completed stages: below 5, 5–6, 7–8, 9 and more.
int shuttleLevelForStages(double stages);

// The three times of a sprint's levels, from the catalogue test when there is one.
struct SprintThresholds
{
    double th1 = 4.0;
    double th2 = 3.5;
    double th3 = 3.0;
};
SprintThresholds sprintThresholds(std::optional<double> th1, std::optional<double> th2,
                                  std::optional<double> th3);
// Smaller is better whatever the catalogue's direction; a time equal to a threshold falls to the
// level below.
int sprintLevel(double seconds, const SprintThresholds &thresholds);
// "mm:ss.cc" of a stopwatch's milliseconds; the minutes are not limited to 59.
QString sprintClockText(qint64 elapsedMs);
// A FINISH time: whole milliseconds over 1000, two decimals half away from zero.
double sprintTime(qint64 elapsedMs);

} // namespace zoz::livetests
