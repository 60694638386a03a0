/*
 * Turns a diagnostic interpretation state into a PDF or a workbook, and wraps both exports as menu
 * actions. Each export gathers the common values from the state, then hands a shared helper its
 * texts and a callback that builds the document. The PDF export returns a future, the workbook
 * export a finished result. The actions work on one frozen copy of the state.
 */
#include "interpretation/DiagnosticInterpretationExports.h"

#include "interpretation/DiagnosticInterpretationNotifier.h"
#include "export_kit/xlsx/Workbook.h"
#include "interpretation/DiagnosticInterpretationWorkbook.h"
#include "interpretation/InterpretationWorkbookParts.h"
#include "platform/Clock.h"
#include "platform/async/Async.h"
#include "sheets/DiagnosticInterpretationPdf.h"
#include "sheets/OfficialSheetPdfBuilder.h"

#include <QPointer>
#include <QWidget>

namespace zoz::interpretation {

QFuture<exportkit::ExportResult>
exportDiagnosticInterpretationPdf(QWidget *context, const DiagnosticInterpretationState &state,
                                  const DiagnosticInterpretationExportServices &services)
{
    const InterpretationExportValues v = interpretationExportValues(state);
    const reports::DiagnosticInterpretationPdfInputs in{v.className, state.criteria, v.level,
                                                        state.interpretations, v.sportName};
    // The callback holds its own copy of the inputs, because the document may be built after this
    // function has returned.
    return exportInterpretationPdf(
        context, services.hub, v,
        {QStringLiteral("Diagnostic interpretation PDF"),
         QStringLiteral("Document officiel A4 Portrait généré pour "),
         QStringLiteral("Interprétation Diagnostique PDF Exportée")},
        [in](const exportkit::ReportHeaderInfo &header) {
            return reports::OfficialSheetPdfBuilder::buildDiagnosticInterpretationPdf(in, header);
        });
}

exportkit::ExportResult exportDiagnosticInterpretationExcel(QWidget *context,
                                                            const DiagnosticInterpretationState &state)
{
    // Not const, as the label may be replaced below: with an empty label and the sport " Handball
    // ", it becomes "Handball". The PDF export makes no such change.
    InterpretationExportValues v = interpretationExportValues(state);
    // The folder is named by the cycle's label, else by its sport.
    if (v.cycleLabel.isEmpty() && state.cycle)
        v.cycleLabel = state.cycle->sportName.trimmed();
    return exportInterpretationWorkbook(
        context, v, exportkit::ExportFolderType::cycleDiagnostic,
        {QStringLiteral("Diagnostic interpretation workbook"),
         QStringLiteral("L'interprétation des niveaux et profils diagnostiques (.xlsx) a été générée pour "),
         QStringLiteral("Interprétation Diagnostique Exportée")},
        [&](const QString &directory) {
            const DiagnosticWorkbookInputs in{v.className, state.criteria, state.interpretations,
                                              v.sportName};
            return exportkit::ExportPaths::saveWorkbook(
                *diagnosticInterpretationWorkbook(in),
                interpretationWorkbookName(QStringLiteral("Interpretation_Diagnostic_"), v.sportName,
                                           v.className, platform::Clock::today()),
                directory);
        });
}

InterpretationExportActions
diagnosticInterpretationExportActions(QWidget *context, const DiagnosticInterpretationState &state,
                                      DiagnosticInterpretationExportServices services)
{
    // The QPointer turns null when the widget is destroyed, so an action chosen after that does
    // nothing instead of using a dangling pointer.
    QPointer<QWidget> screen(context);
    // Both actions share this one copy, so a reload or a new filter after this point does not
    // alter what they export. The services are copied too, but their hub is a raw pointer and must
    // outlive the PDF action.
    const auto shared = std::make_shared<const DiagnosticInterpretationState>(state);
    InterpretationExportActions actions;
    actions.excel = [screen, shared] {
        if (screen)
            exportDiagnosticInterpretationExcel(screen, *shared);
    };
    actions.pdf = [screen, shared, services] {
        if (screen)
            exportDiagnosticInterpretationPdf(screen, *shared, services);
    };
    return actions;
}

} // namespace zoz::interpretation
