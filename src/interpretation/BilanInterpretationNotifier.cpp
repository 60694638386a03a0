/*
 * Holds the state behind the bilan interpretation and answers questions about it. load reads a
 * class and cycle on the hub's worker, brings the result back to this object and replaces the
 * state as a whole. Loads and filter changes both pass through setState, which stores first and
 * then emits changed, so listeners read the new state.
 */
#include "interpretation/BilanInterpretationNotifier.h"

#include "data/RepositoryHub.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/cycles/CycleRules.h"
#include "domain/school/SchoolLevel.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::interpretation {

BilanInterpretationNotifier::BilanInterpretationNotifier(QObject *parent, data::RepositoryHub *hub)
    : InterpretationNotifier(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

void BilanInterpretationNotifier::setState(BilanInterpretationState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

std::optional<QString> BilanInterpretationNotifier::noCycleMessage() const
{
    // A missing cycle means something only after a successful load; isLoading starts true, so
    // nothing is said before the first one.
    if (m_state.isLoading || m_state.error || m_state.cycle)
        return std::nullopt;
    return QStringLiteral(
        "Aucun cycle pour cette classe : créez un cycle et saisissez ses tests pour en lire "
        "l'interprétation.");
}

bool BilanInterpretationNotifier::isGym() const
{
    return m_state.cycle && assessment::isGymnasticsActivity(m_state.cycle->sportName);
}

bool BilanInterpretationNotifier::offersGymComparison() const
{
    return !m_state.isLoading && m_state.classroom && !m_state.error && isGym();
}

gymnastics::GymBilanInputs BilanInterpretationNotifier::gymInputs() const
{
    gymnastics::GymBilanInputs in;
    if (m_state.classroom && !m_state.classroom->name.isEmpty())
        in.className = m_state.classroom->name;
    if (m_state.classroom && !m_state.classroom->level.isEmpty())
        in.level = m_state.classroom->level;
    if (m_state.cycle)
        in.cycleLabel = cycles::formatCycleLabel(*m_state.cycle);
    in.students = m_state.students;
    for (const data::StudentRecord &s : std::as_const(in.students)) {
        // Students whose gender normalises to neither M nor F are counted in neither group, so the
        // two counts can add up to less than the list.
        const std::optional<QString> gender = data::normalizeGender(s.gender.value_or(QString()));
        if (gender == QStringLiteral("M"))
            ++in.boysCount;
        else if (gender == QStringLiteral("F"))
            ++in.girlsCount;
    }
    in.diagnostic = m_state.gymMasteries;
    in.routines = m_state.gymRoutineEvals;
    return in;
}

QFuture<void> BilanInterpretationNotifier::load(qint64 classroomId, std::optional<qint64> cycleId)
{
    // The old rows stay in place while loading; only the flag and the last error change.
    BilanInterpretationState s = m_state;
    s.isLoading = true;
    s.error.reset();
    setState(std::move(s));
    QFuture<BilanInterpretationData> work = m_hub->run([classroomId, cycleId](data::RepositoryHub &hub) {
        return readBilanInterpretation(hub, classroomId, cycleId);
    });
    return platform::onContext(work, this).then([this](QFuture<BilanInterpretationData> f) {
        BilanInterpretationState next;
        // The filter is taken when the result arrives, so a choice made during the load is kept.
        next.filter = m_state.filter;
        next.isLoading = false;
        try {
            // Assigns only the base part, leaving isLoading and filter as set above. If result()
            // throws, the catch goes back to the previous data and adds the error.
            static_cast<BilanInterpretationData &>(next) = f.result();
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Error loading interpretation bilan: ") +
                                platform::errorText(e));
            next = m_state;
            next.isLoading = false;
            next.error = QStringLiteral("Impossible de charger l'interprétation du bilan de cette classe.");
        }
        setState(std::move(next));
    });
}

void BilanInterpretationNotifier::setFilter(const InterpretationFilter &filter)
{
    // An unchanged filter emits no signal, which spares listeners a needless refresh.
    if (filter == m_state.filter)
        return;
    BilanInterpretationState next = m_state;
    next.filter = filter;
    setState(std::move(next));
}

QList<StudentProgression> BilanInterpretationNotifier::visibleStudents() const
{
    // The namespace is needed: the bare name would find this method, not the free function.
    return interpretation::visibleStudents(m_state.filter, m_state.progressions);
}

ProgressionSummary BilanInterpretationNotifier::summary() const
{
    return InterpretationCalculator::summarizeProgression(m_state.criteria, m_state.progressions);
}

} // namespace zoz::interpretation
