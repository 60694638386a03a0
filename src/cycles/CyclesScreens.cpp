/*
 * Fills the route table for the cycles pages, pairing path patterns with factories that build a
 * screen on request. Each factory takes the shell context as passed to it, while ids come from the
 * matched route. Class ids are path segments; the cycle id is an optional query parameter.
 */
#include "cycles/CyclesScreens.h"

#include "app/router/ScreenRegistry.h"
#include "cycles/AttendanceScreen.h"
#include "cycles/CycleJournalScreen.h"
#include "cycles/CycleSessionsScreen.h"
#include "cycles/CyclesScreen.h"
#include "cycles/PenaltyScaleScreen.h"

namespace zoz::cycles {

namespace {

// A route without cycleId hands the parser an empty string, so callers must accept an empty
// optional.
std::optional<qint64> routeCycleId(const app::RouteMatch &match)
{
    return app::parseIdParameter(match.queryParameters.value(QStringLiteral("cycleId")));
}

} // namespace

void registerCyclesScreens(app::ScreenRegistry &registry, CyclesServices services)
{
    // Services are captured by value because a factory can run after this function returns, when a
    // reference to the parameter would dangle.
    registry.add(QStringLiteral("/cycles"),
                 [services](const app::RouteMatch &, const app::ShellContext &context) {
                     return new CyclesScreen(context, services);
                 });
    registry.add(QStringLiteral("/penalties"),
                 [services](const app::RouteMatch &, const app::ShellContext &context) {
                     return new PenaltyScaleScreen(context, services.mutations);
                 });
    registry.add(QStringLiteral("/classes/:id/sessions"), [](const app::RouteMatch &match,
                                                             const app::ShellContext &context) {
        return new CycleSessionsScreen(context, match.id(QStringLiteral("id")), routeCycleId(match));
    });
    registry.add(QStringLiteral("/classes/:id/sessions/:sessionId/attendance"),
                 [services](const app::RouteMatch &match, const app::ShellContext &context) {
                     // With /classes/7/sessions/31/attendance?cycleId=4, the class is 7, the
                     // session 31 and the cycle 4. Keys must match the pattern's placeholders, and
                     // swapping the two ids would still compile.
                     return new AttendanceScreen(context, match.id(QStringLiteral("id")),
                                                 match.id(QStringLiteral("sessionId")), routeCycleId(match),
                                                 services.mutations);
                 });
    registry.add(QStringLiteral("/classes/:id/observations"),
                 [services](const app::RouteMatch &match, const app::ShellContext &context) {
                     return new CycleJournalScreen(context, match.id(QStringLiteral("id")),
                                                   routeCycleId(match), services.mutations);
                 });
}

} // namespace zoz::cycles
