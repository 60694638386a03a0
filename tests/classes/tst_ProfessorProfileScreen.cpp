/*
 * Drives the professor page and its timetable notifier against a database in a temporary profile,
 * then checks both what the widgets show and what the tables hold. A page is built as in
 * navigation: a location is matched to a route and the screen registry turns the last match into a
 * widget. Tests then await loadData() before they touch the form or the slot sheet, because what
 * they read or save depends on the loaded state. Account, router and mutation listener are passed
 * in as ports, so a test can feed sign-up data or count notifications without any real service.
 */
#include "app/ports/AccountPort.h"
#include "app/ports/LocalMutationPort.h"
#include "app/router/AppRouter.h"
#include "app/router/RouteTable.h"
#include "app/router/ScreenRegistry.h"
#include "app/widgets/ScreenPages.h"
#include "classes/AddClassSlotsSheet.h"
#include "classes/ClassesScreens.h"
#include "classes/ProfessorProfileScreen.h"
#include "classes/TimetableNotifier.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "platform/async/Async.h"
#include "domain/classes/NewClassroom.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace zoz;
using namespace zoz::classes;

// QtTest runs init() and cleanup() around every test function and every data row, so rows written
// by one case are not seen by the next.
class TestProfessorProfileScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

    // The account service as far as the form reads it: what was typed at sign-up.
    class SignedUpAccount : public app::AccountPort
    {
    public:
        // Empty until a test fills it. It has to be set before the page is opened and loaded,
        // since accountIdentity() hands out its value as it is at the time of the call.
        std::optional<app::AccountIdentity> identity;
        bool onboardingCompleted() const override { return true; }
        QFuture<bool> checkOnboardingCompleted() override { return platform::readyFuture(true); }
        QFuture<void> markOnboardingCompleted() override { return platform::readyFuture(); }
        QFuture<void> fetchAppConfiguration() override { return platform::readyFuture(); }
        bool isStoreEnabled() const override { return false; }
        QFuture<void> signOut(bool) override { return platform::readyFuture(); }
        std::optional<app::AccountIdentity> accountIdentity() const override { return identity; }
    };

    // Builds the page for a location and gives its ownership to the caller. The result is null
    // when no route matches. Router and account stay with the caller, who declares them before the
    // page so that they are destroyed after it.
    static std::unique_ptr<QWidget> open(const QString &location, app::AppRouter *router = nullptr,
                                         app::AccountPort *account = nullptr)
    {
        app::ScreenRegistry registry;
        registerClassesScreens(registry, {});
        // The list is tested for emptiness first because last() on an empty QList is not allowed.
        const QList<app::RouteMatch> matches = app::RouteTable::match(location);
        if (matches.isEmpty())
            return nullptr;
        app::ShellContext context;
        context.router = router;
        context.account = account;
        return std::unique_ptr<QWidget>(registry.create(matches.last(), context));
    }
    // Looked up on each call instead of being kept, as init() reinitialises the hub before each
    // case.
    data::Database &db() { return *data::DatabaseHelper::instance().database(); }

private Q_SLOTS:
    void init()
    {
        // The profile has to exist before the hub is reinitialised, so that the hub starts up with
        // the temporary profile in place. Waiting here means the test body never meets a
        // half-opened database.
        m_profile = std::make_unique<testkit::TempProfile>();
        data::RepositoryHub::instance().reinitialize().waitForFinished();
    }
    // Dropping the profile here ends the old one before init() builds the next. Assignment alone
    // would construct the new profile while the old one was still alive.
    void cleanup() { m_profile.reset(); }

    // Out-of-range numbers are pulled to the nearest end: 7 gives tab 1 and -2 gives tab 0. Text
    // that is no number, and a location without the parameter, both give tab 0.
    void initialTab_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("tab");
        QTest::newRow("tab=1") << QStringLiteral("/professor?tab=1") << 1;
        QTest::newRow("tab=7 clamped") << QStringLiteral("/professor?tab=7") << 1;
        QTest::newRow("tab=-2") << QStringLiteral("/professor?tab=-2") << 0;
        QTest::newRow("not a number") << QStringLiteral("/professor?tab=x") << 0;
        QTest::newRow("no tab") << QStringLiteral("/professor") << 0;
    }
    void initialTab()
    {
        QFETCH(QString, location);
        QFETCH(int, tab);
        const std::unique_ptr<QWidget> page = open(location);
        auto *screen = qobject_cast<ProfessorProfileScreen *>(page.get());
        // Covers two failures at once: a location without a route gives a null page, and a page of
        // another class makes the cast return null.
        QVERIFY(screen);
        // The tab is compared before any load is awaited, so it must already be right when the
        // page has just been built.
        QCOMPARE(screen->tabs()->currentIndex(), tab);
        // Awaited so that the load ends while the page still exists; the page is destroyed when
        // the function returns.
        QVERIFY(testkit::await(screen->loadData()));
    }

    // The "T.S" button of the app bars opens the timetable tab.
    void timetableButtonOpensTimetable()
    {
        app::AppRouter router;
        std::unique_ptr<QToolButton> button(app::timetableBarButton(&router));
        // click() runs the connected slots before it returns, so the router can be checked on the
        // next line without an event loop.
        button->click();
        QVERIFY(router.top());
        // The page is opened from the location the button pushed, not from a literal, so the test
        // fails if the button and the tab parsing stop agreeing.
        const std::unique_ptr<QWidget> page = open(router.currentLocation(), &router);
        auto *screen = qobject_cast<ProfessorProfileScreen *>(page.get());
        QVERIFY(screen);
        QCOMPARE(screen->tabs()->currentIndex(), 1);
        QVERIFY(testkit::await(screen->loadData()));
    }

    // A name equal to a class of the year, case ignored, adds to that class instead of a new one.
    void slotsJoinTheClassOfTheSameName()
    {
        // The class is stored under the active school year because the lookup by name concerns the
        // classes of that year.
        const qint64 year = data::DatabaseHelper::instance().getActiveSchoolYearId();
        const qint64 id =
            db().insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("2BAC-1")},
                                                      {QStringLiteral("level"), QStringLiteral("2BAC")},
                                                      {QStringLiteral("school_year_id"), year}});
        const std::unique_ptr<QWidget> page = open(QStringLiteral("/professor?tab=1"));
        auto *screen = qobject_cast<ProfessorProfileScreen *>(page.get());
        QVERIFY(testkit::await(screen->loadData()));
        AddClassSlotsSheet *sheet = screen->openAddSheet();
        // The sheet opens with two slots already in it. The count of 2 at the end of the test
        // rests on this.
        QCOMPARE(sheet->slotCount(), 2);
        // Differs from the stored 2BAC-1 both in case and by the blanks around it, and must still
        // find that class. The request is read from the sheet afterwards, so the text has to be
        // set first.
        sheet->nameField()->setText(QStringLiteral(" 2bac-1 "));
        QFuture<bool> saved = screen->saveNewClassSlots(sheet->request());
        QVERIFY(testkit::await(saved));
        QVERIFY(saved.result());
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM classroom")).toLongLong(), 1);
        // Counting by the id of the inserted class shows that the slots hang on it; a total over
        // the table would not tell which class received them.
        QCOMPARE(
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM class_schedule WHERE classroom_id = ?"), {id})
                .toLongLong(),
            2);
    }

    // The class and its slots land together: a refused slot leaves no class and no other slot,
    // says so in French and is not announced to the sync.
    void classAndSlotsLandTogether_data()
    {
        // The message depends on the path taken: creating a class and adding to a chosen one each
        // have their own text, although the cause is the same refused insert.
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("refuseSlot");
        QTest::addColumn<QString>("error"); // empty: saved
        QTest::newRow("new class, slots written") << false << false << QString();
        QTest::newRow("new class, a slot refused")
            << false << true << QStringLiteral("Erreur lors de la création de la classe.");
        QTest::newRow("existing class, a slot refused")
            << true << true << QStringLiteral("❌ Erreur lors de l'enregistrement des séances.");
    }
    void classAndSlotsLandTogether()
    {
        QFETCH(bool, existing);
        QFETCH(bool, refuseSlot);
        QFETCH(QString, error);
        // Counts the announcements. It is declared before the notifier that holds its address, so
        // it outlives it.
        struct Mutations : app::LocalMutationPort
        {
            int count = 0;
            void notifyLocalMutation() override { ++count; }
        } mutations;
        const qint64 year = data::DatabaseHelper::instance().getActiveSchoolYearId();
        // Left empty, the request asks for a new class; with an id, the slots go to that class.
        std::optional<qint64> chosen;
        if (existing)
            chosen =
                db().insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("TC-2")},
                                                          {QStringLiteral("level"), QStringLiteral("TC")},
                                                          {QStringLiteral("school_year_id"), year}});
        // Only the Mardi slot is refused. In SQLite, ABORT undoes the failing statement but keeps
        // earlier ones of the same transaction, so a class or a Lundi slot already written
        // disappears only if the save rolls back as a whole.
        if (refuseSlot)
            db().execute(
                QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON class_schedule WHEN "
                               "NEW.day_of_week = 'Mardi' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        TimetableNotifier notifier(nullptr, nullptr, &mutations);
        QVERIFY(testkit::await(notifier.loadData()));
        // Filled by position: chosen class, name, level, colour, slots. Reordering the members of
        // the struct would change what this request means.
        NewClassSlots request{
            chosen,
            QStringLiteral("TC-2"),
            QStringLiteral("TC"),
            QStringLiteral("#A9DFBF"),
            {weeklySlot(QStringLiteral("Lundi"), QStringLiteral("08:00"), QStringLiteral("10:00")),
             weeklySlot(QStringLiteral("Mardi"), QStringLiteral("10:00"), QStringLiteral("12:00"))}};
        auto saved = notifier.saveNewClassSlots(request);
        QVERIFY(testkit::await(saved));
        QCOMPARE(saved.result().has_value(), error.isEmpty());
        QCOMPARE(notifier.state().error.value_or(QString()), error);
        // One announcement for the whole save, not one for each slot, and none after a failure.
        QCOMPARE(mutations.count, error.isEmpty() ? 1 : 0);
        // A class that was there before the save survives a refusal, so 1 is expected for it in
        // either outcome; a new class is counted only when the save went through.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM classroom")).toLongLong(),
                 existing || error.isEmpty() ? 1 : 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM class_schedule")).toLongLong(),
                 error.isEmpty() ? 2 : 0);
    }

    // Without a profile row the form opens with what was typed at sign-up; a stored row wins.
    void formPrefilledFromTheAccount_data()
    {
        // The first word of the typed name is taken as the family name and the rest as the first
        // name, with surplus blanks dropped. A lone word is a family name. A blank name still lets
        // establishment and email through. With a stored row nothing is mixed in: the email stays
        // empty although the account has one.
        QTest::addColumn<bool>("profileRow");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QStringList>("shown"); // Prénom, Nom, Établissement, Email
        QTest::newRow("several words") << false << " Alaoui  Karim Amine "
                                       << QStringList{"Karim Amine", "Alaoui", "Lycée Ibn Sina", "k@b.ma"};
        QTest::newRow("one word") << false << "Alaoui"
                                  << QStringList{"", "Alaoui", "Lycée Ibn Sina", "k@b.ma"};
        QTest::newRow("blank name") << false << "  " << QStringList{"", "", "Lycée Ibn Sina", "k@b.ma"};
        QTest::newRow("profile row") << true << "Alaoui Karim"
                                     << QStringList{"Sara", "Idrissi", "Lycée Al Khansaa", ""};
    }
    void formPrefilledFromTheAccount()
    {
        QFETCH(bool, profileRow);
        QFETCH(QString, fullName);
        QFETCH(QStringList, shown);
        // Written before the page is opened, because the load decides between the row and the
        // account.
        if (profileRow)
            db().execute(QStringLiteral("INSERT INTO professor_profile (first_name, last_name, establishment)"
                                        " VALUES ('Sara', 'Idrissi', 'Lycée Al Khansaa')"));
        SignedUpAccount account;
        account.identity =
            app::AccountIdentity{fullName, QStringLiteral("Lycée Ibn Sina"), QStringLiteral("k@b.ma")};
        const std::unique_ptr<QWidget> page = open(QStringLiteral("/professor"), nullptr, &account);
        auto *screen = qobject_cast<ProfessorProfileScreen *>(page.get());
        QVERIFY(screen);
        QVERIFY(testkit::await(screen->loadData()));
        const QList<QLineEdit *> &f = screen->fields();
        // The indexes follow the order of the form: 0 first name, 1 family name, 4 establishment,
        // 7 email.
        QCOMPARE((QStringList{f[0]->text(), f[1]->text(), f[4]->text(), f[7]->text()}), shown);
        // The joined text is empty only if all four remaining fields are empty, so one comparison
        // covers them.
        QCOMPARE(f[2]->text() + f[3]->text() + f[5]->text() + f[6]->text(), QString());
    }

    void profileNeedsBothNames()
    {
        const std::unique_ptr<QWidget> page = open(QStringLiteral("/professor"));
        auto *screen = qobject_cast<ProfessorProfileScreen *>(page.get());
        QVERIFY(testkit::await(screen->loadData()));
        // PR is shown while both names are blank. With only the family name typed, its capital
        // initial replaces the second letter and gives PA, while P stays in the place of the
        // missing first name.
        QCOMPARE(screen->avatarText(), QStringLiteral("PR"));
        screen->fields()[1]->setText(QStringLiteral("alaoui"));
        QCOMPARE(screen->avatarText(), QStringLiteral("PA"));
        // Only the first name is missing here, which is enough for a refusal. The future still
        // finishes normally, with false as its result and the reason in the notifier's state.
        QFuture<bool> refused = screen->submitProfile();
        QVERIFY(testkit::await(refused));
        QVERIFY(!refused.result());
        QCOMPARE(screen->notifier()->state().error.value_or(QString()),
                 QStringLiteral("Le nom et le prénom sont obligatoires."));
        // The blanks around the name must be gone in the stored row read below.
        screen->fields()[0]->setText(QStringLiteral(" Karim "));
        QFuture<bool> saved = screen->submitProfile();
        QVERIFY(testkit::await(saved));
        QVERIFY(saved.result());
        QCOMPARE(db().scalar(QStringLiteral("SELECT first_name FROM professor_profile")).toString(),
                 QStringLiteral("Karim"));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included after it for
// its meta-object code to be compiled.
ZOZ_TEST_CLASS(TestProfessorProfileScreen)
#include "tst_ProfessorProfileScreen.moc"
