#pragma once

#include "domain/diagnostic/DiagnosticEvalState.h"
#include "domain/interpretation/NeedGroup.h"
#include "domain/interpretation/ProgressionSummary.h"
#include "domain/interpretation/StudentInterpretation.h"
#include "domain/school/AssessmentCriterion.h"
#include "domain/school/GymRoutineEval.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::interpretation {

// Selections and points are keyed "<student id>_<sub-criterion id>".
QString evaluationKey(qint64 studentId, qint64 subCriterionId);
using SelectionMap = QMap<QString, QString>;
using PointsMap = QMap<QString, double>;
using DiagnosticSubCriteria = QMap<qint64, diagnostic::DiagnosticSubCriterion>;
using AssessmentSubCriteria = QMap<qint64, data::AssessmentSubCriterion>;
using GymMasteries = QMap<QString, data::MasteryLevel>;

// The level arithmetic of the interpretations; every operation is pure.
class InterpretationCalculator
{
public:
    // <= 0 gives 0, <= 1.49 gives 1, <= 2.49 gives 2, <= 3.49 gives 3, else 4.
    static int roundMeanLevel(double mean);
    // Mean of the two levels: <= 1.5 "A", <= 2.5 "B", >= 3.5 "D", else "C".
    static QString profileLetter(int a, int b);
    // The official scale's points as a share of the best points of the student's list (level,
    // gender, event): up to a quarter gives 1, a half 2, three quarters 3, above 4; 0 for a
    // performance not above 0, 1 for a name without a list.
    static int athleticsPerformanceLevel(const QString &gender, const QString &schoolLevel,
                                         const QString &sportName, double performance);
    // The level a stored selection key gives on a descriptor of that practice level.
    static int selectionLevel(const QString &selectedKey, qint64 practiceLevel);

    static StudentInterpretation
    buildStudentInterpretation(const QString &schoolLevel,
                               const QList<diagnostic::DiagnosticCriterion> &criteria,
                               const SelectionMap &selections, bool isAthletics,
                               std::optional<double> performance, const QString &sportName,
                               const data::StudentRecord &student, const DiagnosticSubCriteria &subCriteria);

    // diagnosticCriteria in the order of compareCriteriaIndividualFirst.
    static StudentProgression
    buildStudentProgression(const QString &schoolLevel, const QList<data::AssessmentCriterion> &criteria,
                            const QList<diagnostic::DiagnosticCriterion> &diagnosticCriteria,
                            const std::optional<StudentInterpretation> &diagnostic,
                            const PointsMap &evaluations, bool isAthletics, std::optional<double> performance,
                            const QString &sportName, const data::StudentRecord &student,
                            const AssessmentSubCriteria &subCriteria);

    // An endurance runner: the levels of his stored run (endurance::storedRunLevels, his
    // performance standing in for a run without a time) take the process, the product, the
    // global level and the letter; the criteria's levels stay. run may be null.
    static StudentInterpretation buildEnduranceInterpretation(StudentInterpretation criteria,
                                                              const endurance::CourseDureeEval *run,
                                                              const endurance::CourseDureeConfig &config,
                                                              const QString &schoolLevel);
    // The same for the bilan run, beside the diagnostic interpretation built above.
    static StudentProgression buildEnduranceProgression(StudentProgression criteria,
                                                        const StudentInterpretation &diagnostic,
                                                        const endurance::CourseDureeEval *bilanRun,
                                                        const endurance::CourseDureeConfig &config,
                                                        const QString &schoolLevel);

    static StudentInterpretation buildGymInterpretation(const GymMasteries &masteries,
                                                        const data::StudentRecord &student);
    static StudentProgression buildGymProgression(const GymMasteries &masteries,
                                                  const std::optional<data::GymRoutineEval> &routine,
                                                  const QString &schoolLevel,
                                                  const data::StudentRecord &student);

    // The class's progression. Exempted students count nowhere. The two class means and the
    // three counts are taken over the same students: those with a TD global level of 1 or more
    // and a TB global level of 1 or more; both means are global means (tdGlobalMean, globalMean),
    // so the gain is the mean of the students' evolution percents.
    static ProgressionSummary summarizeProgression(const QList<data::AssessmentCriterion> &criteria,
                                                   const QList<StudentProgression> &progressions);

    // The students split into need groups by their level. mode "gender" (the girls by
    // data::isGirl, every other student with the boys) or "heterogeneous", any
    // other text homogeneous; the size is held to 2..20. The input is not changed.
    static QList<NeedGroup> formNeedGroups(const QList<data::StudentRecord> &students, const QString &mode,
                                           const LevelMap &levels, int groupSize);
    static NeedGroup makeNeedGroup(const QString &name, const QList<data::StudentRecord> &students,
                                   quint32 color, const LevelMap &levels);
};

// Same type: by id; otherwise the "individual" one first.
int compareCriteriaIndividualFirst(const diagnostic::DiagnosticCriterion &a,
                                   const diagnostic::DiagnosticCriterion &b);
int compareCriteriaIndividualFirst(const data::AssessmentCriterion &a, const data::AssessmentCriterion &b);
QList<diagnostic::DiagnosticCriterion> sortedIndividualFirst(QList<diagnostic::DiagnosticCriterion> criteria);

// 0xAARRGGBB: 1 red #FF6B6B, 2 orange #FFA94D, 3 blue #4DABF7, 4 green #51CF66, else grey #BDBDBD.
quint32 interpretationLevelColor(int level);

} // namespace zoz::interpretation
