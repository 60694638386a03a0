/*
 * Turns the state of the bilan interpretation into its exports: a PDF, a workbook and an analytic
 * report run by a hook. Each export first derives the common names and ids with
 * interpretationExportValues, then hands its own texts and a builder callback to a shared export
 * routine, or a request to the hook. bilanExportActions wraps these functions in closures for a
 * chooser, which may run long after the call and so hold their own copy of the state.
 */
#include "interpretation/BilanExports.h"

#include "interpretation/BilanInterpretationNotifier.h"
#include "export_kit/xlsx/Workbook.h"
#include "interpretation/InterpretationBilanWorkbook.h"
#include "interpretation/InterpretationWorkbookParts.h"
#include "platform/Clock.h"
#include "platform/async/Async.h"
#include "sheets/BilanInterpretationPdf.h"
#include "sheets/OfficialSheetPdfBuilder.h"

#include <QPointer>
#include <QWidget>

namespace zoz::interpretation {

QFuture<exportkit::ExportResult> exportBilanAnalyticReport(QWidget *context,
                                                           const BilanInterpretationState &state,
                                                           bool multiClass,
                                                           const BilanExportServices &services)
{
    const InterpretationExportValues v = interpretationExportValues(state);
    // The hook is optional. Without it the caller still gets a future, already finished with a
    // failure, so it can treat both cases alike.
    if (!services.summativeAnalyticReport)
        return platform::readyFuture(exportkit::ExportResult::failure(QStringLiteral("no report hook")));
    reports::SummativeAnalyticRequest request;
    // Leaving the classroom out is what widens the report from one class to the level. The cycle,
    // level and sport are sent in both cases, and the class name still goes to the hook
    // separately.
    request.classroomId = multiClass ? std::nullopt : v.classroomId;
    request.cycleId = v.cycleId;
    request.level = v.level;
    request.sportName = v.sportName;
    return services.summativeAnalyticReport(context, request, v.className);
}

QFuture<exportkit::ExportResult> exportBilanPdf(QWidget *context, const BilanInterpretationState &state,
                                                const BilanExportServices &services)
{
    const InterpretationExportValues v = interpretationExportValues(state);
    // The fields are filled by position, so their order must follow the declaration of the struct.
    // The summary is worked out from the same criteria and progressions that are printed, which
    // keeps the totals in step with the rows.
    reports::BilanInterpretationPdfInputs in{
        v.className, state.criteria,
        v.level,     state.progressions,
        v.sportName, InterpretationCalculator::summarizeProgression(state.criteria, state.progressions)};
    // The builder captures its inputs by value because the export ends in a future: it can run
    // after this function has returned, when the reference to state may no longer hold. It waits
    // for the header, which it receives as an argument.
    return exportInterpretationPdf(context, services.hub, v,
                                   {QStringLiteral("Bilan interpretation PDF"),
                                    QStringLiteral("Document officiel A4 Portrait généré pour "),
                                    QStringLiteral("Interprétation Bilan PDF Exportée")},
                                   [in](const exportkit::ReportHeaderInfo &header) {
                                       return reports::OfficialSheetPdfBuilder::buildBilanInterpretationPdf(
                                           in, header);
                                   });
}

exportkit::ExportResult exportBilanExcel(QWidget *context, const BilanInterpretationState &state)
{
    const InterpretationExportValues v = interpretationExportValues(state);
    return exportInterpretationWorkbook(
        context, v, exportkit::ExportFolderType::cycleBilan,
        {QStringLiteral("Bilan interpretation workbook"),
         QStringLiteral("L'interprétation comparative TD ➔ TB avec statistiques (.xlsx) a été générée pour "),
         QStringLiteral("Interprétation Bilan Exportée")},
        [&](const QString &directory) {
            const InterpretationBilanInputs in{
                v.className, state.criteria, state.progressions, v.sportName,
                InterpretationCalculator::summarizeProgression(state.criteria, state.progressions)};
            return exportkit::ExportPaths::saveWorkbook(
                *interpretationBilanWorkbook(in),
                interpretationWorkbookName(QStringLiteral("Interpretation_Bilan_Progression_"), v.sportName,
                                           v.className, platform::Clock::today()),
                directory);
        });
}

InterpretationExportActions bilanExportActions(QWidget *context, const BilanInterpretationState &state,
                                               BilanExportServices services)
{
    // The chooser can outlive the screen. QPointer turns null when the widget is destroyed, and
    // each action then does nothing. The state is copied once and shared by all the closures, so
    // an export shows what was loaded when the actions were made, not a later reload.
    QPointer<QWidget> screen(context);
    const auto shared = std::make_shared<const BilanInterpretationState>(state);
    const InterpretationExportValues v = interpretationExportValues(state);
    InterpretationExportActions actions;
    actions.excel = [screen, shared] {
        if (screen)
            exportBilanExcel(screen, *shared);
    };
    actions.pdf = [screen, shared, services] {
        if (screen)
            exportBilanPdf(screen, *shared, services);
    };
    if (services.summativeAnalyticReport) {
        // Binds the flag early and returns the action itself: analytic(false) makes the entry for
        // the class, analytic(true) the one for all classes. Without the hook this whole block is
        // skipped and the options keep their defaults.
        const auto analytic = [screen, shared, services](bool multiClass) {
            return [screen, shared, services, multiClass] {
                if (screen)
                    exportBilanAnalyticReport(screen, *shared, multiClass, services);
            };
        };
        actions.options.classAnalyticTitle =
            QStringLiteral("Rapport Analytique Sommatif (") + v.className + u')';
        actions.options.classAnalyticSubtitle =
            QStringLiteral("Progression TD ➔ TB, taux d'acquisition et bilan d'apprentissage");
        actions.options.classAnalyticAction = analytic(false);
        actions.options.multiClassTitle = QStringLiteral("Rapport Analytique Sommatif (Toutes les classes)");
        actions.options.multiClassSubtitle =
            QStringLiteral("Comparatif inter-classes et bilan sommatif pour ") + v.sportName;
        actions.options.multiClassAction = analytic(true);
    }
    return actions;
}

} // namespace zoz::interpretation
