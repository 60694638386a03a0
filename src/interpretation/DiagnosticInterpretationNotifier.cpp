/*
 * Holds the diagnostic interpretation of one class as a single state value and replaces it as a
 * whole, emitting changed each time. load() reads the data through the hub and merges it into the
 * state; the const readers derive profiles, statistics and group proposals from it on demand.
 * Saving need groups goes through the hub too, then updates the state, tells the sync port and
 * loads again. A new object starts as loading and stays so until load() is called and finishes.
 */
#include "interpretation/DiagnosticInterpretationNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "data/RepositoryHub.h"
#include "data/repositories/CustomGroupRepository.h"
#include "domain/assessment/SportClassifiers.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::interpretation {

DiagnosticInterpretationNotifier::DiagnosticInterpretationNotifier(qint64 classroomId,
                                                                   std::optional<qint64> cycleId,
                                                                   app::LocalMutationPort *mutations,
                                                                   QObject *parent, data::RepositoryHub *hub)
    : InterpretationNotifier(parent)
    , m_classroomId(classroomId)
    , m_cycleId(cycleId)
    , m_mutations(mutations)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

// Every replacement of m_state goes through here, so listeners hear of each one. It emits even
// when the new state equals the old.
void DiagnosticInterpretationNotifier::setState(DiagnosticInterpretationState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

QFuture<void> DiagnosticInterpretationNotifier::load()
{
    // The previous data stays in the state while loading; only the flag and the error change.
    DiagnosticInterpretationState s = m_state;
    s.isLoading = true;
    s.error.reset();
    setState(std::move(s));
    const qint64 classroomId = m_classroomId;
    const std::optional<qint64> cycleId = m_cycleId;
    // The job captures copies of the ids, not this, so it touches no member from the worker.
    QFuture<DiagnosticInterpretationData> work = m_hub->run([classroomId, cycleId](data::RepositoryHub &hub) {
        return readDiagnosticInterpretation(hub, classroomId, cycleId);
    });
    return platform::onContext(work, this).then([this](QFuture<DiagnosticInterpretationData> f) {
        // The state is copied again now, not kept from the start of the load, so a filter set in
        // the meantime survives.
        DiagnosticInterpretationState next = m_state;
        next.isLoading = false;
        try {
            // Assigning through the base replaces only the loaded data and leaves filter,
            // groupMode and groupSize alone. result() rethrows a failure of the read before
            // anything is assigned, so the old data then stays beside the error.
            static_cast<DiagnosticInterpretationData &>(next) = f.result();
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Error loading interpretation diagnostic: ") +
                                platform::errorText(e));
            next.error = QStringLiteral(
                "Impossible de charger l'interprétation du test diagnostique de cette classe.");
        }
        setState(std::move(next));
    });
}

std::optional<QString> DiagnosticInterpretationNotifier::noCycleMessage() const
{
    // Stays silent while loading or after an error, when a missing cycle proves nothing about the
    // class.
    if (m_state.isLoading || m_state.error || m_state.cycle)
        return std::nullopt;
    return QStringLiteral("Aucun cycle pour cette classe : créez un cycle et saisissez son test diagnostique "
                          "pour en lire l'interprétation.");
}

DiagnosticSportKind DiagnosticInterpretationNotifier::sportKind() const
{
    // Without a cycle there is no sport name to classify, so the general kind applies.
    if (!m_state.cycle)
        return DiagnosticSportKind::criteria;
    const QString &sport = m_state.cycle->sportName;
    if (assessment::isEnduranceActivity(sport))
        return DiagnosticSportKind::endurance;
    if (assessment::isGymnasticsActivity(sport))
        return DiagnosticSportKind::gym;
    if (assessment::isAthleticsActivity(sport))
        return DiagnosticSportKind::athletics;
    return DiagnosticSportKind::criteria;
}

bool DiagnosticInterpretationNotifier::ready() const
{
    return !m_state.isLoading && !m_state.error && m_state.cycle && m_state.classroom;
}

void DiagnosticInterpretationNotifier::setFilter(const InterpretationFilter &filter)
{
    // An unchanged filter returns early and spares the listeners a needless refresh.
    if (filter == m_state.filter)
        return;
    DiagnosticInterpretationState next = m_state;
    next.filter = filter;
    setState(std::move(next));
}

QList<StudentInterpretation> DiagnosticInterpretationNotifier::visibleInterpretations() const
{
    // The qualifier is required: the member of the same name hides the free function inside the
    // class. prepareNeedGroups below needs it for the same reason.
    return interpretation::visibleInterpretations(m_state.filter, m_state.interpretations);
}

QList<gymnastics::GymStudentProfile> DiagnosticInterpretationNotifier::gymProfiles() const
{
    QList<gymnastics::GymStudentProfile> out;
    for (const data::StudentRecord &s : m_state.students) {
        // A student without an id falls back to 0. One without ratings still gets a profile, built
        // from the default value of the lookup.
        const qint64 id = s.id.value_or(0);
        out.append(gymnastics::GymStudentProfile::fromRatings(id, s.name, s.gender.value_or(QString()),
                                                              m_state.gymMasteries.value(id)));
    }
    return out;
}

DiagnosticStatistics DiagnosticInterpretationNotifier::statistics() const
{
    // Computed over all interpretations, so the filter on the table does not move the figures.
    return diagnosticStatistics(m_state.interpretations, m_state.criteria);
}

GymStatistics DiagnosticInterpretationNotifier::gymStatistics() const
{
    return gymFamilyStats(gymProfiles());
}

NeedGroupSetup DiagnosticInterpretationNotifier::prepareNeedGroups() const
{
    return interpretation::prepareNeedGroups(m_state.students, m_state.interpretations, m_state.groupMode,
                                             m_state.groupSize);
}

QFuture<std::optional<QString>> DiagnosticInterpretationNotifier::replaceQuestion() const
{
    // With no class ready there is nothing to replace, so the answer is an immediate "no
    // question".
    if (!ready())
        return platform::readyFuture(std::optional<QString>());
    const qint64 classroomId = m_state.classroom->id;
    return m_hub->run([classroomId](data::RepositoryHub &hub) {
        return data::replaceGroupsQuestion(data::kNeedGroupsSource,
                                           hub.customGroupRepository()->getCustomGroupsSource(classroomId));
    });
}

// Does not ask about replacing existing groups: the caller must have settled replaceQuestion()
// first.
QFuture<DiagnosticInterpretationNotifier::SaveOutcome>
DiagnosticInterpretationNotifier::saveNeedGroups(const QList<NeedGroup> &groups, const QString &mode,
                                                 int size)
{
    if (!ready() || groups.isEmpty()) {
        return platform::readyFuture(SaveOutcome{
            false, QStringLiteral("Erreur lors de l'enregistrement des groupes : aucune classe chargée.")});
    }
    const qint64 classroomId = m_state.classroom->id;
    // The rows are built before the job starts and copied into it, since groups is the caller's
    // reference and may not last.
    const QList<data::CustomGroupMember> rows = needGroupRows(groups);
    QFuture<bool> work = m_hub->run([classroomId, rows](data::RepositoryHub &hub) {
        return hub.customGroupRepository()->saveCustomGroupsWithStudentGroups(classroomId, rows,
                                                                              data::kNeedGroupsSource);
    });
    return platform::onContext(work, this)
        .then([this, mode, size, text = needGroupSavedText(groups)](QFuture<bool> done) {
            SaveOutcome out;
            try {
                out.saved = done.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error saving groups: ") + platform::errorText(e));
            }
            // Both a false result and an exception end here, before the state, the sync port or
            // the rows are touched.
            if (!out.saved) {
                out.message =
                    QStringLiteral("Erreur lors de l'enregistrement des groupes : les groupes n'ont pas "
                                   "été enregistrés, rien n'a été modifié.");
                return out;
            }
            out.message = text;
            // Mode and size enter the state before the reload, whose own copies of the state then
            // carry them along.
            DiagnosticInterpretationState next = m_state;
            next.groupMode = mode;
            next.groupSize = size;
            setState(std::move(next));
            if (m_mutations)
                m_mutations->notifyLocalMutation();
            // The reload is started but not awaited, so the outcome can reach the caller before
            // the fresh rows do.
            load();
            return out;
        });
}

} // namespace zoz::interpretation
