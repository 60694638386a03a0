/*
 * Reads a cycle row through the strict readers, leaving the class optional and taking "collective"
 * for an absent sport type.
 */
#include "domain/school/Cycle.h"

#include "domain/school/RowReaders.h"

namespace zoz::data {

Cycle Cycle::fromRow(const QVariantMap &row)
{
    using namespace rows;
    Cycle c;
    c.id = strictInt(row, "id");
    c.schoolYearId = strictInt(row, "school_year_id");
    c.classroomId = strictOptionalInt(row, "classroom_id");
    c.cycleNumber = int(strictInt(row, "cycle_number"));
    c.semester = int(strictInt(row, "semester"));
    c.sportName = strictOptionalText(row, "sport_name").value_or(QString());
    c.sportType = strictOptionalText(row, "sport_type").value_or(QStringLiteral("collective"));
    // Read for the check alone; the value is dropped.
    strictOptionalText(row, "created_at");
    return c;
}

} // namespace zoz::data
