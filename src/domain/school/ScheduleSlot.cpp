/*
 * Reads a timetable slot strictly: all six columns must be in the row, but only the id must be
 * non-null. Times stay as text, with no check of their format.
 */
#include "domain/school/ScheduleSlot.h"

#include "domain/school/RowReaders.h"

namespace zoz::data {

ScheduleSlot ScheduleSlot::fromRow(const QVariantMap &row)
{
    using namespace rows;
    ScheduleSlot s;
    s.id = strictInt(row, "id");
    s.classroomId = strictOptionalInt(row, "classroom_id");
    s.dayOfWeek = strictOptionalText(row, "day_of_week");
    s.startTime = strictOptionalText(row, "start_time");
    s.endTime = strictOptionalText(row, "end_time");
    s.notes = strictOptionalText(row, "notes");
    return s;
}

} // namespace zoz::data
