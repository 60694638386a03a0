#pragma once

#include "domain/school/Cycle.h"

#include <QList>

#include <memory>
#include <optional>

namespace zoz::data {

class Database;

// The cycles of table cycle, on the connection it was built with. Failures are logged and give
// the neutral result.
class CycleRepository
{
public:
    explicit CycleRepository(std::shared_ptr<Database> db);

    QList<Cycle> getAllCycles();
    std::optional<Cycle> getCycleById(qint64 id);
    QList<Cycle> getCyclesBySchoolYear(qint64 schoolYearId);
    QList<Cycle> getCyclesByClassroom(qint64 classroomId);
    // A cycle of the whole school year with its twelve sessions, all or nothing; -1 on failure.
    qint64 createSchoolYearCycle(int cycleNumber, qint64 schoolYearId, int semester, const QString &sportName,
                                 const QString &sportType);
    // The cycle with everything that hangs on it (sessions, roll calls, marks, criteria, scales,
    // settings); true when it existed.
    bool deleteCycle(qint64 id);

    std::shared_ptr<Database> database() const { return m_db; }

private:
    QList<Cycle> read(const QString &sql, const QVariantList &args);

    std::shared_ptr<Database> m_db;
};

} // namespace zoz::data
