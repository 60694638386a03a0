/*
 * Follows a location string until it becomes a stack of pages. Matching turns the string into a
 * chain of pages, root first, or into one page that carries an error. The router keeps that chain:
 * go replaces it, push adds on top, pop takes the top page off, and a redirect function may send
 * the path elsewhere first. The startup rules are tested twice, as a plain function of three flags
 * and a path, and as the redirect function of a router fed by fake account and guidance objects.
 */
#include "FakePorts.h"

#include "app/router/AppRouter.h"
#include "app/router/RouteTable.h"
#include "app/router/StartupRedirect.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QSignalSpy>
#include <QTest>

using namespace zoz;
using namespace zoz::app;

// A location that can't be matched still gives one page, holding the error and the location, so
// the result is not empty and its last page can be read in either case.
class TestRouteTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void match_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("stack"); // patterns, root first
        QTest::addColumn<QString>("idText");    // "id" as given, when there is one
        QTest::addColumn<bool>("valid");

        QTest::newRow("root") << "/" << QStringList{"/"} << "" << true;
        // The fixed segment must win over the parameter: read as :id, "exempted" would be refused
        // as not a number.
        QTest::newRow("exempted before :id")
            << "/classes/exempted" << QStringList{"/classes", "/classes/exempted"} << "" << true;
        QTest::newRow("hub") << "/classes/3" << QStringList{"/classes", "/classes/:id"} << "3" << true;
        QTest::newRow("sessions with query")
            << "/classes/7/sessions?cycleId=2"
            << QStringList{"/classes", "/classes/:id", "/classes/:id/sessions"} << "7" << true;
        // Five segments but four pages: /classes/7/sessions/12 has no page of its own, so going
        // back from attendance leads to the sessions.
        QTest::newRow("attendance under sessions")
            << "/classes/7/sessions/12/attendance"
            << QStringList{"/classes", "/classes/:id", "/classes/:id/sessions",
                           "/classes/:id/sessions/:sessionId/attendance"}
            << "7" << true;
        QTest::newRow("nested interpretation")
            << "/classes/4/assessment/interpretation"
            << QStringList{"/classes", "/classes/:id", "/classes/:id/assessment",
                           "/classes/:id/assessment/interpretation"}
            << "4" << true;
        // The slash is ignored for matching, yet the last page keeps the location as given, slash
        // included.
        QTest::newRow("trailing slash")
            << "/classes/3/" << QStringList{"/classes", "/classes/:id"} << "3" << true;
        // Here the id comes from the query and is read through the same id() call as one from the
        // path.
        QTest::newRow("class hub by query") << "/class-hub?id=9" << QStringList{"/class-hub"} << "9" << true;
        // A bad id never falls back to class 1.
        QTest::newRow("letters as id") << "/classes/abc/manage" << QStringList{} << "" << false;
        // Ids start at 1, so being a number is not enough.
        QTest::newRow("zero id") << "/classes/0" << QStringList{} << "" << false;
        QTest::newRow("negative id") << "/classes/-2/manage" << QStringList{} << "" << false;
        // One bad id refuses the whole location; the valid parents /classes and /classes/3 are not
        // kept as a shorter stack.
        QTest::newRow("bad session id") << "/classes/3/sessions/x/attendance" << QStringList{} << "" << false;
        QTest::newRow("class hub without id") << "/class-hub" << QStringList{} << "" << false;
        QTest::newRow("class hub with bad id") << "/class-hub?id=1.5" << QStringList{} << "" << false;
        QTest::newRow("unknown") << "/nowhere" << QStringList{} << "" << false;
        QTest::newRow("case matters") << "/Classes" << QStringList{} << "" << false;
        QTest::newRow("too deep") << "/classes/3/manage/extra" << QStringList{} << "" << false;
    }
    void match()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, stack);
        QFETCH(QString, idText);
        QFETCH(bool, valid);
        const QList<RouteMatch> pages = RouteTable::match(location);
        QVERIFY(!pages.isEmpty());
        if (!valid) {
            QCOMPARE(pages.size(), 1);
            QVERIFY(!pages.first().isValid());
            QVERIFY(!pages.first().error.isEmpty());
            // The location is kept as given, even though nothing matched it.
            QCOMPARE(pages.first().location, location);
            return;
        }
        QStringList patterns;
        // Parents are checked too: an invalid page beneath a valid one would appear only after
        // going back.
        for (const RouteMatch &m : pages) {
            QVERIFY2(m.isValid(), qPrintable(m.error));
            patterns.append(m.pattern);
        }
        QCOMPARE(patterns, stack);
        // Only the last page is compared with the full location; the parents have shorter ones of
        // their own.
        QCOMPARE(pages.last().location, location);
        if (!idText.isEmpty())
            QCOMPARE(pages.last().id(QStringLiteral("id")), idText.toLongLong());
    }

    // Each parent's path is cut at its own depth with the ids filled in, so the third page is
    // /classes/7/sessions and not the pattern /classes/:id/sessions. The last page gives 12 from
    // the path and 4 from the query.
    void ancestorsGetTheirOwnPaths()
    {
        const QList<RouteMatch> pages =
            RouteTable::match(QStringLiteral("/classes/7/sessions/12/attendance?cycleId=4"));
        QCOMPARE(pages.size(), 4);
        QCOMPARE(pages[0].path, QStringLiteral("/classes"));
        QCOMPARE(pages[1].path, QStringLiteral("/classes/7"));
        QCOMPARE(pages[2].path, QStringLiteral("/classes/7/sessions"));
        QCOMPARE(pages[3].id(QStringLiteral("sessionId")), 12);
        QCOMPARE(pages[3].optionalNumber(QStringLiteral("cycleId")), std::optional<int>(4));
    }

    void queryParameters_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected"); // -999: none

        QTest::newRow("cycle given") << "/classes/7/sessions?cycleId=2"
                                     << "cycleId" << 2;
        QTest::newRow("cycle missing") << "/classes/7/sessions"
                                       << "cycleId" << -999;
        QTest::newRow("cycle not a number") << "/classes/7/sessions?cycleId=deux"
                                            << "cycleId" << -999;
        // The text must be a whole number as written: 2.0 is not shortened to 2 but counts as no
        // value.
        QTest::newRow("cycle decimal") << "/classes/7/sessions?cycleId=2.0"
                                       << "cycleId" << -999;
        QTest::newRow("view given") << "/classes/3?cycleId=1&view=2"
                                    << "view" << 2;
        // With view=1&view=5 the first value, 1, is used.
        QTest::newRow("first of repeated") << "/classes/3?view=1&view=5"
                                           << "view" << 1;
    }
    void queryParameters()
    {
        QFETCH(QString, location);
        QFETCH(QString, name);
        QFETCH(int, expected);
        const RouteMatch m = RouteTable::match(location).last();
        // The marker -999 becomes an empty optional here, because an int column can't hold "no
        // value".
        QCOMPARE(m.optionalNumber(name), expected == -999 ? std::nullopt : std::optional<int>(expected));
    }

    // Unlike the optional query numbers, the tab has a default: missing or unreadable text gives
    // 0, so the caller has a tab to show.
    void professorTab_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("tab");
        QTest::newRow("given") << "/professor?tab=2" << 2;
        QTest::newRow("not a number") << "/professor?tab=x" << 0;
        QTest::newRow("missing") << "/professor" << 0;
    }
    void professorTab()
    {
        QFETCH(QString, location);
        QFETCH(int, tab);
        QCOMPARE(RouteTable::match(location).last().tab(), tab);
    }
};

// Works on the router alone, without a view or event loop, so each effect must be in place when
// the call returns.
class TestAppRouter : public QObject
{
    Q_OBJECT

    static QStringList paths(const AppRouter &router)
    {
        // The paths carry real ids, so two pages with the same pattern but different ids can be
        // told apart.
        QStringList out;
        for (const auto &page : router.pages())
            out.append(page.match.path);
        return out;
    }

private Q_SLOTS:
    // A deep location opened directly still has its parents to go back to. The stack shrinks from
    // three pages to two, then one, and a further pop changes nothing.
    void goBuildsTheParentsBeneath()
    {
        AppRouter router;
        router.go(QStringLiteral("/classes/3/sessions"));
        QCOMPARE(paths(router), (QStringList{"/classes", "/classes/3", "/classes/3/sessions"}));
        router.pop();
        QCOMPARE(paths(router), (QStringList{"/classes", "/classes/3"}));
        router.pop();
        router.pop(); // the last page stays
        QCOMPARE(paths(router), QStringList{"/classes"});
    }

    // The caller of push gets a future that stays open as long as the page does. Here go leaves
    // two pages, push makes three, and pop removes the third and hands its value to the future.
    void pushCompletesWithThePoppedValue()
    {
        AppRouter router;
        router.go(QStringLiteral("/classes/3"));
        QFuture<QVariant> done = router.push(QStringLiteral("/classes/3/manage"));
        QCOMPARE(router.pages().size(), 3);
        QVERIFY(!done.isFinished());
        router.pop(QStringLiteral("saved"));
        QVERIFY(done.isFinished());
        QCOMPARE(done.result(), QVariant(QStringLiteral("saved")));
        QCOMPARE(router.currentLocation(), QStringLiteral("/classes/3"));
    }

    // Pages dropped by go still finish their futures, so code waiting on a pushed page is not left
    // hanging. An invalid QVariant tells this apart from a page that returned a value.
    void goCompletesPushedPagesWithNothing()
    {
        AppRouter router;
        router.go(QStringLiteral("/"));
        QFuture<QVariant> first = router.push(QStringLiteral("/store"));
        QFuture<QVariant> second = router.push(QStringLiteral("/settings"));
        router.go(QStringLiteral("/cycles"));
        // Checked before the results are read, because result() blocks on a future that is not
        // finished.
        QVERIFY(first.isFinished() && second.isFinished());
        QVERIFY(!first.result().isValid());
        QVERIFY(!second.result().isValid());
        QCOMPARE(paths(router), QStringList{"/cycles"});
    }

    // Three navigations give three signals, so a listener is not told about steps in between, such
    // as a stack being emptied before it is refilled.
    void eachNavigationNotifiesOnce()
    {
        AppRouter router;
        QSignalSpy spy(&router, &AppRouter::pagesChanged);
        router.go(QStringLiteral("/"));
        router.push(QStringLiteral("/store"));
        router.pop();
        QCOMPARE(spy.count(), 3);
    }

    // The function returns a new path, or nothing to keep the one asked for. After a push the
    // target lands on top of the existing stack, so / stays beneath /auth.
    void redirectRunsBeforePushToo()
    {
        AppRouter router([](const QString &path) -> std::optional<QString> {
            if (path == u"/store")
                return QStringLiteral("/auth");
            return std::nullopt;
        });
        router.go(QStringLiteral("/"));
        router.push(QStringLiteral("/store"));
        QCOMPARE(paths(router), (QStringList{"/", "/auth"}));
    }

    // The two paths point at each other, so no path is ever accepted. The router must stop by
    // itself and end with a single error page instead of looping.
    void endlessRedirectsShowAnError()
    {
        int calls = 0;
        AppRouter router([&calls](const QString &path) -> std::optional<QString> {
            ++calls;
            return path == u"/a" ? QStringLiteral("/b") : QStringLiteral("/a");
        });
        router.go(QStringLiteral("/a"));
        QCOMPARE(router.pages().size(), 1);
        QVERIFY(!router.top()->match.isValid());
        QVERIFY(router.top()->match.error.contains(QStringLiteral("redirections")));
        // One call for the path asked for, then one after each redirect followed; the last call
        // shows that the limit is passed. With a limit of 5 that would be 6 calls.
        QCOMPARE(calls, AppRouter::kRedirectLimit + 1);
    }
};

// The table covers the rule itself; the later tests cover how the flags are read, stored and
// refreshed while a router is in use.
class TestStartupRedirect : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    // Qt Test runs init and cleanup around each test function and each data row, so no profile is
    // carried from one case to the next.
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    // The rows fix the order of the rules. An unseen tour comes first, then leaving a tour already
    // seen, then onboarding, and last the sign-in page for someone signed in. Changing that order
    // changes where a user who meets several conditions ends up.
    void resolve_data()
    {
        QTest::addColumn<bool>("onboarded");
        QTest::addColumn<bool>("tourSeen");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("target"); // empty: stay

        QTest::newRow("first launch, home") << false << false << false << "/"
                                            << "/product-tour";
        QTest::newRow("first launch, auth") << false << false << false << "/auth"
                                            << "/product-tour";
        // Being onboarded and signed in does not skip the tour.
        QTest::newRow("first launch, signed in") << true << false << true << "/classes"
                                                 << "/product-tour";
        // No redirect to the page already asked for; otherwise the router would run into its
        // redirect limit.
        QTest::newRow("first launch, on the tour") << false << false << false << "/product-tour"
                                                   << "";
        QTest::newRow("tour seen, on the tour, onboarded") << true << true << false << "/product-tour"
                                                           << "/";
        QTest::newRow("tour seen, on the tour, not onboarded") << false << true << false << "/product-tour"
                                                               << "/auth";
        QTest::newRow("not onboarded, home") << false << true << false << "/"
                                             << "/auth";
        // The target is plain /auth; the deep path asked for is not carried along.
        QTest::newRow("not onboarded, deep") << false << true << false << "/classes/3"
                                             << "/auth";
        QTest::newRow("not onboarded, auth") << false << true << false << "/auth"
                                             << "";
        QTest::newRow("onboarded offline, home") << true << true << false << "/"
                                                 << "";
        // Someone onboarded but signed out may open the sign-in page; in the next row, being
        // signed in sends the same path home.
        QTest::newRow("onboarded offline, auth") << true << true << false << "/auth"
                                                 << "";
        QTest::newRow("signed in, auth") << true << true << true << "/auth"
                                         << "/";
        QTest::newRow("signed in, cycles") << true << true << true << "/cycles"
                                           << "";
        // /AUTH does not count as the sign-in page, so the onboarding rule applies and sends it to
        // /auth.
        QTest::newRow("paths are case-sensitive") << false << true << false << "/AUTH"
                                                  << "/auth";
    }
    void resolve()
    {
        QFETCH(bool, onboarded);
        QFETCH(bool, tourSeen);
        QFETCH(bool, signedIn);
        QFETCH(QString, path);
        QFETCH(QString, target);
        const auto result = resolveStartupRedirect(onboarded, tourSeen, signedIn, path);
        // No redirect becomes an empty string, to match the empty target in the table.
        QCOMPARE(result.value_or(QString()), target);
    }

    // Both / and /auth lead to the tour while it is unseen. Once it is marked as seen, /auth
    // opens, because the account is not onboarded yet.
    void firstLaunchKeepsTheUserOnTheTour()
    {
        testkit::FakeAccount account;
        testkit::FakeGuidance guidance;
        guidance.loadProductTourFlag();
        AppRouter router(StartupRedirect(account, guidance, [] { return false; }));
        router.go(QStringLiteral("/"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/product-tour"));
        router.go(QStringLiteral("/auth"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/product-tour"));

        // The same router now answers differently: the redirect reads the flag at each navigation,
        // not once when it is built.
        guidance.markProductTourSeen();
        router.go(QStringLiteral("/auth"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/auth"));
    }

    // Memory says seen throughout while the stored value says not seen, so each result shows which
    // of the two was read. Removing the key brings the answer back to memory even though the
    // handle is still there.
    void storedFlagWinsOverMemoryOnceLoaded()
    {
        testkit::FakeGuidance guidance;
        guidance.seen = true;
        QVERIFY(readProductTourSeen(guidance)); // no handle yet: memory
        platform::Preferences::setBool(kProductTourSeenKey, false);
        // From here on the stored value counts, and its false overrides the true in memory.
        guidance.handle = true;
        QVERIFY(!readProductTourSeen(guidance));
        platform::Preferences::remove(kProductTourSeenKey);
        QVERIFY(readProductTourSeen(guidance)); // key absent: memory
    }

    // The test never sets the onboarded flag itself: being signed in is enough for the redirect to
    // mark it. It is marked before the path is decided, so /auth leads to / straight away.
    void signedInMarksOnboardingOnce()
    {
        testkit::FakeAccount account;
        testkit::FakeGuidance guidance;
        guidance.markProductTourSeen();
        AppRouter router(StartupRedirect(account, guidance, [] { return true; }));
        router.go(QStringLiteral("/auth"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/"));
        QVERIFY(account.onboarded);
        router.go(QStringLiteral("/product-tour"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/"));
        // The redirect ran several times, for both navigations and for the paths they led to, yet
        // the account was marked just once.
        QCOMPARE(account.marks, 1);
    }

    // An exception from the sign-in check must not escape through the router. It is taken as
    // signed out, and since the account is not onboarded either, / leads to /auth.
    void unreachableClientCountsAsSignedOut()
    {
        testkit::FakeAccount account;
        testkit::FakeGuidance guidance;
        guidance.markProductTourSeen();
        AppRouter router(
            StartupRedirect(account, guidance, []() -> bool { throw std::runtime_error("no client"); }));
        router.go(QStringLiteral("/"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/auth"));
    }

    void signOutReRunsTheRedirect()
    {
        testkit::FakeAccount account;
        // Without this the first navigation would already end on /auth and the sign-out would show
        // nothing.
        account.onboarded = true;
        testkit::FakeGuidance guidance;
        guidance.markProductTourSeen();
        AppRouter router(StartupRedirect(account, guidance, [] { return false; }));
        // Ties the redirect to account changes: refresh runs it again for the current location,
        // with no new navigation. Both objects live in one thread, so the new location is there as
        // soon as signOut returns.
        connect(&account, &AccountPort::changed, &router, &AppRouter::refresh);
        router.go(QStringLiteral("/classes/3"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/classes/3"));
        // The sign-in check returns false from start to end, so it is the account's own state that
        // changes the outcome.
        account.signOut();
        QCOMPARE(router.currentLocation(), QStringLiteral("/auth"));
        // The two pages /classes and /classes/3 are replaced, not covered, so there is no way back
        // to them after signing out.
        QCOMPARE(router.pages().size(), 1);
    }
};

ZOZ_TEST_CLASS(TestRouteTable)
ZOZ_TEST_CLASS(TestAppRouter)
ZOZ_TEST_CLASS(TestStartupRedirect)
#include "tst_Router.moc"
