#pragma once

#include "domain/school/Cycle.h"

#include <functional>

class QWidget;

namespace zoz::app {
class LocalMutationPort;
class ScreenRegistry;
class TourTarget;
} // namespace zoz::app

namespace zoz::cycles {

// What the cycles screens use of the subsystems above them, handed in by the executable. An
// empty hook hides its entries.
struct CyclesServices
{
    app::LocalMutationPort *mutations = nullptr;
    // The detailed report of one cycle ("Rapport PDF Détaillé du Cycle").
    std::function<void(QWidget *context, const data::Cycle &cycle)> detailedCycleReport = {};
    // The one-time showcase over the criteria editor's "Auto critères" button.
    std::function<void(app::TourTarget *target)> criteriaShowcase = {};
};

// "/cycles", "/penalties", "/classes/:id/sessions" and "/classes/:id/sessions/:sessionId/attendance".
void registerCyclesScreens(app::ScreenRegistry &registry, CyclesServices services);

} // namespace zoz::cycles
