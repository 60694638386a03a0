/*
 * Runs filtered queries on table classroom and maps each row with ClassroomSummary::fromRow. Both
 * lists leave out archived classes and are sorted by name, while the lookup by id applies no
 * archive filter.
 */
#include "data/repositories/ClassroomLookupRepository.h"

#include "data/DatabaseHelper.h"
#include "data/sql/Database.h"

namespace zoz::data {

ClassroomLookupRepository::ClassroomLookupRepository(DatabaseHelper &helper)
    : m_helper(helper)
{}

QList<ClassroomSummary> ClassroomLookupRepository::getActiveClassrooms()
{
    QList<ClassroomSummary> out;
    // QueryParts is filled by position, so the empty braces hold the places of unused parts.
    // Removing one would shift the sort clause into another part.
    const Rows rows = m_helper.database()->queryTable(
        QStringLiteral("classroom"),
        QueryParts{{}, QStringLiteral("is_archived = 0"), {}, {}, QStringLiteral("name ASC")});
    for (const Row &row : rows)
        out.append(ClassroomSummary::fromRow(row));
    return out;
}

QList<ClassroomSummary> ClassroomLookupRepository::getActiveClassroomsOfYear(qint64 schoolYearId)
{
    QList<ClassroomSummary> out;
    const Rows rows = m_helper.database()->queryTable(
        QStringLiteral("classroom"), QueryParts{{},
                                                QStringLiteral("is_archived = 0 AND school_year_id = ?"),
                                                {schoolYearId},
                                                {},
                                                QStringLiteral("name ASC")});
    for (const Row &row : rows)
        out.append(ClassroomSummary::fromRow(row));
    return out;
}

// An empty result means that no row has this id; a failed query throws instead, so the two cases
// stay distinct.
std::optional<ClassroomSummary> ClassroomLookupRepository::getClassroomById(qint64 id)
{
    const Rows rows = m_helper.database()->queryTable(
        QStringLiteral("classroom"), QueryParts{{}, QStringLiteral("id = ?"), {id}, {}, {}, 1});
    if (rows.isEmpty())
        return std::nullopt;
    return ClassroomSummary::fromRow(rows.first());
}

} // namespace zoz::data
