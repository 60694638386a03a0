#pragma once

#include "domain/assessment/IncompleteEvaluationReport.h"
#include "domain/school/AssessmentCriterion.h"
#include "domain/school/GymRoutineEval.h"

#include <QList>
#include <QMap>

namespace zoz::assessment {

// What the completeness check of a summative save reads.
struct BilanCheckInputs
{
    QMap<qint64, QString> attendanceCodes;     // the day's code by student, "P" when missing
    QList<data::AssessmentCriterion> criteria; // the criteria that count
    QList<data::AssessmentSubCriterion> subCriteria;
    QMap<QString, double> pointsByKey;
    QMap<qint64, data::GymRoutineEval> gymEvals;
    bool athletics = false;
    bool gymnastics = false;
    QMap<qint64, QString> performances;
    QString testDetail; // the activity name
    QList<data::StudentRecord> students;
};

// The criteria a summative check and an athletics collective score count: in an endurance run the
// ones the run scores itself (regularity, stops...) are left out.
QList<data::AssessmentCriterion> countedCriteria(const QList<data::AssessmentCriterion> &criteria,
                                                 const QString &sportName);

// "Test Bilan Sommatif": "A", "ST" and "M" are absences; any other code is present, and a present
// student is not evaluated when a criterion that counts has no level (or, in athletics, the
// performance is blank), or in gymnastics when the routine lists no performed element.
IncompleteEvaluationReport bilanStatusEntries(const BilanCheckInputs &in);

} // namespace zoz::assessment
