/*
 * Builds the application shell: router, screen registry, theme and main window, all wired in the
 * constructor. Account changes refresh the router and settings changes rebuild the theme, so both
 * stay current after start-up.
 */
#include "app/PelmiApp.h"

#include "app/ports/AccountPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/AppRouter.h"
#include "app/router/RouterView.h"
#include "app/router/StartupRedirect.h"
#include "app/settings/SettingsNotifier.h"
#include "app/startup/BackendStart.h"
#include "app/theme/AppTheme.h"
#include "app/tour/ProductTourScreen.h"
#include "app/widgets/AppIcons.h"
#include "platform/backend/BackendClient.h"

#include <QMainWindow>

namespace zoz::app {

void PelmiApp::registerShellScreens(ScreenRegistry &registry)
{
    registry.add(QStringLiteral("/product-tour"),
                 [](const RouteMatch &, const ShellContext &context) -> QWidget * {
                     return new ProductTourScreen(context);
                 });
}

std::unique_ptr<QMainWindow> PelmiApp::createMainWindow()
{
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("ZozidORE"));
    window->setWindowIcon(appIcon(AppIcon::logo, Qt::white));
    window->setMinimumSize(960, 640);
    window->resize(1280, 820);
    return window;
}

PelmiApp::PelmiApp(AccountPort &account, GuidancePort &guidance, ScreenRegistry registry,
                   std::unique_ptr<QMainWindow> window, SettingsNotifier *settings,
                   std::function<bool()> signedIn, QObject *parent)
    : QObject(parent)
    , m_settings(settings ? settings : &SettingsNotifier::instance())
    , m_registry(std::move(registry))
{
    // The default probe asks the shared backend client for a session. It is settled first because
    // the start-up redirect and the shell context both take a copy.
    if (!signedIn)
        signedIn = [] { return hasBackendSession(platform::backend::BackendClient::instance()); };
    m_router = new AppRouter(StartupRedirect(account, guidance, signedIn), this);
    // The parameter was moved from in the initialiser list, so the shell's own screens must be
    // added to the member.
    registerShellScreens(m_registry);
    m_context = ShellContext{m_router, &account, &guidance, signedIn};
    connect(&account, &AccountPort::changed, m_router, &AppRouter::refresh);

    loadAppFonts();
    applyTheme();
    connect(m_settings, &SettingsNotifier::changed, this, &PelmiApp::applyTheme);

    m_window = window ? std::move(window) : createMainWindow();
    // The router is on "/" before the view is created, so the view starts with a route in place.
    m_router->go(QStringLiteral("/"));
    m_window->setCentralWidget(new RouterView(m_registry, m_context, m_window.get()));
    m_window->show();
}

// The window is a member and goes first; the router is a child of this object and is deleted
// later, by the QObject base.
PelmiApp::~PelmiApp() = default;

void PelmiApp::applyTheme()
{
    applyAppTheme(buildAppTheme(m_settings->state().sunlightMode));
}

} // namespace zoz::app
