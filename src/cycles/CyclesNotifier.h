#pragma once

#include "domain/school/Cycle.h"
#include "domain/school/GymRoutineEval.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::cycles {

struct CyclesState
{
    QList<data::Cycle> cycles; // by semester, then cycle number
    bool isLoading = false;
    std::optional<QString> error;
};

// The cycles of a school year, shared by every class: listed, created with their twelve
// sessions, deleted with everything that hangs on them.
class CyclesNotifier : public QObject
{
    Q_OBJECT
public:
    explicit CyclesNotifier(app::LocalMutationPort *mutations = nullptr, data::RepositoryHub *hub = nullptr,
                            QObject *parent = nullptr);

    const CyclesState &state() const { return m_state; }

    // Every cycle of the database without a school year.
    QFuture<void> loadCycles(std::optional<qint64> schoolYearId);
    // Checks the number (1 to 6), the semester and the name first; the cycle and its twelve
    // sessions land together or not at all. None (with the error in the state) when nothing was
    // created.
    QFuture<std::optional<data::Cycle>> createCycle(int cycleNumber, qint64 schoolYearId, int semester,
                                                    const QString &sportName, const QString &sportType);
    QFuture<bool> deleteCycle(qint64 cycleId, qint64 schoolYearId);

    // The active school year (found or created), for the screen.
    QFuture<qint64> activeSchoolYearId();
    // The execution mode of a floor-gymnastics cycle (analytic without a setting).
    QFuture<data::GymExecutionMode> gymExecutionMode(qint64 cycleId);
    // Stores it; true when the row was written, and then the sync hears of it.
    QFuture<bool> saveGymExecutionMode(qint64 cycleId, data::GymExecutionMode mode);

Q_SIGNALS:
    void changed();

private:
    void setState(CyclesState state);

    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    CyclesState m_state;
};

} // namespace zoz::cycles
