/*
 * Gathers everything the diagnostic interpretation needs and computes one row per student in a
 * single synchronous pass. The class and its cycle come first, because the sport found there
 * decides which later reads run and which calculator builds the rows. Criteria are read next, then
 * the stored evaluations, and the student loop comes last since it looks up all of those maps by
 * student id.
 */
#include "interpretation/DiagnosticInterpretationQueries.h"

#include "assessment/AssessmentQueries.h"
#include "data/RepositoryHub.h"
#include "data/repositories/CourseDureeRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/EvaluationRepository.h"
#include "diagnostic/DiagnosticQueries.h"
#include "domain/assessment/SportClassifiers.h"
#include "platform/async/Async.h"

#include <functional>

namespace zoz::interpretation {

namespace {

// Each closure passed here writes to the caller's variables by reference, and only after its
// repository call has returned, so a read that throws leaves its target as it was.
void tolerant(const char *what, const std::function<void()> &read)
{
    readTolerantly("diagnostic", what, read);
}

} // namespace

DiagnosticInterpretationData readDiagnosticInterpretation(data::RepositoryHub &hub, qint64 classroomId,
                                                          std::optional<qint64> routeCycleId)
{
    DiagnosticInterpretationData out;
    // On false the caller gets the partly filled result, without criteria or rows. The cycle is
    // dereferenced just below, so true must mean that out.cycle is set.
    if (!readInterpretationClass(hub, classroomId, routeCycleId, out))
        return out;
    const auto [cycleId, sport, athletics, endurance, gym] = interpretationSport(*out.cycle);
    // Holding the shared pointer for the whole function keeps the database alive while the
    // performances closure dereferences it.
    std::shared_ptr<data::Database> db = hub.cycleRepository()->database();

    // The diagnostic screen's criteria: the cycle's at the class's level, else the bank's, else
    // the stand-ins (never for a run, which scores itself).
    const assessment::CycleCriterionRows rows =
        assessment::readCycleCriterionRows(hub, cycleId, out.level, sport.trimmed());
    QList<diagnostic::DiagnosticSubCriterion> subs;
    if (rows.rows.isEmpty() && !endurance) {
        out.criteria = diagnostic::defaultDiagnosticCriteria();
        subs = diagnostic::defaultDiagnosticSubCriteria();
    } else {
        diagnostic::readDiagnosticRows(rows.rows, &out.criteria, &subs);
    }
    out.criteria = sortedIndividualFirst(out.criteria);
    DiagnosticSubCriteria subsById;
    for (const diagnostic::DiagnosticSubCriterion &s : std::as_const(subs))
        subsById.insert(s.id, s);

    // A stored evaluation with an empty level counts as "medium", so it differs from a
    // sub-criterion that has no entry at all.
    SelectionMap selections;
    tolerant("selections", [&] {
        for (const data::DiagnosticEval &e : hub.evaluationRepository()->getDiagnosticEvals(cycleId))
            selections.insert(evaluationKey(e.studentId, e.subCriterionId),
                              e.selectedLevel.isEmpty() ? QStringLiteral("medium") : e.selectedLevel);
    });
    if (gym)
        tolerant("gym ratings",
                 [&] { out.gymMasteries = hub.evaluationRepository()->getGymDiagnosticEvals(cycleId); });
    if (endurance) {
        tolerant("endurance", [&] {
            out.enduranceConfig = hub.courseDureeRepository()->getCourseDureeConfig(cycleId, out.level);
            out.enduranceEvals =
                hub.courseDureeRepository()->getCourseDureeEvals(cycleId, QStringLiteral("diagnostic"));
        });
    }
    QMap<qint64, double> performances;
    if (athletics)
        tolerant("performances", [&] { performances = diagnostic::diagnosticPerformances(*db, cycleId); });

    // The defaults cover both an absent configuration and a failed read, so a run is still scored.
    const endurance::CourseDureeConfig runConfig =
        out.enduranceConfig.value_or(endurance::CourseDureeConfig::defaultsForCycle(cycleId));
    for (const data::StudentRecord &s : std::as_const(out.students)) {
        const qint64 id = s.id.value_or(0);
        // Gymnastics rows come from the ratings alone. A student without ratings gets a default
        // GymMasteries and still has a row.
        if (gym) {
            out.interpretations.append(
                InterpretationCalculator::buildGymInterpretation(out.gymMasteries.value(id), s));
            continue;
        }
        // A missing performance is passed as nullopt, not as 0, so the calculator can tell the two
        // apart.
        const auto performance = performances.constFind(id);
        StudentInterpretation row = InterpretationCalculator::buildStudentInterpretation(
            out.level, out.criteria, selections, athletics,
            performance == performances.cend() ? std::nullopt : std::optional<double>(*performance), sport, s,
            subsById);
        // The endurance step takes the general row as its input and replaces it. The pointer
        // refers into out.enduranceEvals, which must not change during this loop; a student
        // without a run passes null.
        if (endurance) {
            const auto run = out.enduranceEvals.constFind(id);
            row = InterpretationCalculator::buildEnduranceInterpretation(
                row, run == out.enduranceEvals.cend() ? nullptr : &*run, runConfig, out.level);
        }
        out.interpretations.append(row);
    }
    return out;
}

} // namespace zoz::interpretation
