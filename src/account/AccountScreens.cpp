/*
 * Binds the two account routes to factories that build a new screen from the shell context each
 * time they are called.
 */
#include "account/AccountScreens.h"

#include "account/OnboardingAuthScreen.h"
#include "account/SettingsScreen.h"
#include "app/router/ScreenRegistry.h"

namespace zoz::account {

void registerAccountScreens(app::ScreenRegistry &registry, AccountScreenServices services)
{
    registry.add(QStringLiteral("/auth"),
                 [](const app::RouteMatch &, const app::ShellContext &context) -> QWidget * {
                     return new OnboardingAuthScreen(context, {});
                 });
    // The factory keeps its own copy of services, since it is called after this function has
    // returned; each settings screen gets a copy of the callback in turn.
    registry.add(QStringLiteral("/settings"),
                 [services](const app::RouteMatch &, const app::ShellContext &context) -> QWidget * {
                     SettingsScreen::Services settings;
                     settings.openSupport = services.openSupport;
                     return new SettingsScreen(context, std::move(settings));
                 });
}

} // namespace zoz::account
