#include "app/PelmiApp.h"
#include "app/ports/AccountPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/AppRouter.h"
#include "app/router/RouterView.h"
#include "app/startup/Startup.h"
#include "app/widgets/ClickableCard.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/AssessmentScreen.h"
#include "assessment/AssessmentTableModel.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "main/Assembly.h"
#include "ProgramRun.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

using namespace zoz;

// The program as the executable assembles it: the class hub's "Test Bilan" card opens the
// summative grid of the class and its cycle.
class TestSummativeRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::ProgramProfile> m_profile;

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::ProgramProfile>(); }
    void cleanup() { m_profile.reset(); }

    void hubCardOpensTheGrid()
    {
        app::Startup startup(assembly::programParts());
        testkit::startProgram(startup);
        if (QTest::currentTestFailed())
            return;
        app::PelmiApp &program = *startup.app();
        testkit::passFirstStart(program);
        if (QTest::currentTestFailed())
            return;

        const auto ids = testkit::seedClassWithCycle(QStringLiteral("1AC 2"), QStringLiteral("1AC"), 30,
                                                     QStringLiteral("Football"));

        program.window()->resize(1280, 800);
        program.router()->go(QStringLiteral("/classes/%1?cycleId=%2&view=3").arg(ids.first).arg(ids.second));
        app::ClickableCard *card = nullptr;
        QTRY_VERIFY((card = program.window()->findChild<app::ClickableCard *>(QStringLiteral("bilan"))));
        Q_EMIT card->clicked();
        QTRY_VERIFY(testkit::shownPage<assessment::AssessmentScreen>(program));
        auto *screen = testkit::shownPage<assessment::AssessmentScreen>(program);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->notifier()->state().isLoading, 20000);
        const assessment::AssessmentScreenState &state = screen->notifier()->state();
        QVERIFY2(!state.error, qPrintable(state.error.value_or(QString())));
        QVERIFY(state.cycle);
        QCOMPARE(state.cycle->id, ids.second);
        QCOMPARE(screen->model()->rowCount(), 30);
        const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
        if (!dir.isEmpty()) {
            QTest::qWait(150);
            program.window()->grab().save(dir + QStringLiteral("/program-summative.png"));
        }
    }
};

ZOZ_TEST_CLASS(TestSummativeRun)
#include "tst_SummativeRun.moc"
