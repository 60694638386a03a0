/*
 * Registers the route that opens the summative test screen and ties the stored groups' cache to
 * the application's refresh signal.
 */
#include "assessment/AssessmentScreens.h"

#include "app/bus/AppRefreshBus.h"
#include "app/router/ScreenRegistry.h"
#include "assessment/AssessmentScreen.h"
#include "domain/diagnostic/TemporaryGroupsStorageService.h"

namespace zoz::assessment {

void registerAssessmentScreens(app::ScreenRegistry &registry, AssessmentServices services)
{
    // The static connection tests false until it is made, so registering the screens twice still
    // clears the cache once per change.
    static QMetaObject::Connection refresh;
    if (!refresh)
        refresh = QObject::connect(&app::AppRefreshBus::instance(), &app::AppRefreshBus::revisionChanged,
                                   &app::AppRefreshBus::instance(), [] {
                                       diagnostic::TemporaryGroupsStorageService::instance().clearCache();
                                   });
    // The services are captured by copy because the route builds a new screen long after this
    // function has returned.
    registry.add(QStringLiteral("/classes/:id/assessment"), [services](const app::RouteMatch &match,
                                                                       const app::ShellContext &context) {
        return new AssessmentScreen(
            context, match.id(QStringLiteral("id")),
            app::parseIdParameter(match.queryParameters.value(QStringLiteral("cycleId"))), services);
    });
}

} // namespace zoz::assessment
