#pragma once

#include <QString>

namespace zoz::platform {

// Fixed decimals with "." whatever the locale, rounded half away from zero on the decimal value
// as it is written (2.625 -> "2.63", 11.25 -> "11.3"), never on the binary value.
QString formatFixed(double value, int decimals);
// The same rounding as a number.
double roundHalfAwayFromZero(double value, int decimals);

} // namespace zoz::platform
