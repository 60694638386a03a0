#pragma once

#include "domain/school/Session.h"

#include <QList>

#include <memory>
#include <optional>

namespace zoz::data {

class Database;

// The sessions of table session, on the connection it was built with. Failures are logged and
// give the neutral result.
class SessionRepository
{
public:
    explicit SessionRepository(std::shared_ptr<Database> db);

    std::optional<Session> getSessionById(qint64 id);
    // A session without a date (not planned yet); -1 on failure (a number already used in the
    // cycle among them).
    qint64 createSession(qint64 cycleId, int sessionNumber);
    QList<Session> getSessionsByCycle(qint64 cycleId);

private:
    std::shared_ptr<Database> m_db;
};

} // namespace zoz::data
