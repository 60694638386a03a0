#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace zoz::endurance::detail {

// A number of a row or decoded map: none when absent or null; throws on another kind.
std::optional<double> number(const QVariantMap &map, const char *key);
// Text of a JSON document held in a column; null when the value is absent or blank.
QString jsonText(const QVariant &value);
// An ISO 8601 date-time as stored ("T" or a blank between date and time); none when unreadable.
std::optional<QDateTime> dateTime(const QVariant &value);
QString isoText(const std::optional<QDateTime> &when);

} // namespace zoz::endurance::detail
