#pragma once

namespace zoz::data {

// Rounds to n decimals half away from zero on the value as written in decimal (2.625 -> 2.63,
// 3.225 -> 3.23 although its binary value lies just below), never on the binary value.
double roundHalfAwayFromZero(double value, int decimals);

} // namespace zoz::data
