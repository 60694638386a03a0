#pragma once

#include "domain/school/AssessmentCriterion.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::assessment {

// The criterion marks of one cycle on the summative screen. A mark is keyed by
// "<student id>_<sub-criterion id>" and holds the chosen sub-criterion's points; a student has
// at most one key per criterion.
struct AssessmentEvalState
{
    std::optional<qint64> cycleId;
    QList<data::AssessmentCriterion> criteria;
    QList<data::AssessmentSubCriterion> subCriteria;
    QMap<QString, double> pointsByKey;
    bool isSaving = false;
    std::optional<QString> errorMessage;
    bool isSaved = false;
    // The criteria are the built-in stand-ins of a cycle without criteria: the save writes them
    // as the cycle's own before any mark points at them.
    bool usesFallbackCriteria = false;

    bool operator==(const AssessmentEvalState &) const = default;
};

struct StudentScores
{
    double individual = 0.0;
    double collective = 0.0;
    double total = 0.0;

    bool operator==(const StudentScores &) const = default;
};

QString markKey(qint64 studentId, qint64 subCriterionId);

// The state of freshly loaded marks: a later row of the same key replaces an earlier one.
AssessmentEvalState loadedEvalState(qint64 cycleId, QList<data::AssessmentCriterion> criteria,
                                    const QList<data::AssessmentEval> &evals,
                                    QList<data::AssessmentSubCriterion> subCriteria);

// The student's mark of the criterion becomes the given sub-criterion's alone; not saved, no
// error.
AssessmentEvalState withPoints(const AssessmentEvalState &state, qint64 criterionId, qint64 subCriterionId,
                               qint64 studentId, double points);

// One student's marks: sub-criterion id -> points.
using StudentMarks = QHash<qint64, double>;
// The student's marks of the state's sub-criteria.
StudentMarks marksOf(const AssessmentEvalState &state, qint64 studentId);
// Every student's marks, each key read once (for work over a whole class).
QHash<qint64, StudentMarks> marksByStudent(const AssessmentEvalState &state);

// Sums by criterion type: "individual" adds to the individual part, any other type to the
// collective one, a sub-criterion of an unknown criterion counts as individual. Each sum is
// rounded to two decimals, the total from the unrounded sums.
StudentScores scoresOf(const AssessmentEvalState &state, qint64 studentId);
StudentScores scoresOf(const AssessmentEvalState &state, const StudentMarks &marks);

// The state's sub-criteria in order, each with whether it adds to the individual part: told once
// for the scores of a whole class.
struct ScoreParts
{
    QList<std::pair<qint64, bool>> subs; // sub-criterion id, individual
};
ScoreParts scoreParts(const AssessmentEvalState &state);
StudentScores scoresOf(const ScoreParts &parts, const StudentMarks &marks);

// The two stand-in criteria of a cycle that has none, with their four levels each; their ids
// (1, 2 and 1 to 8) are placeholders that never reach the database.
QList<data::AssessmentCriterion> fallbackCriteria();
QList<data::AssessmentSubCriterion> fallbackSubCriteria();

// The criterion maps that write the stand-ins as a cycle's real criteria.
QList<QVariantMap> fallbackCriteriaMaps();

// Criteria about ball control, organisation, strategy or team play.
bool isGenericTeamCriterion(const QString &label);

// The criteria and sub-criteria of criterion rows ("label", "type", "max_points", "sub_criteria"
// maps): a missing id is 1, label "Critère" ("Niveau"), type "individual", maximum 5, points
// 0, practice level 2; a sub-criterion that is not a map is skipped.
void readCriterionRows(const QList<QVariantMap> &rows, QList<data::AssessmentCriterion> *criteria,
                       QList<data::AssessmentSubCriterion> *subCriteria);

} // namespace zoz::assessment
