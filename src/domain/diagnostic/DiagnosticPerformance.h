#pragma once

#include <QString>

#include <optional>

namespace zoz::diagnostic {

// A stored performance as its field shows it. Endurance runs: "mm:ss", a value of 60 or more
// being seconds and a smaller one minutes.seconds (245 and 4.05 both "04:05"), nothing for 0 or
// less. Other events: the decimal text with "." ("12.0" for 12, "4.25").
QString performanceText(double value, bool endurance);

// A typed performance as the text the athletics save reads: an endurance time ("4:05", "4,05",
// "245") in the minutes.seconds form ("4.05"); another event's text as typed. Blank when it
// cannot be read.
QString performanceToStore(const QString &typed, bool endurance);

} // namespace zoz::diagnostic
