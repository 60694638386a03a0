#pragma once

#include <QString>

#include <optional>

namespace zoz::athletics {

// Run times as teachers type and the program stores them. A number below 60 is the
// minutes.seconds form (2.47 is 2 min 47 s); one of 60 or more is already seconds. Every
// conversion works on whole minutes and hundredths of a second, so 2.47 is exactly 167 s.

// Seconds of a typed run time: "2:47", "2'47", "2.47" and "2,47" give 167; ":45" 45; "3:5"
// 185; "167" 167; "3:45.5" 225.5. Empty, negative or unreadable text, more than one separator,
// seconds of 60 or more after the minutes ("2:75", "2.75") and an hour or more ("99:59",
// "3600") give no value.
std::optional<double> parseRunTime(const QString &text);

// Seconds of a run value held as a number, by the same rule (3.45 and 225 both give 225).
double runValueToSeconds(double value);

// The minutes.seconds number of a time in seconds, the form run performances are stored in:
// 167 gives 2.47, 225.5 gives 3.455.
double secondsToMinSec(double seconds);

// A typed athletic performance as the number the scales and the stored results use: "12,40" and
// "12.4" give 12.4, "3:25" (3 min 25 s) gives 3.25. None when it is blank, unreadable, not a
// finite number ("inf") or not above 0.
std::optional<double> readPerformance(const QString &text);

} // namespace zoz::athletics
