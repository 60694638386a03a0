#pragma once

#include "domain/interpretation/ProgressionSummary.h"
#include "domain/interpretation/StudentInterpretation.h"
#include "domain/school/AssessmentCriterion.h"

#include <QList>
#include <QString>

namespace zoz::reports {

// What the bilan interpretation screen hands its official report: the values it shows, with
// the class summary it computed from them. Nothing is read from the database.
struct BilanInterpretationPdfInputs
{
    QString className;
    QList<data::AssessmentCriterion> criteria;
    QString level;
    QList<interpretation::StudentProgression> progressions;
    QString sportName;
    interpretation::ProgressionSummary summary;
};

} // namespace zoz::reports
