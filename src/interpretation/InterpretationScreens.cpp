/*
 * Registers the routes of the two interpretation screens, each with a factory that makes a new
 * screen from the matched route. The class id comes from the path and the optional cycle id from
 * the query.
 */
#include "interpretation/InterpretationScreens.h"

#include "app/router/ScreenRegistry.h"
#include "interpretation/BilanInterpretationScreen.h"
#include "interpretation/DiagnosticInterpretationScreen.h"

namespace zoz::interpretation {

void registerInterpretationScreens(app::ScreenRegistry &registry, InterpretationServices services)
{
    // The services are captured by value because the factory is called after this function has
    // returned. Their mutations member is a plain pointer, so the object behind it must outlive
    // the registered factories and the screens made from them.
    registry.add(QStringLiteral("/classes/:id/assessment/interpretation"),
                 [services](const app::RouteMatch &match, const app::ShellContext &context) {
                     const std::optional<qint64> cycleId =
                         app::parseIdParameter(match.queryParameters.value(QStringLiteral("cycleId")));
                     return new BilanInterpretationScreen(context, match.id(QStringLiteral("id")), cycleId,
                                                          services);
                 });
    registry.add(QStringLiteral("/classes/:id/diagnostic/interpretation"),
                 [services](const app::RouteMatch &match, const app::ShellContext &context) {
                     const std::optional<qint64> cycleId =
                         app::parseIdParameter(match.queryParameters.value(QStringLiteral("cycleId")));
                     return new DiagnosticInterpretationScreen(context, match.id(QStringLiteral("id")),
                                                               cycleId, services);
                 });
}

} // namespace zoz::interpretation
