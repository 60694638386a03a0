/*
 * Binds two routes to factories that build a new screen per call; each factory keeps its own copy
 * of its services, since the services argument is gone by the time a route is opened.
 */
#include "guidance/GuidanceScreens.h"

#include "app/router/ScreenRegistry.h"
#include "guidance/SupportRequestForm.h"

namespace zoz::guidance {

void registerGuidanceScreens(app::ScreenRegistry &registry, GuidanceServices services)
{
    registry.add(
        QStringLiteral("/contact"),
        [support = services.support](const app::RouteMatch &, const app::ShellContext &context) -> QWidget * {
            return new SupportRequestForm(context, support);
        });
    registry.add(
        QStringLiteral("/store"),
        [store = services.store](const app::RouteMatch &, const app::ShellContext &context) -> QWidget * {
            return new StoreScreen(context, store);
        });
}

} // namespace zoz::guidance
