/*
 * Plays a whole sprint wave in the assembled program, from the physical tests screen and back to
 * it. The sheet's button opens the wave screen, the composer launches the wave with both students,
 * and each gets a finish click before the result is saved. Leaving through the result dialog must
 * close the wave screen and make the first screen load again. The final checks look up the results
 * by student id and test code, so the ids gathered while seeding are needed until the end.
 */
#include "ProgramRun.h"
#include "app/ZozidoreApp.h"
#include "app/router/AppRouter.h"
#include "app/startup/Startup.h"
#include "app/widgets/BottomSheet.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "live_tests/SprintWaveScreen.h"
#include "live_tests/WaveComposer.h"
#include "main/Assembly.h"
#include "physical_tests/PhysicalTestsController.h"
#include "physical_tests/PhysicalTestsScreen.h"
#include "testkit/TestMain.h"

#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace zoz;

namespace {

// Finds a button below root by its exact text, skipping those that are hidden or disabled. The
// same text may exist on a page that is not on screen, and a mouse click on that button would do
// nothing. Returns null when nothing fits, which lets the callers poll until the button is ready.
QPushButton *buttonNamed(QWidget *root, const QString &text)
{
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        if (b->text() == text && b->isVisible() && b->isEnabled())
            return b;
    }
    return nullptr;
}

} // namespace

// The assembled program: the physical tests screen opens a sprint wave from its live-test sheet,
// the wave is saved, and the screen reloads with the new results.
class TestLiveTestsRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::ProgramProfile> m_profile;

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::ProgramProfile>(); }
    void cleanup() { m_profile.reset(); }

    void sprintWaveFromThePhysicalTests()
    {
        app::Startup startup(assembly::programParts());
        testkit::startProgram(startup);
        if (QTest::currentTestFailed())
            return;
        app::ZozidoreApp &program = *startup.app();
        testkit::passFirstStart(program);
        if (QTest::currentTestFailed())
            return;

        auto &hub = data::RepositoryHub::instance();
        const qint64 year = hub.getActiveSchoolYearId().result();
        // Filled inside the lambda through a reference. This works because result() blocks until
        // the lambda has ended, so the list is complete and still alive when it is read.
        QList<qint64> students;
        const qint64 classId =
            hub.run([year, &students](data::RepositoryHub &h) {
                   auto &db = *h.databaseHelper().database();
                   const qint64 id = db.insert(QStringLiteral("classroom"),
                                               {{QStringLiteral("name"), QStringLiteral("TC 4")},
                                                {QStringLiteral("level"), QStringLiteral("TC")},
                                                {QStringLiteral("school_year_id"), year}});
                   // The number is worked out before the new id is appended: the list is empty for
                   // the first student, giving 1, and holds one id for the second, giving 2.
                   for (const char *name : {"Yasmine", "Karim"})
                       students << db.insert(QStringLiteral("student"),
                                             {{QStringLiteral("classroom_id"), id},
                                              {QStringLiteral("name"), QString::fromUtf8(name)},
                                              {QStringLiteral("numero"), students.size() + 1},
                                              {QStringLiteral("gender"), QStringLiteral("F")}});
                   return id;
               })
                .result();

        program.router()->go(QStringLiteral("/classes/%1/physical-tests").arg(classId));
        QTRY_VERIFY(testkit::shownPage<physicaltests::PhysicalTestsScreen>(program));
        auto *screen = testkit::shownPage<physicaltests::PhysicalTestsScreen>(program);
        // Waits for the first load to end, so that the reload checked at the end is a separate
        // one.
        QTRY_VERIFY(!screen->controller()->state().loading);

        QPushButton *live = nullptr;
        // The lookup is repeated until the button is visible and enabled, and the assignment keeps
        // the match for the click.
        QTRY_VERIFY((live = buttonNamed(program.window(), QStringLiteral("Lancer un test direct"))));
        QTest::mouseClick(live, Qt::LeftButton);
        QPushButton *sprint = nullptr;
        QTRY_VERIFY((sprint = buttonNamed(program.window(), QStringLiteral("Sprint 30 m"))));
        // Opening the wave may delete the sheet along with this button. The QPointer then becomes
        // null, where the plain pointer would be left dangling, so the check below accepts either
        // a deleted or a hidden button.
        const QPointer<QPushButton> launcher = sprint;
        QTest::mouseClick(sprint, Qt::LeftButton);

        livetests::SprintWaveScreen *wave = nullptr;
        QTRY_VERIFY((wave = program.window()->findChild<livetests::SprintWaveScreen *>()));
        // The launcher sheet closes as the wave opens.
        QTRY_VERIFY(!launcher || !launcher->isVisible());
        QTRY_VERIFY(wave->composer());
        // The composer must start with both students of the class selected; the test launches the
        // wave without choosing anyone.
        QCOMPARE(wave->composer()->selection().size(), 2);
        QTest::mouseClick(wave->composer()->launchButton(), Qt::LeftButton);
        // The composer accessor gives null once the wave has been launched, which is the sign that
        // the start button can be used.
        QTRY_VERIFY(!wave->composer());
        QTest::mouseClick(wave->startButton(), Qt::LeftButton);
        // Lets a little time pass after the start, so the first finish does not fall on the same
        // instant.
        QTest::qWait(30);
        for (int i = 0; i < 2; ++i) {
            // The list is fetched again in each pass because a finish can change it. It may
            // contain null entries, and the search takes the first one that is not null.
            const QList<QPushButton *> finish = wave->finishButtons();
            const auto next = std::find_if(finish.begin(), finish.end(), [](QPushButton *b) { return b; });
            QVERIFY(next != finish.end());
            QTest::mouseClick(*next, Qt::LeftButton);
        }
        // Saving becomes possible after the two finishes, and the test waits for the button to be
        // enabled before clicking it.
        QTRY_VERIFY(wave->saveButton()->isEnabled());
        QTest::mouseClick(wave->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(wave->resultDialog());
        // The search is limited to the result dialog, so a button with the same text elsewhere in
        // the window cannot be picked.
        QPushButton *quit = buttonNamed(wave->resultDialog(), QStringLiteral("Quitter"));
        QVERIFY(quit);
        QTest::mouseClick(quit, Qt::LeftButton);

        // The physical tests screen reloads: both times and the class's new selected test.
        QTRY_VERIFY(!program.window()->findChild<livetests::SprintWaveScreen *>());
        // Both conditions are needed: loading may still be false before the reload has begun, and
        // the old results do not yet hold the key. Once the second student's result is there, the
        // first one's is expected in the same state and is checked without waiting.
        QTRY_VERIFY(!screen->controller()->state().loading &&
                    screen->controller()->state().results.contains(
                        physicaltests::resultKey(students[1], QStringLiteral("SPD_SPRINT_30"))));
        QVERIFY(screen->controller()->state().results.contains(
            physicaltests::resultKey(students[0], QStringLiteral("SPD_SPRINT_30"))));
        // The flag stays true once a matching test has been seen, so the position of the sprint
        // among the selected tests does not matter.
        bool selected = false;
        for (const data::PhysicalTest &t : screen->controller()->state().selectedTests)
            selected = selected || t.testCode == u"SPD_SPRINT_30";
        QVERIFY(selected);
    }
};

ZOZ_TEST_CLASS(TestLiveTestsRun)
#include "tst_LiveTestsRun.moc"
