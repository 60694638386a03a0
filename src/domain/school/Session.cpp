/*
 * Reads a lesson from a row with the strict readers.
 */
#include "domain/school/Session.h"

#include "domain/school/RowReaders.h"

namespace zoz::data {

Session Session::fromRow(const QVariantMap &row)
{
    using namespace rows;
    Session s;
    s.id = strictInt(row, "id");
    s.cycleId = strictInt(row, "cycle_id");
    s.sessionNumber = int(strictInt(row, "session_number"));
    s.date = strictOptionalText(row, "date");
    // Checked but not kept: a missing column or a value that is not text throws, NULL passes.
    strictOptionalText(row, "notes");
    strictOptionalText(row, "created_at");
    return s;
}

} // namespace zoz::data
