#pragma once

#include "export_kit/ExportResult.h"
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

// What the exports read of the screen's state, with its defaults.
struct DiagnosticInterpretationExportValues
{
    QString className = QStringLiteral("Classe");
    QString sportName = QStringLiteral("EPS");
    QString level = QStringLiteral("TC");
    QString cycleLabel; // the cycle's label, else its sport name
};
DiagnosticInterpretationExportValues
diagnosticInterpretationExportValues(const DiagnosticInterpretationState &state);

// The official PDF and the workbook of the shown class; each ends in the result dialog or a red
// snack bar over the context while it is shown.
QFuture<exportkit::ExportResult>
exportDiagnosticInterpretationPdf(QWidget *context, const DiagnosticInterpretationState &state,
                                  const DiagnosticInterpretationExportServices &services);
exportkit::ExportResult exportDiagnosticInterpretationExcel(QWidget *context,
                                                            const DiagnosticInterpretationState &state);

// The chooser's PDF and Excel entries over a copy of the state.
DiagnosticExportActions
diagnosticInterpretationExportActions(QWidget *context, const DiagnosticInterpretationState &state,
                                      DiagnosticInterpretationExportServices services);

} // namespace zoz::interpretation
