/*
 * Builds the application shell in two stages: the constructor wires router, theme, window and
 * first view, and showScreens() puts that view into the window. The second stage can wait, which
 * lets a caller show the window early and fill it later. Account changes refresh the router,
 * settings changes re-apply the theme.
 */
#include "app/ZozidoreApp.h"

#include "app/ports/AccountPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/AppRouter.h"
#include "app/router/RouterView.h"
#include "app/tour/TourOverlay.h"
#include "app/router/StartupRedirect.h"
#include "app/settings/SettingsNotifier.h"
#include "app/startup/BackendStart.h"
#include "app/startup/FirstFrame.h"
#include "app/theme/AppTheme.h"
#include "app/tour/ProductTourScreen.h"
#include "app/widgets/AppIcons.h"
#include "platform/backend/BackendClient.h"

#include <QMainWindow>

namespace zoz::app {

void ZozidoreApp::registerShellScreens(ScreenRegistry &registry)
{
    registry.add(QStringLiteral("/product-tour"),
                 [](const RouteMatch &, const ShellContext &context) -> QWidget * {
                     return new ProductTourScreen(context);
                 });
}

std::unique_ptr<QMainWindow> ZozidoreApp::createMainWindow()
{
    auto window = createFirstWindow();
    window->setWindowIcon(appIcon(AppIcon::logo, Qt::white));
    return window;
}

ZozidoreApp::ZozidoreApp(AccountPort &account, GuidancePort &guidance, ScreenRegistry registry,
                         std::unique_ptr<QMainWindow> window, SettingsNotifier *settings,
                         std::function<bool()> signedIn, QObject *parent, bool showScreensNow)
    : QObject(parent)
    , m_settings(settings ? settings : &SettingsNotifier::instance())
    , m_registry(std::move(registry))
{
    if (!signedIn)
        signedIn = [] { return hasBackendSession(platform::backend::BackendClient::instance()); };
    m_router = new AppRouter(StartupRedirect(account, guidance, signedIn), this);
    // Must use the member, since the registry parameter has already been moved from.
    registerShellScreens(m_registry);
    m_context = ShellContext{m_router, &account, &guidance, signedIn};
    // Guidance gets the router before the first navigation to "/" below.
    guidance.setRouter(m_router);
    connect(&account, &AccountPort::changed, m_router, &AppRouter::refresh);

    loadAppFonts();
    applyTheme();
    connect(m_settings, &SettingsNotifier::changed, this, &ZozidoreApp::applyTheme);

    m_window = window ? std::move(window) : createMainWindow();
    m_router->go(QStringLiteral("/"));
    // A child of the shown window stays hidden until it goes into the window's layout.
    m_view = new RouterView(m_registry, m_context, m_window.get());
    if (showScreensNow)
        showScreens();
}

// Defined here, where QMainWindow is a complete type, as the unique_ptr needs. The window and its
// view are destroyed before the context, the registry and the router.
ZozidoreApp::~ZozidoreApp() = default;

void ZozidoreApp::showScreens()
{
    // A second call would stack another tour overlay on the window, so it returns here.
    if (m_screensShown)
        return;
    m_screensShown = true;
    m_window->setCentralWidget(m_view);
    new TourOverlay(m_window.get()); // above every screen
    m_window->show();
}

void ZozidoreApp::applyTheme()
{
    // Reads the current setting each time, so one slot serves both the first theme and later
    // changes.
    applyAppTheme(buildAppTheme(m_settings->state().sunlightMode));
}

} // namespace zoz::app
