#pragma once

#include "domain/reports/DiagnosticSheetData.h"
#include "export_kit/ExportResult.h"

namespace zoz::exportkit {
class Workbook;
}

namespace zoz::reports {

// The diagnostic grids as one-sheet workbooks: title rows 0 to 2, header rows 3 and 4, one row
// per listed student from row 5, the closing rows right after. Every text is written as text.

// "Test Diagnostique": the descriptors' "X" marks, the mean, the global level and the class
// synthesis.
void fillDiagnosticCriteriaWorkbook(exportkit::Workbook &workbook, const DiagnosticSheetData &in);
// "Test Diagnostique CD": the run, its laps and speed, the regularity, process and global levels.
void fillEnduranceDiagnosticWorkbook(exportkit::Workbook &workbook, const DiagnosticSheetData &in);
// "Test Diagnostique Gym": the levels by difficulty class and family, the overall mastery, the
// class statistics and the family to remediate.
void fillGymDiagnosticMatrixWorkbook(exportkit::Workbook &workbook, const DiagnosticSheetData &in);

// Each grid written into the class's diagnostic folder of its activity, dated today.
exportkit::ExportResult buildDiagnosticCriteriaWorkbook(const DiagnosticSheetData &in);
exportkit::ExportResult buildEnduranceDiagnosticWorkbook(const DiagnosticSheetData &in);
exportkit::ExportResult buildGymDiagnosticMatrixWorkbook(const DiagnosticSheetData &in);
// The grid of the inputs' sport family.
exportkit::ExportResult buildDiagnosticGridWorkbook(const DiagnosticSheetData &in);

} // namespace zoz::reports
