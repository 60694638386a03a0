/*
 * Opens the summative grid in the assembled program and checks what it loads and how it guards
 * unsaved levels. One test reaches the grid through a card of the class page and compares the
 * loaded cycle and row count with the seeded data. The other goes straight to the grid's address,
 * sets a mark in memory, then tries twice to leave and answers the question differently each time.
 * Both seed the class after the program has started and wait for the notifier to finish loading
 * before they read its state.
 */
#include "app/ZozidoreApp.h"
#include "app/ports/AccountPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/AppRouter.h"
#include "app/router/LeaveQuestion.h"
#include "app/router/RouterView.h"
#include "app/startup/Startup.h"
#include "app/widgets/ClickableCard.h"
#include "assessment/AssessmentEvalNotifier.h"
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
#include <QPushButton>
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
        app::ZozidoreApp &program = *startup.app();
        testkit::passFirstStart(program);
        if (QTest::currentTestFailed())
            return;

        // The 30 students asked for here are the 30 rows expected of the grid's model.
        const auto ids = testkit::seedClassWithCycle(QStringLiteral("1AC 2"), QStringLiteral("1AC"), 30,
                                                     QStringLiteral("Football"));

        program.window()->resize(1280, 800);
        program.router()->go(QStringLiteral("/classes/%1?cycleId=%2&view=3").arg(ids.first).arg(ids.second));
        app::ClickableCard *card = nullptr;
        // The card is looked up by object name. The assignment sits inside the polled condition,
        // so the try that finds the card also keeps its pointer; the inner parentheses mark it as
        // intended.
        QTRY_VERIFY((card = program.window()->findChild<app::ClickableCard *>(QStringLiteral("bilan"))));
        // Emits the signal directly, so the step does not depend on where the card lies or whether
        // it is scrolled into view.
        Q_EMIT card->clicked();
        QTRY_VERIFY(testkit::shownPage<assessment::AssessmentScreen>(program));
        auto *screen = testkit::shownPage<assessment::AssessmentScreen>(program);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->notifier()->state().isLoading, 20000);
        const assessment::AssessmentScreenState &state = screen->notifier()->state();
        // The error text becomes the failure message, so a failed load explains itself.
        QVERIFY2(!state.error, qPrintable(state.error.value_or(QString())));
        // Has to hold before the cycle is dereferenced on the next line.
        QVERIFY(state.cycle);
        QCOMPARE(state.cycle->id, ids.second);
        QCOMPARE(screen->model()->rowCount(), 30);
        // Saves a picture when ZOZ_SHOTS names a folder; without it the test does the same checks
        // and writes no picture. The short wait gives the window time to paint.
        const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
        if (!dir.isEmpty()) {
            QTest::qWait(150);
            program.window()->grab().save(dir + QStringLiteral("/program-summative.png"));
        }
    }

    // Levels chosen and not saved: opening the interpretation asks first; "Rester" keeps them,
    // "Quitter sans enregistrer" leaves without writing them.
    void unsavedLevelsAskBeforeLeaving()
    {
        app::Startup startup(assembly::programParts());
        testkit::startProgram(startup);
        if (QTest::currentTestFailed())
            return;
        app::ZozidoreApp &program = *startup.app();
        testkit::passFirstStart(program);
        if (QTest::currentTestFailed())
            return;
        const auto ids = testkit::seedClassWithCycle(QStringLiteral("TC 3"), QStringLiteral("TC"), 4,
                                                     QStringLiteral("Handball"));
        program.window()->resize(1280, 800);
        program.router()->go(
            QStringLiteral("/classes/%1/assessment?cycleId=%2").arg(ids.first).arg(ids.second));
        QTRY_VERIFY(testkit::shownPage<assessment::AssessmentScreen>(program));
        auto *screen = testkit::shownPage<assessment::AssessmentScreen>(program);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->notifier()->state().isLoading, 20000);
        const assessment::AssessmentEvalState &marks = screen->notifier()->marks()->state();
        // first() needs a non-empty list, and a grid without sub-criteria would have nothing to
        // mark.
        QVERIFY(!marks.subCriteria.isEmpty());
        // A copy, so it stays valid when setPoints() changes the state it was taken from.
        const data::AssessmentSubCriterion level = marks.subCriteria.first();
        const qint64 student = screen->notifier()->state().students.first().id.value_or(0);
        // The starting point: nothing is unsaved after loading, so the change seen two lines below
        // comes from setPoints().
        QVERIFY(!screen->hasUnsavedEntries());
        screen->notifier()->marks()->setPoints(level.criterionId, level.id, student, level.points);
        QVERIFY(screen->hasUnsavedEntries());

        // Waits for the question inside the window, clicks the button with the given accessible
        // name, then waits until the question is gone. Without that last wait the second call
        // could find the first question again.
        const auto answer = [&](const QString &button) {
            QTRY_VERIFY_WITH_TIMEOUT(program.window()->findChild<app::LeaveQuestion *>(), 10000);
            auto *question = program.window()->findChild<app::LeaveQuestion *>();
            for (QPushButton *b : question->findChildren<QPushButton *>()) {
                if (b->accessibleName() == button)
                    b->click();
            }
            QTRY_VERIFY_WITH_TIMEOUT(!program.window()->findChild<app::LeaveQuestion *>(), 10000);
        };
        // Read while the screen is still there; after the second answer the screen and its
        // notifier may no longer exist.
        const QString interpretation = screen->notifier()->interpretationLocation();
        program.router()->go(interpretation);
        answer(QStringLiteral("Rester"));
        // Comparing pointers shows that the same screen stayed, not a new one built at the same
        // address.
        QCOMPARE(testkit::shownPage<assessment::AssessmentScreen>(program), screen);
        QVERIFY(screen->hasUnsavedEntries());

        program.router()->go(interpretation);
        answer(QStringLiteral("Quitter sans enregistrer"));
        QTRY_VERIFY(!testkit::shownPage<assessment::AssessmentScreen>(program));
        QCOMPARE(program.router()->currentLocation(), interpretation);
        // The seeded class has no evaluations, so zero rows means that the mark set above was
        // dropped and not written on the way out.
        QCOMPARE(data::DatabaseHelper::instance()
                     .database()
                     ->scalar(QStringLiteral("SELECT count(*) FROM assessment_eval"))
                     .toInt(),
                 0);
    }
};

ZOZ_TEST_CLASS(TestSummativeRun)
#include "tst_SummativeRun.moc"
