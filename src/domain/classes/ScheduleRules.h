#pragma once

#include "domain/school/ScheduleSlot.h"
#include "platform/text/TimeOfDay.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace zoz::classes {

// The outcome of a timetable check: whether the entry needs the teacher's confirmation, what to
// tell them, and the stored slot it overlaps (when an overlap was found).
struct ScheduleConflict
{
    bool hasConflict = false;
    std::optional<QString> message;
    std::optional<QVariantMap> conflictingSlot;
};

// The school days, Monday first.
const QStringList &schoolDays();

using platform::parseTimeToMinutes;

// Checks one entry against stored slot rows (keys "day_of_week"/"day", "start_time"/"startTime",
// "end_time"/"endTime", "classroom_id", "classroom_name", "id").
ScheduleConflict checkScheduleConflict(const QString &day, const QString &start, const QString &end,
                                       const QList<QVariantMap> &slots, const QVariant &classroomId = {},
                                       const QVariant &excludeSlotId = {});

// Checks the new slots of one class (an absent day is "Lundi") against the stored rows and against
// each other; the first finding is the one reported.
ScheduleConflict validateWeeklySlots(const QList<QVariantMap> &existingSlots,
                                     const QList<data::ScheduleSlot> &newSlots,
                                     const QVariant &classroomId = {});

} // namespace zoz::classes
