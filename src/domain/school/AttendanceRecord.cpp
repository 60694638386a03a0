/*
 * Reads one roll-call row through the strict readers, taking "P" for an absent state and 0 for an
 * absent penalty.
 */
#include "domain/school/AttendanceRecord.h"

#include "domain/school/RowReaders.h"

namespace zoz::data {

AttendanceRecord AttendanceRecord::fromRow(const QVariantMap &row)
{
    using namespace rows;
    AttendanceRecord r;
    r.id = strictInt(row, "id");
    strictInt(row, "session_id");
    r.studentId = strictInt(row, "student_id");
    r.stateCode = strictOptionalText(row, "state_code").value_or(QStringLiteral("P"));
    r.penaltyApplied = strictOptionalDouble(row, "penalty_applied").value_or(0.0);
    // Left optional, so an absent note stays distinct from an empty one.
    r.notes = strictOptionalText(row, "notes");
    return r;
}

} // namespace zoz::data
