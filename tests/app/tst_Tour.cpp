/*
 * Exercises the product tour at two levels: the notifier alone, watched through signal spies, and
 * the whole screen, driven by mouse events. In the notifier tests the test plays the pager: next()
 * asks for a page, and setPage() reports that it was reached. Finishing passes through the
 * guidance service, so leaving the tour comes after the service's future completes. Where the
 * in-between state matters, a service with a hand-released write holds the tour there.
 */
#include "FakePorts.h"

#include "app/router/AppRouter.h"
#include "app/router/StartupRedirect.h"
#include "app/tour/PageDots.h"
#include "app/tour/ProductTourNotifier.h"
#include "app/tour/ProductTourScreen.h"
#include "app/tour/ProductTourSlides.h"
#include "app/tour/SlidePager.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace zoz;
using namespace zoz::app;

namespace {

// A tour service whose write the test releases by hand.
class SlowGuidance : public testkit::FakeGuidance
{
public:
    // Kept as a member so that release() can complete the future already handed to the caller. A
    // further call replaces it, so release() completes the latest write.
    std::shared_ptr<QPromise<void>> pending;
    int calls = 0;
    QFuture<void> markProductTourSeen() override
    {
        // The counter and the seen flag change at call time, while the stored preference waits for
        // release(). A test can therefore observe the tour with its write still under way.
        ++calls;
        seen = true;
        pending = std::make_shared<QPromise<void>>();
        pending->start();
        return pending->future();
    }
    // Call it after markProductTourSeen(), which creates the promise used here.
    void release()
    {
        // The preference is written before the promise finishes, so code that runs on completion
        // already reads the flag as set.
        platform::Preferences::setBool(kProductTourSeenKey, true);
        pending->finish();
    }
};

} // namespace

class TestProductTourNotifier : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    // QTest runs init() before and cleanup() after each test function and each data row, so a seen
    // flag stored by one run has its own profile.
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    void nextPagesThenFinishesOnTheLastSlide()
    {
        testkit::FakeGuidance guidance;
        ProductTourNotifier tour(guidance, [] { return false; });
        QSignalSpy requested(&tour, &ProductTourNotifier::pageRequested);
        QSignalSpy leave(&tour, &ProductTourNotifier::leave);
        QCOMPARE(tour.state(), ProductTourState{});
        // next() does not move the page by itself: it emits a request, and the page changes once
        // setPage() confirms it. takeFirst() empties the spy each round, so from page 0 the
        // requests read 1, 2, 3 and the loop ends on the last page.
        for (int page = 0; page < 3; ++page) {
            tour.next();
            QCOMPARE(requested.takeFirst().at(0).toInt(), page + 1);
            tour.setPage(page + 1); // the pager reached it
        }
        QVERIFY(tour.isLastPage());
        QVERIFY(leave.isEmpty());
        tour.next();
        // Read straight after the call, with no turn of the event loop: the tour must count as
        // finishing before leave arrives.
        QVERIFY(tour.state().finishing);
        QTRY_COMPARE(leave.count(), 1);
        QCOMPARE(leave.first().at(0).toString(), QStringLiteral("/auth"));
        QVERIFY(platform::Preferences::getBool(kProductTourSeenKey));
    }

    void skipLeavesForHomeWhenSignedIn_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("target");
        QTest::newRow("no session") << false << "/auth";
        QTest::newRow("session") << true << "/";
    }
    void skipLeavesForHomeWhenSignedIn()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, target);
        testkit::FakeGuidance guidance;
        ProductTourNotifier tour(guidance, [signedIn] { return signedIn; });
        // Starts from a middle page, since finish() must work without reaching the last slide.
        tour.setPage(1);
        QSignalSpy leave(&tour, &ProductTourNotifier::leave);
        tour.finish();
        QTRY_COMPARE(leave.count(), 1);
        QCOMPARE(leave.first().at(0).toString(), target);
        QVERIFY(guidance.productTourSeen());
    }

    void finishRunsOnce()
    {
        SlowGuidance guidance;
        ProductTourNotifier tour(guidance, [] { return false; });
        QSignalSpy leave(&tour, &ProductTourNotifier::leave);
        // On the last page next() finishes instead of paging, so the two next() calls and finish()
        // are three requests to finish while one write is pending. They must share that write.
        tour.setPage(3);
        tour.next();
        tour.next();
        tour.finish();
        QCOMPARE(guidance.calls, 1);
        guidance.release();
        QTRY_COMPARE(leave.count(), 1);
        // QTRY_COMPARE returns as soon as the count is 1. The extra 20 ms gives a second leave
        // signal time to show up before the count is read again.
        QTest::qWait(20);
        QCOMPARE(leave.count(), 1);
        // The finishing flag stays set after leaving, so the tour does not go back to an idle
        // state.
        QVERIFY(tour.state().finishing);
    }
};

class TestProductTourScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

    // Reads the background colour out of the style sheet. The searched text has 13 characters with
    // "#" at offset 12, so at + 12 starts on "#" and seven characters give, for instance,
    // "#0057FF". The sheet must hold that text: otherwise at is -1 and the slice is unrelated.
    static QString buttonColour(QPushButton *button)
    {
        const QString sheet = button->styleSheet();
        const int at = int(sheet.indexOf(QStringLiteral("background: #")));
        return sheet.mid(at + 12, 7).toUpper();
    }

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    void freshTourShowsTheFirstSlide()
    {
        testkit::FakeGuidance guidance;
        // The first two fields are the router and the account. Both may be null as long as the
        // test does not leave the tour.
        ProductTourScreen screen({nullptr, nullptr, &guidance, [] { return false; }});
        screen.resize(1000, 760);
        screen.show();
        QCOMPARE(screen.primaryButton()->text(), QStringLiteral("Suivant"));
        QCOMPARE(buttonColour(screen.primaryButton()), QStringLiteral("#0057FF"));
        QVERIFY(screen.skipButton()->isVisible());
        QCOMPARE(screen.dots()->current(), 0);
        for (QPushButton *b : screen.findChildren<QPushButton *>())
            QVERIFY(!b->accessibleName().isEmpty());
    }

    void lastSlideStartsInIndigoWithoutSkip()
    {
        testkit::FakeGuidance guidance;
        ProductTourScreen screen({nullptr, nullptr, &guidance, [] { return false; }});
        screen.resize(1000, 760);
        screen.show();
        // The clicks follow one another without waiting for the pager, so three quick presses must
        // still add up to page 3. The wait comes afterwards.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(screen.primaryButton(), Qt::LeftButton);
        QTRY_COMPARE(screen.pager()->currentPage(), 3);
        QCOMPARE(screen.primaryButton()->text(), QStringLiteral("Démarrer"));
        QCOMPARE(buttonColour(screen.primaryButton()), QStringLiteral("#6366F1"));
        QVERIFY(!screen.skipButton()->isVisible());
    }

    // Only the visible slide is built before the first frame; the others follow it, each in its
    // place, with its title.
    void laterSlidesAfterTheFirstFrame()
    {
        testkit::FakeGuidance guidance;
        ProductTourScreen screen({nullptr, nullptr, &guidance, [] { return false; }});
        // The page widgets exist from the start; a page counts as built once it holds a child
        // named "slide".
        const auto built = [&screen](int i) {
            return screen.pager()->page(i)->findChild<QWidget *>(QStringLiteral("slide")) != nullptr;
        };
        QVERIFY(built(0));
        for (int i = 1; i < screen.pager()->count(); ++i)
            QVERIFY(!built(i));
        screen.resize(1000, 760);
        screen.show();
        // Waits for the last page alone, then checks the rest without waiting, so no earlier page
        // may be built later than the last.
        QTRY_VERIFY(built(screen.pager()->count() - 1));
        for (int i = 0; i < screen.pager()->count(); ++i) {
            QVERIFY(built(i));
            QCOMPARE(screen.pager()->page(i)->accessibleName(), productTourSlides().at(i).title);
        }
    }

    void swipeAcrossTwoSlidesRecolours()
    {
        testkit::FakeGuidance guidance;
        ProductTourScreen screen({nullptr, nullptr, &guidance, [] { return false; }});
        screen.resize(1000, 760);
        screen.show();
        // The swipe distance comes from the pager's width, which is read once the window is
        // exposed and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QWidget *slide = screen.pager()->page(0);
        const int w = screen.pager()->width();
        const QPoint start(w - 10, 200);
        QTest::mousePress(slide, Qt::LeftButton, {}, start);
        // Drags one and a half page widths to the left: with w = 1000 the pointer goes from x =
        // 990 to x = -510. The event is built by hand so that it carries the held left button. It
        // still goes to the first page, although the point now lies outside it.
        QMouseEvent move(QEvent::MouseMove, QPointF(start.x() - w - w / 2, 200),
                         slide->mapToGlobal(QPointF(start.x() - w - w / 2, 200)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(slide, &move);
        QTest::mouseRelease(slide, Qt::LeftButton, {}, QPoint(start.x() - w - w / 2, 200));
        QTRY_COMPARE(screen.notifier()->state().currentPage, 2);
        QCOMPARE(buttonColour(screen.primaryButton()), QStringLiteral("#10B981"));
        QCOMPARE(screen.dots()->current(), 2);
    }

    void doublePressOnStartFinishesOnce()
    {
        SlowGuidance guidance;
        testkit::FakeAccount account;
        AppRouter router(StartupRedirect(account, guidance, [] { return false; }));
        router.go(QStringLiteral("/"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/product-tour"));
        ProductTourScreen screen({&router, &account, &guidance, [] { return false; }});
        screen.show();
        // Jumps to the last page through the notifier, so the next click on the primary button
        // finishes the tour without paging through it.
        screen.notifier()->setPage(3);
        QTest::mouseClick(screen.primaryButton(), Qt::LeftButton);
        QVERIFY(!screen.primaryButton()->isEnabled());
        QVERIFY(screen.primaryButton()->text().isEmpty()); // the spinner shows instead
        // A disabled button ignores the click, so the write count stays at 1. The router moves on
        // to "/auth" once the write is released.
        QTest::mouseClick(screen.primaryButton(), Qt::LeftButton);
        QCOMPARE(guidance.calls, 1);
        guidance.release();
        QTRY_COMPARE(router.currentLocation(), QStringLiteral("/auth"));
    }
};

// The Q_OBJECT classes are declared in a .cpp file, so their moc output has to be included after
// them.
ZOZ_TEST_CLASS(TestProductTourNotifier)
ZOZ_TEST_CLASS(TestProductTourScreen)
#include "tst_Tour.moc"
