#include "domain/athletics/PerformanceKeys.h"

#include <algorithm>
#include <cmath>

namespace zoz::athletics::detail {

namespace {
// Far beyond any performance, and small enough that the conversions cannot overflow.
constexpr double kLimit = 1e12;
} // namespace

qint64 hundredths(double value)
{
    if (std::isnan(value))
        return 0;
    return std::llround(std::clamp(value, -kLimit, kLimit) * 100);
}

qint64 runCentiseconds(double value)
{
    if (!(value < 60))
        return hundredths(value);
    // Ten-thousandths of the minutes.seconds number: whole minutes, then seconds to the hundredth.
    const qint64 q = std::llround(std::max(value, -kLimit) * 10000);
    return q / 10000 * kCentisecondsPerMinute + q % 10000;
}

} // namespace zoz::athletics::detail
