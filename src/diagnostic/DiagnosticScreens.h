#pragma once

#include "domain/school/StudentRecord.h"

#include <QList>

#include <functional>

class QWidget;

namespace zoz::app {
class LocalMutationPort;
class ScreenRegistry;
class TourTarget;
} // namespace zoz::app

namespace zoz::diagnostic {

class DiagnosticNotifier;

// What the diagnostic screen uses of the subsystems above it, handed in by the executable. A
// control whose hook is empty stays hidden.
struct DiagnosticServices
{
    app::LocalMutationPort *mutations = nullptr;
    // The export sheet over what the screen holds: its state() and evals(), saved or not.
    std::function<void(QWidget *context, DiagnosticNotifier &notifier)> showExportOptions = {};
    // The diagnostic interpretation's route is registered: "Interprétation" is shown.
    bool hasInterpretation = false;
    // Runs the one-time showcase over the given targets, in order.
    std::function<void(const QList<app::TourTarget *> &targets)> showcase = {};
};

// "/classes/:id/diagnostic" (query "cycleId").
void registerDiagnosticScreens(app::ScreenRegistry &registry, DiagnosticServices services);

} // namespace zoz::diagnostic
