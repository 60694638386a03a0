#include "data/repositories/ClassroomLookupRepository.h"

#include "data/DatabaseHelper.h"
#include "data/repositories/RowReaders.h"
#include "data/sql/Database.h"

namespace zoz::data {

namespace {

ClassroomSummary readSummary(const Row &row)
{
    using namespace rows;
    ClassroomSummary s;
    s.id = tolerantInt(row.value(QStringLiteral("id")));
    s.name = tolerantText(row.value(QStringLiteral("name")));
    s.level = tolerantText(row.value(QStringLiteral("level")));
    s.color = tolerantText(firstOf(row, {"color_hex", "color"}));
    return s;
}

} // namespace

ClassroomLookupRepository::ClassroomLookupRepository(DatabaseHelper &helper)
    : m_helper(helper)
{
}

QList<ClassroomSummary> ClassroomLookupRepository::getActiveClassrooms()
{
    QList<ClassroomSummary> out;
    const Rows rows = m_helper.database()->queryTable(
        QStringLiteral("classroom"), QueryParts{{}, QStringLiteral("is_archived = 0"), {}, {}, QStringLiteral("name ASC")});
    for (const Row &row : rows)
        out.append(readSummary(row));
    return out;
}

std::optional<ClassroomSummary> ClassroomLookupRepository::getClassroomById(qint64 id)
{
    const Rows rows = m_helper.database()->queryTable(
        QStringLiteral("classroom"), QueryParts{{}, QStringLiteral("id = ?"), {id}, {}, {}, 1});
    if (rows.isEmpty())
        return std::nullopt;
    return readSummary(rows.first());
}

} // namespace zoz::data
