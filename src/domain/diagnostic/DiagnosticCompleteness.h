#pragma once

#include "domain/assessment/IncompleteEvaluationReport.h"
#include "domain/diagnostic/DiagnosticEvalState.h"
#include "domain/school/GymRoutineEval.h"

#include <QList>
#include <QMap>

namespace zoz::diagnostic {

// What the check before "Enregistrer tout" looks at.
struct DiagnosticCheckInputs
{
    QList<data::StudentRecord> students; // the whole class, also the students the filters hide
    QMap<qint64, QString> attendanceCodes;
    QList<DiagnosticCriterion> criteria; // those the grid asks for
    QList<DiagnosticSubCriterion> subCriteria;
    QMap<QString, QString> levels;
    QMap<qint64, QMap<QString, data::MasteryLevel>> gymLevels;
    QMap<qint64, QString> performances;
    bool gymnastics = false;
    bool athletics = false;
    QString activityName;
};

// "Test Diagnostique": absent ("A"), no-kit ("ST") and sick ("M") students are listed but never
// make it incomplete; in floor gymnastics a student without an element level is incomplete;
// elsewhere one without a pick among a criterion's descriptors, or in athletics without a
// performance.
assessment::IncompleteEvaluationReport diagnosticStatusEntries(const DiagnosticCheckInputs &in);

} // namespace zoz::diagnostic
