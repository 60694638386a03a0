/*
 * Reads a class row through tolerant readers alone, where Classroom is strict on id, name and
 * level; both share the colour rule of classColorOf.
 */
#include "domain/school/ClassroomSummary.h"

#include "domain/school/Classroom.h"
#include "domain/school/RowReaders.h"

namespace zoz::data {

ClassroomSummary ClassroomSummary::fromRow(const QVariantMap &row)
{
    using namespace rows;
    ClassroomSummary s;
    s.id = tolerantInt(row.value(QStringLiteral("id")));
    s.name = tolerantText(row.value(QStringLiteral("name")));
    s.level = tolerantText(row.value(QStringLiteral("level")));
    s.color = classColorOf(row);
    return s;
}

} // namespace zoz::data
