/*
 * Turns stored endurance runs into marks. writeRunMark() handles one student: it loads the run,
 * the level's settings and the student's evaluations, has them scored and saves the mark.
 * rescoreStoredRuns() applies it to the runners of one level, after working out their regularity
 * again. writeRunMark() reads the run from the repository rather than taking it as an argument, so
 * a changed run must be saved before the call.
 */
#include "endurance/RunMark.h"

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/AthleticsEvalRepository.h"
#include "data/repositories/CourseDureeRepository.h"
#include "data/repositories/CriteriaRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/EvaluationRepository.h"
#include "domain/assessment/AthleticsScoring.h"
#include "domain/assessment/ScoreGrid.h"
#include "domain/endurance/EnduranceRunAnalysis.h"
#include "domain/endurance/RunTimeFormat.h"
#include "domain/school/SchoolLevel.h"
#include "endurance/EnduranceQueries.h"

#include <stdexcept>

namespace zoz::endurance {

// A student without an id throws before anything is read or written. If there is no run, or it
// does not count as a time, a mark is still saved, holding only the evaluation type, cycle,
// student and level.
void writeRunMark(data::RepositoryHub &hub, qint64 cycleId, const QString &evalType,
                  const data::StudentRecord &student, const QString &schoolLevel)
{
    if (!student.id)
        throw std::runtime_error("run mark without a student");
    const qint64 id = *student.id;
    data::EnduranceRunMark mark;
    mark.evalType = evalType;
    mark.cycleId = cycleId;
    mark.studentId = id;
    mark.schoolLevel = schoolLevel;
    const std::optional<CourseDureeEval> run =
        hub.courseDureeRepository()->getCourseDureeEval(cycleId, evalType, id);
    if (!run || !run->countsAsTime()) {
        hub.athleticsEvalRepository()->saveEnduranceRunMark(mark);
        return;
    }
    const std::optional<data::Cycle> cycle = hub.cycleRepository()->getCycleById(cycleId);
    assessment::ScoreInputs in;
    // A cycle that is not found does not stop the scoring; it goes on with an empty sport name.
    in.sportName = cycle ? cycle->sportName : QString();
    // A timed run is scored as a run, whatever the cycle's name says.
    in.kind.athletics = true;
    in.kind.endurance = true;
    // Settings, criteria and performance score use this normalised level, while the mark keeps
    // schoolLevel exactly as the caller passed it.
    in.level = data::levelOrTc(schoolLevel);
    in.enduranceConfig = hub.courseDureeRepository()->getCourseDureeConfig(cycleId, in.level);
    in.enduranceResults.insert(id, *run);
    // Diagnostic picks are levels, not points: a diagnostic run has no supplementary part.
    if (evalType != u"diagnostic") {
        QList<data::AssessmentCriterion> criteria;
        QList<data::AssessmentSubCriterion> subCriteria;
        assessment::readCriterionRows(hub.criteriaRepository()->getCycleCriteria(cycleId, in.level),
                                      &criteria, &subCriteria);
        QList<data::AssessmentEval> own;
        // The query covers the whole cycle, so the other students' evaluations are filtered out
        // before the state is built.
        for (const data::AssessmentEval &e : hub.evaluationRepository()->getAssessmentEvals(cycleId)) {
            if (e.studentId == id)
                own.append(e);
        }
        in.marks = assessment::loadedEvalState(cycleId, criteria, own, subCriteria);
    }
    const QString performance = formatRunTime(run->totalTimeSeconds, false);
    const QList<QVariantMap> customScales = hub.criteriaRepository()->getCustomAthleticsBaremes(cycleId);
    // Captures the inputs, the performance and the scales by reference, and is itself stored in
    // the inputs. It is therefore valid only within this function, and neither it nor the inputs
    // may be kept for later.
    in.productOf = [&](const data::StudentRecord &s) {
        return assessment::athleticsScoreOf(performance, in.sportName, s.gender.value_or(QString()), in.level,
                                            customScales);
    };
    const assessment::ScoreRow row = assessment::scoreRow(in, student);
    mark.totalTimeSec = run->totalTimeSeconds;
    mark.individualScore = row.first;
    mark.collectiveScore = row.second;
    mark.totalScore = row.total;
    hub.athleticsEvalRepository()->saveEnduranceRunMark(mark);
}

// Goes through both evaluation types and rescores the stored runs of one level. Runners of other
// levels are left alone, since their marks depend on other settings.
void rescoreStoredRuns(data::RepositoryHub &hub, qint64 cycleId, const QString &schoolLevel)
{
    const QString level = data::levelOrTc(schoolLevel);
    const CourseDureeConfig config = hub.courseDureeRepository()->getCourseDureeConfig(cycleId, level);
    const QList<CycleRunner> runners = runnersOfCycle(*hub.databaseHelper().database(), cycleId);
    for (const QString &evalType : {QStringLiteral("bilan"), QStringLiteral("diagnostic")}) {
        const QMap<qint64, CourseDureeEval> runs =
            hub.courseDureeRepository()->getCourseDureeEvals(cycleId, evalType);
        for (const CycleRunner &runner : runners) {
            // A run's mark reads the settings of its class's level, an unknown level as TC.
            if (data::levelOrTc(runner.classLevel) != level)
                continue;
            const auto run = runs.constFind(runner.student.id.value_or(0));
            // No stored run means nothing to rescore, so no empty mark is created for this runner.
            if (run == runs.cend())
                continue;
            // Without readable laps the regularity cannot be worked out again: the stored figures
            // stay, and the mark is still written below.
            if (!run->lapTimesUnreadable && !run->lapTimes.isEmpty()) {
                const EnduranceRunAnalysis analysis = enduranceResultFor(
                    config, run->lapTimes, run->totalTimeSeconds, runner.student.gender.value_or(QString()));
                CourseDureeEval rescored = *run;
                rescored.regularityDiffSec = analysis.stdDevSec;
                rescored.regularityScore = analysis.regularityScore;
                // Avoids writing back a run whose regularity came out the same.
                if (rescored != *run)
                    hub.courseDureeRepository()->saveCourseDureeEval(rescored);
            }
            // Done even when the run did not change, because the mark also depends on the level's
            // settings and the student's evaluations.
            writeRunMark(hub, cycleId, evalType, runner.student, level);
        }
    }
}

} // namespace zoz::endurance
