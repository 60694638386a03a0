/*
 * Fills the records of a class being created from what the form and the student list hold, copying
 * values without checking them and without giving the records an id.
 */
#include "domain/classes/NewClassroom.h"

namespace zoz::classes {

data::ScheduleSlot weeklySlot(const QString &day, const QString &start, const QString &end)
{
    data::ScheduleSlot slot;
    slot.dayOfWeek = day;
    slot.startTime = start;
    slot.endTime = end;
    return slot;
}

data::StudentRecord studentOfNewClass(const massar::StudentListRow &row, qint64 classroomId)
{
    data::StudentRecord record;
    record.classroomId = classroomId;
    record.name = row.name;
    record.numero = row.numero;
    record.massarCode = row.massarCode;
    record.birthDate = row.birthDate;
    // An empty gender text becomes "M"; other texts are kept as read.
    record.gender = row.gender.isEmpty() ? QStringLiteral("M") : row.gender;
    record.isExempted = false;
    return record;
}

} // namespace zoz::classes
