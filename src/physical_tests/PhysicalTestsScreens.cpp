/*
 * Adds one route to the registry; its factory keeps its own copy of the services and builds a new
 * screen from the shell context and the class id matched in the path.
 */
#include "physical_tests/PhysicalTestsScreens.h"

#include "app/router/ScreenRegistry.h"
#include "physical_tests/PhysicalTestsScreen.h"

namespace zoz::physicaltests {

void registerPhysicalTestsScreens(app::ScreenRegistry &registry, PhysicalTestsServices services)
{
    registry.add(QStringLiteral("/classes/:id/physical-tests"),
                 [services](const app::RouteMatch &match, const app::ShellContext &context) {
                     return new PhysicalTestsScreen(context, match.id(QStringLiteral("id")), services);
                 });
}

} // namespace zoz::physicaltests
