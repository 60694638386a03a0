#pragma once

#include "export_kit/ExportFormatDialog.h"

#include <functional>

class QWidget;

namespace zoz::app {
class LocalMutationPort;
class ScreenRegistry;
} // namespace zoz::app

namespace zoz::interpretation {

struct BilanInterpretationState;

// The actions the bilan screen's export chooser offers.
struct BilanExportActions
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
    std::function<BilanExportActions(QWidget *context, const BilanInterpretationState &state)> bilanExports =
        {};
};

// "/classes/:id/assessment/interpretation" (optional query cycleId).
void registerInterpretationScreens(app::ScreenRegistry &registry, InterpretationServices services = {});

} // namespace zoz::interpretation
