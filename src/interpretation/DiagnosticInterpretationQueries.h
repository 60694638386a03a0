#pragma once

#include "interpretation/InterpretationQueries.h"

namespace zoz::interpretation {

// Everything the diagnostic interpretation shows, with the rows already computed.
struct DiagnosticInterpretationData : InterpretationClass
{
    QList<diagnostic::DiagnosticCriterion> criteria; // individual first
    QList<StudentInterpretation> interpretations;    // one per student, in student order
    QMap<qint64, GymMasteries> gymMasteries;
    std::optional<endurance::CourseDureeConfig> enduranceConfig;
    QMap<qint64, endurance::CourseDureeEval> enduranceEvals;
};
// On the worker, reading nothing but what the diagnostic screen reads. Throws when the class, the
// cycle, the students or the criteria cannot be read; the selections, the gym ratings, the
// endurance runs and the athletics performances each log their failure and stay empty.
DiagnosticInterpretationData readDiagnosticInterpretation(data::RepositoryHub &hub, qint64 classroomId,
                                                          std::optional<qint64> routeCycleId);

} // namespace zoz::interpretation
