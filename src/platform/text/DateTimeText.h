#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace zoz::platform {

// Today's local date "YYYY-MM-DD" and the local date-time "YYYY-MM-DDTHH:MM:SS.mmm", from Clock.
QString today();
QString nowIso();

// A stored date-time: ISO 8601 with "T" or a blank between date and time, or a date alone.
std::optional<QDateTime> parseDateTime(const QString &text);

} // namespace zoz::platform
