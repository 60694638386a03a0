/*
 * Builds a penalty setting from a row; the braced values must follow the struct's field order, and
 * a bad column throws.
 */
#include "domain/school/PenaltyConfig.h"

#include "domain/school/RowReaders.h"

namespace zoz::data {

PenaltyConfig PenaltyConfig::fromRow(const QVariantMap &row)
{
    using namespace rows;
    return PenaltyConfig{strictInt(row, "id"), strictText(row, "level"), strictText(row, "state_code"),
                         strictDouble(row, "deduction_value")};
}

} // namespace zoz::data
