#pragma once

#include "domain/interpretation/ProgressionSummary.h"
#include "domain/interpretation/StudentInterpretation.h"
#include "domain/school/AssessmentCriterion.h"
#include "export_kit/ExportResult.h"

#include <QList>
#include <QString>

#include <memory>

namespace zoz::exportkit {
class Workbook;
}

namespace zoz::interpretation {

// What the bilan workbook is written from: the screen's values and the class summary.
struct InterpretationBilanInputs
{
    QString className;
    QList<data::AssessmentCriterion> criteria;
    QList<StudentProgression> progressions;
    QString sportName;
    ProgressionSummary summary;
};

// The row of the column headers, below the three title rows.
inline constexpr int kBilanWorkbookHeaderRow = 3;
inline const QString kBilanWorkbookSheet = QStringLiteral("Interprétation Bilan");

// The four synthesis headers named by the sport: gymnastics, athletics or other.
QStringList bilanSynthesisHeaders(const QString &sportName);

// One sheet: the title rows, a row per student, the class synthesis and the criterion table
// (two fixed rows of the sport family without criteria).
std::unique_ptr<exportkit::Workbook> interpretationBilanWorkbook(const InterpretationBilanInputs &in);

} // namespace zoz::interpretation
