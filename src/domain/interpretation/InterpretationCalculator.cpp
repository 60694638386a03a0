/*
 * Turns the stored assessment data of a student into means, levels and a profile letter, and the
 * progressions of a class into summary figures. In the general path, sub-criteria are looked up
 * through evaluationKey, each criterion gets one level, and finish derives the rest for both
 * diagnostic and progression. The endurance builders start from such a result and overwrite its
 * means and levels with those of the run, so they must come second. Gymnastics has its own path,
 * from element masteries and a routine score. In the general path a level of 0 marks a criterion
 * without result and stays out of the means.
 */
#include "domain/interpretation/InterpretationCalculator.h"

#include "domain/athletics/OfficialAthleticsScale.h"
#include "domain/athletics/RunTime.h"
#include "domain/gymnastics/GymElement.h"
#include "domain/gymnastics/GymMaxima.h"
#include "domain/gymnastics/GymStudentProfile.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>

namespace zoz::interpretation {

// Student 12 and sub-criterion 7 give "12_7". The separator keeps pairs apart: without it, 1 with
// 23 and 12 with 3 would share a key. The selection and evaluation maps given to the builders must
// be keyed this way.
QString evaluationKey(qint64 studentId, qint64 subCriterionId)
{
    return QString::number(studentId) + u'_' + QString::number(subCriterionId);
}

namespace {

// An empty list gives 0, which avoids a division by zero and which roundMeanLevel turns into level
// 0.
double meanOf(const QList<double> &values)
{
    if (values.isEmpty())
        return 0;
    double sum = 0;
    for (double v : values)
        sum += v;
    return sum / double(values.size());
}

// Ignores case; any other text makes the criterion count as individual in finish.
bool isCollectiveType(const QString &type)
{
    return type.toLower() == u"collective";
}

// A criterion reduced to what finish needs; level is 0 when none of its sub-criteria was chosen,
// otherwise 1 to 4.
struct CriterionLevel
{
    qint64 id;
    bool collective;
    int level;
};

// Means, levels, athletics product level, global mean and level, letter: the same for TD and TB.
void finish(StudentInterpretation &out, const QList<CriterionLevel> &levels, bool isAthletics,
            std::optional<double> performance, const QString &schoolLevel, const QString &sportName)
{
    QList<double> individual, collective;
    // Level 0 is stored for the criterion but kept out of the means: individual levels 3, 0 and 4
    // give 3.5, not 2.33.
    for (const CriterionLevel &c : levels) {
        out.levelByCriterion.insert(c.id, c.level);
        if (c.level > 0)
            (c.collective ? collective : individual).append(c.level);
    }
    out.individualMean = meanOf(individual);
    out.collectiveMean = meanOf(collective);
    out.individualLevel = InterpretationCalculator::roundMeanLevel(out.individualMean);
    out.collectiveLevel = InterpretationCalculator::roundMeanLevel(out.collectiveMean);
    out.performanceLevel = 0;
    // A positive athletics performance replaces the whole collective side, mean and level,
    // whatever the collective criteria gave.
    if (isAthletics && performance && *performance > 0) {
        out.performanceLevel = InterpretationCalculator::athleticsPerformanceLevel(
            out.student.gender.value_or(QString()), schoolLevel, sportName, *performance);
        out.collectiveLevel = out.performanceLevel;
        out.collectiveMean = out.performanceLevel;
    }
    // Each rated criterion weighs the same, so this is not the average of the two means:
    // individual 2 and 3 with collective 1 give 6 / 3 = 2.0, where averaging 2.5 and 1 would give
    // 1.75. A performance level enters as one value in place of all the collective ones.
    QList<double> global = individual;
    if (out.performanceLevel > 0)
        global.append(out.performanceLevel);
    else
        global.append(collective);
    out.globalMean = global.isEmpty() ? (out.individualMean > 0 ? out.individualMean : 0) : meanOf(global);
    out.globalLevel = InterpretationCalculator::roundMeanLevel(out.globalMean);
    // A side without a level borrows the global one, so that it does not pull the letter down:
    // individual 3, collective 0 and global 3 are read as 3 and 3, which gives C.
    out.profileLetter = InterpretationCalculator::profileLetter(
        out.individualLevel < 1 ? out.globalLevel : out.individualLevel,
        out.collectiveLevel < 1 ? out.globalLevel : out.collectiveLevel);
    // Stored even when it did not count above, because runLevelsOf reads it from here for the
    // endurance builders.
    out.performance = performance;
}

// The run's levels in the interpretation's fields.
void applyRun(StudentInterpretation &out, const endurance::StoredRunLevels &run)
{
    out.run = run;
    // The process value fills the individual side, and the time level fills the collective and
    // performance ones. The global mean and level are taken from the run and not recomputed from
    // the two sides. levelByCriterion is left as it was.
    if (run.hasRun) {
        out.individualMean = run.process;
        out.individualLevel = InterpretationCalculator::roundMeanLevel(run.process);
        out.globalMean = run.mean;
        out.globalLevel = run.level;
    } else {
        // Nothing ran: at most the time of a performance stored elsewhere.
        out.individualMean = 0;
        out.individualLevel = 0;
        out.globalMean = run.timeLevel;
        out.globalLevel = run.timeLevel;
    }
    out.collectiveMean = run.timeLevel;
    out.collectiveLevel = run.timeLevel;
    out.performanceLevel = run.timeLevel;
    // Must come after the global level is set, since a side without a level falls back on it.
    out.profileLetter = InterpretationCalculator::profileLetter(
        out.individualLevel < 1 ? out.globalLevel : out.individualLevel,
        out.collectiveLevel < 1 ? out.globalLevel : out.collectiveLevel);
}

// A missing gender is read as "M" here, while finish passes an empty text. A performance that is
// missing, zero or negative is handed on as no value.
endurance::StoredRunLevels runLevelsOf(const StudentInterpretation &row,
                                       const endurance::CourseDureeEval *run,
                                       const endurance::CourseDureeConfig &config, const QString &schoolLevel)
{
    // A stored performance of a run is minutes.seconds.
    const std::optional<double> performance =
        row.performance && *row.performance > 0
            ? std::optional<double>(athletics::runValueToSeconds(*row.performance))
            : std::nullopt;
    return endurance::storedRunLevels(run, config, row.student.gender.value_or(QStringLiteral("M")),
                                      schoolLevel, performance);
}

// The gymnastics bands: <= 0 gives 0, then N1 to N3 as the gym profiles read a mean.
int gymLevel(double mean)
{
    if (mean <= 0)
        return 0;
    // The enum value is shifted by one to make a level, here and in masteryValue, so reordering
    // the enum would change the results of both.
    return int(gymnastics::masteryLevelForMean(mean)) + 1;
}

int masteryValue(data::MasteryLevel level)
{
    return int(level) + 1;
}

// Gives every group the same weight whatever its size: groups {1, 1, 1} and {3} give (1 + 3) / 2 =
// 2.0, where a flat mean would give 1.5. In buildGymInterpretation the fallback applies when no
// rated element was recognised.
template <typename Key> double meanOfMeans(const QMap<Key, QList<double>> &groups, double fallback)
{
    if (groups.isEmpty())
        return fallback;
    QList<double> means;
    for (const QList<double> &values : groups)
        means.append(meanOf(values));
    return meanOf(means);
}

} // namespace

// The mean is compared unrounded: 1.49 gives 1 and 1.5 gives 2. Any positive mean gives at least
// 1, which keeps 0 for the absence of a result.
int InterpretationCalculator::roundMeanLevel(double mean)
{
    if (mean <= 0)
        return 0;
    if (mean <= 1.49)
        return 1;
    if (mean <= 2.49)
        return 2;
    if (mean <= 3.49)
        return 3;
    return 4;
}

// The half steps are not treated alike: 1 and 2 average 1.5 and give A, 2 and 3 average 2.5 and
// give B, but 3 and 4 average 3.5 and give D. With whole levels, C therefore needs an average of
// exactly 3, such as 3 and 3 or 2 and 4.
QString InterpretationCalculator::profileLetter(int a, int b)
{
    const double m = (a + b) / 2.0;
    if (m <= 1.5)
        return QStringLiteral("A");
    if (m <= 2.5)
        return QStringLiteral("B");
    if (m >= 3.5)
        return QStringLiteral("D");
    return QStringLiteral("C");
}

// Gives 0 without a performance and 1 to 4 for any positive one; finish relies on this to know
// whether a performance level exists.
int InterpretationCalculator::athleticsPerformanceLevel(const QString &gender, const QString &schoolLevel,
                                                        const QString &sportName, double performance)
{
    using athletics::OfficialAthleticsScale;
    // Written as a negation so that NaN is rejected too; a test for performance <= 0 would let it
    // through.
    if (!(performance > 0))
        return 0;
    // Quarters of the list's own best points, so that the best row of every list reads N4.
    const QString genderKey = OfficialAthleticsScale::genderKey(gender);
    double best = 0;
    for (const OfficialAthleticsScale::Row &row :
         OfficialAthleticsScale::rows(OfficialAthleticsScale::levelKey(schoolLevel), genderKey,
                                      OfficialAthleticsScale::eventKey(sportName, genderKey)))
        best = std::max(best, row.points);
    // No rows, or none with points: the lowest level is returned, since the share below would
    // divide by zero.
    if (!(best > 0))
        return 1;
    const double share = OfficialAthleticsScale::scoreFor(sportName, gender, schoolLevel, performance) / best;
    // Each bound belongs to the lower level: with a best of 20 points, 5 gives 1, 10 gives 2, 15
    // gives 3 and anything above gives 4.
    if (share <= 0.25)
        return 1;
    if (share <= 0.5)
        return 2;
    if (share <= 0.75)
        return 3;
    return 4;
}

// The key decides, and the practice level matters only for a medium key or an unknown one. The
// result stays within 1 to 4, so buildStudentInterpretation can use 0 for no selection.
int InterpretationCalculator::selectionLevel(const QString &selectedKey, qint64 practiceLevel)
{
    const QString key = selectedKey.toLower();
    if (key == u"very_low" || key == u"weak" || key == u"faible" || key == u"n1")
        return 1;
    if (key == u"low" || key == u"n2")
        return 2;
    // A practice level below 1 is replaced by 2, and one above 4 is cut to 4; medium with a
    // practice level of 3 gives 3.
    if (key == u"medium" || key == u"moyen")
        return practiceLevel < 1 ? 2 : int(std::min<qint64>(practiceLevel, 4));
    if (key == u"good" || key == u"bon" || key == u"n3")
        return 3;
    if (key == u"high" || key == u"confirmed" || key == u"very_good" || key == u"tres_bon" || key == u"n4")
        return 4;
    // An unknown or empty key falls back on the practice level, held within the range: 0 gives 1
    // and 9 gives 4.
    return int(std::clamp<qint64>(practiceLevel, 1, 4));
}

StudentInterpretation InterpretationCalculator::buildStudentInterpretation(
    const QString &schoolLevel, const QList<diagnostic::DiagnosticCriterion> &criteria,
    const SelectionMap &selections, bool isAthletics, std::optional<double> performance,
    const QString &sportName, const data::StudentRecord &student, const DiagnosticSubCriteria &subCriteria)
{
    StudentInterpretation out;
    out.student = student;
    // A student without an id is looked up under 0.
    const qint64 studentId = student.id.value_or(0);
    QList<CriterionLevel> levels;
    for (const diagnostic::DiagnosticCriterion &c : criteria) {
        int level = 0;
        // The first sub-criterion of this criterion that has a selection sets its level and the
        // others are not looked at, so the order of subCriteria decides when several are selected.
        for (const diagnostic::DiagnosticSubCriterion &s : subCriteria) {
            if (s.criterionId != c.id)
                continue;
            const auto found = selections.constFind(evaluationKey(studentId, s.id));
            if (found != selections.cend()) {
                level = selectionLevel(*found, s.practiceLevel);
                break;
            }
        }
        levels.append({c.id, isCollectiveType(c.type), level});
    }
    finish(out, levels, isAthletics, performance, schoolLevel, sportName);
    return out;
}

StudentProgression InterpretationCalculator::buildStudentProgression(
    const QString &schoolLevel, const QList<data::AssessmentCriterion> &criteria,
    const QList<diagnostic::DiagnosticCriterion> &diagnosticCriteria,
    const std::optional<StudentInterpretation> &diagnostic, const PointsMap &evaluations, bool isAthletics,
    std::optional<double> performance, const QString &sportName, const data::StudentRecord &student,
    const AssessmentSubCriteria &subCriteria)
{
    StudentProgression out;
    out.student = student;
    const qint64 studentId = student.id.value_or(0);
    QList<CriterionLevel> levels;
    for (const data::AssessmentCriterion &c : criteria) {
        int level = 0;
        for (const data::AssessmentSubCriterion &s : subCriteria) {
            // Only the presence of an entry counts, its points are not read: the level comes from
            // the practice level of the first evaluated sub-criterion.
            if (s.criterionId == c.id && evaluations.contains(evaluationKey(studentId, s.id))) {
                level = int(std::clamp<qint64>(s.practiceLevel, 1, 4));
                break;
            }
        }
        levels.append({c.id, isCollectiveType(c.type), level});
    }
    finish(out, levels, isAthletics, performance, schoolLevel, sportName);
    // Without a diagnostic, the diagnostic fields, the difference and the percentage keep their
    // default values.
    if (!diagnostic)
        return out;

    out.tdGlobalLevel = diagnostic->globalLevel;
    out.tdGlobalMean = diagnostic->globalMean;
    out.tdIndividualMean = diagnostic->individualMean;
    out.tdCollectiveMean = diagnostic->collectiveMean;
    out.tdIndividualLevel = diagnostic->individualLevel;
    out.tdCollectiveLevel = diagnostic->collectiveLevel;
    // With no diagnostic criteria to match against, the levels keep their diagnostic ids.
    // Otherwise they are stored again under the assessment criterion ids, which
    // summarizeProgression uses to find them.
    if (diagnosticCriteria.isEmpty()) {
        out.tdLevelByCriterion = diagnostic->levelByCriterion;
    } else {
        for (const data::AssessmentCriterion &c : criteria) {
            int level = 0;
            // Labels are matched without regard to case or outer spaces, because the two lists
            // have their own ids.
            const QString label = c.label.trimmed().toLower();
            for (const diagnostic::DiagnosticCriterion &d : diagnosticCriteria) {
                if (d.label.trimmed().toLower() == label) {
                    level = diagnostic->levelByCriterion.value(d.id, 0);
                    break;
                }
            }
            // Second attempt, by rank within the type: the second individual criterion takes the
            // level of the second individual diagnostic one. It also runs when a label matched but
            // its level was 0. If the diagnostic has fewer criteria of that type, the level stays
            // 0.
            if (level == 0) {
                qsizetype position = 0;
                for (const data::AssessmentCriterion &other : criteria) {
                    if (other.id == c.id)
                        break;
                    if (other.type == c.type)
                        ++position;
                }
                for (const diagnostic::DiagnosticCriterion &d : diagnosticCriteria) {
                    if (d.type != c.type)
                        continue;
                    // Tests first and counts down afterwards: a position of 1 skips one criterion
                    // of the type and stops at the next.
                    if (position-- == 0) {
                        level = diagnostic->levelByCriterion.value(d.id, 0);
                        break;
                    }
                }
            }
            out.tdLevelByCriterion.insert(c.id, level);
        }
    }
    // Compared only when both sides have a level. Rated means run from 1 to 4, a span of 3, so
    // going from 2.0 to 3.5 gives 1.5 / 3 * 100 = 50 percent.
    if (*out.tdGlobalLevel >= 1 && out.globalLevel >= 1) {
        out.deltaLevels = out.globalLevel - *out.tdGlobalLevel;
        out.evolutionPercent = (out.globalMean - diagnostic->globalMean) / 3.0 * 100.0;
    }
    return out;
}

// Expects the result of buildStudentInterpretation, whose student and performance feed the run
// levels. Its means, levels and letter are replaced, while its levels by criterion stay.
StudentInterpretation InterpretationCalculator::buildEnduranceInterpretation(
    StudentInterpretation criteria, const endurance::CourseDureeEval *run,
    const endurance::CourseDureeConfig &config, const QString &schoolLevel)
{
    applyRun(criteria, runLevelsOf(criteria, run, config, schoolLevel));
    return criteria;
}

StudentProgression InterpretationCalculator::buildEnduranceProgression(
    StudentProgression criteria, const StudentInterpretation &diagnostic,
    const endurance::CourseDureeEval *bilanRun, const endurance::CourseDureeConfig &config,
    const QString &schoolLevel)
{
    StudentProgression out = std::move(criteria);
    applyRun(out, runLevelsOf(out, bilanRun, config, schoolLevel));
    // The diagnostic is copied as it stands, so it must already have gone through
    // buildEnduranceInterpretation for these values to describe a run.
    out.tdRun = diagnostic.run;
    out.tdGlobalLevel = diagnostic.globalLevel;
    out.tdGlobalMean = diagnostic.globalMean;
    out.tdIndividualMean = diagnostic.individualMean;
    out.tdCollectiveMean = diagnostic.collectiveMean;
    out.tdIndividualLevel = diagnostic.individualLevel;
    out.tdCollectiveLevel = diagnostic.collectiveLevel;
    // The incoming progression may hold a difference computed from criteria, which no longer fits
    // the run levels, so both values are cleared before the new comparison.
    out.deltaLevels = 0;
    out.evolutionPercent = 0;
    if (diagnostic.globalLevel >= 1 && out.globalLevel >= 1) {
        out.deltaLevels = out.globalLevel - diagnostic.globalLevel;
        out.evolutionPercent = (out.globalMean - diagnostic.globalMean) / 3.0 * 100.0;
    }
    return out;
}

StudentInterpretation InterpretationCalculator::buildGymInterpretation(const GymMasteries &masteries,
                                                                       const data::StudentRecord &student)
{
    StudentInterpretation out;
    out.student = student;
    if (masteries.isEmpty())
        return out;
    QMap<gymnastics::GymDifficulty, QList<double>> byDifficulty;
    QMap<gymnastics::GymFamily, QList<double>> byFamily;
    QList<double> all;
    // The numbers are ranks in the map's iteration order, not criterion ids, so rating one more
    // element can shift those that follow.
    qint64 number = 0;
    for (auto it = masteries.cbegin(); it != masteries.cend(); ++it) {
        const int value = masteryValue(it.value());
        out.levelByCriterion.insert(++number, value);
        all.append(value);
        // The stored text may be an element id or an element key, so both lookups are tried. An
        // element found by neither still counts in the overall mean but in no difficulty or
        // family.
        const gymnastics::GymElement *element = gymnastics::findGymElementById(it.key());
        if (!element)
            element = gymnastics::findGymElementByKey(it.key());
        if (element) {
            byDifficulty[element->difficulty].append(value);
            byFamily[element->family].append(value);
        }
    }
    const double overall = meanOf(all);
    // The general fields are reused here: the individual side holds the mean over difficulties and
    // the collective side the mean over families, each group weighing the same.
    out.individualMean = meanOfMeans(byDifficulty, overall);
    out.collectiveMean = meanOfMeans(byFamily, overall);
    out.individualLevel = gymLevel(out.individualMean);
    out.collectiveLevel = gymLevel(out.collectiveMean);
    out.globalMean = overall;
    out.globalLevel = gymLevel(overall);
    out.performanceLevel = out.globalLevel;
    // The gymnastics levels stop at 3, so D is not given here.
    out.profileLetter = out.globalLevel <= 1   ? QStringLiteral("A")
                        : out.globalLevel == 2 ? QStringLiteral("B")
                                               : QStringLiteral("C");
    return out;
}

// The masteries serve only as the diagnostic side; the result side comes from the routine score
// alone and keeps its defaults when there is no routine.
StudentProgression
InterpretationCalculator::buildGymProgression(const GymMasteries &masteries,
                                              const std::optional<data::GymRoutineEval> &routine,
                                              const QString &schoolLevel, const data::StudentRecord &student)
{
    const StudentInterpretation td = buildGymInterpretation(masteries, student);
    StudentProgression out;
    out.student = student;
    out.tdGlobalLevel = td.globalLevel;
    out.tdGlobalMean = td.globalMean;
    out.tdIndividualMean = td.individualMean;
    out.tdCollectiveMean = td.collectiveMean;
    out.tdIndividualLevel = td.individualLevel;
    out.tdCollectiveLevel = td.collectiveLevel;
    if (!routine)
        return out;
    const double max = gymnastics::motorScoreMaxForLevel(schoolLevel);
    // A maximum of 0 gives a ratio of 0 and so level 1, instead of a division by zero.
    const double ratio = max > 0 ? routine->totalMotorScore / max : 0;
    // Each bound belongs to the higher level, unlike in athleticsPerformanceLevel. A score at half
    // the maximum gives level 3 with a mean of 2.0, so this level must not be derived again from
    // the mean with roundMeanLevel.
    const int level = ratio >= 0.75 ? 4 : ratio >= 0.5 ? 3 : ratio >= 0.25 ? 2 : 1;
    const double mean = ratio * 4;
    out.levelByCriterion.insert(1, level);
    out.individualMean = out.collectiveMean = out.globalMean = mean;
    out.individualLevel = out.collectiveLevel = out.performanceLevel = out.globalLevel = level;
    // Levels 1 to 4 map straight to A to D, without profileLetter.
    out.profileLetter = QString(QChar(u'A' + (level - 1)));
    if (td.globalLevel >= 1)
        out.deltaLevels = level - td.globalLevel;
    // Relative to the diagnostic mean, not to the span of 3 used by the other builders: from 2.0
    // to 3.0 gives 50 percent here and about 33 there. The test also prevents a division by zero.
    if (td.globalMean > 0)
        out.evolutionPercent =
            platform::roundHalfAwayFromZero((mean - td.globalMean) / td.globalMean * 100.0, 1);
    return out;
}

ProgressionSummary
InterpretationCalculator::summarizeProgression(const QList<data::AssessmentCriterion> &criteria,
                                               const QList<StudentProgression> &progressions)
{
    ProgressionSummary out;
    // Points into progressions, which outlives this list. Exempted students are left out here and
    // so count in no figure below, the student count included.
    QList<const StudentProgression *> kept;
    for (const StudentProgression &p : progressions) {
        if (!p.student.isExempted)
            kept.append(&p);
    }
    out.studentCount = int(kept.size());
    double tdSum = 0, tbSum = 0;
    int measured = 0;
    for (const StudentProgression *p : std::as_const(kept)) {
        // A progression is measured only between a diagnostic level and a bilan result.
        if (!p->isMeasured())
            continue;
        ++measured;
        tdSum += p->tdGlobalMean;
        tbSum += p->globalMean;
        if (p->deltaLevels > 0)
            ++out.progressCount;
        else if (p->deltaLevels == 0)
            ++out.stableCount;
        else
            ++out.regressionCount;
    }
    // The means are divided by the measured students only, whereas shareOf divides by all those
    // kept: with 10 kept and 8 measured, the progress, stable and regression shares add up to 80
    // percent.
    if (measured > 0) {
        out.meanTd = tdSum / measured;
        out.meanTb = tbSum / measured;
    }
    if (out.meanTd > 0)
        out.gainPercent = (out.meanTb - out.meanTd) / 3.0 * 100.0;

    // Every kept student enters these figures, measured or not, so the two means of a criterion
    // may rest on different students.
    for (const data::AssessmentCriterion &c : criteria) {
        CriterionProgressionStats stats;
        stats.label = c.label;
        stats.type = c.type;
        QList<double> tb, td;
        for (const StudentProgression *p : std::as_const(kept)) {
            const int level = p->levelByCriterion.value(c.id, 0);
            switch (level) {
            case 1:
                ++stats.n1Count;
                break;
            case 2:
                ++stats.n2Count;
                break;
            case 3:
                ++stats.n3Count;
                break;
            case 4:
                ++stats.n4Count;
                break;
            default:
                break;
            }
            // Level 0 means the criterion was not rated and would lower the mean.
            if (level >= 1)
                tb.append(level);
            const int tdLevel = p->tdLevelByCriterion.value(c.id, 0);
            if (tdLevel >= 1)
                td.append(tdLevel);
        }
        stats.meanTb = meanOf(tb);
        // Left unset when nobody has a diagnostic level for this criterion; meanTb is 0 in the
        // matching case.
        if (!td.isEmpty())
            stats.meanTd = meanOf(td);
        out.criteria.append(stats);
    }
    return out;
}

// Levels 3 and 4 count as acquired, among the rated students only: counts of 2, 3, 4 and 1 give 5
// / 10, or 50 percent.
double CriterionProgressionStats::acquiredRate() const
{
    const int all = n1Count + n2Count + n3Count + n4Count;
    return all > 0 ? double(n3Count + n4Count) / all * 100.0 : 0;
}

double ProgressionSummary::shareOf(int count) const
{
    return studentCount > 0 ? double(count) / studentCount * 100.0 : 0;
}

namespace {

// Criteria of the same type are ordered by id; when one of two different types is "individual", it
// comes first.
template <typename Criterion> int compareIndividualFirst(const Criterion &a, const Criterion &b)
{
    if (a.type == b.type)
        return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
    return a.type == u"individual" ? -1 : 1;
}

} // namespace

int compareCriteriaIndividualFirst(const diagnostic::DiagnosticCriterion &a,
                                   const diagnostic::DiagnosticCriterion &b)
{
    return compareIndividualFirst(a, b);
}

int compareCriteriaIndividualFirst(const data::AssessmentCriterion &a, const data::AssessmentCriterion &b)
{
    return compareIndividualFirst(a, b);
}

// Sorts its own copy and returns it, leaving the caller's list alone. Individual 5, collective 2
// and individual 3 come out as individual 3, individual 5, collective 2.
QList<diagnostic::DiagnosticCriterion> sortedIndividualFirst(QList<diagnostic::DiagnosticCriterion> criteria)
{
    std::stable_sort(criteria.begin(), criteria.end(),
                     [](const diagnostic::DiagnosticCriterion &a, const diagnostic::DiagnosticCriterion &b) {
                         // A strict order also when neither type is "individual".
                         const bool ia = a.type == u"individual", ib = b.type == u"individual";
                         // Type group, type text and id are compared in turn, so two criteria can
                         // never each come before the other, which std::stable_sort requires.
                         if (ia != ib)
                             return ia;
                         if (a.type != b.type)
                             return a.type < b.type;
                         return a.id < b.id;
                     });
    return criteria;
}

// Opaque ARGB; grey covers level 0 and any value outside 1 to 4.
quint32 interpretationLevelColor(int level)
{
    switch (level) {
    case 1:
        return 0xFFFF6B6B;
    case 2:
        return 0xFFFFA94D;
    case 3:
        return 0xFF4DABF7;
    case 4:
        return 0xFF51CF66;
    default:
        return 0xFFBDBDBD;
    }
}

} // namespace zoz::interpretation
