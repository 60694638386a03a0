/*
 * Drives the guided tour service the way a user would, clicking the buttons of its open dialog,
 * and checks the resulting step, the class id and the stored flags. Each run starts on its own
 * temporary profile, and the tests write and read Preferences directly to set up or confirm what
 * the service does. Operations on the store return futures, so a test waits for them before it
 * looks at the result.
 */
#include "app/theme/AppTheme.h"
#include "app/tour/ContextualCoachTip.h"
#include "guidance/CoachDialog.h"
#include "guidance/GuidedTourService.h"
#include "platform/Preferences.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace zoz;
using namespace zoz::guidance;
using platform::Preferences;

class TestGuidedTourService : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // The tests bypass the service with this key, so it has to match the one the service itself
    // loads and saves.
    const QString kSeen = QStringLiteral("zozidore_has_seen_product_tour_v1");

private Q_SLOTS:
    // Qt Test calls init and cleanup around every data row, not just every function, so a flag
    // stored by one row has its profile dropped before the next.
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    void loadFlag_data()
    {
        QTest::addColumn<QString>("stored"); // empty: absent
        QTest::addColumn<bool>("seen");
        QTest::newRow("empty store") << "" << false;
        QTest::newRow("seen") << "true" << true;
        QTest::newRow("not seen") << "false" << false;
        // Text that is not a boolean counts as not seen, the same as a missing key.
        QTest::newRow("garbage") << "peut-être" << false;
    }
    void loadFlag()
    {
        QFETCH(QString, stored);
        QFETCH(bool, seen);
        // The empty row writes nothing, so it covers a missing key rather than a stored empty
        // string.
        if (!stored.isEmpty())
            Preferences::setString(kSeen, stored);
        GuidedTourService service;
        // Construction reads nothing: even in the row that stored "true" the flag is false until
        // the load has finished.
        QVERIFY(!service.hasPreferencesHandle());
        QVERIFY(!service.productTourSeen());
        service.loadProductTourFlag().waitForFinished();
        QVERIFY(service.hasPreferencesHandle());
        QCOMPARE(service.productTourSeen(), seen);
    }

    void markSeenSetsMemoryAndStore()
    {
        GuidedTourService service;
        service.markProductTourSeen().waitForFinished();
        QVERIFY(service.productTourSeen());
        QVERIFY(Preferences::getBool(kSeen));
        // A second service shares no members with the first, so its true flag can only come from
        // the store.
        GuidedTourService nextRun;
        nextRun.loadProductTourFlag().waitForFinished();
        QVERIFY(nextRun.productTourSeen());
    }

    void isTourPending_data()
    {
        QTest::addColumn<QString>("stored"); // empty: absent
        QTest::addColumn<bool>("pending");
        QTest::newRow("never completed") << "" << true;
        QTest::newRow("completed") << "true" << false;
        // A stored false is treated like a missing key: the tour is still pending.
        QTest::newRow("stored false") << "false" << true;
    }
    void isTourPending()
    {
        QFETCH(QString, stored);
        QFETCH(bool, pending);
        if (!stored.isEmpty())
            Preferences::setString(QStringLiteral("zozidore_guided_tour_completed_v1"), stored);
        GuidedTourService service;
        // result() blocks until the future is done, so no separate wait is needed.
        QCOMPARE(service.isTourPending().result(), pending);
    }

    void stepsThroughTheTour()
    {
        GuidedTourService service;
        QWidget screen;
        screen.show();
        service.startTour(&screen);
        QCOMPARE(service.step(), CoachOnboardingStep::welcome);
        QVERIFY(service.openDialog());
        // The main button's object name tells which dialog is open.
        QCOMPARE(service.openDialog()->mainButton()->objectName(), QStringLiteral("coach_welcome_start"));
        service.openDialog()->mainButton()->click();
        QCOMPARE(service.step(), CoachOnboardingStep::createClass);

        // No class is really created here. The call stands for that event: it moves the step on
        // from createClass, keeps the id "12" and replaces the welcome with the congratulations.
        service.showCoachCongratsClassDialog(&screen, QStringLiteral("12"));
        QCOMPARE(service.step(), CoachOnboardingStep::congratsClassAndGoCycles);
        QCOMPARE(service.tourClassId(), std::optional<QString>(QStringLiteral("12")));
        QCOMPARE(service.openDialog()->mainButton()->objectName(),
                 QStringLiteral("coach_congrats_go_cycles"));
        service.openDialog()->mainButton()->click();
        QCOMPARE(service.step(), CoachOnboardingStep::configureCriteria);
        // Jumps straight to a later step, as completion is tested from there and not from the step
        // the button led to.
        service.setStep(CoachOnboardingStep::configureAssiduity);

        service.saveTourCompleted().waitForFinished();
        // Saving completion ends on a step of its own and keeps the class id, whereas finishTour()
        // goes to none and clears it.
        QCOMPARE(service.step(), CoachOnboardingStep::completedAtClassHub);
        QCOMPARE(service.tourClassId(), std::optional<QString>(QStringLiteral("12"))); // the class to open
        QVERIFY(!service.isTourPending().result());
    }

    void welcomeAnswers_data()
    {
        QTest::addColumn<bool>("quit"); // false: closed beside the dialog
        QTest::newRow("Quitter le guide") << true;
        QTest::newRow("closed beside") << false;
    }
    // Quitting is a final answer: the step becomes none and completion is stored. Rejecting the
    // dialog leaves the welcome step and stores nothing, so the tour is still pending.
    void welcomeAnswers()
    {
        QFETCH(bool, quit);
        GuidedTourService service;
        QWidget screen;
        screen.show();
        service.startTour(&screen);
        if (quit)
            service.openDialog()->quitButton()->click();
        else
            service.openDialog()->reject();
        QCOMPARE(service.step(), quit ? CoachOnboardingStep::none : CoachOnboardingStep::welcome);
        QCOMPARE(Preferences::getBool(QStringLiteral("zozidore_guided_tour_completed_v1")), quit);
        QCOMPARE(service.isTourPending().result(), !quit);
    }

    // The coach dialogs show whole under the theme: each wrapped text gets the height it needs
    // and "Quitter le guide" lies inside the card, above its bottom margin.
    void dialogsShowWhole_data()
    {
        QTest::addColumn<bool>("welcome");
        QTest::newRow("welcome") << true;
        QTest::newRow("congratulations") << false;
    }
    void dialogsShowWhole()
    {
        QFETCH(bool, welcome);
        // The theme applies to the whole application, so the palette is kept here to be put back
        // for the tests that follow.
        const QPalette palette = QApplication::palette();
        app::applyAppTheme(app::buildAppTheme(false));
        QWidget screen;
        screen.resize(1000, 800);
        screen.show();
        CoachDialog dialog(welcome ? welcomeTexts() : congratsTexts(), &screen);
        dialog.show();
        // Label and button sizes are only meaningful once the window is shown and its layout has
        // run.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Cut texts are collected instead of asserted one by one, because a failing QVERIFY2
        // returns at once and would skip restoring the style sheet and palette. It also lets one
        // failure name all of them.
        QStringList cut;
        for (QLabel *label : dialog.findChildren<QLabel *>()) {
            // A wrapped label's needed height depends on its width: one that needs 60 pixels at
            // its current width but got 40 is listed by its first 20 characters.
            if (label->wordWrap() && label->height() < label->heightForWidth(label->width()))
                cut << label->text().left(20);
        }
        const QRect quit = dialog.quitButton()->geometry();
        // With a dialog 400 high and a bottom margin of 24, the button's bottom edge may be at
        // most 376. The second test catches a button squeezed below its size hint, which could
        // still lie inside the margin.
        if (quit.bottom() > dialog.height() - dialog.layout()->contentsMargins().bottom() ||
            quit.height() < dialog.quitButton()->sizeHint().height())
            cut << QStringLiteral("Quitter le guide");
        qApp->setStyleSheet({});
        QApplication::setPalette(palette);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u" | ")));
    }

    void welcomeWaitsForTheTipAndGoesWithItsScreen()
    {
        GuidedTourService service;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // A stack shows one page at a time, so switching pages later hides the dashboard without
        // destroying it.
        auto *stack = new QStackedWidget;
        layout->addWidget(stack);
        auto *dashboard = new QWidget;
        auto *other = new QWidget;
        stack->addWidget(dashboard);
        stack->addWidget(other);
        auto *tip = new app::ContextualCoachTip({QStringLiteral("class_hub"), QStringLiteral("Hub"), {}, {}},
                                                nullptr, dashboard);
        window.show();
        // The tip opens by itself once the event loop runs, and it has to be up before startTour()
        // for the waiting case to arise.
        QTRY_VERIFY(tip->tipDialog());
        service.startTour(dashboard);
        QCOMPARE(service.step(), CoachOnboardingStep::welcome);
        // The step changes at once while the dialog is held back, so a welcome step does not imply
        // an open dialog.
        QVERIFY(!service.openDialog()); // not under the tip
        tip->tipDialog()->findChild<QPushButton *>(QStringLiteral("coach_tip_understand_class_hub"))->click();
        QTRY_VERIFY(service.openDialog());
        QVERIFY(service.openDialog()->isVisible());
        stack->setCurrentWidget(other); // the dashboard left
        // Passes whether the dialog is gone or merely hidden; the null check has to come first.
        QTRY_VERIFY(!service.openDialog() || !service.openDialog()->isVisible());
        QCOMPARE(service.step(), CoachOnboardingStep::welcome); // as a click beside it
    }

    void finishTourCountsAsCompleted()
    {
        GuidedTourService service;
        // Without a screen there is no parent to show a dialog over, yet the step and class id are
        // still set.
        service.showCoachCongratsClassDialog(nullptr, QStringLiteral("7")); // no screen: the step only
        QCOMPARE(service.step(), CoachOnboardingStep::congratsClassAndGoCycles);
        QVERIFY(!service.openDialog());
        service.finishTour().waitForFinished();
        QCOMPARE(service.step(), CoachOnboardingStep::none);
        QVERIFY(!service.tourClassId());
        QVERIFY(Preferences::getBool(QStringLiteral("zozidore_guided_tour_completed_v1")));
    }

    void resetOpensTheWelcomeAndShowsDismissedTipsAgain()
    {
        app::ContextualCoachTip tip({QStringLiteral("class_hub"), {}, {}, {}}, nullptr);
        tip.dismissForSession();
        // Proves the dismissal was recorded; otherwise the isEmpty() check after the reset would
        // pass without showing anything. The list is static, so it does not belong to this one
        // tip.
        QVERIFY(app::ContextualCoachTip::dismissedThisSession().contains(QStringLiteral("class_hub")));
        GuidedTourService service;
        // Gives the service a class id, so that the reset has one to clear.
        service.showCoachCongratsClassDialog(nullptr, QStringLiteral("7"));
        QWidget screen;
        screen.show();
        service.resetAllTipsAndTour(&screen).waitForFinished();
        QVERIFY(app::ContextualCoachTip::dismissedThisSession().isEmpty());
        QVERIFY(!service.tourClassId());
        QCOMPARE(service.step(), CoachOnboardingStep::welcome);
        QVERIFY(service.openDialog()); // the welcome over the screen
        service.openDialog()->reject();
    }

    void resetForgetsTourAndTipsOnly()
    {
        Preferences::setBool(QStringLiteral("zozidore_guided_tour_completed_v1"), true);
        Preferences::setBool(QStringLiteral("coach_tip_seen_class_hub"), true);
        Preferences::setBool(QStringLiteral("coach_tip_seen_cycles"), true);
        // This flag and the product tour's are controls: a reset that simply emptied the store
        // would fail on them.
        Preferences::setBool(QStringLiteral("has_seen_showcase_assessment"), true);
        Preferences::setBool(kSeen, true);
        GuidedTourService service;
        // Attached just before the reset, so it counts only the reset's signals. Passing through
        // none on the way to welcome would give 2 instead of 1.
        QSignalSpy step(&service, &GuidedTourService::stepChanged);
        service.resetAllTipsAndTour(nullptr).waitForFinished();
        // contains() is stricter than getBool(): the key must be removed, not just set to false.
        QVERIFY(!Preferences::contains(QStringLiteral("zozidore_guided_tour_completed_v1")));
        QVERIFY(!Preferences::contains(QStringLiteral("coach_tip_seen_class_hub")));
        QVERIFY(!Preferences::contains(QStringLiteral("coach_tip_seen_cycles")));
        QVERIFY(Preferences::contains(QStringLiteral("has_seen_showcase_assessment")));
        QVERIFY(Preferences::getBool(kSeen)); // the product tour is a different one
        QCOMPARE(service.step(), CoachOnboardingStep::welcome);
        QCOMPARE(step.count(), 1);
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the definition,
// hence the include that follows.
ZOZ_TEST_CLASS(TestGuidedTourService)
#include "tst_GuidedTourService.moc"
