#pragma once

#include "app/startup/FirstFrame.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QMainWindow;

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::app {

class AccountPort;
class GuidancePort;
class ZozidoreApp;
class ScreenRegistry;
class SettingsNotifier;

// The services and screens of the higher subsystems, handed to the shell by the executable, and
// the shell's own services; each of these left out is the program's own.
struct ProgramParts
{
    std::function<AccountPort *()> account;
    std::function<GuidancePort *()> guidance;
    std::vector<std::function<void(ScreenRegistry &)>> screens;
    data::RepositoryHub *hub = nullptr;
    SettingsNotifier *settings = nullptr;
    // The backend client is available with a current session holding a user.
    std::function<bool()> signedIn = {};
    // How long the empty window's first frame is held at most while the start goes on.
    std::chrono::milliseconds firstFrameHold = kFirstFrameHoldLimit;
};

// The start-up sequence, each step awaited before the next: database, guided-tour flag, the
// hosted backend (bounded), the account's onboarding flag, then the window's screens, which go
// into the window once the first screen's reads are done. The empty window itself is shown
// first, in the theme's colours, so it maps while the database opens.
class Startup : public QObject
{
    Q_OBJECT
public:
    explicit Startup(ProgramParts parts, QObject *parent = nullptr);
    ~Startup() override;

    // Shows the empty window, then starts.
    void start();
    // Starts with the empty window already shown, and its hold (deleted at the first screen).
    void start(std::unique_ptr<QMainWindow> shown, QObject *hold);
    ZozidoreApp *app() const { return m_app.get(); }

Q_SIGNALS:
    void started();
    // Steps 1 to 4 are not guarded: the user interface does not start.
    void failed(const QString &message);
    // Something the teacher should know that did not stop the start (a file put back in place).
    void notice(const QString &message);

private:
    void loadTourFlag();
    void startBackendStep();
    void startAccount();
    void startApp();
    // Once the first screen's reads are done, or the hold's limit has passed.
    void showFirstScreen();

    ProgramParts m_parts;
    data::RepositoryHub *m_hub;
    SettingsNotifier *m_settings;
    std::unique_ptr<QMainWindow> m_window;
    QPointer<QObject> m_hold; // the window held still from its first frame
    AccountPort *m_account = nullptr;
    GuidancePort *m_guidance = nullptr;
    std::unique_ptr<ZozidoreApp> m_app;
};

// The program, once the launcher has shown its empty window (see FirstFrame.h): makes the toolkit
// ready and runs the start-up. Called inside the event loop, so that a failure can end it. The
// start-up returned is deleted after the event loop, before the application.
QObject *startProgram(std::unique_ptr<QMainWindow> shown, QObject *hold, ProgramParts parts);

} // namespace zoz::app
