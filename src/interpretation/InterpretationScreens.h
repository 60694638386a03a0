#pragma once

#include "domain/interpretation/GymDashboardReport.h"
#include "export_kit/ExportFormatDialog.h"
#include "export_kit/ExportResult.h"

#include <QFuture>

#include <functional>

class QWidget;

namespace zoz::app {
class LocalMutationPort;
class ScreenRegistry;
} // namespace zoz::app

namespace zoz::interpretation {

struct BilanInterpretationState;
struct DiagnosticInterpretationState;

// What an interpretation screen's export chooser offers: Excel, PDF and the analytic reports of
// options.
struct InterpretationExportActions
{
    exportkit::ExportAction excel;
    exportkit::ExportAction pdf;
    exportkit::ExportFormatOptions options;
};

// What the interpretation screens use of the subsystems above them, handed in by the executable.
// A control whose hook is empty stays hidden.
struct InterpretationServices
{
    app::LocalMutationPort *mutations = nullptr;
    // The bilan screen's exports over its state, the context being the screen.
    std::function<InterpretationExportActions(QWidget *context, const BilanInterpretationState &state)>
        bilanExports = {};
    // The diagnostic screen's exports over its state, the context being the screen.
    std::function<InterpretationExportActions(QWidget *context, const DiagnosticInterpretationState &state)>
        diagnosticExports = {};
    // The gym dashboard's PDF, written from its state and ended in the result dialog or a red snack
    // bar over context; the future ends with the outcome.
    std::function<QFuture<exportkit::ExportResult>(QWidget *context, const GymDashboardExportInput &input)>
        exportGymDashboardPdf = {};
};

// "/classes/:id/assessment/interpretation" and "/classes/:id/diagnostic/interpretation" (optional
// query cycleId).
void registerInterpretationScreens(app::ScreenRegistry &registry, InterpretationServices services = {});

} // namespace zoz::interpretation
