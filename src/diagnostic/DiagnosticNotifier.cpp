/*
 * Runs the diagnostic test screen: it reads the class, its cycle, criteria, performances, runs and
 * gym levels on the worker, keeps them for display and writes the teacher's entries back. Level
 * picks live in the child DiagnosticEvalNotifier, everything else in m_state, which is normally
 * copied, edited and put back through setState(). Database work gets copies of the values it
 * needs, and its result comes back in a continuation bound to this object. Gym levels are written
 * at each pick, while other picks and performances wait for saveAll().
 */
#include "diagnostic/DiagnosticNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "assessment/AssessmentQueries.h"
#include "data/RepositoryHub.h"
#include "data/repositories/AthleticsEvalRepository.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CourseDureeRepository.h"
#include "data/repositories/CriteriaRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/EvaluationRepository.h"
#include "data/sql/Database.h"
#include "diagnostic/DiagnosticEvalNotifier.h"
#include "diagnostic/DiagnosticQueries.h"
#include "domain/assessment/AttendanceCodes.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/diagnostic/DiagnosticCompleteness.h"
#include "domain/diagnostic/DiagnosticLevelLabels.h"
#include "domain/diagnostic/DiagnosticPerformance.h"
#include "domain/diagnostic/TemporaryGroupsStorageService.h"
#include "domain/endurance/EnduranceLevels.h"
#include "domain/endurance/RunTimeFormat.h"
#include "domain/school/SchoolLevel.h"
#include "endurance/EnduranceCells.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <stdexcept>

namespace zoz::diagnostic {

namespace {

// The first keys the temporary groups and is handed to the base notifier; the second selects the
// diagnostic runs among the stored ones.
const QString kScope = QStringLiteral("diag");
const QString kEvalType = QStringLiteral("diagnostic");

// What one load reads, on the worker.
struct Loaded : assessment::EvaluationClass
{
    // Held as the texts shown in the fields, by student id, not as numbers.
    QMap<qint64, QString> performances;
    std::optional<endurance::CourseDureeConfig> enduranceConfig;
    QMap<qint64, endurance::CourseDureeEval> runs;
    QList<data::DiagnosticEval> evals;
    QList<DiagnosticCriterion> criteria;
    QList<DiagnosticSubCriterion> subCriteria;
    // Set only when the criteria shown are not yet rows of this cycle; the first save of picks
    // writes them.
    std::optional<QList<QVariantMap>> criteriaToWrite;
    QMap<qint64, GymLevels> gymLevels;
};

// Reads in order of dependence: the class first, as it gives the cycle and level the other reads
// need. Performances and runs may fail with only a log line, so the screen still opens without
// them. An exception from the class, picks, criteria or gym levels leaves this function and fails
// the load.
Loaded readAll(data::RepositoryHub &hub, qint64 routeClassroomId, std::optional<qint64> routeCycleId)
{
    Loaded out;
    // Assigns the base part alone; the fields added by Loaded keep their empty defaults.
    static_cast<assessment::EvaluationClass &>(out) =
        assessment::readEvaluationClass(hub, routeClassroomId, routeCycleId, assessment::Renumbering::always);
    // Without a cycle there is no id to read by, so the class alone is returned, with the error if
    // there is one.
    if (out.error || !out.cycle)
        return out;

    std::shared_ptr<data::Database> db = hub.cycleRepository()->database();
    const qint64 cycleId = out.cycle->id;
    const QString sport = out.cycle->sportName.trimmed();
    const bool endurance = assessment::isEnduranceActivity(sport);
    try {
        const QMap<qint64, double> stored = diagnosticPerformances(*db, cycleId);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            out.performances.insert(it.key(), performanceText(it.value(), endurance));
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("Error loading diagnostic performances: ") +
                            platform::errorText(e));
    }
    if (endurance) {
        // Comes after the stored performances because a timed run replaces them: a student with a
        // total time of 754 seconds shows that time whatever the field held, while a missing or
        // zero total leaves the stored text. If the configuration cannot be read, the runs are
        // skipped too.
        try {
            out.enduranceConfig = hub.courseDureeRepository()->getCourseDureeConfig(cycleId, out.level);
            out.runs = hub.courseDureeRepository()->getCourseDureeEvals(cycleId, kEvalType);
            // A timed run is the performance, whatever an older field held.
            for (const endurance::CourseDureeEval &r : std::as_const(out.runs)) {
                if (r.totalTimeSeconds && *r.totalTimeSeconds > 0)
                    out.performances.insert(r.studentId, endurance::formatRunTime(r.totalTimeSeconds, false));
            }
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Error loading diagnostic runs: ") + platform::errorText(e));
        }
    }
    out.evals = hub.evaluationRepository()->getDiagnosticEvals(cycleId);
    const assessment::CycleCriterionRows criteria =
        assessment::readCycleCriterionRows(hub, cycleId, out.level, sport);
    const QList<QVariantMap> &rows = criteria.rows;
    // A run scores itself: an endurance cycle gets no stand-in criteria, only those the teacher has.
    const bool standIns = !endurance;
    // Three cases for rows from the bank: if there are some, they are shown and queued for writing
    // without their ids; if there are none, the default test is queued; for an endurance cycle
    // without rows nothing is queued.
    if (criteria.fromBank) {
        // The bank's rows carry the bank's ids: they are written as new rows of the cycle.
        if (!rows.isEmpty())
            out.criteriaToWrite = assessment::withoutIds(rows);
        else if (standIns)
            out.criteriaToWrite = criteriaMaps(defaultDiagnosticCriteria(), defaultDiagnosticSubCriteria());
    }
    // The default test shown here comes from the same two functions as the maps queued above, so
    // the picks made on it can be matched to the criteria once these are stored.
    if (rows.isEmpty() && standIns) {
        out.criteria = defaultDiagnosticCriteria();
        out.subCriteria = defaultDiagnosticSubCriteria();
    } else {
        readDiagnosticRows(rows, &out.criteria, &out.subCriteria);
    }
    // Other sports leave the gym map empty.
    if (assessment::isGymnasticsActivity(sport))
        out.gymLevels = hub.evaluationRepository()->getGymDiagnosticEvals(cycleId);
    return out;
}

} // namespace

// The notifier of the picks is a child of this object and gets m_hub, so both work on the same
// repositories.
DiagnosticNotifier::DiagnosticNotifier(qint64 classroomId, std::optional<qint64> routeCycleId,
                                       app::LocalMutationPort *mutations, data::RepositoryHub *hub,
                                       TemporaryGroupsStorageService *groups, QObject *parent)
    : assessment::EvaluationNotifier(
          classroomId, routeCycleId, mutations, hub, groups,
          {QStringLiteral("Test Diagnostique"), QStringLiteral("diagnostic"), kScope}, parent)
    , m_evals(new DiagnosticEvalNotifier(m_hub, this))
{}

// The state is replaced before the signal, so slots read the new one.
void DiagnosticNotifier::setState(DiagnosticScreenState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

// Lets code that knows only the shared class part change it: the edit works on a copy, and one
// changed() follows however many fields it touched.
void DiagnosticNotifier::editState(const std::function<void(assessment::EvaluationClassState &)> &edit)
{
    DiagnosticScreenState next = m_state;
    edit(next);
    setState(std::move(next));
}

// Before a class is loaded the id given at construction stands in for it.
qint64 DiagnosticNotifier::classroomId() const
{
    return m_state.classroom ? m_state.classroom->id : m_classroomId;
}

// Marks the screen as loading, reads all on the worker, then merges the result into the current
// state on this object's thread. The route ids are copied first so that the worker does not touch
// this object.
QFuture<void> DiagnosticNotifier::load()
{
    markLoading();
    const qint64 classroomId = m_classroomId;
    const std::optional<qint64> routeCycleId = m_routeCycleId;
    QFuture<Loaded> work = m_hub->run([classroomId, routeCycleId](data::RepositoryHub &hub) {
        return readAll(hub, classroomId, routeCycleId);
    });
    return whenLoaded<Loaded>(
        work, QStringLiteral("Error loading diagnostic screen: "),
        QStringLiteral("Impossible de charger le Test Diagnostique."), [this](const Loaded &loaded) {
            DiagnosticScreenState next = m_state;
            next.isLoading = false;
            // On an error the fields, picks and groups already held stay as they are; only the
            // loading mark and the message change.
            if (loaded.error) {
                next.error = loaded.error;
                setState(std::move(next));
                return;
            }
            QMap<qint64, QString> fields;
            QMap<qint64, QString> stored;
            for (const data::StudentRecord &s : std::as_const(loaded.students)) {
                const qint64 id = s.id.value_or(0);
                // Two maps are built from the class list. A stored performance replaces the field.
                // Without one, a text already typed is kept: "12.5" stays in the field while the
                // stored text is empty, so it still counts as a change to save. Students no longer
                // in the class drop out of both.
                stored.insert(id, loaded.performances.value(id));
                fields.insert(id, loaded.performances.contains(id) ? loaded.performances.value(id)
                                                                   : next.performanceFields.value(id));
            }
            next.performanceFields = fields;
            next.storedPerformances = stored;
            takeClass(next, loaded);
            next.enduranceConfig = loaded.enduranceConfig;
            next.diagnosticRuns = loaded.runs;
            next.gymLevels = loaded.gymLevels;
            if (loaded.cycle) {
                // This emits the child's own changed() while m_state still holds the previous
                // screen state; the new one follows at the end of this function.
                m_evals->setEvals(loaded.criteria, loaded.cycle->id, loaded.evals, loaded.subCriteria,
                                  loaded.criteriaToWrite);
                const std::optional<QList<TemporaryGroup>> groups = m_groups->load(
                    loaded.students, loaded.attendanceCodes, loaded.classroom->id, loaded.cycle->id, kScope);
                if (groups && !groups->isEmpty()) {
                    const QMap<qint64, QString> &codes = loaded.attendanceCodes;
                    // Groups were formed earlier, so students whose attendance code now makes them
                    // unavailable are taken out before they are shown.
                    const QList<TemporaryGroup> present =
                        keepMembers(*groups, [&codes](const data::StudentRecord &s) {
                            return !assessment::isUnavailableCode(codes.value(s.id.value_or(0)));
                        });
                    // showGroups() works on m_state and not on the local copy. The copy is
                    // therefore put in place, completed and taken back; without the last step the
                    // final setState() would overwrite the groups.
                    m_state = next;
                    showGroups(present);
                    next = m_state;
                }
            } else {
                // Nothing to pick without a cycle: no stand-in test that a save could write.
                m_evals->setEvals({}, 0, {}, {});
            }
            setState(std::move(next));
        });
}

// Changes m_state in place and emits nothing, so the caller has to announce it, as load() does
// with its closing setState(). The groups are kept whole and also turned into the views that the
// display uses.
void DiagnosticNotifier::showGroups(const QList<TemporaryGroup> &groups)
{
    m_state.temporaryGroups = groups;
    assessment::applyFormedGroups(m_state.display, groupViews(groups));
}

QList<data::StudentRecord> DiagnosticNotifier::visibleStudents() const
{
    return assessment::visibleStudents(m_state.display, m_state.students);
}

bool DiagnosticNotifier::isUnavailable(qint64 studentId) const
{
    return assessment::isUnavailable(m_state.display, studentId);
}

// Outside endurance the label comes from the student's picks. For an endurance run it comes from
// the run itself, so picks have no say there, and a student without a run is shown as not
// evaluated.
QString DiagnosticNotifier::studentLevelLabel(qint64 studentId) const
{
    const QString sport = m_state.sportName();
    if (!assessment::isEnduranceActivity(sport))
        return profileLabel(m_evals->studentProfile(studentId));
    const auto run = m_state.diagnosticRuns.constFind(studentId);
    if (run == m_state.diagnosticRuns.cend())
        return QStringLiteral("Non Évalué");
    // A missing or empty gender is read as "M", since the level computation needs one.
    QString gender = QStringLiteral("M");
    for (const data::StudentRecord &s : m_state.students) {
        if (s.id == studentId && s.gender && !s.gender->isEmpty())
            gender = *s.gender;
    }
    // Without a stored configuration the defaults for the cycle are used, so a run can still be
    // given a level.
    const endurance::CourseDureeConfig config =
        m_state.enduranceConfig ? *m_state.enduranceConfig
                                : endurance::CourseDureeConfig::defaultsForCycle(cycleId().value_or(0));
    // The interpretations' reading of the same run.
    const int level = endurance::storedRunLevels(&*run, config, gender, m_state.level).level;
    return QStringLiteral("Niveau ") + QString::number(level);
}

void DiagnosticNotifier::applyTwoGroups(const QStringList &names)
{
    editState([&names](assessment::EvaluationClassState &s) {
        assessment::applyTwoGroups(s.display, names);
        s.display.sortMode = QStringLiteral("group"); // "Tous les groupes" keeps the group order too
    });
}

// Nothing counts as unsaved without a cycle or during a load. Picks are not looked at for
// gymnastics, whose levels setGymLevel() writes at once, and performances matter for athletics
// sports only.
bool DiagnosticNotifier::hasUnsavedEntries() const
{
    if (!m_state.cycle || m_state.isLoading)
        return false;
    const QString sport = m_state.sportName();
    if (!assessment::isGymnasticsActivity(sport) && m_evals->hasUnsavedLevels())
        return true;
    return assessment::isDiagnosticAthleticsSport(sport) && performancesChanged(m_state.performanceFields);
}

// Only the field changes. The stored text stays as it was, and the difference between the two is
// what makes saveAll() write this student.
void DiagnosticNotifier::setPerformance(qint64 studentId, const QString &text)
{
    DiagnosticScreenState next = m_state;
    next.performanceFields.insert(studentId, text);
    setState(std::move(next));
}

// Gathers what is on screen, saved or not, and lets diagnosticStatusEntries() find the gaps. It
// writes nothing to the database, but an incomplete report also marks the students concerned in
// the state.
assessment::IncompleteEvaluationReport DiagnosticNotifier::checkBeforeSave()
{
    const QString sport = m_state.sportName();
    DiagnosticCheckInputs in;
    in.students = m_state.students;
    in.attendanceCodes = m_state.display.attendanceCodes;
    // Uses the same filter as the grid's columns, so the teacher is not asked for a criterion that
    // is not displayed.
    in.criteria = displayedCriteria(m_evals->state().criteria, assessment::isEnduranceActivity(sport));
    in.subCriteria = m_evals->state().subCriteria;
    in.levels = m_evals->state().levels;
    in.gymLevels = m_state.gymLevels;
    in.performances = m_state.performanceFields;
    in.gymnastics = assessment::isGymnasticsActivity(sport);
    in.athletics = assessment::isDiagnosticAthleticsSport(sport);
    in.activityName = sport;
    assessment::IncompleteEvaluationReport report = diagnosticStatusEntries(in);
    if (!report.isComplete()) {
        DiagnosticScreenState next = m_state;
        next.incompleteStudentIds = report.incompleteStudentIds;
        setState(std::move(next));
    }
    return report;
}

namespace {

struct SaveWork
{
    // Stays empty for gymnastics, which has no picks to write.
    std::optional<LevelsWrite> levels;
};

} // namespace

// Saves in one go the picks or gym levels, the changed performances and, for an incomplete
// evaluation, a journal entry. All input is copied here, the worker writes it in one transaction,
// and the continuation updates both notifiers and gives the outcome.
QFuture<assessment::EvaluationSaveOutcome>
DiagnosticNotifier::saveAll(const std::optional<assessment::IncompleteEvaluationReport> &report)
{
    // A second call during a save is refused and changes nothing. canSave() has to be false
    // without a cycle, because the next line dereferences it.
    if (!canSave() || m_state.isSaving)
        return platform::readyFuture(assessment::EvaluationSaveOutcome::refused);
    const data::Cycle cycle = *m_state.cycle;
    const qint64 classroomId = this->classroomId();
    const QString level = m_state.level;
    const QString sport = m_state.sportName();
    const bool gymnastics = assessment::isGymnasticsActivity(sport);
    const bool athletics = assessment::isDiagnosticAthleticsSport(sport);
    const bool endurance = assessment::isEnduranceActivity(sport);
    QList<qint64> ids;
    for (const data::StudentRecord &s : std::as_const(m_state.students))
        ids.append(s.id.value_or(0));
    // Only the fields the teacher changed: an untouched row keeps what lap timing or a wave wrote.
    QList<data::StudentRecord> changedStudents;
    QMap<qint64, QString> changedTexts;
    if (athletics) {
        for (const data::StudentRecord &s : std::as_const(m_state.students)) {
            const qint64 id = s.id.value_or(0);
            const QString text = m_state.performanceFields.value(id);
            // Compared without outer spaces, so "12.5 " against a stored "12.5" is no change. An
            // emptied field does differ from a stored "12.5" and goes with the changed ones.
            if (text.trimmed() == m_state.storedPerformances.value(id).trimmed())
                continue;
            changedStudents.append(s);
            // The list and the map are filled together, so each student passed to the repository
            // has a text under the same id.
            changedTexts.insert(id, performanceToStore(text, endurance));
        }
    }
    const QMap<qint64, GymLevels> gymLevels = gymnastics ? m_state.gymLevels : QMap<qint64, GymLevels>();
    // Set only for a report with gaps. It decides both whether the journal is written and which
    // success outcome is returned.
    std::optional<QString> journal;
    if (report && !report->isComplete())
        journal = report->toText(m_state.classroom ? std::optional(m_state.classroom->name) : std::nullopt);
    // Left empty for gymnastics; the worker tests it before the call. Otherwise it carries a copy
    // of the picks as they stand now, and beginSave() must be matched by finishSave() in the
    // continuation.
    std::function<LevelsWrite(data::RepositoryHub &)> levelsWrite;
    if (!gymnastics) {
        levelsWrite = m_evals->levelsWrite(cycle.id, ids, level);
        m_evals->beginSave();
    }
    DiagnosticScreenState saving = m_state;
    saving.isSaving = true;
    setState(std::move(saving));

    // Captures local copies only, so the worker does not read m_state while it can change here.
    QFuture<SaveWork> work = m_hub->run([=](data::RepositoryHub &hub) {
        SaveWork out;
        // The repositories report failure by returning false. Each false is turned into an
        // exception so that it leaves the transaction and skips the writes after it, instead of
        // passing for a success.
        hub.cycleRepository()->database()->transaction([&](data::Database &) {
            if (levelsWrite)
                out.levels = levelsWrite(hub);
            if (!changedStudents.isEmpty() && !hub.athleticsEvalRepository()->saveAthleticsDiagnosticEvals(
                                                  cycle.id, level, changedTexts, sport, changedStudents))
                throw std::runtime_error("athletics diagnostic results not written");
            if (gymnastics && !hub.evaluationRepository()->saveGymDiagnosticEvals(cycle.id, ids, gymLevels))
                throw std::runtime_error("gym diagnostic levels not written");
            if (journal && !hub.classroomRepository()->addClassObservation(classroomId, *journal, cycle.id))
                throw std::runtime_error("journal report not written");
        });
        return out;
    });
    const bool withReport = journal.has_value();
    const bool levelsSaved = !gymnastics;
    return platform::onContext(work, this)
        .then([this, withReport, levelsSaved, changedTexts](QFuture<SaveWork> finished) {
            std::optional<SaveWork> written;
            try {
                // Rethrows what the worker threw; written then stays empty, and that marks the
                // failure in all the steps below.
                written = finished.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error saving diagnostic evaluation: ") +
                                    platform::errorText(e));
            }
            // Needed after a failure too: without it the child would stay marked as saving. An
            // empty value gives it the error message and keeps the picks for another try.
            if (levelsSaved)
                m_evals->finishSave(written ? written->levels : std::nullopt);
            // Starts from the state as it is now, not from the one at the start of the save, so
            // other changes made meanwhile are kept.
            DiagnosticScreenState next = m_state;
            next.isSaving = false;
            if (written) {
                for (auto it = changedTexts.cbegin(); it != changedTexts.cend(); ++it)
                    next.storedPerformances.insert(it.key(), next.performanceFields.value(it.key()));
            }
            setState(std::move(next));
            if (!written)
                return assessment::EvaluationSaveOutcome::failed;
            // Told only after a successful write; a failure has already returned.
            if (m_mutations)
                m_mutations->notifyLocalMutation();
            return withReport ? assessment::EvaluationSaveOutcome::savedWithReport
                              : assessment::EvaluationSaveOutcome::saved;
        });
}

// Shows the new level at once and writes it afterwards. An empty level removes the element's
// entry, both on screen and in the database. The future gives true only when the write succeeded.
QFuture<bool> DiagnosticNotifier::setGymLevel(qint64 studentId, const QString &elementId,
                                              std::optional<data::MasteryLevel> level)
{
    if (!m_state.cycle)
        return platform::readyFuture(false);
    const qint64 cycle = m_state.cycle->id;
    DiagnosticScreenState next = m_state;
    GymLevels levels = next.gymLevels.value(studentId);
    if (level)
        levels.insert(elementId, *level);
    else
        levels.remove(elementId);
    next.gymLevels.insert(studentId, levels);
    setState(std::move(next));
    // The write, and on failure what the database holds for the student.
    QFuture<std::optional<GymLevels>> work = m_hub->run([=](data::RepositoryHub &hub) {
        // One row is written or deleted, so the student's other levels are not touched.
        const bool ok =
            level ? hub.evaluationRepository()->saveGymDiagnosticEval(cycle, elementId, *level, studentId)
                  : hub.evaluationRepository()->deleteGymDiagnosticEval(cycle, elementId, studentId);
        // An empty result means success. After a refused write the student's stored levels come
        // back instead, for the screen to return to.
        if (ok)
            return std::optional<GymLevels>();
        return std::optional(hub.evaluationRepository()->getGymDiagnosticEvals(cycle).value(studentId));
    });
    return platform::onContext(work, this)
        .then([this, studentId](QFuture<std::optional<GymLevels>> finished) {
            std::optional<GymLevels> stored;
            // A separate flag is needed because an exception leaves stored empty as well, which
            // alone would look like success.
            bool ok = false;
            try {
                stored = finished.result();
                ok = !stored.has_value();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error writing gym diagnostic level: ") +
                                    platform::errorText(e));
            }
            if (ok) {
                if (m_mutations)
                    m_mutations->notifyLocalMutation();
                return true;
            }
            // Replaces only this student's levels, so picks made for others during the write
            // remain.
            if (stored) {
                DiagnosticScreenState shown = m_state;
                shown.gymLevels.insert(studentId, *stored);
                setState(std::move(shown));
            }
            return false;
        });
}

// Refreshes the runs and one student's performance without a full load, so typed fields of other
// students and unsaved picks stay. Without a cycle it finishes at once.
QFuture<void> DiagnosticNotifier::reloadRun(qint64 studentId)
{
    if (!m_state.cycle)
        return platform::readyFuture();
    const qint64 cycleId = m_state.cycle->id;
    struct Reread
    {
        QMap<qint64, endurance::CourseDureeEval> runs;
        std::optional<double> performance;
    };
    QFuture<Reread> work = m_hub->run([cycleId, studentId](data::RepositoryHub &hub) {
        Reread out;
        // Reads the runs of the whole cycle, since the map in the state is replaced as a whole
        // below.
        out.runs = hub.courseDureeRepository()->getCourseDureeEvals(cycleId, kEvalType);
        out.performance = diagnosticPerformanceOf(*hub.cycleRepository()->database(), cycleId, studentId);
        return out;
    });
    return platform::onContext(work, this).then([this, studentId](QFuture<Reread> done) {
        try {
            const Reread read = done.result();
            DiagnosticScreenState next = m_state;
            next.diagnosticRuns = read.runs;
            const auto run = read.runs.constFind(studentId);
            QString text;
            // Same precedence as in the full load: a total time above zero wins, then a stored
            // performance above zero. With neither, the text stays empty and the field is left as
            // it is.
            if (run != read.runs.cend() && run->totalTimeSeconds && *run->totalTimeSeconds > 0)
                text = endurance::formatRunTime(run->totalTimeSeconds, false);
            else if (read.performance && *read.performance > 0)
                text = performanceText(*read.performance, true);
            if (!text.isEmpty()) {
                // Field and stored text are set alike because the value comes from the database;
                // setting the field alone would make it look like an unsaved entry.
                next.performanceFields.insert(studentId, text);
                next.storedPerformances.insert(studentId, text);
            }
            setState(std::move(next));
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Error reloading diagnostic run: ") + platform::errorText(e));
        }
    });
}

} // namespace zoz::diagnostic
