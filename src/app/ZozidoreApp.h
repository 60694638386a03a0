#pragma once

#include "app/router/ScreenRegistry.h"
#include "app/router/ShellContext.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QMainWindow;
class QRect;
class QSize;

namespace zoz::app {

class AppRouter;
class RouterView;
class SettingsNotifier;

// The root application object: the window titled "ZozidORE" over the router's pages, in the one
// light theme, re-themed whenever the display settings change.
class ZozidoreApp : public QObject
{
    Q_OBJECT
public:
    // The registry receives the shell's own screens; the router starts on "/". The window, when
    // given, is one createMainWindow() made (the start-up shows it before the database opens).
    // Without display settings or a sign-in probe the shell uses the program's own. The first
    // screen is built at once; it goes into the window now, or at showScreens().
    ZozidoreApp(AccountPort &account, GuidancePort &guidance, ScreenRegistry registry,
                std::unique_ptr<QMainWindow> window = {}, SettingsNotifier *settings = nullptr,
                std::function<bool()> signedIn = {}, QObject *parent = nullptr, bool showScreensNow = true);
    ~ZozidoreApp() override;

    // Puts the screens built so far into the window and shows it; once.
    void showScreens();
    bool screensShown() const { return m_screensShown; }

    QMainWindow *window() const { return m_window.get(); }
    AppRouter *router() const { return m_router; }
    const ShellContext &context() const { return m_context; }

    // Registers the screens that the shell builds itself.
    static void registerShellScreens(ScreenRegistry &registry);
    // The empty main window titled "ZozidORE", at its start-up size, with its icon.
    static std::unique_ptr<QMainWindow> createMainWindow();

private:
    void applyTheme();

    SettingsNotifier *m_settings;
    ScreenRegistry m_registry;
    AppRouter *m_router = nullptr;
    ShellContext m_context;
    std::unique_ptr<QMainWindow> m_window;
    QPointer<RouterView> m_view;
    bool m_screensShown = false;
};

} // namespace zoz::app
