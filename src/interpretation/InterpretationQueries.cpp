/*
 * Reads what the bilan interpretation needs from the repositories and computes one row for each
 * student who is not exempted. The class, cycle, level and students are settled first; the cycle's
 * sport then decides which performances, runs or gym records are read. Evaluations are indexed by
 * student and sub-criterion, so the calculator gets the same maps for the whole class. Gym rows
 * have a calculation of their own, while endurance rows start as ordinary ones and are then
 * completed with the student's runs.
 */
#include "interpretation/InterpretationQueries.h"

#include "assessment/AssessmentQueries.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CourseDureeRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/EvaluationRepository.h"
#include "data/repositories/StudentNumbering.h"
#include "diagnostic/DiagnosticQueries.h"
#include "domain/assessment/AssessmentEvalState.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/school/SchoolLevel.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <functional>

namespace zoz::interpretation {

namespace {

// A read whose failure leaves its part empty; the load goes on.
void tolerant(const char *what, const std::function<void()> &read)
{
    readTolerantly("bilan", what, read);
}

} // namespace

// The cycle is resolved before the class is looked up, so a cycle error takes precedence over
// "Classe introuvable.". After either error the level and the students keep their defaults.
bool readInterpretationClass(data::RepositoryHub &hub, qint64 classroomId, std::optional<qint64> routeCycleId,
                             InterpretationClass &out)
{
    const cycles::CycleResolution resolved = assessment::resolveCycle(hub, classroomId, routeCycleId);
    if (resolved.error) {
        out.error = resolved.error;
        return false;
    }
    out.classroom = hub.classroomRepository()->getClassroomById(classroomId);
    if (!out.classroom) {
        out.error = QStringLiteral("Classe introuvable.");
        return false;
    }
    out.cycle = resolved.cycle;
    out.level = data::levelOrTc(out.classroom->level);
    for (const data::StudentRecord &s :
         data::classStudentsInOrder(*hub.cycleRepository()->database(), classroomId)) {
        if (!s.isExempted)
            out.students.append(s);
    }
    // False with no error set means that no cycle was found; the classroom, level and students are
    // filled all the same, so a caller can still name the class.
    return bool(out.cycle);
}

InterpretationSport interpretationSport(const data::Cycle &cycle)
{
    const QString &sport = cycle.sportName;
    return {cycle.id, sport, assessment::isAthleticsActivity(sport), assessment::isEnduranceActivity(sport),
            assessment::isGymnasticsActivity(sport)};
}

// Whatever read() assigned before it threw is kept, since nothing is rolled back. An exception not
// derived from std::exception passes through to the caller.
void readTolerantly(const char *load, const char *what, const std::function<void()> &read)
{
    try {
        read();
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("Error loading interpretation ") + QString::fromLatin1(load) +
                            u' ' + QString::fromLatin1(what) + QStringLiteral(": ") + platform::errorText(e));
    }
}

BilanInterpretationData readBilanInterpretation(data::RepositoryHub &hub, qint64 classroomId,
                                                std::optional<qint64> routeCycleId)
{
    BilanInterpretationData out;
    if (!readInterpretationClass(hub, classroomId, routeCycleId, out))
        return out;
    // The names bind by position, in the order InterpretationSport declares its fields. Swapping
    // two of its bool fields would still compile and would exchange their meaning here.
    const auto [cycleId, sport, athletics, endurance, gym] = interpretationSport(*out.cycle);
    std::shared_ptr<data::Database> db = hub.cycleRepository()->database();
    auto evaluations = hub.evaluationRepository();

    // The summative and the diagnostic test read the same criteria of the cycle at the class's
    // level (else the bank's for the sport), as their own screens do. Runs and routines are
    // scored without criteria: those cycles get no stand-ins.
    const assessment::CycleCriterionRows rows =
        assessment::readCycleCriterionRows(hub, cycleId, out.level, sport.trimmed());
    QList<data::AssessmentSubCriterion> subs;
    QList<diagnostic::DiagnosticSubCriterion> diagnosticSubs;
    if (rows.rows.isEmpty() && !endurance && !gym) {
        out.criteria = assessment::fallbackCriteria();
        subs = assessment::fallbackSubCriteria();
        out.diagnosticCriteria = diagnostic::defaultDiagnosticCriteria();
        diagnosticSubs = diagnostic::defaultDiagnosticSubCriteria();
    } else {
        assessment::readCriterionRows(rows.rows, &out.criteria, &subs);
        diagnostic::readDiagnosticRows(rows.rows, &out.diagnosticCriteria, &diagnosticSubs);
    }
    // Sorted once before any row is built, so both calculator calls below and the returned data
    // share one order.
    out.diagnosticCriteria = sortedIndividualFirst(out.diagnosticCriteria);
    AssessmentSubCriteria subsById;
    for (const data::AssessmentSubCriterion &s : std::as_const(subs))
        subsById.insert(s.id, s);
    DiagnosticSubCriteria diagnosticSubsById;
    for (const diagnostic::DiagnosticSubCriterion &s : std::as_const(diagnosticSubs))
        diagnosticSubsById.insert(s.id, s);

    // The student is part of the key, so one map holds the points of the whole class and goes
    // unchanged to each row.
    PointsMap points;
    for (const data::AssessmentEval &e : evaluations->getAssessmentEvals(cycleId))
        points.insert(evaluationKey(e.studentId, e.subCriterionId), e.pointsEarned);
    // An evaluation with an empty level counts as "medium". A sub-criterion without an evaluation
    // gets no key at all, so the two cases stay distinct.
    SelectionMap selections;
    for (const data::DiagnosticEval &e : evaluations->getDiagnosticEvals(cycleId))
        selections.insert(evaluationKey(e.studentId, e.subCriterionId),
                          e.selectedLevel.isEmpty() ? QStringLiteral("medium") : e.selectedLevel);

    QMap<qint64, double> performances, diagnosticPerformances;
    if (athletics) {
        // Each read has its own guard: when the summative performances fail, the diagnostic ones
        // are still read. Outside athletics both maps stay empty.
        tolerant("performances", [&] { performances = assessment::storedPerformances(*db, cycleId); });
        tolerant("diagnostic performances",
                 [&] { diagnosticPerformances = diagnostic::diagnosticPerformances(*db, cycleId); });
    }
    if (endurance) {
        // The three reads share one guard, so their order counts: a failing configuration leaves
        // both run maps empty, while a failure on the diagnostic runs keeps the configuration and
        // the bilan runs already read.
        tolerant("endurance", [&] {
            out.enduranceConfig = hub.courseDureeRepository()->getCourseDureeConfig(cycleId, out.level);
            out.bilanRuns =
                hub.courseDureeRepository()->getCourseDureeEvals(cycleId, QStringLiteral("bilan"));
            out.diagnosticRuns =
                hub.courseDureeRepository()->getCourseDureeEvals(cycleId, QStringLiteral("diagnostic"));
        });
    }
    if (gym) {
        out.gymMasteries = evaluations->getGymDiagnosticEvals(cycleId);
        out.gymRoutineEvals = evaluations->getGymRoutineEvals(cycleId);
    }

    // Absence is kept apart from zero: a stored 0.0 comes back as a value, a student without an
    // entry as nullopt.
    const auto performanceOf = [](const QMap<qint64, double> &map, qint64 id) {
        const auto it = map.constFind(id);
        return it == map.cend() ? std::nullopt : std::optional<double>(*it);
    };
    // The pointer leads into the map itself, not to a copy; it holds because the loop below leaves
    // both run maps unmodified.
    const auto runOf = [](const QMap<qint64, endurance::CourseDureeEval> &runs, qint64 id) {
        const auto it = runs.constFind(id);
        return it == runs.cend() ? nullptr : &*it;
    };
    // The defaults serve the calculation only. out.enduranceConfig stays empty, so the reader of
    // the result can still tell that no configuration was loaded.
    const endurance::CourseDureeConfig runConfig =
        out.enduranceConfig.value_or(endurance::CourseDureeConfig::defaultsForCycle(cycleId));
    for (const data::StudentRecord &s : std::as_const(out.students)) {
        const qint64 id = s.id.value_or(0);
        // A gym row needs neither criteria nor points, so the loop moves on once it is appended. A
        // student without masteries gets a default-constructed value, one without a routine gets
        // nullopt.
        if (gym) {
            const auto routine = out.gymRoutineEvals.constFind(id);
            out.progressions.append(InterpretationCalculator::buildGymProgression(
                out.gymMasteries.value(id),
                routine == out.gymRoutineEvals.cend() ? std::nullopt : std::optional(*routine), out.level,
                s));
            continue;
        }
        // The diagnostic side comes first because the progression takes td as input; for
        // endurance, the diagnostic run must be worked into td before that.
        StudentInterpretation td = InterpretationCalculator::buildStudentInterpretation(
            out.level, out.diagnosticCriteria, selections, athletics,
            performanceOf(diagnosticPerformances, id), sport, s, diagnosticSubsById);
        if (endurance)
            td = InterpretationCalculator::buildEnduranceInterpretation(td, runOf(out.diagnosticRuns, id),
                                                                        runConfig, out.level);
        StudentProgression row = InterpretationCalculator::buildStudentProgression(
            out.level, out.criteria, out.diagnosticCriteria, td, points, athletics,
            performanceOf(performances, id), sport, s, subsById);
        // The row computed from the criteria is the starting point here, and the summative run is
        // added to it together with the finished td.
        if (endurance)
            row = InterpretationCalculator::buildEnduranceProgression(row, td, runOf(out.bilanRuns, id),
                                                                      runConfig, out.level);
        out.progressions.append(row);
    }
    return out;
}

} // namespace zoz::interpretation
