#pragma once

#include <QString>

#include <optional>

namespace zoz::platform {

// Fixed decimals with "." whatever the locale, rounded half away from zero on the decimal value
// as it is written (2.625 -> "2.63", 11.25 -> "11.3"), never on the binary value.
QString formatFixed(double value, int decimals);
// The same rounding as a number.
double roundHalfAwayFromZero(double value, int decimals);

// An optional '-' and decimal digits read from `at`, which moves past them; false when there are
// no digits there or the number does not fit in 64 bits.
bool readInteger(QStringView text, qsizetype &at, qint64 &value);

// Digits with at most one decimal mark ('.' or ',') between digits ("12", "4.10", "4,10"), as the
// nearest double; none for any other text (signs, spaces, exponents), which a caller reads the
// slow way.
std::optional<double> readPlainDecimal(QStringView text);

} // namespace zoz::platform
