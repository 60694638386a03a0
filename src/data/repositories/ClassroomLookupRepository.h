#pragma once

#include "domain/school/ClassroomSummary.h"

#include <QList>

#include <optional>

namespace zoz::data {

class DatabaseHelper;

// Plain class rows; reaches the connection through DatabaseHelper at every call, so it survives a
// reopen. Errors reach the caller.
class ClassroomLookupRepository
{
public:
    explicit ClassroomLookupRepository(DatabaseHelper &helper);

    QList<ClassroomSummary> getActiveClassrooms();
    // The classes of one school year that are not archived, by name.
    QList<ClassroomSummary> getActiveClassroomsOfYear(qint64 schoolYearId);
    std::optional<ClassroomSummary> getClassroomById(qint64 id);

private:
    DatabaseHelper &m_helper;
};

} // namespace zoz::data
