#pragma once

#include "analytics/SheetExportServices.h"
#include "domain/reports/SummativeExportInputs.h"
#include "export_kit/ExportResult.h"
#include "export_kit/ReportHeaderInfo.h"

#include <QFuture>

class QWidget;

namespace zoz::assessment {
class AssessmentNotifier;
}

namespace zoz::reports {

// The inputs of one document: what the screen shows for every student of the class who is not
// exempted (never only those its filters list), and for a gymnastics cycle the synthesis marks;
// nullopt for a class without such a student.
std::optional<SummativeExportInputs> summativeInputsOf(const assessment::AssessmentNotifier &notifier);

// The summative screen's export sheet: the Excel grid and the PDF sheet of its sport family.
void showSummativeExportOptions(QWidget *context, assessment::AssessmentNotifier &notifier,
                                SheetExportServices services = {});

// Each writes its file from the screen's state (saved or not) and ends in the result dialog, or
// in a red snack bar; an empty class writes nothing. The future ends with the outcome.
QFuture<exportkit::ExportResult> exportSummativeSheetPdf(QWidget *context,
                                                         assessment::AssessmentNotifier &notifier,
                                                         SheetExportServices services = {});
QFuture<exportkit::ExportResult> exportSummativeGridExcel(QWidget *context,
                                                          assessment::AssessmentNotifier &notifier,
                                                          SheetExportServices services = {});

} // namespace zoz::reports
