/*
 * Reads and creates sessions on one shared connection. Each method passes its database work to
 * guarded as a lambda, so a standard exception from the query or from the row conversion ends in a
 * log line and the neutral value given beside the prefix.
 */
#include "data/repositories/SessionRepository.h"

#include "data/repositories/RepositorySupport.h"
#include "data/sql/Database.h"

namespace zoz::data {

using repo::guarded;

SessionRepository::SessionRepository(std::shared_ptr<Database> db)
    : m_db(std::move(db))
{}

std::optional<Session> SessionRepository::getSessionById(qint64 id)
{
    // The lambda names its return type because it returns both nullopt and a Session. A missing
    // session and a failure both give an empty optional; only the failure is logged.
    return guarded(QStringLiteral("Error fetching session: "), std::optional<Session>(),
                   [&]() -> std::optional<Session> {
                       const Rows rows =
                           m_db->query(QStringLiteral("SELECT * FROM session WHERE id = ? LIMIT 1"), {id});
                       if (rows.isEmpty())
                           return std::nullopt;
                       return Session::fromRow(rows.first());
                   });
}

qint64 SessionRepository::createSession(qint64 cycleId, int sessionNumber)
{
    return guarded(QStringLiteral("Error creating session: "), qint64(-1), [&] {
        // The new id is returned as it comes; -1 stands for a failure.
        return m_db->insert(QStringLiteral("session"), {{QStringLiteral("cycle_id"), cycleId},
                                                        {QStringLiteral("session_number"), sessionNumber},
                                                        // not planned yet: no date
                                                        {QStringLiteral("date"), QVariant()},
                                                        {QStringLiteral("notes"), QVariant()}});
    });
}

QList<Session> SessionRepository::getSessionsByCycle(qint64 cycleId)
{
    // One row that cannot be converted makes the whole list empty, since the exception drops the
    // rows already gathered.
    return guarded(QStringLiteral("Error fetching sessions by cycle: "), QList<Session>(), [&] {
        QList<Session> out;
        for (const Row &row : m_db->query(
                 QStringLiteral("SELECT * FROM session WHERE cycle_id = ? ORDER BY session_number ASC"),
                 {cycleId}))
            out.append(Session::fromRow(row));
        return out;
    });
}

} // namespace zoz::data
