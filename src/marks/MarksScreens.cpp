/*
 * Ties the two marks routes to factories that build a new screen per call from the class id in the
 * path and the cycle id in the query.
 */
#include "marks/MarksScreens.h"

#include "app/router/ScreenRegistry.h"
#include "marks/ConceptualEvalNotifier.h"
#include "marks/ConceptualMarksScreen.h"
#include "marks/CycleSynthesisNotifier.h"
#include "marks/CycleSynthesisScreen.h"

namespace zoz::marks {

void registerMarksScreens(app::ScreenRegistry &registry, MarksServices services)
{
    // Each factory keeps its own copy of the services, but the mutation port inside is a plain
    // pointer, so the port must outlive the registered factories.
    registry.add(QStringLiteral("/classes/:id/conceptual"), [services](const app::RouteMatch &match,
                                                                       const app::ShellContext &context) {
        return new ConceptualMarksScreen(
            context, match.id(QStringLiteral("id")),
            app::parseIdParameter(match.queryParameters.value(QStringLiteral("cycleId"))), services);
    });
    registry.add(QStringLiteral("/classes/:id/synthesis"), [services](const app::RouteMatch &match,
                                                                      const app::ShellContext &context) {
        return new CycleSynthesisScreen(
            context, match.id(QStringLiteral("id")),
            app::parseIdParameter(match.queryParameters.value(QStringLiteral("cycleId"))), services);
    });
}

} // namespace zoz::marks
