/*
 * Converts performances between the stored number and the text of an input field, in both
 * directions. An endurance run passes through seconds each way, while another event keeps its
 * decimal text.
 */
#include "domain/diagnostic/DiagnosticPerformance.h"

#include "domain/athletics/RunTime.h"
#include "domain/endurance/RunTimeFormat.h"

#include <cmath>

namespace zoz::diagnostic {

QString performanceText(double value, bool endurance)
{
    if (endurance) {
        // Written as a negated comparison so that NaN also gives an empty text.
        if (!(value > 0))
            return QString();
        return endurance::formatRunTime(athletics::runValueToSeconds(value), false);
    }
    // Whole values below 1e15 keep one decimal, so 12 shows as "12.0"; the rest take Qt's shortest
    // default form, such as "4.25".
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(value, 'f', 1);
    return QString::number(value);
}

QString performanceToStore(const QString &typed, bool endurance)
{
    if (!endurance)
        return typed.trimmed();
    const std::optional<double> seconds = athletics::parseRunTime(typed.trimmed());
    if (!seconds || !(*seconds > 0))
        return QString();
    return QString::number(athletics::secondsToMinSec(*seconds));
}

} // namespace zoz::diagnostic
