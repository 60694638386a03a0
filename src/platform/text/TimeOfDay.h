#pragma once

#include <QString>

#include <optional>

namespace zoz::platform {

// "08:30" and "8h30" -> 510, a bare hour "14" or "14h" -> 840; none for anything else (hour
// 24, minute 60, a "." separator, seconds). Every place that reads a timetable time uses this
// one rule.
std::optional<int> parseTimeToMinutes(const QString &text);

} // namespace zoz::platform
