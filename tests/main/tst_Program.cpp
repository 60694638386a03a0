#include "app/PelmiApp.h"
#include "app/ports/AccountPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/AppRouter.h"
#include "app/router/RouterView.h"
#include "app/startup/Startup.h"
#include "data/RepositoryHub.h"
#include "main/Assembly.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

using namespace zoz;

// The real program's parts, as the executable assembles them, started over an empty profile
// without a backend.
class TestProgram : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

    static QWidget *currentPage(const app::PelmiApp &program)
    {
        auto *view = qobject_cast<app::RouterView *>(program.window()->centralWidget());
        return view ? view->currentPage() : nullptr;
    }

    static bool shows(const app::PelmiApp &program, const char *screenClass)
    {
        QWidget *page = currentPage(program);
        return page && page->inherits(screenClass);
    }

private Q_SLOTS:
    void init()
    {
        qunsetenv("ZOZIDORE_BACKEND_URL");
        qunsetenv("ZOZIDORE_BACKEND_KEY");
        m_profile = std::make_unique<testkit::TempProfile>();
    }
    void cleanup()
    {
        // Whatever the screens still asked of the database ends before the profile goes.
        data::RepositoryHub::instance().run([](data::RepositoryHub &) {}).waitForFinished();
        QCoreApplication::processEvents();
        m_profile.reset();
    }

    void startsOnTheTourThenOpensTheClasses()
    {
        app::Startup startup(assembly::programParts());
        QSignalSpy started(&startup, &app::Startup::started);
        QSignalSpy failed(&startup, &app::Startup::failed);
        startup.start();
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty() || !failed.isEmpty(), 20000);
        QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));

        app::PelmiApp &program = *startup.app();
        QCOMPARE(program.window()->windowTitle(), QStringLiteral("ZozidORE"));
        QCOMPARE(program.router()->currentLocation(), QStringLiteral("/product-tour"));
        QVERIFY(shows(program, "zoz::app::ProductTourScreen"));

        // The teacher has seen the tour and finished the account step: the home screen and the
        // classes open through the router.
        const app::ShellContext &context = program.context();
        const QFuture<void> seen = context.guidance->markProductTourSeen();
        const QFuture<void> onboarded = context.account->markOnboardingCompleted();
        QTRY_VERIFY(seen.isFinished() && onboarded.isFinished());
        program.router()->go(QStringLiteral("/"));
        QCOMPARE(program.router()->currentLocation(), QStringLiteral("/"));
        QTRY_VERIFY(shows(program, "zoz::app::dashboard::DashboardScreen"));

        program.router()->go(QStringLiteral("/classes"));
        QCOMPARE(program.router()->currentLocation(), QStringLiteral("/classes"));
        QTRY_VERIFY(shows(program, "zoz::classes::ClassesScreen"));
    }
};

ZOZ_TEST_CLASS(TestProgram)
#include "tst_Program.moc"
