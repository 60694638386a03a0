/*
 * Registers the physical groups route; its factory builds a new screen from the id in the matched
 * path. The services are captured by value, but the objects they point to must outlive the
 * registry's use of them.
 */
#include "live_tests/LiveTestsScreens.h"

#include "app/router/ScreenRegistry.h"
#include "live_tests/PhysicalGroupsScreen.h"

namespace zoz::livetests {

void registerLiveTestsScreens(app::ScreenRegistry &registry, LiveTestsServices services)
{
    registry.add(QStringLiteral("/classes/:id/physical-groups"),
                 [services](const app::RouteMatch &match, const app::ShellContext &context) {
                     return new PhysicalGroupsScreen(context, match.id(QStringLiteral("id")), services);
                 });
}

} // namespace zoz::livetests
