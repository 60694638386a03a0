#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::data {

// One weekly timetable slot of a class ("Lundi", "08:30", "10:30").
struct ScheduleSlot
{
    qint64 id = 0;
    std::optional<qint64> classroomId;
    std::optional<QString> dayOfWeek;
    std::optional<QString> startTime;
    std::optional<QString> endTime;
    std::optional<QString> notes;

    static ScheduleSlot fromRow(const QVariantMap &row);

    bool operator==(const ScheduleSlot &) const = default;
};

} // namespace zoz::data
