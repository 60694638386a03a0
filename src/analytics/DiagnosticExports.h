#pragma once

#include "analytics/SheetExportServices.h"
#include "domain/reports/DiagnosticSheetData.h"
#include "export_kit/ExportFormatDialog.h"
#include "export_kit/ExportResult.h"

#include <QFuture>

#include <optional>

class QWidget;

namespace zoz::diagnostic {
class DiagnosticNotifier;
}

namespace zoz::reports {

// What the diagnostic screen holds for its listed students (saved or not); nullopt when it
// lists none.
std::optional<DiagnosticSheetData> diagnosticSheetDataOf(const diagnostic::DiagnosticNotifier &notifier);

// The diagnostic screen's export sheet: the Excel grid and the PDF sheet of its sport family,
// then the entries the options add.
void showDiagnosticExportOptions(QWidget *context, diagnostic::DiagnosticNotifier &notifier,
                                 SheetExportServices services = {},
                                 const exportkit::ExportFormatOptions &options = {});

// Each writes its file from the screen's state and ends in the result dialog, or in a snack bar
// (orange when no student is listed, red on a failure). The future ends with the outcome.
QFuture<exportkit::ExportResult> exportDiagnosticSheetPdf(QWidget *context,
                                                          diagnostic::DiagnosticNotifier &notifier,
                                                          SheetExportServices services = {});
QFuture<exportkit::ExportResult> exportDiagnosticGridExcel(QWidget *context,
                                                           diagnostic::DiagnosticNotifier &notifier);

} // namespace zoz::reports
