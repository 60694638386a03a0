#pragma once

#include "domain/reports/SummativeAnalytic.h"
#include "export_kit/ExportResult.h"
#include "interpretation/InterpretationExportParts.h"
#include "interpretation/InterpretationScreens.h"

#include <QFuture>

#include <functional>

class QWidget;

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::interpretation {

struct BilanInterpretationState;

// The summative analytic report, which stands above this library: the context, the report
// asked for and the class name its message names.
using SummativeAnalyticRunner = std::function<QFuture<exportkit::ExportResult>(
    QWidget *context, const reports::SummativeAnalyticRequest &request, const QString &className)>;

struct BilanExportServices
{
    data::RepositoryHub *hub = nullptr; // the footer's identity of the PDF
    SummativeAnalyticRunner summativeAnalyticReport = {};
};

// The analytic report of the shown class, or of its whole level, through the hook.
QFuture<exportkit::ExportResult> exportBilanAnalyticReport(QWidget *context,
                                                           const BilanInterpretationState &state,
                                                           bool multiClass,
                                                           const BilanExportServices &services);
// The official PDF and the workbook; each ends in the result dialog or a red snack bar.
QFuture<exportkit::ExportResult> exportBilanPdf(QWidget *context, const BilanInterpretationState &state,
                                                const BilanExportServices &services);
exportkit::ExportResult exportBilanExcel(QWidget *context, const BilanInterpretationState &state);

// The chooser's four entries over a copy of the state (the analytic ones only with the hook).
InterpretationExportActions bilanExportActions(QWidget *context, const BilanInterpretationState &state,
                                               BilanExportServices services);

} // namespace zoz::interpretation
