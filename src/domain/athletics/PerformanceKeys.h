#pragma once

#include <QtGlobal>

namespace zoz::athletics::detail {

inline constexpr qint64 kCentisecondsPerMinute = 6000;

// Performances are compared as whole numbers so that a value typed or computed as 2.47 meets a
// stored 2.47 whatever its last binary digit.

// The value in hundredths of its unit, rounded half away from zero.
qint64 hundredths(double value);

// A run value in hundredths of a second: below 60 it is minutes.seconds (3.455 is 3 min
// 45.5 s), from 60 up seconds.
qint64 runCentiseconds(double value);

} // namespace zoz::athletics::detail
