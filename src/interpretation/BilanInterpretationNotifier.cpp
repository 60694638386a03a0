#include "interpretation/BilanInterpretationNotifier.h"

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/EvaluationRepository.h"
#include "data/repositories/StudentNumbering.h"
#include "domain/cycles/CycleRules.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::interpretation {

namespace {

const QString kLoadError = QStringLiteral("Impossible de charger l'interprétation du bilan de cette classe.");
const QString kMissingClass = QStringLiteral("Cette classe est introuvable.");

struct Loaded
{
    std::optional<data::Classroom> classroom;
    std::optional<data::Cycle> cycle;
    gymnastics::GymBilanInputs gymInputs;
};

} // namespace

BilanInterpretationNotifier::BilanInterpretationNotifier(QObject *parent, data::RepositoryHub *hub)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

void BilanInterpretationNotifier::setState(BilanInterpretationState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

bool BilanInterpretationNotifier::isGymSport(const QString &sportName)
{
    return sportName.toLower().contains(QStringLiteral("gym"));
}

QString BilanInterpretationNotifier::className() const
{
    const QString name = m_state.classroom ? m_state.classroom->name : QString();
    return name.isEmpty() ? QStringLiteral("Classe") : name;
}

QString BilanInterpretationNotifier::sportName() const
{
    return m_state.cycle ? m_state.cycle->sportName : QString();
}

bool BilanInterpretationNotifier::offersGymComparison() const
{
    return m_state.classroom && !m_state.error && m_state.cycle && isGymSport(m_state.cycle->sportName);
}

QFuture<void> BilanInterpretationNotifier::load(qint64 classroomId, std::optional<qint64> cycleId)
{
    BilanInterpretationState s = m_state;
    s.isLoading = true;
    s.error.reset();
    setState(s);
    return platform::onContext(m_hub->run([classroomId, cycleId](data::RepositoryHub &hub) {
               Loaded out;
               out.classroom = hub.classroomRepository()->getClassroomById(classroomId);
               if (!out.classroom)
                   return out;
               if (cycleId)
                   out.cycle = hub.cycleRepository()->getCycleById(*cycleId);
               gymnastics::GymBilanInputs &in = out.gymInputs;
               if (out.classroom && !out.classroom->name.isEmpty())
                   in.className = out.classroom->name;
               if (out.classroom && !out.classroom->level.isEmpty())
                   in.level = out.classroom->level;
               if (!out.cycle || !isGymSport(out.cycle->sportName))
                   return out;
               in.cycleLabel = cycles::formatCycleLabel(*out.cycle);
               in.students = data::classStudentsInOrder(*hub.databaseHelper().database(), classroomId);
               for (const data::StudentRecord &student : std::as_const(in.students)) {
                   const QString gender = student.gender.value_or(QString()).toUpper();
                   if (gender == u"M" || gender == u"G")
                       ++in.boysCount;
                   else if (gender == u"F")
                       ++in.girlsCount;
               }
               auto evaluations = hub.evaluationRepository();
               in.diagnostic = evaluations->getGymDiagnosticEvals(out.cycle->id);
               in.routines = evaluations->getGymRoutineEvals(out.cycle->id);
               return out;
           }),
                               this)
        .then([this](QFuture<Loaded> f) {
            BilanInterpretationState next = m_state;
            next.isLoading = false;
            try {
                Loaded loaded = f.result();
                next.classroom = std::move(loaded.classroom);
                next.cycle = std::move(loaded.cycle);
                next.gymInputs = std::move(loaded.gymInputs);
                if (!next.classroom)
                    next.error = kMissingClass;
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error loading bilan interpretation: ") +
                                    platform::errorText(e));
                next.error = kLoadError;
            }
            setState(next);
        });
}

} // namespace zoz::interpretation
