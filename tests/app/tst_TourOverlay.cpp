/*
 * Tests the guidance shown over a window: the overlay that walks through outlined targets, the
 * coach tips, the run-once showcase and the step banner. A walk finds its overlay through the
 * window of its targets, and targets that are hidden or unknown drop out. Walks and tips share one
 * queue per window, so one waits while the other shows, and whatever ends a walk must free that
 * queue. The showcase tests also check the stored flag that prevents a second run. The banner
 * tests check placement, callbacks and button labels.
 */
#include "app/tour/ContextualCoachTip.h"
#include "app/tour/GuidanceQueue.h"
#include "app/tour/GuidedTourStepBanner.h"
#include "app/tour/Showcase.h"
#include "app/tour/TourOverlay.h"
#include "app/tour/TourTarget.h"
#include "app/widgets/BottomSheet.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QAccessible>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zoz;
using namespace zoz::app;

namespace {

// A window with its overlay and three targets, "b" hidden.
struct TourWindow
{
    // Owns the widgets built below through Qt's parent links; the pointers in the other members
    // are plain references into it.
    QWidget window;
    TourOverlay *overlay = nullptr;
    QHash<QString, TourTarget *> targets;

    TourWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        for (const char *key : {"a", "b", "c"}) {
            auto *button = new QPushButton(QString::fromLatin1(key));
            auto *target = new TourTarget(QString::fromLatin1(key), QStringLiteral("Décrit ") + key, button);
            layout->addWidget(target);
            targets.insert(QString::fromLatin1(key), target);
        }
        layout->addStretch(1);
        // A widget hidden explicitly stays hidden when its window is shown, so "b" is still a
        // known key but not a visible target.
        targets.value(QStringLiteral("b"))->hide();
        // Created after the targets and kept out of the layout: a newer child is stacked above its
        // siblings, so the overlay can cover them.
        overlay = new TourOverlay(&window);
        window.resize(500, 400);
        window.show();
    }
};

// A window with its overlay over a page stack: a screen holding one target, and another page.
struct RoutedTourWindow
{
    QWidget window;
    // The stack and its pages start without a parent; adding them to the layout and to the stack
    // hands them over to the window.
    QStackedWidget *stack = new QStackedWidget;
    QWidget *screen = new QWidget;
    QWidget *other = new QWidget;
    TourTarget *target = nullptr;
    TourOverlay *overlay = nullptr;

    RoutedTourWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(stack);
        auto *screenLayout = new QVBoxLayout(screen);
        target = new TourTarget(QStringLiteral("import"), QStringLiteral("Importez."),
                                new QPushButton(QStringLiteral("Importer")));
        screenLayout->addWidget(target);
        stack->addWidget(screen);
        // The page added first is the current one, so this page stays hidden until a test switches
        // to it.
        stack->addWidget(other);
        overlay = new TourOverlay(&window);
        window.resize(600, 400);
        window.show();
    }
};

} // namespace

class TestTourOverlay : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup()
    {
        // The sink set by a test may capture that test's local list by reference. It is removed
        // here so that no later log line reaches a list that is gone.
        platform::Log::setSink({});
        m_profile.reset();
    }

    void walksVisibleTargetsInOrder_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("walked");
        // The walk follows the order of the keys, not the layout: "c" comes before "a" although it
        // sits lower in the window.
        QTest::newRow("all") << QStringList{"c", "a"} << QStringList{"c", "a"};
        // "b" is hidden and "zz" names no target, so the walk starts at "a" and goes on to "c".
        QTest::newRow("hidden and missing keys are skipped")
            << QStringList{"b", "zz", "a", "c"} << QStringList{"a", "c"};
        QTest::newRow("nothing to show") << QStringList{"b", "zz"} << QStringList{};
    }
    void walksVisibleTargetsInOrder()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, walked);
        TourWindow w;
        // A target outside a window with an overlay has no host, which must show as null.
        QVERIFY(TourTarget(QStringLiteral("x"), {}, new QWidget).host() == nullptr);
        QCOMPARE(w.targets.value(QStringLiteral("a"))->host(), &w.window);
        QCOMPARE(TourOverlay::of(w.targets.value(QStringLiteral("a"))), w.overlay);
        QSignalSpy finished(w.overlay, &TourOverlay::finished);
        // start() reports whether there was a target to show. With nothing to walk it returns
        // false and the loop below does not run.
        QCOMPARE(w.overlay->start(keys), !walked.isEmpty());
        QStringList seen;
        while (w.overlay->isActive()) {
            seen << w.overlay->currentKey();
            QVERIFY(w.overlay->isVisible());
            // The current key is already in the list, so equal sizes mean the last step. For "a",
            // "c" the button reads "Suivant" at size 1 and "Terminer" at size 2.
            QCOMPARE(w.overlay->nextButton()->text(),
                     seen.size() == walked.size() ? QStringLiteral("Terminer") : QStringLiteral("Suivant"));
            w.overlay->nextButton()->click();
        }
        QCOMPARE(seen, walked);
        QVERIFY(!w.overlay->isVisible());
        // A walk that never started must not announce an end.
        QCOMPARE(finished.count(), walked.isEmpty() ? 0 : 1);
    }

    void skipEndsTheWalk()
    {
        TourWindow w;
        QSignalSpy finished(w.overlay, &TourOverlay::finished);
        QVERIFY(w.overlay->start(QStringList{"a", "c"}));
        w.overlay->skipButton()->click();
        QVERIFY(!w.overlay->isActive());
        QCOMPARE(finished.count(), 1);
    }

    void outlinesTheTargetAndDimsTheRest()
    {
        TourWindow w;
        QVERIFY(w.overlay->start(QStringList{"c"}));
        TourTarget *target = w.targets.value(QStringLiteral("c"));
        // The outline leaves 8 pixels on each side: a target of 478 x 30 at (11, 100) gives 494 x
        // 46 at (3, 92).
        const QRect expected =
            QRect(target->mapTo(&w.window, QPoint()), target->size()).adjusted(-8, -8, 8, 8);
        QCOMPARE(w.overlay->highlightRect(), expected);
        QVERIFY(w.overlay->card()->isVisible());
        QVERIFY(!w.overlay->card()->geometry().intersects(target->geometry()));
        // The overlay is painted alone on a white image, with flags that leave out its child
        // widgets. A pixel that stays white is one the overlay left untouched; a darker one is
        // dimmed.
        QImage shot(w.window.size(), QImage::Format_ARGB32);
        shot.fill(Qt::white);
        w.overlay->render(&shot, QPoint(), QRegion(), QWidget::RenderFlags());
        const QColor inside = shot.pixelColor(expected.center());
        // Samples 30 pixels below the outline, or 30 above it when the window ends first.
        const QColor outside = shot.pixelColor(
            expected.center().x(),
            expected.bottom() + 30 < w.window.height() ? expected.bottom() + 30 : expected.top() - 30);
        QCOMPARE(inside, QColor(Qt::white));
        QVERIFY2(outside.lightness() < 140, qPrintable(outside.name()));
        // Radius 8: the corner of the outlined area stays dimmed.
        QVERIFY(shot.pixelColor(expected.topLeft() + QPoint(1, 1)).lightness() < 200);
    }

    void walkGivesWay_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("screen left") << "left";
        QTest::newRow("screen gone") << "gone";
        QTest::newRow("dialog opened after it") << "dialog";
        QTest::newRow("sheet opened after it") << "sheet";
        QTest::newRow("click on the veil") << "veil";
    }
    void walkGivesWay()
    {
        QFETCH(QString, what);
        RoutedTourWindow w;
        QSignalSpy finished(w.overlay, &TourOverlay::finished);
        // Goes through the free function rather than the overlay's start(), because this path also
        // takes a place in the window's guidance queue, checked at the end.
        QVERIFY(walkTourTargets({w.target}));
        QVERIFY(w.overlay->isActive());
        QDialog dialog(&w.window);
        if (what == u"left") {
            w.stack->setCurrentWidget(w.other);
        } else if (what == u"gone") {
            // Deletes the target along with its screen while the walk is pointing at it, so the
            // overlay must cope with a target that disappears.
            delete w.screen;
        } else if (what == u"dialog") {
            dialog.open();
        } else if (what == u"sheet") {
            BottomSheet::open(w.other, new QLabel(QStringLiteral("Feuille")));
        } else {
            // Hits the veil near the bottom left corner, 5 pixels from both edges: (5, 395) in a
            // window 400 high.
            QTest::mouseClick(w.overlay, Qt::LeftButton, {}, QPoint(5, w.window.height() - 5));
        }
        // The walk may notice the change after an event loop turn, hence the wait. The checks that
        // follow are the same for the five causes.
        QTRY_VERIFY(!w.overlay->isActive());
        QVERIFY(!w.overlay->isVisible());
        QCOMPARE(finished.count(), 1);
        // Nothing holds the window's guidance any more.
        QCOMPARE(GuidanceQueue::of(&w.window)->current(), nullptr);
    }

    void oneGuidanceAtATime()
    {
        RoutedTourWindow w;
        // A QPointer turns null if the tip is deleted, so the checks below do not read a dangling
        // pointer.
        QPointer<ContextualCoachTip> tip = new ContextualCoachTip(
            {QStringLiteral("class_hub"), QStringLiteral("Hub"), {}, {}}, nullptr, w.screen);
        tip->show();
        QTRY_VERIFY(tip->tipDialog());
        // The showcase waits for the tip's answer.
        QVERIFY(walkTourTargets({w.target}));
        // The call above returned true although nothing is showing yet: true also covers a walk
        // that was accepted and is waiting its turn.
        QVERIFY(!w.overlay->isActive());
        // The button's object name ends with the id given to the tip, here "class_hub".
        tip->tipDialog()->findChild<QPushButton *>(QStringLiteral("coach_tip_ignore_class_hub"))->click();
        QTRY_VERIFY(w.overlay->isActive());
        QVERIFY(!tip->isShowing());
        // And a tip asked for meanwhile waits for the walk-through.
        ContextualCoachTip::resetSessionDismissals();
        auto *second = new ContextualCoachTip(
            {QStringLiteral("attendance_screen"), QStringLiteral("Appel"), {}, {}}, nullptr, w.screen);
        second->show();
        // Nothing signals that a tip is being held back, so the test lets the event loop run for
        // 50 ms and then checks that no dialog came up.
        QTest::qWait(50);
        QVERIFY(!second->tipDialog());
        w.overlay->skipButton()->click();
        QTRY_VERIFY(second->tipDialog());
        // The tip closes with its screen, and the queue is free again.
        w.stack->setCurrentWidget(w.other);
        QTRY_VERIFY(!second->tipDialog());
        QCOMPARE(GuidanceQueue::of(&w.window)->current(), nullptr);
        // Dismissals are kept in static state that outlives the tips, so they are cleared to keep
        // this test from affecting later ones.
        ContextualCoachTip::resetSessionDismissals();
    }

    void showcaseRunsOncePerFlag()
    {
        TourWindow w;
        int walks = 0;
        // Wraps the real walk to count its runs while still starting the overlay.
        const auto walk = [&walks](const QList<TourTarget *> &targets) {
            ++walks;
            return walkTourTargets(targets);
        };
        const auto targets = [&w] { return QList<TourTarget *>{w.targets.value(QStringLiteral("a"))}; };
        QVERIFY(startShowcaseOnce(&w.window, QStringLiteral("has_seen_showcase_x"), targets,
                                  QStringLiteral("X: "), walk));
        QVERIFY(w.overlay->isActive());
        // The flag is already stored while the walk is on screen, so a walk that is cut short
        // counts as seen too.
        QVERIFY(platform::Preferences::getBool(QStringLiteral("has_seen_showcase_x")));
        w.overlay->skip();
        // With the flag set, the call returns false without invoking the walk, and the counter
        // stays at 1.
        QVERIFY(!startShowcaseOnce(&w.window, QStringLiteral("has_seen_showcase_x"), targets,
                                   QStringLiteral("X: "), walk));
        QCOMPARE(walks, 1);
    }

    void showcaseWithoutOverlayIsLoggedAndNotRetried()
    {
        QStringList log;
        platform::Log::setSink([&log](const QString &line) { log << line; });
        QWidget bare;
        bare.show();
        // The window has no overlay and no callbacks are given, so the showcase cannot run. The
        // failure gives one log line with the caller's prefix, and the flag is stored anyway, so
        // the next visit does not try again.
        QVERIFY(!startShowcaseOnce(&bare, QStringLiteral("has_seen_showcase_y"), {},
                                   QStringLiteral("YScreen: Showcase error: "), {}));
        QCOMPARE(log.filter(QStringLiteral("YScreen: Showcase error: ")).size(), 1);
        QVERIFY(platform::Preferences::getBool(QStringLiteral("has_seen_showcase_y")));
    }

    void bannerQuitHidesThenQuits_data()
    {
        QTest::addColumn<bool>("closeIcon");
        QTest::newRow("Quitter le guide") << false;
        QTest::newRow("close icon") << true;
    }
    void bannerQuitHidesThenQuits()
    {
        QFETCH(bool, closeIcon);
        QWidget screen;
        int nexts = 0;
        int quits = 0;
        bool hiddenWhenQuit = false;
        // Declared before it is created because the quit callback captures this variable by
        // reference and reads it when clicked, by which time it points to the banner.
        GuidedTourStepBanner *banner = nullptr;
        banner = new GuidedTourStepBanner(
            GuidedTourStepBanner::configureCriteriaTexts(), [&nexts] { ++nexts; },
            [&] {
                ++quits;
                // Records the banner's state from inside the callback, which proves the order: the
                // banner hides first, then reports the quit.
                hiddenWhenQuit = banner->isHidden();
            },
            &screen);
        // Called before the screen has its final size, so the banner must follow the later resize.
        // The 600 is the widest it may get, even on a screen 900 wide.
        banner->floatAtBottom(&screen, 600);
        screen.resize(900, 700);
        screen.show();
        QVERIFY(banner->isVisible());
        QVERIFY(banner->width() <= 600);
        QVERIFY(banner->geometry().bottom() <= screen.height());
        QVERIFY(banner->nextButton());
        QCOMPARE(banner->nextButton()->objectName(), QStringLiteral("coach_cycle_next"));
        banner->nextButton()->click();
        QCOMPARE(nexts, 1);
        if (closeIcon)
            banner->closeButton()->click();
        else
            banner->quitButton()->click();
        QCOMPARE(quits, 1);
        QVERIFY(hiddenWhenQuit);
        QVERIFY(banner->isHiddenByTeacher());
    }

    // A banner in a footer row under a screen's list takes its own room: the body ends above it;
    // once the teacher hides it, the body takes the room back.
    void bannerReservesItsRoom()
    {
        QWidget screen;
        auto *column = new QVBoxLayout(&screen);
        auto *body = new QScrollArea;
        // The stretch of 1 gives the body the height that the footer row leaves, so hiding the
        // banner should make the body grow.
        column->addWidget(body, 1);
        auto *banner = new GuidedTourStepBanner(
            GuidedTourStepBanner::configureCriteriaTexts(), [] {}, [] {});
        column->addWidget(banner->inFooterRow(600));
        screen.resize(900, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTRY_VERIFY(banner->isVisible());
        // The banner sits inside its footer row, so both rectangles are mapped to the screen
        // before they are compared.
        const QRect bannerRect(banner->mapTo(&screen, QPoint()), banner->size());
        const QRect bodyRect(body->mapTo(&screen, QPoint()), body->size());
        QVERIFY(!bannerRect.intersects(bodyRect));
        QVERIFY(banner->width() <= 600);
        // Taken while the banner is visible, as the baseline for the growth expected after
        // quitting.
        const int before = body->height();
        banner->quitButton()->click();
        QTRY_VERIFY(body->height() > before);
    }

    void bannerButtonsShowTheirAmpersand()
    {
        // "&" is shown and read, and marks no shortcut letter.
        GuidedTourStepBanner banner(
            GuidedTourStepBanner::configureAssiduityTexts(), [] {}, [] {});
        QPushButton *finish = banner.nextButton();
        QVERIFY(finish);
        // In button text a single "&" marks the next letter as a shortcut and is not drawn, while
        // "&&" draws one "&". An empty mnemonic shows that the label uses the doubled form.
        QVERIFY2(QKeySequence::mnemonic(finish->text()).isEmpty(), qPrintable(finish->text()));
        QCOMPARE(finish->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
                 QStringLiteral("Terminer & Ouvrir ma classe →"));
        // A screen reader must get the plain text with one "&", not the escaped label.
        QCOMPARE(QAccessible::queryAccessibleInterface(finish)->text(QAccessible::Name),
                 QStringLiteral("Terminer & Ouvrir ma classe →"));
    }

    void bannerWithoutActionHasNoMainButton()
    {
        // The main button needs both a label and an action. These texts have a label but the
        // callback is empty; the second banner below has a callback but no label. Neither gets a
        // button, so callers must expect nextButton() to be null.
        GuidedTourStepBanner withLabel(GuidedTourStepBanner::configureAssiduityTexts(), {}, [] {});
        QVERIFY(!withLabel.nextButton());
        GuidedTourStepBanner first(
            GuidedTourStepBanner::createClassTexts(), [] {}, [] {});
        QVERIFY(!first.nextButton()); // no label
    }
};

// As the Q_OBJECT class lives in a .cpp file, its moc output is included right after this
// registration.
ZOZ_TEST_CLASS(TestTourOverlay)
#include "tst_TourOverlay.moc"
