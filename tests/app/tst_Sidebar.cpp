/*
 * Checks the sidebar from its plain rules up to the working widget. Rule tests pass a SidebarState
 * or a route to functions and compare what comes back; notifier tests follow that state through
 * loading, reloading and failure; widget tests click entries and then read the router and the
 * fakes. The fake account and guidance record what the sidebar asked of them, while the router is
 * the real one. State arrives through futures, so checks that depend on a load or on a dialog wait
 * for it instead of reading at once.
 */
#include "FakePorts.h"

#include "app/bus/AppRefreshBus.h"
#include "app/router/AppRouter.h"
#include "app/sidebar/AppSidebar.h"
#include "app/sidebar/SidebarRules.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/ScreenScaffold.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "testkit/Choose.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace zoz;
using namespace zoz::app;

// Lets a SidebarState travel in a QVariant, as the data table of the card test needs. The macro
// specialises a Qt template and has to stand outside any namespace.
Q_DECLARE_METATYPE(SidebarState)

namespace {

// The last name comes first, in the order of the profile's fields. The account fields stay
// untouched, so a card built from this state shows what the profile alone gives.
SidebarState withProfile(const QString &last, const QString &first, const QString &school = {},
                         const QString &photo = {})
{
    SidebarState s;
    s.profile = SidebarProfile{last, first, school, photo};
    return s;
}

// An empty school is not assigned, so the state looks like that of an account which never gave
// one.
SidebarState withAccount(const QString &name, const QString &school = {})
{
    SidebarState s;
    s.accountName = name;
    if (!school.isEmpty())
        s.accountSchool = school;
    return s;
}

} // namespace

class TestSidebarRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The account's name and school as the sign-up metadata hold them.
    void accountIdentityFromMetadata_data()
    {
        QTest::addColumn<QVariantMap>("metadata");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("school");
        QTest::newRow("sign-up keys")
            << QVariantMap{{"full_name", "Alaoui Karim"}, {"school_name", "Lycée Ibn Sina"}} << "Alaoui Karim"
            << "Lycée Ibn Sina";
        QTest::newRow("older keys") << QVariantMap{{"name", "Alaoui"}, {"establishment", "Collège Anoual"}}
                                    << "Alaoui"
                                    << "Collège Anoual";
        // When both generations of keys are present, the sign-up keys win for the name and for the
        // school: A over B, C over D.
        QTest::newRow("sign-up keys first")
            << QVariantMap{{"full_name", "A"}, {"name", "B"}, {"school_name", "C"}, {"establishment", "D"}}
            << "A"
            << "C";
        // The text "(none)" stands for an optional without a value, so a missing name cannot be
        // mistaken for an empty one.
        QTest::newRow("none") << QVariantMap{} << "(none)"
                              << "(none)";
    }
    void accountIdentityFromMetadata()
    {
        QFETCH(QVariantMap, metadata);
        QFETCH(QString, name);
        QFETCH(QString, school);
        // The address has blanks around it and must come back trimmed, whatever the metadata of
        // the row holds.
        const AccountIdentity identity = accountIdentityOf(QStringLiteral(" k@b.ma "), metadata);
        QCOMPARE(identity.fullName.value_or(QStringLiteral("(none)")), name);
        QCOMPARE(identity.school.value_or(QStringLiteral("(none)")), school);
        QCOMPARE(identity.email, std::optional<QString>(QStringLiteral("k@b.ma")));
    }

    void card_data()
    {
        QTest::addColumn<SidebarState>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("initials");

        // The fallback texts for a state with neither profile nor account: a general title, a note
        // in place of the school, and EPS as initials.
        QTest::newRow("nothing") << SidebarState{} << "Professeur EPS"
                                 << "Établissement non renseigné"
                                 << "EPS";
        QTest::newRow("profile") << withProfile("Alaoui", "Sara", "Lycée Ibn Sina") << "Prof. Alaoui Sara"
                                 << "Lycée Ibn Sina"
                                 << "AS";
        // Blanks around the names are dropped and the title keeps the lower case as typed; only
        // the initials are put in capitals.
        QTest::newRow("profile trimmed, lower case")
            << withProfile("  benali ", " omar ") << "Prof. benali omar"
            << "Établissement non renseigné"
            << "BO";
        // Initials come from the first two words, here Amine and El; the third word plays no part.
        QTest::newRow("three-word account name")
            << withAccount("Amine El Idrissi", "Collège Al Massira") << "Prof. Amine El Idrissi"
            << "Collège Al Massira"
            << "AE";
        // With a single word its first two letters serve as initials, so Karim gives KA.
        QTest::newRow("one-word account name") << withAccount("Karim") << "Prof. Karim"
                                               << "Établissement non renseigné"
                                               << "KA";
        // A single letter has no second one to offer, and E takes its place: K gives KE.
        QTest::newRow("one-letter account name") << withAccount("K") << "Prof. K"
                                                 << "Établissement non renseigné"
                                                 << "KE";
        // The empty last name keeps its place in the title, hence the two spaces after "Prof.";
        // collapsing them would break this row.
        QTest::newRow("first name only") << withProfile("", "Fatima") << "Prof.  Fatima"
                                         << "Établissement non renseigné"
                                         << "FF";
        // A name made of blanks counts as no name and gives the same card as an empty state.
        QTest::newRow("blank account name") << withAccount("   ") << "Professeur EPS"
                                            << "Établissement non renseigné"
                                            << "EPS";
        // Name and school are resolved separately: this profile has a name but no school, so the
        // name comes from the profile and the school from the account.
        SidebarState mixed = withProfile("Alaoui", "Sara");
        mixed.accountName = QStringLiteral("Autre Nom");
        mixed.accountSchool = QStringLiteral("Lycée du compte");
        QTest::newRow("profile name wins, account school fills in") << mixed << "Prof. Alaoui Sara"
                                                                    << "Lycée du compte"
                                                                    << "AS";
    }
    void card()
    {
        QFETCH(SidebarState, state);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, initials);
        const ProfessorCard card = professorCard(state, [](const QString &) { return false; });
        QCOMPARE(card.title, title);
        QCOMPARE(card.subtitle, subtitle);
        QCOMPARE(card.initials, initials);
        QVERIFY(card.photoPath.isEmpty());
    }

    // The file check is passed in as a function, so no picture is needed on disk. Photo and
    // initials exclude each other: a photo that is found empties the initials, and a missing one
    // brings them back.
    void photoOnlyWhenTheFileExists()
    {
        const SidebarState state = withProfile("Alaoui", "Sara", {}, QStringLiteral("/photos/me.jpg"));
        const ProfessorCard shown =
            professorCard(state, [](const QString &p) { return p == u"/photos/me.jpg"; });
        QCOMPARE(shown.photoPath, QStringLiteral("/photos/me.jpg"));
        QVERIFY(shown.initials.isEmpty());
        const ProfessorCard missing = professorCard(state, [](const QString &) { return false; });
        QVERIFY(missing.photoPath.isEmpty());
        QCOMPARE(missing.initials, QStringLiteral("AS"));
    }

    void selection_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("home") << "/" << QStringList{"/"};
        QTest::newRow("classes") << "/classes" << QStringList{"/classes"};
        // A deeper route marks the entry above it. The home entry is an exception, as "/" begins
        // every route and yet is not marked on "/classes".
        QTest::newRow("class hub below classes") << "/classes/3" << QStringList{"/classes"};
        QTest::newRow("contact never") << "/contact" << QStringList{};
        QTest::newRow("settings") << "/settings" << QStringList{"/settings"};
        QTest::newRow("store") << "/store" << QStringList{"/store"};
    }
    void selection()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, selected);
        QStringList got;
        // The entries are asked for with the store included, otherwise the store row could not
        // match. Collecting all marked routes also shows when two entries are marked at once.
        for (const SidebarNavEntry &e : sidebarEntries(true))
            if (isEntrySelected(e.route, current))
                got.append(e.route);
        QCOMPARE(got, selected);
    }

    void storeEntrySitsAfterAss()
    {
        QStringList without, with;
        for (const auto &e : sidebarEntries(false))
            without.append(e.label);
        for (const auto &e : sidebarEntries(true))
            with.append(e.label);
        QCOMPARE(without, (QStringList{"Accueil", "Mes classes", "Cycles", "Configurer note d'assiduité",
                                       "ASS", "Visite guidée", "Paramètres", "Contactez-nous"}));
        // The full list checked just before proves that ASS is present, at index 4, so the store
        // entry is expected at 5. Were ASS missing, indexOf would give -1 and this comparison
        // would mean little.
        QCOMPARE(with.indexOf(QStringLiteral("ZozidORE Store")), without.indexOf(QStringLiteral("ASS")) + 1);
        QCOMPARE(sidebarEntries(true).at(5).badge, QStringLiteral("STORE"));
    }

    // Without a version the line falls back to 1.0.1; a given version is put in after the "v".
    void versionLine()
    {
        QCOMPARE(sidebarVersionLine(QString()), QStringLiteral("ZozidORE - v1.0.1"));
        QCOMPARE(sidebarVersionLine(QStringLiteral("1.0.0")), QStringLiteral("ZozidORE - v1.0.0"));
    }
};

class TestSidebarNotifier : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    // Each load returns a name with its own number, so L1 or L2 tells which load the state comes
    // from. The first load needs no notification; the later ones follow the bus.
    void reloadsOnEveryRevisionAndKeepsStateOnFailure()
    {
        AppRefreshBus bus;
        int loads = 0;
        bool fail = false;
        // The loader refers to the local counter and flag, which are declared before the notifier
        // and so outlive it.
        SidebarNotifier notifier(
            [&]() -> QFuture<SidebarState> {
                ++loads;
                if (fail)
                    return platform::failedFuture<SidebarState>("database gone");
                return testkit::readyFuture(
                    withProfile(QStringLiteral("L%1").arg(loads), QStringLiteral("F")));
            },
            &bus);
        QTRY_VERIFY(notifier.state().profile.has_value());
        QCOMPARE(notifier.state().profile->lastName, QStringLiteral("L1"));
        bus.notifyDataRestored();
        QTRY_COMPARE(notifier.state().profile->lastName, QStringLiteral("L2"));
        fail = true;
        bus.notifyDataRestored();
        // A failed load changes nothing that could be waited for, so a fixed pause gives it time
        // to arrive. The count of 3 then proves that the third load did run, and that L2 was kept
        // rather than never replaced.
        QTest::qWait(50);
        QCOMPARE(loads, 3);
        QCOMPARE(notifier.state().profile->lastName, QStringLiteral("L2"));
    }

    void readsTheFirstProfileRow()
    {
        // The hub is a shared instance, so it is set up again for this test, and the wait makes
        // sure that this is finished before the first read.
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        QFuture<SidebarState> empty = SidebarNotifier::loadFromDatabase(data::RepositoryHub::instance());
        empty.waitForFinished();
        // An empty table is a normal result without a profile, not a failed future; calling
        // result() here relies on that.
        QVERIFY(!empty.result().profile);

        // The empty QVariant stores NULL as the establishment, which must come back as an empty
        // text.
        data::DatabaseHelper::instance().database()->execute(
            QStringLiteral(
                "INSERT INTO professor_profile (first_name, last_name, establishment) VALUES (?, ?, ?)"),
            {QStringLiteral("Sara"), QStringLiteral("Alaoui"), QVariant()});
        QFuture<SidebarState> one = SidebarNotifier::loadFromDatabase(data::RepositoryHub::instance());
        one.waitForFinished();
        QVERIFY(one.result().profile);
        QCOMPARE(one.result().profile->lastName, QStringLiteral("Alaoui"));
        QCOMPARE(one.result().profile->establishment, QString());
    }
};

class TestAppSidebar : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

    // A loader that answers at once with an empty state, which keeps the database out of the
    // widget tests that use it.
    static SidebarNotifier::Loader noProfile()
    {
        return [] { return testkit::readyFuture(SidebarState{}); };
    }

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    // The mark follows the route given to the constructor: the router has not been sent anywhere
    // here, and "Mes classes" is still marked.
    void highlightsTheHostRoute()
    {
        testkit::FakeAccount account;
        testkit::FakeGuidance guidance;
        AppRouter router;
        AppSidebar sidebar({&router, &account, &guidance, {}}, QStringLiteral("/classes"), noProfile());
        QStringList selected;
        for (SidebarNavItem *item : sidebar.items()) {
            QVERIFY(!item->accessibleName().isEmpty());
            if (item->isSelected())
                selected.append(item->entry().label);
        }
        QCOMPARE(selected, QStringList{"Mes classes"});
        // Goes through all push buttons inside the sidebar, as one without an accessible name
        // would be announced without a meaning by a screen reader.
        for (QPushButton *button : sidebar.findChildren<QPushButton *>())
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->text()));
    }

    // The card shows what was typed at sign-up while no profile row exists; a row wins.
    void cardShowsTheSignedUpTeacher_data()
    {
        QTest::addColumn<bool>("profileRow");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("school");
        QTest::newRow("sign-up only") << false << "Prof. Alaoui Karim"
                                      << "Lycée Ibn Sina";
        QTest::newRow("profile row") << true << "Prof. Idrissi Sara"
                                     << "Lycée Al Khansaa";
    }
    void cardShowsTheSignedUpTeacher()
    {
        QFETCH(bool, profileRow);
        QFETCH(QString, title);
        QFETCH(QString, school);
        testkit::FakeAccount account;
        testkit::FakeGuidance guidance;
        AppRouter router;
        account.identity =
            AccountIdentity{QStringLiteral("Alaoui Karim"), QStringLiteral("Lycée Ibn Sina"), {}};
        const ShellContext context{&router, &account, &guidance, {}};
        // Stays empty in the sign-up row, so the card has only the account's identity to show; in
        // the other row the profile must win over it.
        SidebarState state;
        if (profileRow)
            state.profile = SidebarProfile{
                QStringLiteral("Idrissi"), QStringLiteral("Sara"), QStringLiteral("Lycée Al Khansaa"), {}};
        AppSidebar sidebar(context, QStringLiteral("/"), [state] { return testkit::readyFuture(state); });
        QStringList names;
        // The condition is evaluated again until the title appears, so the list is cleared on each
        // turn. Names are read through the accessibility interface, which gives what a screen
        // reader is told rather than the label's own text.
        QTRY_VERIFY([&] {
            names.clear();
            for (QLabel *label : sidebar.findChildren<QLabel *>())
                if (QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(label))
                    names.append(spoken->text(QAccessible::Name));
            return names.contains(title);
        }());
        // The school is looked up in the same list that held the title, so both come from one
        // reading of the card.
        QVERIFY2(names.contains(school), qPrintable(names.join(u'|')));
    }

    void storeShownOnlyWhenEnabled()
    {
        testkit::FakeAccount account;
        testkit::FakeGuidance guidance;
        AppRouter router;
        // Builds a new sidebar on every call. The store flag is changed between two calls, so the
        // test covers the entries chosen at construction, not a change while a sidebar is open.
        const auto labels = [&] {
            AppSidebar sidebar({&router, &account, &guidance, {}}, QStringLiteral("/"), noProfile());
            QStringList out;
            for (SidebarNavItem *item : sidebar.items())
                out.append(item->entry().label);
            return out;
        };
        QVERIFY(!labels().contains(QStringLiteral("ZozidORE Store")));
        account.store = true;
        QVERIFY(labels().contains(QStringLiteral("ZozidORE Store")));
    }

    void entriesNavigateAndCloseTheDrawer()
    {
        testkit::FakeAccount account;
        account.onboarded = true;
        testkit::FakeGuidance guidance;
        AppRouter router;
        router.go(QStringLiteral("/"));
        ScreenScaffold host(QStringLiteral("Accueil"));
        const ShellContext context{&router, &account, &guidance, {}};
        // The scaffold gets a function rather than a widget and the sidebar is built when the
        // drawer opens, which lets a later change of the account show up.
        host.setDrawer([&] { return new AppSidebar(context, QStringLiteral("/"), noProfile()); });
        host.resize(900, 700);
        host.show();

        // Opens the drawer, clicks the entry with the given label and expects the drawer to be
        // closed right after. A QVERIFY that fails in here leaves only the lambda; the failure is
        // recorded and the test goes on.
        const auto tap = [&](const QString &label) {
            host.openDrawer();
            auto *sidebar = qobject_cast<AppSidebar *>(host.drawer());
            QVERIFY(sidebar);
            for (SidebarNavItem *item : sidebar->items())
                if (item->entry().label == label)
                    QTest::mouseClick(item, Qt::LeftButton);
            QVERIFY(!host.drawer());
        };
        tap(QStringLiteral("Cycles"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/cycles"));
        // Cycles takes the place of the home page instead of lying on top of it, so one page
        // remains.
        QCOMPARE(router.pages().size(), 1);

        tap(QStringLiteral("Visite guidée"));
        // The guided tour is counted by the fake as one reset, and the route does not change.
        QCOMPARE(guidance.resets, 1);
        QCOMPARE(router.currentLocation(), QStringLiteral("/cycles"));

        // The support sheet opens over the current screen, which stays.
        tap(QStringLiteral("Contactez-nous"));
        // The sheet is given the host's window, which is still there when the drawer with the
        // clicked entry has closed. Comparing the whole list also proves that it was asked for
        // once.
        QCOMPARE(guidance.supportContexts, QList<QWidget *>{host.window()});
        QCOMPARE(router.currentLocation(), QStringLiteral("/cycles"));

        // The flag is turned on between two openings; the next tap opens a newly built sidebar,
        // which has the store entry.
        account.store = true;
        tap(QStringLiteral("ZozidORE Store"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/store"));
        QCOMPARE(router.pages().size(), 2); // pushed on top
    }

    // A screen reader's toggle on an entry opens it as a click does; the mark stays on the
    // host's route.
    void entriesAnswerAToggle_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << QStringLiteral("click");
        QTest::newRow("toggle") << QStringLiteral("toggle");
    }
    void entriesAnswerAToggle()
    {
        QFETCH(QString, how);
        testkit::FakeAccount account;
        account.onboarded = true;
        testkit::FakeGuidance guidance;
        AppRouter router;
        router.go(QStringLiteral("/"));
        AppSidebar sidebar({&router, &account, &guidance, {}}, QStringLiteral("/"), noProfile());
        sidebar.show();
        for (SidebarNavItem *item : sidebar.items()) {
            if (item->entry().label != u"Cycles")
                continue;
            // Opens the entry in the way named by the data row; both ways must lead to the same
            // route.
            QVERIFY(testkit::choose(item, how));
            // A toggle would normally leave the item checked. The sidebar belongs to a host on
            // "/", so Cycles must not keep a mark.
            QVERIFY(!item->isChecked());
        }
        // This also covers a missing entry: if no label matched in the loop, the router would
        // still be on "/".
        QCOMPARE(router.currentLocation(), QStringLiteral("/cycles"));
    }

    // The sign-out asks first, says a safety copy stays, and deletes it when the box is ticked.
    void signOutEndsOnTheAccountScreen_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("removeCopy");
        QTest::newRow("copy kept") << true << false;
        QTest::newRow("copy deleted") << true << true;
        QTest::newRow("cancelled") << false << false;
    }
    void signOutEndsOnTheAccountScreen()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, removeCopy);
        testkit::FakeAccount account;
        account.onboarded = true;
        testkit::FakeGuidance guidance;
        AppRouter router;
        router.go(QStringLiteral("/settings"));
        ScreenScaffold host(QStringLiteral("Paramètres"));
        host.setDrawer([&] {
            return new AppSidebar({&router, &account, &guidance, {}}, QStringLiteral("/settings"),
                                  noProfile());
        });
        host.show();
        host.openDrawer();
        // The button is found by its visible text; the pointer stays null if there is none, which
        // the check after the loop reports before the click.
        QPushButton *signOut = nullptr;
        for (QPushButton *b : host.drawer()->findChildren<QPushButton *>())
            if (b->text() == u"Déconnexion")
                signOut = b;
        QVERIFY(signOut);
        QTest::mouseClick(signOut, Qt::LeftButton);
        // The drawer closes first and the dialog belongs to the host, so it does not go away with
        // the sidebar. It may appear a little later, hence the repeated search below.
        QVERIFY(!host.drawer());
        ConfirmDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = host.findChild<ConfirmDialog *>()));
        // Showing the question must not sign anybody out yet.
        QCOMPARE(account.signOuts, 0);
        bool saysCopyStays = false;
        for (QLabel *text : dialog->findChildren<QLabel *>())
            saysCopyStays =
                saysCopyStays || text->text().contains(QStringLiteral("copie de sécurité chiffrée"));
        QVERIFY(saysCopyStays);
        // The box starts unticked, so the safety copy is deleted only after a deliberate choice.
        QVERIFY(dialog->optionBox() && !dialog->optionBox()->isChecked());
        dialog->optionBox()->setChecked(removeCopy);
        QTest::mouseClick(confirm ? dialog->confirmButton() : dialog->cancelButton(), Qt::LeftButton);
        if (!confirm) {
            // One pass of the event loop gives a sign-out queued by mistake the chance to run
            // before the count is checked; without it a count of 0 would prove less.
            QCoreApplication::processEvents();
            QCOMPARE(account.signOuts, 0);
            QCOMPARE(router.currentLocation(), QStringLiteral("/settings"));
            return;
        }
        // The sign-out follows the click through the event loop, so the count is awaited first.
        // The choice about the copy is read after that, and the move to the account screen is
        // awaited in turn.
        QTRY_COMPARE(account.signOuts, 1);
        QCOMPARE(account.removedSafetyCopy, removeCopy);
        QTRY_COMPARE(router.currentLocation(), QStringLiteral("/auth"));
    }
};

ZOZ_TEST_CLASS(TestSidebarRules)
ZOZ_TEST_CLASS(TestSidebarNotifier)
ZOZ_TEST_CLASS(TestAppSidebar)
#include "tst_Sidebar.moc"
