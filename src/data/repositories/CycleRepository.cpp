/*
 * Reads the rows of table cycle, creates a school-year cycle with its sessions, and deletes a
 * cycle with its dependent rows. The getters differ in their SQL and share read, which turns rows
 * into Cycle objects. Creating and deleting touch several tables, so each runs in one transaction
 * inside guarded.
 */
#include "data/repositories/CycleRepository.h"

#include "data/DependentTables.h"
#include "data/repositories/RepositorySupport.h"
#include "data/sql/Database.h"

namespace zoz::data {

using repo::guarded;

CycleRepository::CycleRepository(std::shared_ptr<Database> db)
    : m_db(std::move(db))
{}

// Has no guard of its own: a failing query passes through to the guarded call of the getter, which
// logs it under that getter's message.
QList<Cycle> CycleRepository::read(const QString &sql, const QVariantList &args)
{
    QList<Cycle> out;
    for (const Row &row : m_db->query(sql, args))
        out.append(Cycle::fromRow(row));
    return out;
}

QList<Cycle> CycleRepository::getAllCycles()
{
    return guarded(QStringLiteral("Error fetching all cycles: "), QList<Cycle>(), [&] {
        return read(QStringLiteral("SELECT * FROM cycle ORDER BY semester ASC, cycle_number ASC"), {});
    });
}

std::optional<Cycle> CycleRepository::getCycleById(qint64 id)
{
    return guarded(
        QStringLiteral("Error fetching cycle: "), std::optional<Cycle>(), [&]() -> std::optional<Cycle> {
            const QList<Cycle> found = read(QStringLiteral("SELECT * FROM cycle WHERE id = ? LIMIT 1"), {id});
            if (found.isEmpty())
                return std::nullopt;
            return found.first();
        });
}

QList<Cycle> CycleRepository::getCyclesBySchoolYear(qint64 schoolYearId)
{
    return guarded(QStringLiteral("Error fetching cycles by school year: "), QList<Cycle>(), [&] {
        return read(QStringLiteral("SELECT * FROM cycle WHERE school_year_id = ? ORDER BY cycle_number ASC"),
                    {schoolYearId});
    });
}

QList<Cycle> CycleRepository::getCyclesByClassroom(qint64 classroomId)
{
    return guarded(QStringLiteral("Error fetching cycles by classroom: "), QList<Cycle>(), [&] {
        // The id is bound twice, as a number and as the text from repo::idText, so a classroom_id
        // kept in either form is found. Cycles made by createSchoolYearCycle have a NULL
        // classroom_id, which equals neither, so they don't appear here.
        return read(QStringLiteral("SELECT * FROM cycle WHERE classroom_id = ? OR classroom_id = ? "
                                   "ORDER BY cycle_number ASC"),
                    {classroomId, repo::idText(classroomId)});
    });
}

qint64 CycleRepository::createSchoolYearCycle(int cycleNumber, qint64 schoolYearId, int semester,
                                              const QString &sportName, const QString &sportType)
{
    return guarded(QStringLiteral("Error saving cycle: "), qint64(-1), [&] {
        return m_db->transactionResult<qint64>([&](Database &tx) -> qint64 {
            const qint64 id =
                tx.insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), schoolYearId},
                                                    {QStringLiteral("classroom_id"), QVariant()},
                                                    {QStringLiteral("cycle_number"), cycleNumber},
                                                    {QStringLiteral("semester"), semester},
                                                    {QStringLiteral("sport_name"), sportName},
                                                    {QStringLiteral("sport_type"), sportType}});
            // Without a usable row id there is no cycle for the sessions to point at, so they are
            // not written. The caller sees the same -1 as for an exception.
            if (id < 1)
                return -1;
            // Sessions are numbered 1 to 12 and start with neither date nor notes.
            for (int n = 1; n <= 12; ++n)
                tx.execute(QStringLiteral("INSERT INTO session (cycle_id, session_number, date, notes) "
                                          "VALUES (?, ?, NULL, NULL)"),
                           {id, n});
            return id;
        });
    });
}

bool CycleRepository::deleteCycle(qint64 id)
{
    return guarded(QStringLiteral("Error deleting cycle %1: ").arg(id), false, [&] {
        return m_db->transactionResult<bool>([&](Database &tx) {
            // Dependent rows go first, while the cycle they refer to still exists. The "?" is the
            // SQL that stands for the owner's id, bound to the id in the list after it.
            dependents::removeDependents(tx, dependents::Owner::Cycle, QStringLiteral("?"), {id});
            // The result depends on the cycle row alone: an unknown id gives false, whatever the
            // step before removed.
            return tx.remove(QStringLiteral("cycle"), QStringLiteral("id = ?"), {id}) > 0;
        });
    });
}

} // namespace zoz::data
