/*
 * Bundles what the two screens need, so that registration takes one argument and hands each screen
 * its own part.
 */
#pragma once

#include "guidance/StoreScreen.h"
#include "guidance/SupportServices.h"

namespace zoz::app {
class ScreenRegistry;
}

namespace zoz::guidance {

struct GuidanceServices
{
    SupportServices support;
    StoreScreenServices store;
};

// "/contact" and "/store".
void registerGuidanceScreens(app::ScreenRegistry &registry, GuidanceServices services);

} // namespace zoz::guidance
