#include "data/DecimalRounding.h"

#include <QString>

#include <cmath>

namespace zoz::data {

double roundHalfAwayFromZero(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    // Fifteen significant digits give back the decimal the value was written or computed as
    // (322.49999999999994 reads as 322.5), so halves are seen as halves.
    const double scaled = QString::number(value * scale, 'g', 15).toDouble();
    return std::round(scaled) / scale;
}

} // namespace zoz::data
