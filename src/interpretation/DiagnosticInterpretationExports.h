#pragma once

#include "export_kit/ExportResult.h"
#include "interpretation/InterpretationExportParts.h"
#include "interpretation/InterpretationScreens.h"

#include <QFuture>

class QWidget;

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::interpretation {

struct DiagnosticInterpretationState;

struct DiagnosticInterpretationExportServices
{
    data::RepositoryHub *hub = nullptr; // the footer's identity of the PDF
};

// The official PDF and the workbook of the shown class; each ends in the result dialog or a red
// snack bar over the context while it is shown.
QFuture<exportkit::ExportResult>
exportDiagnosticInterpretationPdf(QWidget *context, const DiagnosticInterpretationState &state,
                                  const DiagnosticInterpretationExportServices &services);
exportkit::ExportResult exportDiagnosticInterpretationExcel(QWidget *context,
                                                            const DiagnosticInterpretationState &state);

// The chooser's PDF and Excel entries over a copy of the state.
InterpretationExportActions
diagnosticInterpretationExportActions(QWidget *context, const DiagnosticInterpretationState &state,
                                      DiagnosticInterpretationExportServices services);

} // namespace zoz::interpretation
