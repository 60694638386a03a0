/*
 * Converts raw shuttle and sprint results into levels from 1 to 4, and stopwatch milliseconds into
 * display text or a recorded time. The functions are pure; a sprint is graded by first completing
 * the thresholds and then passing them with the time.
 */
#include "domain/live_tests/LiveTestLevels.h"

#include "platform/text/DecimalFormat.h"

#include <QStringList>

namespace zoz::livetests {

QString sprintTestCode(const QString &distance)
{
    return QStringLiteral("SPD_SPRINT_") + distance;
}

const QStringList &sprintDistances()
{
    static const QStringList distances{QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"),
                                       QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("100")};
    return distances;
}

int shuttleLevelForStages(double stages)
{
    if (stages < 5)
        return 1;
    if (stages < 7)
        return 2;
    if (stages < 9)
        return 3;
    return 4;
}

SprintThresholds sprintThresholds(std::optional<double> th1, std::optional<double> th2,
                                  std::optional<double> th3)
{
    SprintThresholds out;
    // Each missing threshold keeps its own default, so given and default values can mix.
    out.th1 = th1.value_or(out.th1);
    out.th2 = th2.value_or(out.th2);
    out.th3 = th3.value_or(out.th3);
    return out;
}

int sprintLevel(double seconds, const SprintThresholds &t)
{
    // Tested from the fastest limit on, which assumes th3 <= th2 <= th1. With the defaults, 3.5 s
    // is not below 3.5 and gives level 2.
    if (seconds < t.th3)
        return 4;
    if (seconds < t.th2)
        return 3;
    if (seconds < t.th1)
        return 2;
    return 1;
}

QString sprintClockText(qint64 elapsedMs)
{
    const qint64 ms = elapsedMs > 0 ? elapsedMs : 0;
    const auto two = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    // Hundredths are cut here but rounded in sprintTime: 65437 ms shows "01:05.43" and is recorded
    // as 65.44.
    return two(ms / 60000) + QLatin1Char(':') + two((ms / 1000) % 60) + QLatin1Char('.') +
           two((ms % 1000) / 10);
}

double sprintTime(qint64 elapsedMs)
{
    return platform::roundHalfAwayFromZero(double(elapsedMs) / 1000.0, 2);
}

} // namespace zoz::livetests
