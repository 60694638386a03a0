/*
 * Loads the conceptual marks of one class in one cycle, keeps them in memory while they are
 * edited, and writes the whole list back. Each change works on a copy of the state, which setState
 * stores and announces with changed(). Database work goes to the hub's run with copied arguments,
 * and the continuation that takes its result starts from the state as it is by then, not as it was
 * at the call. Edits and saves work on the records that setEvals builds, which load calls once it
 * has found a cycle.
 */
#include "marks/ConceptualEvalNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/EvaluationRepository.h"
#include "domain/marks/ConceptualRules.h"
#include "domain/school/SchoolYearRules.h"
#include "marks/MarksQueries.h"
#include "marks/MarksTarget.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QHash>

namespace zoz::marks {

// Put in the state by save() when a total is over the cap; kCapWarning is the wording the screen
// shows when its own check stops a save or an export.
const QString ConceptualEvalNotifier::kCapError =
    QStringLiteral("La note conceptuelle d'un ou plusieurs élèves dépasse le plafond autorisé de 3.00 pts.");
const QString ConceptualEvalNotifier::kCapWarning = QStringLiteral(
    "⚠️ Impossible d'enregistrer : la somme des notes de certains élèves dépasse le plafond "
    "de 3.00 pts !");
const QString ConceptualEvalNotifier::kSaveError = QStringLiteral("Erreur lors de l'enregistrement");
const QString ConceptualEvalNotifier::kNoCycleError =
    QStringLiteral("Aucun cycle n'est chargé : les notes ne peuvent pas être enregistrées.");

namespace {

// Carries all that one load reads out of the hub's task as a single value. Without a cycle, stored
// and absent stay empty.
struct Loaded
{
    MarksTarget target;
    QList<data::ConceptualEval> stored;
    QSet<qint64> absent;
    exportkit::ReportHeaderInfo header;
};

} // namespace

// The pointer leads into evals, so it holds only until that list changes or the state is replaced.
const data::ConceptualEval *ConceptualEvalState::record(qint64 studentId) const
{
    for (const data::ConceptualEval &e : evals) {
        if (e.studentId == studentId)
            return &e;
    }
    return nullptr;
}

// A missing part counts as 0. With no records the answer is true, so a caller that needs a loaded
// cycle has to check cycleId as well.
bool ConceptualEvalState::allTotalsValid() const
{
    for (const data::ConceptualEval &e : evals) {
        if (!isConceptualTotalValid(
                conceptualTotal(e.notebookScore.value_or(0.0), e.question1Score.value_or(0.0))))
            return false;
    }
    return true;
}

// Without a hub the shared instance is used; mutations may stay null, and save() then notifies
// nobody.
ConceptualEvalNotifier::ConceptualEvalNotifier(QObject *parent, data::RepositoryHub *hub,
                                               app::LocalMutationPort *mutations)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
    , m_mutations(mutations)
{}

// The new state is in place before the signal, so a slot that reads state() sees it.
void ConceptualEvalNotifier::setState(ConceptualEvalState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

QFuture<void> ConceptualEvalNotifier::load(qint64 classroomId, std::optional<qint64> routeCycleId)
{
    ConceptualEvalState s = m_state;
    s.isLoading = true;
    s.routeClassroomId = classroomId;
    setState(s);
    // The task captures the two ids and not this, so it reads the database without touching the
    // notifier's state.
    return platform::onContext(m_hub->run([classroomId, routeCycleId](data::RepositoryHub &hub) {
               Loaded out;
               out.target = resolveMarksTarget(hub, classroomId, routeCycleId, true);
               out.header = exportkit::readReportHeaderInfo(*hub.databaseHelper().database(),
                                                            data::currentSchoolYearLabel());
               if (out.target.cycle) {
                   out.stored = hub.evaluationRepository()->getConceptualEvals(out.target.cycle->id);
                   try {
                       out.absent = absentStudentIds(*hub.databaseHelper().database(), out.target.cycle->id);
                   } catch (const std::exception &e) {
                       // No badges; the marks still load.
                       platform::Log::line(QStringLiteral("Error reading conceptual absences: ") +
                                           QString::fromUtf8(e.what()));
                   }
               }
               return out;
           }),
                               this)
        .then([this](QFuture<Loaded> f) {
            ConceptualEvalState next = m_state;
            next.isLoading = false;
            try {
                // Because the continuation takes the future and not its value, it also runs after
                // a failed read; result() then rethrows here and the catch turns the failure into
                // a loadError.
                const Loaded loaded = f.result();
                next.loadError = loaded.target.error;
                next.classroom = loaded.target.classroom;
                next.cycle = loaded.target.cycle;
                next.students = loaded.target.students;
                next.absentStudentIds = loaded.absent;
                next.header = loaded.header;
                // With a cycle, changed() goes out twice: here with the new students while evals
                // are still the ones held before, then from setEvals with their marks.
                setState(next);
                if (loaded.target.cycle)
                    setEvals(loaded.target.cycle->id, loaded.stored, loaded.target.students);
                return;
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error loading conceptual evaluation students: ") +
                                    QString::fromUtf8(e.what()));
                next.loadError =
                    QStringLiteral("Impossible de charger les élèves et leurs notes conceptuelles.");
            }
            setState(next);
        });
}

void ConceptualEvalNotifier::setEvals(qint64 cycleId, const QList<data::ConceptualEval> &stored,
                                      const QList<data::StudentRecord> &students)
{
    // If two stored rows name the same student, the later one wins.
    QHash<qint64, data::ConceptualEval> byStudent;
    for (const data::ConceptualEval &e : stored)
        byStudent.insert(e.studentId, e);
    ConceptualEvalState next = m_state;
    next.cycleId = cycleId;
    next.evals.clear();
    for (const data::StudentRecord &s : students) {
        // An exempted student gets no record even when a mark is stored for him, so his marks are
        // neither checked against the cap nor passed to a save.
        if (s.isExempted || !s.id)
            continue;
        data::ConceptualEval record{0, cycleId, *s.id, 0.0, 0.0, 0.0};
        next.evals.append(byStudent.value(*s.id, record));
    }
    next.isSaving = false;
    next.error.reset();
    setState(next);
}

// The cap is not applied here: a total of 3.50 stays in the state so that the screen can mark it,
// and save() refuses it. A student without a record causes no signal.
void ConceptualEvalNotifier::setPart(qint64 studentId, double value, bool notebook)
{
    ConceptualEvalState next = m_state;
    for (data::ConceptualEval &e : next.evals) {
        if (e.studentId != studentId)
            continue;
        (notebook ? e.notebookScore : e.question1Score) = std::max(value, 0.0);
        setState(next);
        return;
    }
}

void ConceptualEvalNotifier::setNotebookScore(qint64 studentId, double value)
{
    setPart(studentId, value, true);
}

void ConceptualEvalNotifier::setOralScore(qint64 studentId, double value)
{
    setPart(studentId, value, false);
}

QFuture<bool> ConceptualEvalNotifier::save()
{
    ConceptualEvalState next = m_state;
    next.error.reset();
    if (!next.cycleId) {
        next.error = kNoCycleError;
        setState(next);
        return platform::readyFuture(false);
    }
    if (!next.allTotalsValid()) {
        next.error = kCapError;
        setState(next);
        return platform::readyFuture(false);
    }
    next.isSaving = true;
    setState(next);
    const qint64 cycleId = *next.cycleId;
    // The write works on this copy, so edits made while it runs do not reach it.
    const QList<data::ConceptualEval> records = next.evals;
    return platform::onContext(m_hub->run([cycleId, records](data::RepositoryHub &hub) {
               saveConceptualEvals(*hub.databaseHelper().database(), *hub.evaluationRepository(), cycleId,
                                   records);
           }),
                               this)
        .then([this](QFuture<void> f) {
            // Starts from the current state and not from next, which would undo edits made during
            // the write.
            ConceptualEvalState done = m_state;
            done.isSaving = false;
            bool ok = true;
            try {
                // Rethrows an exception of the write, which is how a failed save gets to the
                // catch.
                f.waitForFinished();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error saving conceptual evals: ") +
                                    QString::fromUtf8(e.what()));
                done.error = kSaveError;
                ok = false;
            }
            setState(done);
            // Notified after a successful write alone, once the state no longer says it is saving.
            if (ok && m_mutations)
                m_mutations->notifyLocalMutation();
            return ok;
        });
}

} // namespace zoz::marks
