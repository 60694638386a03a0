/*
 * Opens the diagnostic grid the way a user would, from a card on the class hub. A class of thirty
 * students and one cycle are inserted through the repository hub, then the router goes to the hub
 * page with both ids in its route. The card's signal moves the program on to the diagnostic
 * screen, whose state must carry the same cycle and whose model must have a row for each student.
 * With an environment variable set, the run also saves a picture of the window.
 */
#include "app/ZozidoreApp.h"
#include "app/ports/AccountPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/AppRouter.h"
#include "app/router/RouterView.h"
#include "app/startup/Startup.h"
#include "app/widgets/ClickableCard.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "diagnostic/DiagnosticScreen.h"
#include "diagnostic/DiagnosticTableModel.h"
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
#include <QToolButton>

using namespace zoz;

// The program as the executable assembles it: the class hub's "Test Diagnostique" card opens the
// diagnostic grid of the class and its cycle.
class TestDiagnosticRun : public QObject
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
        // A failed check in passFirstStart() ends that helper and not this test, which is why it
        // is asked for here.
        if (QTest::currentTestFailed())
            return;

        auto &hub = data::RepositoryHub::instance();
        const qint64 year = hub.getActiveSchoolYearId().result();
        // result() blocks until the lambda is done, so the class, its students and the cycle exist
        // before the hub page is opened.
        const auto ids =
            hub.run([year](data::RepositoryHub &h) {
                   auto &db = *h.databaseHelper().database();
                   const qint64 cls = db.insert(QStringLiteral("classroom"),
                                                {{QStringLiteral("name"), QStringLiteral("1AC 2")},
                                                 {QStringLiteral("level"), QStringLiteral("1AC")},
                                                 {QStringLiteral("school_year_id"), year}});
                   // The counter serves as the student's number and as part of the name. Odd
                   // values give "M" and even ones "F", so 1 to 30 makes fifteen of each.
                   for (int i = 1; i <= 30; ++i)
                       db.insert(
                           QStringLiteral("student"),
                           {{QStringLiteral("classroom_id"), cls},
                            {QStringLiteral("name"), QStringLiteral("Élève %1").arg(i)},
                            {QStringLiteral("numero"), QString::number(i)},
                            {QStringLiteral("gender"), i % 2 ? QStringLiteral("M") : QStringLiteral("F")}});
                   const qint64 cycle =
                       db.insert(QStringLiteral("cycle"),
                                 {{QStringLiteral("school_year_id"), year},
                                  {QStringLiteral("classroom_id"), cls},
                                  {QStringLiteral("cycle_number"), 1},
                                  {QStringLiteral("semester"), 1},
                                  {QStringLiteral("sport_name"), QStringLiteral("Volleyball")}});
                   return std::pair(cls, cycle);
               })
                .result();

        program.window()->resize(1280, 800);
        program.router()->go(QStringLiteral("/classes/%1?cycleId=%2&view=3").arg(ids.first).arg(ids.second));
        app::ClickableCard *card = nullptr;
        // The assignment sits inside the condition on purpose: the macro evaluates it again until
        // the card exists, and the pointer then stays in the variable. The extra parentheses mark
        // it as an assignment and not a comparison. The card is found by its object name.
        QTRY_VERIFY(
            (card = program.window()->findChild<app::ClickableCard *>(QStringLiteral("diagnostique"))));
        // Emitting the signal directly starts the navigation without a mouse event, so the card's
        // position on the page does not matter.
        Q_EMIT card->clicked();
        QTRY_VERIFY(testkit::shownPage<diagnostic::DiagnosticScreen>(program));
        auto *screen = testkit::shownPage<diagnostic::DiagnosticScreen>(program);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->notifier()->state().isLoading, 20000);
        const diagnostic::DiagnosticScreenState &state = screen->notifier()->state();
        // When loading fails, the stored error text becomes the failure message. The value_or()
        // fallback keeps the message valid in the passing case, where there is no error to read.
        QVERIFY2(!state.error, qPrintable(state.error.value_or(QString())));
        // The cycle is tested for presence before its id is read through the pointer-like access
        // below.
        QVERIFY(state.cycle);
        QCOMPARE(state.cycle->id, ids.second);
        QCOMPARE(screen->model()->rowCount(), 30);
        QVERIFY(screen->saveAllButton()->isEnabled());
        // Without ZOZ_SHOTS the string is empty and no picture is taken. With it, a short wait
        // lets pending paints finish before the window is grabbed; the directory is used as given
        // and is not created here.
        const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
        if (!dir.isEmpty()) {
            QTest::qWait(150);
            program.window()->grab().save(dir + QStringLiteral("/program-diagnostic.png"));
        }
    }
};

ZOZ_TEST_CLASS(TestDiagnosticRun)
#include "tst_DiagnosticRun.moc"
