/*
 * Reads the marks of a cycle and turns them into one synthesis row per student, in two separate
 * stages. Reading fills a SynthesisInputs, either for given students or for the whole cycle, and
 * computing works on that value alone without touching the database. A whole-cycle read carries no
 * students, so splitByGroup has to hand its rows out to groups before computeSynthesisRows can
 * give anything. The family fixed at reading time steers the rest: it decides which motor marks
 * are loaded, how they are added up and where hasStoredMarks looks.
 */
#include "marks/SynthesisComputation.h"

#include "data/RepositoryHub.h"
#include "data/repositories/AthleticsEvalRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/PenaltyConfigRepository.h"
#include "data/repositories/CriteriaRepository.h"
#include "data/repositories/EvaluationRepository.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/gymnastics/GymMaxima.h"
#include "domain/marks/BehaviourMax.h"
#include "domain/marks/ConceptualRules.h"
#include "domain/marks/StudentCycleGrade.h"
#include "domain/school/SchoolLevel.h"
#include "marks/MarksQueries.h"
#include "platform/text/DecimalFormat.h"

#include <QHash>

#include <algorithm>

namespace zoz::marks {

namespace {

// std::clamp is undefined when the upper bound is below the lower one. Raising the upper bound to
// the lower one avoids that: a range of 0 to -1 gives 0.
double clamp(double value, double low, double high)
{
    return std::clamp(value, low, std::max(low, high));
}

double round2(double value)
{
    return platform::roundHalfAwayFromZero(value, 2);
}

// Sub-criterion id -> type ("individual" or "collective") from the criteria maps.
QHash<qint64, QString> subCriterionTypes(const QList<QVariantMap> &criteria)
{
    QHash<qint64, QString> out;
    // With no criteria to consult, ids 1 to 4 count as individual and 5 to 8 as collective.
    if (criteria.isEmpty()) {
        for (qint64 id = 1; id <= 8; ++id)
            out.insert(id, id <= 4 ? QStringLiteral("individual") : QStringLiteral("collective"));
        return out;
    }
    for (const QVariantMap &criterion : criteria) {
        const QVariant type = criterion.value(QStringLiteral("type"));
        // A criterion without a type counts as individual, and its type is applied to all its
        // sub-criteria.
        const QString typeText = type.isNull() ? QStringLiteral("individual") : type.toString();
        for (const QVariant &sub : criterion.value(QStringLiteral("sub_criteria")).toList()) {
            const QVariantMap map = sub.toMap();
            bool ok = false;
            const qint64 id = map.value(QStringLiteral("id")).toLongLong(&ok);
            // A sub-criterion whose id does not convert to a number is skipped, as no evaluation
            // could be matched to it.
            if (ok)
                out.insert(id, typeText);
        }
    }
    return out;
}

} // namespace

// The sport's name decides first. The type is consulted only when the name falls in the general
// criteria family, so a type of "athletics" cannot move a gymnastics sport; everything left over
// is collective.
QString synthesisFamily(const QString &sportName, const QString &sportType)
{
    switch (assessment::sportFamilyOf(sportName)) {
    case assessment::SportFamily::gymnastics:
        return kFamilyGymnastics;
    case assessment::SportFamily::endurance:
    case assessment::SportFamily::athletics:
        return kFamilyAthletics;
    case assessment::SportFamily::criteria:
        break;
    }
    if (sportType.trimmed().compare(QLatin1String("athletics"), Qt::CaseInsensitive) == 0)
        return kFamilyAthletics;
    return kFamilyCollective;
}

// A level that normalizeLevel does not know comes back trimmed and in upper case rather than
// empty, so later comparisons always have a text to work on.
QString synthesisLevel(const QString &level)
{
    // Spaced spellings ("1 ac", "2 BAC") are the level too, as motorMaxForLevel reads them.
    return data::normalizeLevel(QString(level).remove(u' ')).value_or(level.trimmed().toUpper());
}

bool isLyceeLevel(const QString &level)
{
    const QString code = synthesisLevel(level);
    return code == QLatin1String("TC") || code == QLatin1String("1BAC") || code == QLatin1String("2BAC");
}

namespace {

// The reads of the cycle: the given students' rows, or every row when none are given.
SynthesisInputs readInputs(data::RepositoryHub &hub, qint64 cycleId, const QString &level,
                           const QString &sportName, const QString &sportType,
                           const std::optional<QList<qint64>> &ids)
{
    SynthesisInputs in;
    in.level = synthesisLevel(level);
    in.family = synthesisFamily(sportName, sportType);
    QMap<QString, double> savedScale;
    for (const data::PenaltyConfig &row : hub.penaltyConfigRepository()->getPenaltiesByLevel(level))
        savedScale.insert(row.stateCode, row.deductionValue);
    in.deductions = behaviourDeductions(*hub.cycleRepository()->database(), cycleId, savedScale, level, ids);
    const auto evaluations = hub.evaluationRepository();
    in.conceptual = evaluations->getConceptualEvals(cycleId, ids);
    // Just one family's motor marks are read and the other containers stay empty, which is why
    // later steps must test the family before looking into them.
    if (in.family == kFamilyGymnastics) {
        in.routines = evaluations->getGymRoutineEvals(cycleId, ids);
    } else if (in.family == kFamilyAthletics) {
        in.athletics = hub.athleticsEvalRepository()->getAthleticsEvals(cycleId, ids);
    } else {
        const auto criteria = hub.criteriaRepository();
        in.criteria = criteria->getCycleCriteria(cycleId, in.level);
        // Criteria set for the cycle itself take precedence; the common ones of the level and
        // sport are a replacement for an empty list, never an addition to it.
        if (in.criteria.isEmpty())
            in.criteria = criteria->getCommonCriteria(in.level, sportName);
        in.assessments = evaluations->getAssessmentEvals(cycleId, ids);
    }
    return in;
}

} // namespace

SynthesisInputs readSynthesisInputs(data::RepositoryHub &hub, qint64 cycleId, const QString &level,
                                    const QString &sportName, const QString &sportType,
                                    QList<data::StudentRecord> students)
{
    // Only the rows of the students asked: the cycle may be shared by every class of the year.
    QList<qint64> ids;
    ids.reserve(students.size());
    for (const data::StudentRecord &s : std::as_const(students)) {
        // A student without an id has no rows to fetch but stays in the list, and so still gets a
        // synthesis row.
        if (s.id)
            ids.append(*s.id);
    }
    // The list is passed even when it is empty, because no list at all would mean the whole cycle.
    // The students are moved only after their ids have been collected.
    SynthesisInputs in = readInputs(hub, cycleId, level, sportName, sportType, ids);
    in.students = std::move(students);
    return in;
}

// The result has an empty student list, and computing rows from it directly would return none.
SynthesisInputs readWholeCycleInputs(data::RepositoryHub &hub, qint64 cycleId, const QString &level,
                                     const QString &sportName, const QString &sportType)
{
    return readInputs(hub, cycleId, level, sportName, sportType, std::nullopt);
}

// Returns one part per group, in the order of the groups, empty groups included. Level, family and
// criteria are copied to each part; marks go to the part of their student, and marks of students
// in no group are dropped. Groups are expected not to overlap: an id listed twice has its marks
// sent to the last group that holds it.
QList<SynthesisInputs> splitByGroup(const SynthesisInputs &whole,
                                    const QList<QList<data::StudentRecord>> &groups)
{
    QList<SynthesisInputs> out;
    QHash<qint64, qsizetype> groupOf;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        SynthesisInputs part;
        part.level = whole.level;
        part.family = whole.family;
        part.criteria = whole.criteria;
        part.students = groups.at(g);
        out.append(part);
        for (const data::StudentRecord &s : groups.at(g)) {
            if (s.id)
                groupOf.insert(*s.id, g);
        }
    }
    const auto partOf = [&](qint64 studentId) -> SynthesisInputs * {
        const auto found = groupOf.constFind(studentId);
        // The pointer goes into the result list, so it is valid only while no part is appended;
        // all parts exist before the first lookup.
        return found == groupOf.cend() ? nullptr : &out[*found];
    };
    for (auto it = whole.deductions.cbegin(); it != whole.deductions.cend(); ++it) {
        if (SynthesisInputs *part = partOf(it.key()))
            part->deductions.insert(it.key(), it.value());
    }
    for (const data::ConceptualEval &e : whole.conceptual) {
        if (SynthesisInputs *part = partOf(e.studentId))
            part->conceptual.append(e);
    }
    for (auto it = whole.routines.cbegin(); it != whole.routines.cend(); ++it) {
        if (SynthesisInputs *part = partOf(it.key()))
            part->routines.insert(it.key(), it.value());
    }
    for (const data::AthleticsEval &e : whole.athletics) {
        if (SynthesisInputs *part = partOf(e.studentId))
            part->athletics.append(e);
    }
    for (const data::AssessmentEval &e : whole.assessments) {
        if (SynthesisInputs *part = partOf(e.studentId))
            part->assessments.append(e);
    }
    return out;
}

QList<CycleSynthesisRow> computeSynthesisRows(const SynthesisInputs &in)
{
    const QString &level = in.level;
    const bool gym = in.family == kFamilyGymnastics;
    const bool athletics = in.family == kFamilyAthletics;

    // The maxima depend on the level and family alone, so they are worked out once and each
    // student's row starts as a copy.
    CycleSynthesisRow base;
    base.family = in.family;
    base.level = level;
    base.behaviourMax = behaviourMaxForLevel(level);
    base.gymDifficultyMax = gymnastics::gymDifficultyScoreMax(level);
    base.gymCompositionMax = gymnastics::gymRequirementsScoreMax(level);
    base.gymRequirementsMax = isLyceeLevel(level) ? 1.6 : 1.5;
    base.gymFlowMax = gymnastics::gymFlowScoreMax(level);
    base.gymExecutionMax = gymnastics::gymExecutionScoreMax(level);
    base.gymMotorMax = gymnastics::motorScoreMaxForLevel(level);
    if (gym) {
        base.individualMax = base.gymDifficultyMax;
        // For gymnastics the collective column holds composition and execution together, and the
        // individual column holds difficulty alone.
        base.collectiveMax = base.gymCompositionMax + base.gymExecutionMax;
    } else {
        const CycleMaxima max = cycleMaximaForLevel(level, athletics);
        base.individualMax = max.individual;
        base.collectiveMax = max.collective;
    }

    // A later record of a student replaces an earlier one.
    QHash<qint64, double> conceptual;
    for (const data::ConceptualEval &e : in.conceptual)
        conceptual.insert(e.studentId, conceptualMark(e.notebookScore, e.question1Score));
    // The first value is the individual part and the second the collective part.
    QHash<qint64, std::pair<double, double>> motor;
    if (athletics) {
        for (const data::AthleticsEval &e : in.athletics)
            motor.insert(e.studentId, {e.individualScore, e.collectiveScore});
    } else if (!gym) {
        const QHash<qint64, QString> types = subCriterionTypes(in.criteria);
        for (const data::AssessmentEval &e : in.assessments) {
            // The first evaluation of a student creates a pair of zeros, and each later one adds
            // to it. With the default types, 1.5 points on id 2, 2 on id 6 and 1 on id 7 give 1.5
            // individual and 3 collective. An id missing from the types counts as individual.
            std::pair<double, double> &parts = motor[e.studentId];
            (types.value(e.subCriterionId) == QLatin1String("collective") ? parts.second : parts.first) +=
                e.pointsEarned;
        }
    }

    QList<CycleSynthesisRow> rows;
    for (const data::StudentRecord &student : in.students) {
        if (student.isExempted)
            continue;
        // A student without an id is looked up under 0, and each lookup below gives a zero mark
        // when nothing is stored.
        const qint64 id = student.id.value_or(0);
        CycleSynthesisRow row = base;
        row.student = student;
        // With a maximum of 5, deductions of 1.25 leave 3.75, and deductions of 7 leave 0 rather
        // than a negative mark.
        row.behaviour = round2(clamp(row.behaviourMax - in.deductions.value(id, 0.0), 0, row.behaviourMax));
        row.conceptual = conceptual.value(id, 0.0);
        if (gym) {
            const data::GymRoutineEval routine = in.routines.value(id, data::GymRoutineEval{});
            // Keeps zeros in the row when no routine is stored, whatever a default GymRoutineEval
            // holds.
            const bool stored = in.routines.contains(id);
            row.gymDifficulty = stored ? routine.difficultyScore : 0;
            row.gymRequirements = stored ? routine.specificFamiliesScore : 0;
            row.gymFlow = stored ? routine.flowScore : 0;
            row.gymComposition = stored ? routine.compositionScore() : 0;
            row.gymExecution = stored ? routine.executionScore : 0;
            row.gymMotor = stored ? routine.totalMotorScore : 0;
            row.individual = row.gymDifficulty;
            row.collective = clamp(row.gymComposition + row.gymExecution, 0, row.collectiveMax);
            // The total uses the stored motor score, not the individual and collective columns, so
            // it can differ from what those columns add up to.
            row.total = round2(clamp(row.behaviour + row.conceptual + row.gymMotor, 0, 20));
        } else {
            const std::pair<double, double> parts = motor.value(id, {0.0, 0.0});
            // Each part is limited to its own maximum before the sum, so points above one maximum
            // cannot make up for a loss elsewhere. With a maximum of 6, a score of 7 adds 6 to the
            // total.
            row.individual = clamp(parts.first, 0, row.individualMax);
            row.collective = clamp(parts.second, 0, row.collectiveMax);
            row.total =
                round2(clamp(row.behaviour + row.conceptual + row.individual + row.collective, 0, 20));
        }
        rows.append(row);
    }
    return rows;
}

// Tells a student with no record from one whose marks are 0: a stored row counts whatever its
// values. Deductions are not looked at, so attendance alone does not count as a mark.
bool hasStoredMarks(const SynthesisInputs &in, qint64 studentId)
{
    for (const data::ConceptualEval &e : in.conceptual) {
        if (e.studentId == studentId)
            return true;
    }
    if (in.family == kFamilyGymnastics)
        return in.routines.contains(studentId);
    if (in.family == kFamilyAthletics)
        return std::any_of(in.athletics.cbegin(), in.athletics.cend(),
                           [&](const data::AthleticsEval &e) { return e.studentId == studentId; });
    return std::any_of(in.assessments.cbegin(), in.assessments.cend(),
                       [&](const data::AssessmentEval &e) { return e.studentId == studentId; });
}

} // namespace zoz::marks
