#pragma once

#include "app/PelmiApp.h"
#include "app/ports/AccountPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/RouterView.h"
#include "app/startup/Startup.h"
#include "data/RepositoryHub.h"
#include "testkit/TempProfile.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace zoz::testkit {

// A fresh profile without a backend, in which the program's real parts start. Whatever the
// screens still ask of the database ends before the profile goes.
class ProgramProfile
{
public:
    ProgramProfile()
        : m_profile((qunsetenv("ZOZIDORE_BACKEND_URL"), qunsetenv("ZOZIDORE_BACKEND_KEY"),
                     std::make_unique<TempProfile>()))
    {
        // Repositories built by an earlier test of this executable hold its closed connection.
        data::RepositoryHub::instance().reinitialize().waitForFinished();
    }
    ~ProgramProfile()
    {
        data::RepositoryHub::instance().run([](data::RepositoryHub &) {}).waitForFinished();
        QCoreApplication::processEvents();
    }

private:
    std::unique_ptr<TempProfile> m_profile;
};

// Starts the program as the executable does; a failure to start fails the test.
inline void startProgram(app::Startup &startup)
{
    QSignalSpy started(&startup, &app::Startup::started);
    QSignalSpy failed(&startup, &app::Startup::failed);
    startup.start();
    QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty() || !failed.isEmpty(), 20000);
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
}

// The tour seen and the onboarding done, as for a teacher who has used the program before.
inline void passFirstStart(const app::PelmiApp &program)
{
    const app::ShellContext &context = program.context();
    const QFuture<void> seen = context.guidance->markProductTourSeen();
    const QFuture<void> onboarded = context.account->markOnboardingCompleted();
    QTRY_VERIFY(seen.isFinished() && onboarded.isFinished());
}

// The screen the program's window shows, when it is a Screen.
template <typename Screen = QWidget> Screen *shownPage(const app::PelmiApp &program)
{
    auto *view = qobject_cast<app::RouterView *>(program.window()->centralWidget());
    return view ? qobject_cast<Screen *>(view->currentPage()) : nullptr;
}

} // namespace zoz::testkit
