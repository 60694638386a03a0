/*
 * Follows the path from the diagnostic screen to the interpretation of the same class and cycle.
 * The class is seeded once the program is running, the diagnostic route is opened by its ids, and
 * the interpretation is reached by a click on the button. The checks on the second page show that
 * the cycle id survived the move and that the table matches the seeded class.
 */
#include "ProgramRun.h"
#include "app/ZozidoreApp.h"
#include "app/router/AppRouter.h"
#include "app/startup/Startup.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "diagnostic/DiagnosticScreen.h"
#include "interpretation/DiagnosticInterpretationNotifier.h"
#include "interpretation/DiagnosticInterpretationScreen.h"
#include "interpretation/DiagnosticTableModel.h"
#include "main/Assembly.h"
#include "testkit/TestMain.h"

#include <QMainWindow>
#include <QTest>
#include <QToolButton>

using namespace zoz;

// The program as the executable assembles it: the diagnostic screen's "Interprétation" opens the
// diagnostic interpretation of its class and cycle, with one row per student.
class TestDiagnosticInterpretationRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::ProgramProfile> m_profile;

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::ProgramProfile>(); }
    void cleanup() { m_profile.reset(); }

    void diagnosticOpensTheInterpretation()
    {
        app::Startup startup(assembly::programParts());
        testkit::startProgram(startup);
        if (QTest::currentTestFailed())
            return;
        app::ZozidoreApp &program = *startup.app();
        testkit::passFirstStart(program);
        if (QTest::currentTestFailed())
            return;
        // The two ids build the route, and the cycle id is compared again on the page that the
        // button opens.
        const auto [cls, cycle] = testkit::seedClassWithCycle(QStringLiteral("TC 4"), QStringLiteral("TC"), 3,
                                                              QStringLiteral("Handball"));

        program.window()->resize(1280, 800);
        program.router()->go(QStringLiteral("/classes/%1/diagnostic?cycleId=%2").arg(cls).arg(cycle));
        QTRY_VERIFY(testkit::shownPage<diagnostic::DiagnosticScreen>(program));
        auto *screen = testkit::shownPage<diagnostic::DiagnosticScreen>(program);
        // The button is checked and clicked after loading has ended, so the screen already knows
        // its cycle by then.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->notifier()->state().isLoading, 20000);
        QVERIFY(screen->interpretationButton()->isVisibleTo(screen));
        screen->interpretationButton()->click();

        QTRY_VERIFY(testkit::shownPage<interpretation::DiagnosticInterpretationScreen>(program));
        auto *page = testkit::shownPage<interpretation::DiagnosticInterpretationScreen>(program);
        QTRY_VERIFY_WITH_TIMEOUT(!page->notifier()->state().isLoading, 20000);
        // An error would also end the loading state, so it is ruled out before the cycle is
        // dereferenced below.
        QVERIFY(!page->notifier()->state().error);
        QCOMPARE(page->notifier()->state().cycle->id, cycle);
        // The class was seeded with 3, which must give three rows.
        QCOMPARE(page->model()->rowCount(), 3);
        QVERIFY(page->groupsButton()->isVisibleTo(page));
    }
};

ZOZ_TEST_CLASS(TestDiagnosticInterpretationRun)
#include "tst_DiagnosticInterpretationRun.moc"
