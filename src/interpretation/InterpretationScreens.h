#pragma once

namespace zoz::app {
class ScreenRegistry;
}

namespace zoz::interpretation {

// "/classes/:id/assessment/interpretation" (optional query cycleId).
void registerInterpretationScreens(app::ScreenRegistry &registry);

} // namespace zoz::interpretation
