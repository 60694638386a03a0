/*
 * Keeps the list of cycles for the screens and carries out the changes to it: loading, creating
 * and deleting, plus the gymnastics execution mode. Database work is handed to the hub as a job,
 * and its continuation turns the outcome into a new state that setState stores and announces. A
 * successful create or delete first tells the mutation port and then reloads the list, so the
 * state comes from the database and is not patched by hand. Database exceptions in the list
 * operations end up as a log line and an error text in the state.
 */
#include "cycles/CyclesNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "data/RepositoryHub.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/EvaluationRepository.h"
#include "domain/cycles/CycleRules.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::cycles {

// A null hub means the shared instance. Both pointers are borrowed and must outlive the notifier;
// a null mutation port is allowed and just means nobody is told of changes.
CyclesNotifier::CyclesNotifier(app::LocalMutationPort *mutations, data::RepositoryHub *hub, QObject *parent)
    : QObject(parent)
    , m_mutations(mutations)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

// The state is stored before the signal goes out, so a slot that calls state() sees the new one.
// Callers pass a whole state: copy m_state, change what differs and hand it back.
void CyclesNotifier::setState(CyclesState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

QFuture<qint64> CyclesNotifier::activeSchoolYearId()
{
    return m_hub->getActiveSchoolYearId();
}

// Reads without touching the state or catching errors: a failed read reaches the caller through
// the future.
QFuture<data::GymExecutionMode> CyclesNotifier::gymExecutionMode(qint64 cycleId)
{
    return m_hub->run([cycleId](data::RepositoryHub &hub) {
        return hub.evaluationRepository()->getGymExecutionMode(cycleId);
    });
}

QFuture<bool> CyclesNotifier::saveGymExecutionMode(qint64 cycleId, data::GymExecutionMode mode)
{
    return platform::onContext(m_hub->run([cycleId, mode](data::RepositoryHub &hub) {
               return hub.evaluationRepository()->setGymExecutionMode(cycleId, mode);
           }),
                               this)
        .then([this](QFuture<bool> done) {
            bool written = false;
            try {
                written = done.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error saving gym execution mode: ") +
                                    QString::fromUtf8(e.what()));
            }
            // A write that changed nothing, or failed, is not announced.
            if (written && m_mutations)
                m_mutations->notifyLocalMutation();
            return written;
        });
}

// The old list stays in the state while loading, and also after a failure, where an error text
// joins it. The future completes normally in both cases, so callers must look at state().error to
// learn of a failed load.
QFuture<void> CyclesNotifier::loadCycles(std::optional<qint64> schoolYearId)
{
    CyclesState loading = m_state;
    loading.isLoading = true;
    loading.error.reset();
    setState(loading);
    return platform::onContext(m_hub->run([schoolYearId](data::RepositoryHub &hub) {
               auto repo = hub.cycleRepository();
               QList<data::Cycle> cycles =
                   schoolYearId ? repo->getCyclesBySchoolYear(*schoolYearId) : repo->getAllCycles();
               // Sorted inside the job, so the list is in its final order before it enters the
               // state.
               sortCyclesBySemester(cycles);
               return cycles;
           }),
                               this)
        .then([this](QFuture<QList<data::Cycle>> done) {
            // Starts from the state as it is now, not from the copy made before the job, so that
            // changes made in between are kept.
            CyclesState next = m_state;
            next.isLoading = false;
            try {
                next.cycles = done.result();
                next.error.reset();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error loading cycles: ") + QString::fromUtf8(e.what()));
                next.error = QStringLiteral("Erreur lors du chargement des cycles.");
            }
            setState(next);
        });
}

QFuture<std::optional<data::Cycle>> CyclesNotifier::createCycle(int cycleNumber, qint64 schoolYearId,
                                                                int semester, const QString &sportName,
                                                                const QString &sportType)
{
    // Refused input never reaches the database: the error goes into the state, the list stays as
    // it was, and an empty result is returned at once.
    if (const auto refusal = cycleCreationError(cycleNumber, semester, sportName)) {
        CyclesState refused = m_state;
        refused.error = *refusal;
        setState(refused);
        return QtFuture::makeReadyFuture(std::optional<data::Cycle>());
    }
    CyclesState creating = m_state;
    creating.isLoading = true;
    creating.error.reset();
    setState(creating);

    data::Cycle cycle;
    cycle.cycleNumber = cycleNumber;
    cycle.semester = semester;
    // The name is stored without outer spaces, and the returned cycle carries the same trimmed
    // name: " Handball " becomes "Handball".
    cycle.sportName = sportName.trimmed();
    cycle.sportType = sportType;
    return platform::onContext(m_hub->run([cycle, schoolYearId](data::RepositoryHub &hub) {
               return hub.cycleRepository()->createSchoolYearCycle(
                   cycle.cycleNumber, schoolYearId, cycle.semester, cycle.sportName, cycle.sportType);
           }),
                               this)
        .then(
            [this, cycle, schoolYearId](QFuture<qint64> done) mutable -> QFuture<std::optional<data::Cycle>> {
                // Starts at -1 so that an exception and an id below 1 from the repository take the
                // same failure path below.
                qint64 id = -1;
                try {
                    id = done.result();
                } catch (const std::exception &e) {
                    platform::Log::line(QStringLiteral("Error saving cycle: ") + QString::fromUtf8(e.what()));
                }
                if (id < 1) {
                    CyclesState failed = m_state;
                    failed.isLoading = false;
                    failed.error = QStringLiteral("Erreur lors de la création du cycle: Impossible "
                                                  "d'enregistrer le cycle dans la base de données.");
                    setState(failed);
                    return QtFuture::makeReadyFuture(std::optional<data::Cycle>());
                }
                cycle.id = id;
                if (m_mutations)
                    m_mutations->notifyLocalMutation();
                // The cycle is handed back after the reload, so the list is already up to date
                // when the caller goes on. It is built from the input and the new id, not read
                // back, and is returned even if the reload itself failed.
                return platform::onContext(loadCycles(schoolYearId), this).then([cycle] {
                    return std::optional(cycle);
                });
            });
}

// An exception and a false from the repository are treated alike: the list is kept, the error is
// set and the result is false. After a successful delete the result is true even if the reload
// fails, as that error shows in the state alone.
QFuture<bool> CyclesNotifier::deleteCycle(qint64 cycleId, qint64 schoolYearId)
{
    CyclesState deleting = m_state;
    deleting.isLoading = true;
    deleting.error.reset();
    setState(deleting);
    return platform::onContext(m_hub->run([cycleId](data::RepositoryHub &hub) {
               return hub.cycleRepository()->deleteCycle(cycleId);
           }),
                               this)
        .then([this, schoolYearId](QFuture<bool> done) {
            bool deleted = false;
            try {
                deleted = done.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error deleting cycle: ") + QString::fromUtf8(e.what()));
            }
            if (!deleted) {
                CyclesState failed = m_state;
                failed.isLoading = false;
                failed.error = QStringLiteral("Erreur lors de la suppression du cycle");
                setState(failed);
                return QtFuture::makeReadyFuture(false);
            }
            if (m_mutations)
                m_mutations->notifyLocalMutation();
            return QFuture<bool>(
                platform::onContext(loadCycles(schoolYearId), this).then([] { return true; }));
        });
}

} // namespace zoz::cycles
