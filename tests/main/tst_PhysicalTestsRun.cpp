#include "app/PelmiApp.h"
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

    std::unique_ptr<testkit::TempProfile> m_profile;

    template <typename Screen> static Screen *page(const app::PelmiApp &program)
    {
        auto *view = qobject_cast<app::RouterView *>(program.window()->centralWidget());
        return view ? qobject_cast<Screen *>(view->currentPage()) : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        qunsetenv("ZOZIDORE_BACKEND_URL");
        qunsetenv("ZOZIDORE_BACKEND_KEY");
        m_profile = std::make_unique<testkit::TempProfile>();
        // The repositories of an earlier test of this program still hold its closed database.
        data::RepositoryHub::instance().reinitialize().waitForFinished();
    }
    void cleanup()
    {
        data::RepositoryHub::instance().run([](data::RepositoryHub &) {}).waitForFinished();
        QCoreApplication::processEvents();
        m_profile.reset();
    }

    void fromTheClassHub()
    {
        app::Startup startup(assembly::programParts());
        QSignalSpy started(&startup, &app::Startup::started);
        QSignalSpy failed(&startup, &app::Startup::failed);
        startup.start();
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty() || !failed.isEmpty(), 20000);
        QVERIFY(failed.isEmpty());
        app::PelmiApp &program = *startup.app();
        const app::ShellContext &context = program.context();
        const QFuture<void> seen = context.guidance->markProductTourSeen();
        const QFuture<void> onboarded = context.account->markOnboardingCompleted();
        QTRY_VERIFY(seen.isFinished() && onboarded.isFinished());

        auto &hub = data::RepositoryHub::instance();
        const qint64 year = hub.getActiveSchoolYearId().result();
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
        QTRY_VERIFY([&] {
            const auto cards = program.window()->findChildren<app::ClickableCard *>();
            for (app::ClickableCard *c : cards) {
                if (c->accessibleName() == u"Tests physiques" && c->isVisible())
                    card = c;
            }
            return card != nullptr;
        }());
        QTest::mouseClick(card, Qt::LeftButton);
        QTRY_VERIFY(page<physicaltests::PhysicalTestsScreen>(program));
        QCOMPARE(program.router()->currentLocation(),
                 QStringLiteral("/classes/%1/physical-tests").arg(classId));
        auto *screen = page<physicaltests::PhysicalTestsScreen>(program);
        QTRY_VERIFY(!screen->controller()->state().loading);
        QVERIFY(!screen->controller()->state().loadError);
        QCOMPARE(screen->controller()->state().className, QStringLiteral("1BAC 2"));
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
