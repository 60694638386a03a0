#include "domain/school/Classroom.h"

#include "domain/school/RowReaders.h"

namespace zoz::data {

QString classColorOf(const QVariantMap &row)
{
    return rows::tolerantText(rows::firstOf(row, {"color_hex", "color"}), QStringLiteral("#AED6F1"));
}

Classroom Classroom::fromRow(const QVariantMap &row)
{
    using namespace rows;
    Classroom c;
    c.id = strictInt(row, "id");
    c.name = strictText(row, "name");
    c.level = strictText(row, "level");
    c.colorHex = classColorOf(row);
    c.studentCount = tolerantInt(row.value(QStringLiteral("student_count")));
    c.boyCount = tolerantInt(row.value(QStringLiteral("boy_count")));
    c.girlCount = tolerantInt(row.value(QStringLiteral("girl_count")));
    // created_at is not kept: an odd value in one row must not hide the whole list.
    return c;
}

} // namespace zoz::data
