#include "domain/athletics/ScaleIntervals.h"

#include "domain/athletics/PerformanceKeys.h"

#include <cmath>
#include <optional>

namespace zoz::athletics {

namespace {

// An absent, null or unreadable bound leaves that side open.
std::optional<qint64> boundOf(const QVariantMap &interval, const QString &key)
{
    const QVariant value = interval.value(key);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || std::isnan(number))
        return std::nullopt;
    return detail::hundredths(number);
}

} // namespace

double scoreFromIntervals(const QList<QVariantMap> &intervals, double performance)
{
    if (intervals.isEmpty() || !(performance > 0))
        return 0;
    const qint64 value = detail::hundredths(performance);
    const QString minKey = QStringLiteral("min_value");
    const QString maxKey = QStringLiteral("max_value");
    for (const QVariantMap &interval : intervals) {
        const std::optional<qint64> min = boundOf(interval, minKey);
        const std::optional<qint64> max = boundOf(interval, maxKey);
        if ((!min || value >= *min) && (!max || value <= *max))
            return interval.value(QStringLiteral("score")).toDouble();
    }
    return 0;
}

} // namespace zoz::athletics
