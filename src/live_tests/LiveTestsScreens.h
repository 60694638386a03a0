/*
 * Declares the function that registers the live-test screens with a registry, using the given
 * services.
 */
#pragma once

#include "live_tests/LiveTests.h"

namespace zoz::app {
class ScreenRegistry;
}

namespace zoz::livetests {

// "/classes/:id/physical-groups".
void registerLiveTestsScreens(app::ScreenRegistry &registry, LiveTestsServices services);

} // namespace zoz::livetests
