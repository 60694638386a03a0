/*
 * Maps the class diagnostic route to a screen builder that reads the class from the path and the
 * cycle from the query; it holds a copy of the services, so it outlives registration.
 */
#include "diagnostic/DiagnosticScreens.h"

#include "app/router/ScreenRegistry.h"
#include "diagnostic/DiagnosticScreen.h"

namespace zoz::diagnostic {

void registerDiagnosticScreens(app::ScreenRegistry &registry, DiagnosticServices services)
{
    registry.add(QStringLiteral("/classes/:id/diagnostic"), [services](const app::RouteMatch &match,
                                                                       const app::ShellContext &context) {
        return new DiagnosticScreen(
            context, match.id(QStringLiteral("id")),
            app::parseIdParameter(match.queryParameters.value(QStringLiteral("cycleId"))), services);
    });
}

} // namespace zoz::diagnostic
