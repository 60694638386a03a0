#pragma once

#include "domain/school/StudentRecord.h"

#include <QString>

namespace zoz::marks {

// The family a cycle's mark is made up by.
inline const QString kFamilyGymnastics = QStringLiteral("gymnastics");
inline const QString kFamilyAthletics = QStringLiteral("athletics");
inline const QString kFamilyCollective = QStringLiteral("collective");

// One student's mark out of 20 for one cycle, with its parts and their maxima. The six
// gymnastics maxima are filled for every family; the gymnastics values are 0 outside it.
struct CycleSynthesisRow
{
    data::StudentRecord student;
    double behaviour = 0;
    double behaviourMax = 0;
    double conceptual = 0;
    double individual = 0; // athletics: product; collective: individual criteria; gym: difficulty
    double individualMax = 0;
    double collective = 0; // athletics: performance; collective: collective criteria; gym: comp. + exec.
    double collectiveMax = 0;
    double total = 0;
    QString family;
    QString level;
    double gymDifficulty = 0;
    double gymDifficultyMax = 0;
    double gymComposition = 0;
    double gymCompositionMax = 0;
    double gymRequirements = 0;
    double gymRequirementsMax = 0;
    double gymFlow = 0;
    double gymFlowMax = 0;
    double gymExecution = 0;
    double gymExecutionMax = 0;
    double gymMotor = 0;
    double gymMotorMax = 0;

    bool isGymnastics() const { return family == kFamilyGymnastics; }
    bool operator==(const CycleSynthesisRow &) const = default;
};

} // namespace zoz::marks
