/*
 * Loads, edits, scores and saves the summative evaluation of one class and cycle. A worker read
 * fills a Loaded value, which load() then merges into m_state and into the marks held by
 * AssessmentEvalNotifier. Edits copy m_state, change the copy and hand it to setState, which
 * replaces the state and emits changed(). A save works on a snapshot of the state, writes it in
 * one worker transaction and comes back to this object's context to record the outcome. It starts
 * only with a loaded cycle and no other save running, so load() has to succeed first.
 */
#include "assessment/AssessmentNotifier.h"

#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/AssessmentQueries.h"
#include "data/RepositoryHub.h"
#include "data/repositories/AthleticsEvalRepository.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CourseDureeRepository.h"
#include "data/repositories/CriteriaRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/EvaluationRepository.h"
#include "data/sql/Database.h"
#include "domain/assessment/ActivityRules.h"
#include "domain/assessment/AthleticsScoring.h"
#include "domain/assessment/AttendanceCodes.h"
#include "domain/assessment/SummativeCompleteness.h"
#include "domain/athletics/AthleticsEventRules.h"
#include "domain/athletics/OfficialAthleticsScale.h"
#include "domain/athletics/RunTime.h"
#include "domain/diagnostic/TemporaryGroupsStorageService.h"
#include "domain/endurance/RunTimeFormat.h"
#include "domain/school/SchoolLevel.h"
#include "app/ports/LocalMutationPort.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <future>
#include <stdexcept>

namespace zoz::assessment {

namespace {

// The key under which this screen's endurance runs and temporary groups are looked up. Changing it
// would leave the ones already stored under it unfound.
const QString kScope = QStringLiteral("bilan");

// What one load reads, on the worker.
struct Loaded : EvaluationClass
{
    // Display text by student id, so that stored athletics values and endurance times share one
    // map. A student with nothing stored has no entry.
    QMap<qint64, QString> performances;
    std::optional<endurance::CourseDureeConfig> enduranceConfig;
    QMap<qint64, endurance::CourseDureeEval> enduranceResults;
    QList<QVariantMap> customScales;
    QList<data::AssessmentEval> evals;
    QList<data::AssessmentCriterion> criteria;
    QList<data::AssessmentSubCriterion> subCriteria;
    // Left unset when the cycle already has criteria of its own, or when an endurance cycle finds
    // none in the bank.
    std::optional<QList<QVariantMap>> criteriaToWrite;
    QMap<qint64, data::GymRoutineEval> gymEvals;
};

// Turns a stored number into the text of the performance field. Outside endurance 12.5 becomes
// "12.5", with at most six significant digits, the default of QString::number.
QString performanceText(double value, bool endurance)
{
    if (!endurance)
        return QString::number(value);
    // Written as a negated comparison so that NaN, like zero and negative values, gives an empty
    // text and not a time.
    if (!(value > 0))
        return QString();
    return endurance::formatRunTime(athletics::runValueToSeconds(value), false);
}

// Runs on the worker and touches only the hub and its arguments. The performance, endurance and
// custom scale reads each catch their own failure, so the screen still opens without that part; an
// exception from the other reads leaves the function.
Loaded readAll(data::RepositoryHub &hub, qint64 classroomId, std::optional<qint64> routeCycleId)
{
    Loaded out;
    // Assigns only the base part of Loaded; the fields declared in Loaded itself are filled below.
    static_cast<EvaluationClass &>(out) =
        readEvaluationClass(hub, classroomId, routeCycleId, Renumbering::whenNeeded);
    // With an error or without a cycle there is nothing more to read, since every query below
    // needs the cycle's id. A class without a cycle still comes back with its students.
    if (out.error || !out.cycle)
        return out;

    std::shared_ptr<data::Database> db = hub.cycleRepository()->database();
    const qint64 cycleId = out.cycle->id;
    const QString activity = out.cycle->sportName;
    const bool endurance = isEnduranceActivity(activity);
    try {
        const QMap<qint64, double> stored = storedPerformances(*db, cycleId);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            out.performances.insert(it.key(), performanceText(it.value(), endurance));
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("Error loading stored performances: ") +
                            QString::fromUtf8(e.what()));
    }
    if (endurance) {
        try {
            out.enduranceConfig = hub.courseDureeRepository()->getCourseDureeConfig(cycleId, out.level);
            out.enduranceResults = hub.courseDureeRepository()->getCourseDureeEvals(cycleId, kScope);
            // An abandoned or disqualified run's time is no performance (the run's own mark agrees).
            for (const endurance::CourseDureeEval &r : std::as_const(out.enduranceResults)) {
                // Inserted after the stored values, so a run that counts replaces the text already
                // there for that student. One that doesn't count leaves that text as it was.
                if (r.countsAsTime())
                    out.performances.insert(r.studentId, endurance::formatRunTime(r.totalTimeSeconds, false));
            }
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Error loading endurance results: ") +
                                QString::fromUtf8(e.what()));
        }
    }
    try {
        out.customScales = hub.criteriaRepository()->getCustomAthleticsBaremes(cycleId);
    } catch (const std::exception &) {
    }
    // Not caught here, unlike the reads above: a grid shown without its saved marks would look
    // like an unevaluated class.
    out.evals = hub.evaluationRepository()->getAssessmentEvals(cycleId);

    const CycleCriterionRows criteria = readCycleCriterionRows(hub, cycleId, out.level, activity);
    const QList<QVariantMap> &rows = criteria.rows;
    // A run scores itself: an endurance cycle gets no stand-in criteria, only those the teacher has.
    const bool standIns = !endurance;
    // The bank's rows are written as the cycle's own criteria before the first marks are saved
    // against them.
    if (criteria.fromBank) {
        // Three cases: bank rows are copied without their ids; an empty bank gives the fallback
        // criteria; an empty bank for an endurance cycle gives nothing to write.
        if (!rows.isEmpty())
            out.criteriaToWrite = withoutIds(rows);
        else if (standIns)
            out.criteriaToWrite = fallbackCriteriaMaps();
    }
    // Empty rows imply fromBank, because the bank is asked only when the cycle has no rows. The
    // fallback criteria shown here therefore go with the fallback maps queued above.
    if (rows.isEmpty() && standIns) {
        out.criteria = fallbackCriteria();
        out.subCriteria = fallbackSubCriteria();
    } else {
        readCriterionRows(rows, &out.criteria, &out.subCriteria);
    }
    if (ActivityKind::of(activity).gymnastics)
        out.gymEvals = hub.evaluationRepository()->getGymRoutineEvals(cycleId);
    return out;
}

} // namespace

// The base is constructed before m_marks, so m_hub is already set when it is passed on. The marks
// notifier is a child of this object and is deleted with it.
AssessmentNotifier::AssessmentNotifier(qint64 classroomId, std::optional<qint64> routeCycleId,
                                       app::LocalMutationPort *mutations, data::RepositoryHub *hub,
                                       diagnostic::TemporaryGroupsStorageService *groups, QObject *parent)
    : EvaluationNotifier(classroomId, routeCycleId, mutations, hub, groups,
                         {QStringLiteral("Test Bilan"), QStringLiteral("assessment"), kScope}, parent)
    , m_marks(new AssessmentEvalNotifier(mutations, m_hub, this))
{}

// Replaces the whole state and emits changed() on each call, without comparing old and new. Code
// that assigns m_state directly has to end with a call to this, or listeners miss the change.
void AssessmentNotifier::setState(AssessmentScreenState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

// The edit sees only the shared base part, but it works on a full copy, so the performances, runs
// and routines of this screen are carried over unchanged.
void AssessmentNotifier::editState(const std::function<void(EvaluationClassState &)> &edit)
{
    AssessmentScreenState next = m_state;
    edit(next);
    setState(std::move(next));
}

// Reads on the worker, then merges the result into the current state. The lambda captures the two
// ids by value, so the worker never reads this object's members.
QFuture<void> AssessmentNotifier::load()
{
    markLoading();
    const qint64 classroomId = m_classroomId;
    const std::optional<qint64> routeCycleId = m_routeCycleId;
    QFuture<Loaded> work = m_hub->run([classroomId, routeCycleId](data::RepositoryHub &hub) {
        return readAll(hub, classroomId, routeCycleId);
    });
    return whenLoaded<Loaded>(
        work, QStringLiteral("Error loading assessment screen: "),
        QStringLiteral("Impossible de charger le Test Bilan."), [this](const Loaded &loaded) {
            // Starts from the current state and not from an empty one, so that fields the load
            // doesn't set, such as performances already entered, are kept.
            AssessmentScreenState next = m_state;
            next.isLoading = false;
            // Renumbering wrote to the database during the read, so it is announced like any other
            // local change.
            if (loaded.renumbered && m_mutations)
                m_mutations->notifyLocalMutation();
            // On an error only the message and the loading flag change; the marks notifier isn't
            // touched.
            if (loaded.error) {
                next.error = loaded.error;
                setState(std::move(next));
                return;
            }
            // A performance read from the database wins over the entry on screen. Without one an
            // existing entry stays, and a student seen for the first time gets an empty text, so
            // each listed student has a key.
            for (const data::StudentRecord &s : std::as_const(loaded.students)) {
                const qint64 id = s.id.value_or(0);
                if (loaded.performances.contains(id))
                    next.performanceEntries.insert(id, loaded.performances.value(id));
                else if (!next.performanceEntries.contains(id))
                    next.performanceEntries.insert(id, QString());
            }
            next.storedPerformances = next.performanceEntries;
            takeClass(next, loaded);
            next.customScales = loaded.customScales;
            next.enduranceConfig = loaded.enduranceConfig;
            next.enduranceResults = loaded.enduranceResults;
            next.gymEvals = loaded.gymEvals;
            if (loaded.cycle) {
                m_marks->setEvals(loaded.cycle->id, loaded.criteria, loaded.evals, loaded.subCriteria,
                                  loaded.criteriaToWrite);
                const std::optional<QList<diagnostic::TemporaryGroup>> stored = m_groups->load(
                    loaded.students, loaded.attendanceCodes, m_classroomId, loaded.cycle->id, kScope);
                if (stored && !stored->isEmpty()) {
                    // The stored groups' rule keeps the students without kit; the grid's does not.
                    const QMap<qint64, QString> &codes = loaded.attendanceCodes;
                    // Filters on the codes just loaded, so a student who has become unavailable
                    // since the groups were stored is left out of the groups shown.
                    const QList<diagnostic::TemporaryGroup> present =
                        diagnostic::keepMembers(*stored, [&codes](const data::StudentRecord &s) {
                            return !isUnavailableCode(codes.value(s.id.value_or(0)));
                        });
                    // showGroups writes into m_state, not into next. The new state is therefore
                    // put in place first and taken back afterwards; without this the final
                    // setState would overwrite the groups. Nothing is emitted until that call.
                    m_state = next;
                    showGroups(present);
                    next = m_state;
                    next.display.sortMode = QStringLiteral("group");
                }
            } else {
                // Without a cycle the grid still gets columns: the fallback criteria under cycle
                // id 0, with no marks and nothing queued for writing.
                m_marks->setEvals(0, fallbackCriteria(), {}, fallbackSubCriteria());
            }
            setState(std::move(next));
        });
}

// Changes m_state without emitting changed(); load() follows it with setState.
void AssessmentNotifier::showGroups(const QList<diagnostic::TemporaryGroup> &groups)
{
    m_state.temporaryGroups = groups;
    assessment::applyFormedGroups(m_state.display, diagnostic::groupViews(groups));
}

QList<data::StudentRecord> AssessmentNotifier::visibleStudents() const
{
    return assessment::visibleStudents(m_state.display, m_state.students);
}

// A student without an entry is scored on an empty text, and one without a recorded gender on an
// empty gender.
double AssessmentNotifier::athleticsScoreOf(const data::StudentRecord &student) const
{
    return assessment::athleticsScoreOf(m_state.performanceEntries.value(student.id.value_or(0)),
                                        m_state.sportName(), student.gender.value_or(QString()),
                                        m_state.level, m_state.customScales);
}

namespace {

// Athletics results are written for a cycle of the athletics family, by the one classifier.
bool savesAthletics(const data::Cycle &cycle)
{
    // Either test is enough: a cycle whose type isn't "athletics" still counts when its sport name
    // is recognised.
    return cycle.sportType == u"athletics" || athletics::isAthleticsActivity(cycle.sportName);
}

} // namespace

// Gathers the marks, performances, routines and attendance as they stand on screen, saved or not,
// and has bilanStatusEntries judge them. The athletics flag comes from savesAthletics, so the
// check and the save class a cycle the same way.
IncompleteEvaluationReport AssessmentNotifier::checkBeforeSave()
{
    const QString sport = m_state.sportName();
    BilanCheckInputs in;
    in.attendanceCodes = m_state.display.attendanceCodes;
    in.criteria = countedCriteria(m_marks->state().criteria, sport);
    in.subCriteria = m_marks->state().subCriteria;
    in.pointsByKey = m_marks->state().pointsByKey;
    in.gymEvals = m_state.gymEvals;
    in.athletics = m_state.cycle && savesAthletics(*m_state.cycle);
    in.gymnastics = isGymnasticsActivity(sport);
    in.performances = m_state.performanceEntries;
    in.testDetail = sport;
    in.students = m_state.students;
    IncompleteEvaluationReport report = bilanStatusEntries(in);
    if (!report.isComplete()) {
        AssessmentScreenState next = m_state;
        next.incompleteStudentIds = report.incompleteStudentIds;
        setState(std::move(next));
    }
    return report;
}

// Takes a snapshot on this thread, hands the writes to the worker, works out the athletics scores
// while the worker runs, then shows the saving state. A call without a loaded cycle or during
// another save is refused and changes nothing.
QFuture<EvaluationSaveOutcome>
AssessmentNotifier::saveSummativeMarks(const std::optional<IncompleteEvaluationReport> &report)
{
    if (!canSave() || m_state.isSaving)
        return platform::readyFuture(EvaluationSaveOutcome::refused);
    // Copied into locals because the worker lambda captures by value. It must not read m_state,
    // which can change on this thread during the write.
    const data::Cycle cycle = *m_state.cycle;
    const qint64 classroomId = m_classroomId;
    const QString level = m_state.level;
    const QList<data::StudentRecord> students = m_state.students;
    QList<qint64> ids;
    for (const data::StudentRecord &s : students)
        ids.append(s.id.value_or(0));
    const bool athleticsSave = savesAthletics(cycle);
    const bool gymnastics = isGymnasticsActivity(cycle.sportName);
    // The athletics rows hold the scores the grid shows. They are worked out on this thread while
    // the worker writes the marks, which it does first.
    std::promise<AthleticsScores> scoresPromise;
    // Shared because the lambda needs a copy of it, and a plain std::future can only be moved.
    const std::shared_future<AthleticsScores> scores = scoresPromise.get_future().share();
    const QMap<qint64, QString> performances = m_state.performanceEntries;
    const QMap<qint64, data::GymRoutineEval> routines =
        gymnastics ? m_state.gymEvals : QMap<qint64, data::GymRoutineEval>();
    std::optional<QString> journal;
    // Stays unset when no report was given or the report is complete. The same value later decides
    // between saved and savedWithReport.
    if (report && !report->isComplete())
        journal = report->toText(m_state.classroom ? std::optional(m_state.classroom->name) : std::nullopt);
    // Prepared here, on this thread, as a callable the worker runs with its own hub. It comes
    // before beginSave.
    auto marksWrite = m_marks->marksWrite(cycle.id, ids, level);

    // Handed to the worker first: the grids redrawn for the saving state do not hold the write back.
    QFuture<MarksWrite> work = m_hub->run([=](data::RepositoryHub &hub) {
        // Filled inside the transaction callback. The dereference at the end relies on transaction
        // either running the callback through or throwing.
        std::optional<MarksWrite> written;
        hub.cycleRepository()->database()->transaction([&](data::Database &) {
            written = marksWrite(hub);
            if (athleticsSave) {
                // Blocks until this save's scores are set. If working them out failed, get()
                // rethrows that exception here and the marks already written are undone with the
                // rest.
                const AthleticsScores &figures = scores.get();
                // A false result is turned into an exception, as for the routines and the journal
                // below, because only leaving the callback by a throw cancels the transaction.
                if (!hub.athleticsEvalRepository()->saveAthleticsEvals(cycle.id, level, figures.collective,
                                                                       performances, cycle.sportName,
                                                                       students, figures.individual))
                    throw std::runtime_error("athletics results not written");
            }
            for (const data::GymRoutineEval &routine : routines) {
                if (!hub.evaluationRepository()->saveGymRoutineEval(routine))
                    throw std::runtime_error("routine not written");
            }
            if (journal && !hub.classroomRepository()->addClassObservation(classroomId, *journal, cycle.id))
                throw std::runtime_error("journal report not written");
        });
        return *written;
    });
    // Nothing from the hand-over to here waits on the worker, so the worker's wait for the scores
    // always ends.
    try {
        // A value or an exception must be set on every path, since the worker may already be
        // waiting. Other sports get empty scores, which the worker doesn't read.
        scoresPromise.set_value(athleticsSave ? athleticsScores(students) : AthleticsScores{});
    } catch (...) {
        scoresPromise.set_exception(std::current_exception());
    }
    AssessmentScreenState saving = m_state;
    saving.isSaving = true;
    setState(std::move(saving));
    m_marks->beginSave();
    const bool withReport = journal.has_value();
    // The continuation takes the QFuture and not its value, so it also runs when the worker threw;
    // result() then rethrows inside the try.
    return platform::onContext(work, this)
        .then([this, withReport, performances](QFuture<MarksWrite> finished) {
            std::optional<MarksWrite> written;
            try {
                written = finished.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error saving the summative assessment: ") +
                                    QString::fromUtf8(e.what()));
            }
            // Read again, because entries may have changed during the write. The stored
            // performances become the snapshot that was written: if "12.5" was saved and "12.7"
            // typed meanwhile, the stored text is "12.5" and the new entry still differs from it.
            AssessmentScreenState next = m_state;
            next.isSaving = false;
            if (written)
                next.storedPerformances = performances;
            // Set before finishSave so that code reading state() from there no longer sees a save
            // in progress. The setState below then emits the change.
            m_state = next;
            const bool saved = m_marks->finishSave(written);
            setState(std::move(next));
            if (!saved)
                return EvaluationSaveOutcome::failed;
            if (m_mutations)
                m_mutations->notifyLocalMutation();
            return withReport ? EvaluationSaveOutcome::savedWithReport : EvaluationSaveOutcome::saved;
        });
}

// Fills both maps for each student given, under the same id. The layout and the marks by student
// are worked out once, ahead of the loop.
AssessmentNotifier::AthleticsScores
AssessmentNotifier::athleticsScores(const QList<data::StudentRecord> &students) const
{
    AthleticsScores out;
    ScoreInputs inputs = scoreInputs();
    // The product is computed once below; the motor part does not depend on it.
    inputs.productOf = nullptr;
    const ScoreLayout layout = scoreLayout(inputs);
    const QHash<qint64, StudentMarks> marks = marksByStudent(inputs.marks);
    for (const data::StudentRecord &s : students) {
        const qint64 id = s.id.value_or(0);
        // value() returns a temporary that the const reference keeps alive for this pass. A
        // student without marks gets a default StudentMarks.
        const StudentMarks &own = marks.value(id);
        out.individual.insert(id, athleticsScoreOf(s));
        // A cycle can be saved as athletics by its type alone while its sport name isn't classed
        // so. It then has no separate motor part, and the total of all parts is used.
        out.collective.insert(id, inputs.kind.athletics ? athleticsMotorScore(inputs, layout, id, own)
                                                        : scoresOf(layout.parts, own).total);
    }
    return out;
}

// Copies the state into what the score functions take. The exception is productOf, which captures
// this and reads m_state when called: the result must not outlive the notifier, and a later edit
// changes what it returns.
ScoreInputs AssessmentNotifier::scoreInputs() const
{
    ScoreInputs in;
    in.sportName = m_state.sportName();
    in.kind = ActivityKind::of(in.sportName);
    in.level = m_state.level;
    in.marks = m_marks->state();
    in.attendanceCodes = m_state.display.attendanceCodes;
    in.incompleteStudentIds = m_state.incompleteStudentIds;
    in.performances = m_state.performanceEntries;
    in.enduranceResults = m_state.enduranceResults;
    in.enduranceConfig = m_state.enduranceConfig;
    in.gymEvals = m_state.gymEvals;
    in.productOf = [this](const data::StudentRecord &s) { return athleticsScoreOf(s); };
    return in;
}

void AssessmentNotifier::applyTwoGroups(const QStringList &names)
{
    // The namespace is needed: inside the class the plain name would find this method and not the
    // free function.
    editState([&names](EvaluationClassState &s) { assessment::applyTwoGroups(s.display, names); });
}

// False while loading or without a cycle, when nothing could be saved. Performances count only for
// cycles whose save writes them.
bool AssessmentNotifier::hasUnsavedEntries() const
{
    if (!m_state.cycle || m_state.isLoading)
        return false;
    if (m_marks->hasUnsavedMarks())
        return true;
    return savesAthletics(*m_state.cycle) && performancesChanged(m_state.performanceEntries);
}

// Keeps the text as typed, without parsing it, and leaves storedPerformances alone so that the
// entry can show up as unsaved.
void AssessmentNotifier::setPerformance(qint64 studentId, const QString &text)
{
    AssessmentScreenState next = m_state;
    next.performanceEntries.insert(studentId, text);
    setState(std::move(next));
}

// Replaces any earlier routine of the same student. The next save of a gymnastics cycle writes it
// again with the others.
void AssessmentNotifier::setGymRoutine(const data::GymRoutineEval &routine)
{
    AssessmentScreenState next = m_state;
    next.gymEvals.insert(routine.studentId, routine);
    setState(std::move(next));
}

// Without a cycle it returns a finished future and emits nothing. A failed read is logged and
// leaves the state as it was, because the changes are made on a copy.
QFuture<void> AssessmentNotifier::reloadEnduranceRuns()
{
    if (!m_state.cycle)
        return platform::readyFuture();
    const qint64 cycleId = m_state.cycle->id;
    QFuture<QMap<qint64, endurance::CourseDureeEval>> work = m_hub->run([cycleId](data::RepositoryHub &hub) {
        return hub.courseDureeRepository()->getCourseDureeEvals(cycleId, kScope);
    });
    return platform::onContext(work, this)
        .then([this](QFuture<QMap<qint64, endurance::CourseDureeEval>> done) {
            try {
                AssessmentScreenState next = m_state;
                next.enduranceResults = done.result();
                for (const endurance::CourseDureeEval &r : std::as_const(next.enduranceResults)) {
                    // The time goes into both maps, since the run is already stored and must not
                    // count as an unsaved entry. A run that doesn't count keeps the student's
                    // present text.
                    if (r.countsAsTime()) {
                        const QString time = endurance::formatRunTime(r.totalTimeSeconds, false);
                        next.performanceEntries.insert(r.studentId, time);
                        next.storedPerformances.insert(r.studentId, time);
                    }
                }
                setState(std::move(next));
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error reloading CourseDureeEval: ") +
                                    QString::fromUtf8(e.what()));
            }
        });
}

} // namespace zoz::assessment
