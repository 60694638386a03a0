#pragma once

#include "domain/reports/SummativeExportInputs.h"
#include "export_kit/ExportResult.h"

#include <QString>

namespace zoz::diagnostic {
struct DiagnosticCriterion;
}
namespace zoz::exportkit {
class Workbook;
}

namespace zoz::reports {

// The evaluation grids of a class as one-sheet workbooks: ministry title rows, one row per
// student, a class synthesis. They read only what they are given; every text is written as text.
class EvaluationGridExcelBuilder
{
public:
    // The summative grid of a sport assessed by criteria (athletics events other than runs too):
    // the sheet "Test Bilan Sommatif".
    static void fillSummativeCriteriaGrid(exportkit::Workbook &workbook, const SummativeExportInputs &in);
    // The floor-gymnastics grid: the sheet "Gymnastique Sommative".
    static void fillSummativeGymGrid(exportkit::Workbook &workbook, const SummativeExportInputs &in);
    // The endurance-run grid: the sheet "Bilan Course en Durée".
    static void fillSummativeEnduranceGrid(exportkit::Workbook &workbook, const SummativeExportInputs &in);

    // Each grid written into the class's folder of the activity, dated today.
    static exportkit::ExportResult buildSummativeCriteriaGrid(const SummativeExportInputs &in);
    static exportkit::ExportResult buildSummativeGymGrid(const SummativeExportInputs &in);
    static exportkit::ExportResult buildSummativeEnduranceGrid(const SummativeExportInputs &in);
    // The grid of the inputs' sport family.
    static exportkit::ExportResult buildSummativeGrid(const SummativeExportInputs &in);

    // The criteria an endurance grid shows: none about mastery, organisation, strategy or team
    // play.
    static bool isEnduranceGridCriterion(const data::AssessmentCriterion &criterion);
    // A diagnostic criterion of an endurance grid: not collective, and none of the words above
    // but team play.
    static bool isIndividualProcessCriterion(const diagnostic::DiagnosticCriterion &criterion);
};

} // namespace zoz::reports
