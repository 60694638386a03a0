#include "domain/school/CustomGroupMember.h"

#include "domain/school/RowReaders.h"

namespace zoz::data {

CustomGroupMember CustomGroupMember::fromMap(const QVariantMap &row)
{
    using namespace rows;
    CustomGroupMember m;
    m.id = strictOptionalInt(row, "id");
    strictInt(row, "classroom_id");
    m.studentId = strictInt(row, "student_id");
    m.groupIndex = tolerantInt(row.value(QStringLiteral("group_index")));
    m.groupName = tolerantText(row.value(QStringLiteral("group_name")), m.groupName);
    m.groupColorValue = tolerantInt(row.value(QStringLiteral("group_color_value")), m.groupColorValue);
    return m;
}

} // namespace zoz::data
