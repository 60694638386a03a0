#include "app/ZozidoreApp.h"
#include "app/ports/AccountPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/AppRouter.h"
#include "app/router/RouterView.h"
#include "app/startup/Startup.h"
#include "data/RepositoryHub.h"
#include "main/Assembly.h"
#include "ProgramRun.h"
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

    std::unique_ptr<testkit::ProgramProfile> m_profile;

    static bool shows(const app::ZozidoreApp &program, const char *screenClass)
    {
        QWidget *page = testkit::shownPage(program);
        return page && page->inherits(screenClass);
    }

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::ProgramProfile>(); }
    void cleanup() { m_profile.reset(); }

    void startsOnTheTourThenOpensTheClasses()
    {
        app::Startup startup(assembly::programParts());
        testkit::startProgram(startup);
        if (QTest::currentTestFailed())
            return;
        app::ZozidoreApp &program = *startup.app();
        QCOMPARE(program.window()->windowTitle(), QStringLiteral("ZozidORE"));
        QCOMPARE(program.router()->currentLocation(), QStringLiteral("/product-tour"));
        QVERIFY(shows(program, "zoz::app::ProductTourScreen"));

        // The teacher has seen the tour and finished the account step: the home screen and the
        // classes open through the router.
        testkit::passFirstStart(program);
        if (QTest::currentTestFailed())
            return;
        program.router()->go(QStringLiteral("/"));
        QCOMPARE(program.router()->currentLocation(), QStringLiteral("/"));
        QTRY_VERIFY(shows(program, "zoz::app::dashboard::DashboardScreen"));

        program.router()->go(QStringLiteral("/classes"));
        QCOMPARE(program.router()->currentLocation(), QStringLiteral("/classes"));
        QTRY_VERIFY(shows(program, "zoz::classes::ClassesScreen"));

        // The store is pushed over the screen; the request form is a screen of its own.
        program.router()->push(QStringLiteral("/store"));
        QTRY_VERIFY(shows(program, "zoz::guidance::StoreScreen"));
        program.router()->go(QStringLiteral("/contact"));
        QTRY_VERIFY(shows(program, "zoz::guidance::SupportRequestForm"));
    }
};

ZOZ_TEST_CLASS(TestProgram)
#include "tst_Program.moc"
