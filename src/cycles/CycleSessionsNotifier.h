#pragma once

#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"
#include "domain/school/Session.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::cycles {

struct CycleSessionsState
{
    std::optional<data::Classroom> classroom;
    std::optional<data::Cycle> cycle;
    QList<data::Session> sessions;            // by session number
    QHash<qint64, QMap<QString, int>> counts; // session id -> "total" and one count per code
    bool isLoading = false;
    std::optional<QString> error;

    bool isTaken(qint64 sessionId) const
    {
        return counts.value(sessionId).value(QStringLiteral("total")) > 0;
    }
};

// The sessions of a class's cycle with the results of their roll calls.
class CycleSessionsNotifier : public QObject
{
    Q_OBJECT
public:
    explicit CycleSessionsNotifier(data::RepositoryHub *hub = nullptr, QObject *parent = nullptr);

    const CycleSessionsState &state() const { return m_state; }

    // The cycle: the route's when it is the class's or shared, else the class's first, else the
    // school year's first shared one. Missing session numbers 1 to 12 are created, dated now.
    QFuture<void> load(qint64 classroomId, std::optional<qint64> routeCycleId);

Q_SIGNALS:
    void changed();

private:
    void setState(CycleSessionsState state);

    data::RepositoryHub *m_hub;
    CycleSessionsState m_state;
};

} // namespace zoz::cycles
