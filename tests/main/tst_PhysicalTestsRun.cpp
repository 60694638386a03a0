/*
 * Runs the assembled program from a class page to a stored measurement. It starts the program on a
 * profile made for the test, inserts a class and one student straight into the database, clicks a
 * card of the class page and saves through the screen that opens. The rows have to exist before
 * the router moves, because the address is built from the id of the inserted class. The result is
 * read back with SQL instead of from the screen's state, so the check covers the write itself.
 */
#include "app/ZozidoreApp.h"
#include "app/ports/AccountPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/AppRouter.h"
#include "app/router/RouterView.h"
#include "app/startup/Startup.h"
#include "app/widgets/ClickableCard.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "main/Assembly.h"
#include "physical_tests/PhysicalTestsController.h"
#include "physical_tests/PhysicalTestsScreen.h"
#include "testkit/Await.h"
#include "ProgramRun.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

using namespace zoz;

// The program as the executable assembles it: the class hub's "Tests physiques" card opens the
// physical tests of the class, whose save reaches the database.
class TestPhysicalTestsRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::ProgramProfile> m_profile;

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::ProgramProfile>(); }
    // The program is local to the test function and is gone by the time QtTest calls this, so the
    // profile outlives everything that uses it.
    void cleanup() { m_profile.reset(); }

    void fromTheClassHub()
    {
        app::Startup startup(assembly::programParts());
        testkit::startProgram(startup);
        // The check macros of QtTest return only from the function they stand in, so a failure
        // inside the helper has to be picked up here before the program is used.
        if (QTest::currentTestFailed())
            return;
        app::ZozidoreApp &program = *startup.app();
        testkit::passFirstStart(program);
        if (QTest::currentTestFailed())
            return;

        auto &hub = data::RepositoryHub::instance();
        const qint64 year = hub.getActiveSchoolYearId().result();
        // Filled by the lambda through its reference; result() below blocks until the lambda has
        // run, so the id is set before it is read.
        qint64 studentId = 0;
        const qint64 classId =
            hub.run([year, &studentId](data::RepositoryHub &h) {
                   auto &db = *h.databaseHelper().database();
                   const qint64 id = db.insert(QStringLiteral("classroom"),
                                               {{QStringLiteral("name"), QStringLiteral("1BAC 2")},
                                                {QStringLiteral("level"), QStringLiteral("1BAC")},
                                                {QStringLiteral("school_year_id"), year}});
                   studentId = db.insert(QStringLiteral("student"),
                                         {{QStringLiteral("classroom_id"), id},
                                          {QStringLiteral("name"), QStringLiteral("Yasmine")},
                                          {QStringLiteral("numero"), QStringLiteral("1")},
                                          {QStringLiteral("gender"), QStringLiteral("F")}});
                   return id;
               })
                .result();

        program.router()->go(QStringLiteral("/classes/%1").arg(classId));
        app::ClickableCard *card = nullptr;
        // The search is repeated until the page shows the card. A hidden card of the same name is
        // passed over, since the click has to reach a visible one.
        QTRY_VERIFY([&] {
            const auto cards = program.window()->findChildren<app::ClickableCard *>();
            for (app::ClickableCard *c : cards) {
                if (c->accessibleName() == u"Tests physiques" && c->isVisible())
                    card = c;
            }
            return card != nullptr;
        }());
        QTest::mouseClick(card, Qt::LeftButton);
        QTRY_VERIFY(testkit::shownPage<physicaltests::PhysicalTestsScreen>(program));
        QCOMPARE(program.router()->currentLocation(),
                 QStringLiteral("/classes/%1/physical-tests").arg(classId));
        auto *screen = testkit::shownPage<physicaltests::PhysicalTestsScreen>(program);
        // The class name is filled by the load, so it is compared once loading has ended without
        // an error.
        QTRY_VERIFY(!screen->controller()->state().loading);
        QVERIFY(!screen->controller()->state().loadError);
        QCOMPARE(screen->controller()->state().className, QStringLiteral("1BAC 2"));
        // The height is typed with a decimal comma and has to reach the table as the number 158.5.
        screen->controller()->enterBiometrics(studentId, QStringLiteral("158,5"), QStringLiteral("49"),
                                              QString());
        const QFuture<bool> saved = screen->saveAll();
        QVERIFY(testkit::await(saved));
        QVERIFY(saved.result());
        QCOMPARE(hub.run([studentId](data::RepositoryHub &h) {
                        return h.databaseHelper()
                            .database()
                            ->scalar(QStringLiteral(
                                         "SELECT height_cm FROM student_anthropometry WHERE student_id = ?"),
                                     {studentId})
                            .toDouble();
                    })
                     .result(),
                 158.5);
    }
};

ZOZ_TEST_CLASS(TestPhysicalTestsRun)
#include "tst_PhysicalTestsRun.moc"
