#include "interpretation/GymDiagnosticDashboard.h"

#include "interpretation/GymDiagnosticDashboardScreen.h"

namespace zoz::interpretation {

void openGymDiagnosticDashboard(QWidget *parent, GymDashboardInput input,
                                const InterpretationServices &services)
{
    auto *screen = new GymDiagnosticDashboardScreen(std::move(input), services, parent);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->open();
}

} // namespace zoz::interpretation
