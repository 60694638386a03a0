#pragma once

#include "domain/assessment/SportClassifiers.h"
#include "domain/diagnostic/DiagnosticEvalState.h"
#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/CourseDureeEval.h"
#include "domain/school/GymRoutineEval.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::reports {

// What the diagnostic sheet and the diagnostic workbooks print, taken from what the diagnostic
// screen holds (saved or not): its listed students, who are not exempted, in screen order.
struct DiagnosticSheetData
{
    QString className;
    QString sportName;
    QString level = QStringLiteral("TC");
    assessment::SportFamily family = assessment::SportFamily::criteria;
    QList<data::StudentRecord> students;

    QList<diagnostic::DiagnosticCriterion> criteria;
    QList<diagnostic::DiagnosticSubCriterion> subCriteria;
    // student id -> (sub-criterion id -> level 1 to 4), read from the selections.
    QMap<qint64, QMap<qint64, int>> subCriterionLevels;
    // "<student id>_<sub-criterion id>" -> the level text as the screen holds it.
    QMap<QString, QString> selections;

    // student id -> (element id -> mastery).
    QMap<qint64, QMap<QString, data::MasteryLevel>> gymMasteries;

    QMap<qint64, endurance::CourseDureeEval> runsByStudent;
    std::optional<endurance::CourseDureeConfig> enduranceConfig;

    // student id -> the performance field's text; athletics and endurance sports only.
    std::optional<QMap<qint64, QString>> performanceTexts;
};

} // namespace zoz::reports
