/*
 * Reads an athletics mark, keeping the two partial scores and passing the other columns through
 * the strict readers for the check alone.
 */
#include "domain/school/AthleticsEval.h"

#include "domain/school/RowReaders.h"

namespace zoz::data {

AthleticsEval AthleticsEval::fromRow(const QVariantMap &row)
{
    using namespace rows;
    AthleticsEval e;
    e.id = strictInt(row, "id");
    e.studentId = strictInt(row, "student_id");
    strictInt(row, "cycle_id");
    strictInt(row, "bareme_id");
    strictOptionalDouble(row, "performance_value");
    strictOptionalDouble(row, "total_score");
    // After this an absent score reads the same as a typed 0.
    e.collectiveScore = strictOptionalDouble(row, "collective_score").value_or(0.0);
    e.individualScore = strictOptionalDouble(row, "individual_score").value_or(0.0);
    return e;
}

} // namespace zoz::data
