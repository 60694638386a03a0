/*
 * Loads and computes the synthesis rows of one cycle and publishes them as a single state object.
 * Both entry points announce a loading state, run their reads through the hub, then merge the
 * result into the state on this object's context and announce it again. load first resolves the
 * class and cycle from the route, while compute is handed them by the caller.
 */
#include "marks/CycleSynthesisNotifier.h"

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "domain/school/SchoolYearRules.h"
#include "marks/MarksTarget.h"
#include "marks/SynthesisComputation.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::marks {

namespace {

const QString kComputeError = QStringLiteral("Impossible de calculer les notes de ce cycle.");

// Carries everything from the hub's job back to the notifier, so the job itself never touches
// m_state.
struct Computed
{
    MarksTarget target;
    qint64 cycleId = 0;
    QString level;
    QString family;
    QList<CycleSynthesisRow> rows;
    bool computed = false;
    exportkit::ReportHeaderInfo header;
};

// Level and family are taken from the inputs that were read, so the state shows the values the
// rows were really computed with. The target and header stay default here; load fills them in
// afterwards.
Computed computeRows(data::RepositoryHub &hub, qint64 cycleId, const QString &level, const QString &sportName,
                     const QString &sportType, const QList<data::StudentRecord> &students)
{
    Computed out;
    const SynthesisInputs inputs = readSynthesisInputs(hub, cycleId, level, sportName, sportType, students);
    out.cycleId = cycleId;
    out.level = inputs.level;
    out.family = inputs.family;
    out.rows = computeSynthesisRows(inputs);
    out.computed = true;
    return out;
}

} // namespace

CycleSynthesisNotifier::CycleSynthesisNotifier(QObject *parent, data::RepositoryHub *hub)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

// The state is replaced before the signal, so a slot calling state() already sees the new one.
void CycleSynthesisNotifier::setState(CycleSynthesisState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

// The earlier rows stay in the state while loading, and the last error is dropped.
QFuture<void> CycleSynthesisNotifier::load(qint64 classroomId, std::optional<qint64> routeCycleId)
{
    CycleSynthesisState s = m_state;
    s.isLoading = true;
    s.error.reset();
    s.routeClassroomId = classroomId;
    setState(s);
    return platform::onContext(m_hub->run([classroomId, routeCycleId](data::RepositoryHub &hub) {
               MarksTarget target = resolveMarksTarget(hub, classroomId, routeCycleId, false);
               const exportkit::ReportHeaderInfo header = exportkit::readReportHeaderInfo(
                   *hub.databaseHelper().database(), data::currentSchoolYearLabel());
               // With no cycle there is nothing to compute, but the target still travels back with
               // its class and error, and computed stays false.
               if (!target.cycle) {
                   Computed out;
                   out.target = target;
                   out.header = header;
                   return out;
               }
               const QString level = target.classroom ? target.classroom->level : QStringLiteral("TC");
               Computed out =
                   computeRows(hub, target.cycle->id, level.isEmpty() ? QStringLiteral("TC") : level,
                               target.cycle->sportName, target.cycle->sportType, target.students);
               // Moved only now, because the computation above still reads the cycle and students
               // from the target.
               out.target = std::move(target);
               out.header = header;
               return out;
           }),
                               this)
        .then([this](QFuture<Computed> f) {
            // Starts from the state as it is at completion, not the copy made before the run, so
            // changes made in between survive.
            CycleSynthesisState next = m_state;
            next.isLoading = false;
            try {
                // result() rethrows an exception from the job, which is how a failed read reaches
                // the catch below. The rows are then left as they were.
                const Computed c = f.result();
                next.classroom = c.target.classroom;
                next.cycle = c.target.cycle;
                next.header = c.header;
                if (c.computed) {
                    next.cycleId = c.cycleId;
                    next.level = c.level;
                    next.family = c.family;
                    next.rows = c.rows;
                } else {
                    // Old rows would belong to another cycle, so they are removed; cycleId, level
                    // and family keep their earlier values.
                    next.rows.clear();
                }
                next.error = c.target.error;
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error loading cycle synthesis: ") +
                                    QString::fromUtf8(e.what()));
                next.error = kComputeError;
            }
            setState(next);
        });
}

// Leaves the route's class, cycle and header in the state untouched, as only load sets them.
QFuture<void> CycleSynthesisNotifier::compute(qint64 cycleId, const QString &level, const QString &sportName,
                                              const QString &sportType,
                                              const QList<data::StudentRecord> &students)
{
    CycleSynthesisState s = m_state;
    s.isLoading = true;
    s.error.reset();
    setState(s);
    // Captures by value, since the reference parameters may be gone by the time the job runs.
    return platform::onContext(m_hub->run([=](data::RepositoryHub &hub) {
               return computeRows(hub, cycleId, level, sportName, sportType, students);
           }),
                               this)
        .then([this](QFuture<Computed> f) {
            CycleSynthesisState next = m_state;
            next.isLoading = false;
            try {
                const Computed c = f.result();
                next.cycleId = c.cycleId;
                next.level = c.level;
                next.family = c.family;
                next.rows = c.rows;
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error loading cycle synthesis: ") +
                                    QString::fromUtf8(e.what()));
                next.error = kComputeError;
            }
            setState(next);
        });
}

} // namespace zoz::marks
