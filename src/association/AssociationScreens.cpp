/*
 * Binds the "/ass" route to a factory that builds a new AssScreen from the shell context and a
 * captured copy of the services.
 */
#include "association/AssociationScreens.h"

#include "app/router/ScreenRegistry.h"

namespace zoz::association {

void registerAssociationScreens(app::ScreenRegistry &registry, AssociationServices services)
{
    registry.add(QStringLiteral("/ass"),
                 [services](const app::RouteMatch &, const app::ShellContext &context) -> QWidget * {
                     return new AssScreen(context, services);
                 });
}

} // namespace zoz::association
