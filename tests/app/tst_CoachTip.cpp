/*
 * Checks when the contextual coach tip opens, what each way of closing it remembers, that it
 * leaves with its screen, and which links its help sheet opens. Tests create a screen with a tip,
 * wait for its dialog, press controls found by object name, and then look at the preferences, the
 * recorded URLs or the log lines. Session dismissals, the launcher and the log sink are static and
 * shared by all tests, so init sets them up and cleanup releases them. Whatever opens does so
 * through the event loop, which is why the tests wait for it.
 */
#include "FakePorts.h"

#include "app/tour/ContextualCoachTip.h"
#include "app/widgets/BottomSheet.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/ui/Launcher.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace zoz;
using namespace zoz::app;
using platform::Preferences;

namespace {

// Keeps the URLs instead of opening them and reports success, so that no browser or mail program
// starts during a test.
class RecordingLauncher : public platform::Launcher
{
public:
    QList<QUrl> urls;
    bool openUrl(const QUrl &url) override
    {
        urls << url;
        return true;
    }
    bool openFile(const QString &) override { return true; }
    bool shareFile(const platform::ShareRequest &) override { return true; }
};

// An account whose support contacts come at once, or never.
class ContactsAccount : public testkit::FakeAccount
{
public:
    std::optional<guidance::SupportContacts> contacts; // none: the backend never answers
    std::shared_ptr<QPromise<guidance::SupportContacts>> hanging;
    QFuture<guidance::SupportContacts> readSupportContacts(int) override
    {
        if (contacts)
            return platform::readyFuture(*contacts);
        // The promise is kept in a member because a QPromise destroyed before it finishes cancels
        // its future. The tip would then get an answer at once instead of silence.
        hanging = std::make_shared<QPromise<guidance::SupportContacts>>();
        hanging->start();
        return hanging->future();
    }
};

guidance::CoachTipContent tipContent()
{
    // The id class_hub is part of the preference key and of the object names of the controls used
    // below. The title has spaces and an ampersand to test the encoding of links.
    return {QStringLiteral("class_hub"),
            QStringLiteral("Hub de la classe & Pilotage"),
            QStringLiteral("Message"),
            {QStringLiteral("Un"), QStringLiteral("Deux")}};
}

// One creation of the tip's screen: whether the tip's dialog opened; the dialog is left open.
struct ScreenRun
{
    std::unique_ptr<QWidget> screen = std::make_unique<QWidget>();
    ContextualCoachTip *tip = nullptr;

    explicit ScreenRun(AccountPort *account)
    {
        // The screen is the tip's parent, so the tip is deleted with it when the ScreenRun goes
        // out of scope.
        tip = new ContextualCoachTip(tipContent(), account, screen.get());
        screen->resize(600, 500);
        screen->show();
    }
    bool offered()
    {
        // When no tip is due, this waits the full 300 ms before the answer is false.
        testkit::waitUntil([this] { return tip->tipDialog() != nullptr; }, 300);
        return tip->tipDialog() != nullptr;
    }
    // Needs an open dialog, so call offered() first. The result is null when no control has that
    // name and type.
    template <typename W> W *control(const QString &name) { return tip->tipDialog()->findChild<W *>(name); }
};

// A window whose page stack shows a screen with the tip over another page, as the router does.
struct RoutedWindow
{
    QWidget window;
    QStackedWidget *stack = new QStackedWidget;
    QWidget *other = new QWidget;

    RoutedWindow()
    {
        // The layout gives the stack to the window and the stack takes over its pages, so both
        // bare pointers are freed with the window.
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(stack);
        stack->addWidget(other);
        window.resize(700, 500);
        window.show();
    }
    ContextualCoachTip *openScreen(AccountPort *account)
    {
        auto *screen = new QWidget;
        auto *tip = new ContextualCoachTip(tipContent(), account, screen);
        stack->addWidget(screen);
        // Switching the page hides the previous screen without destroying it, so the screens of
        // earlier calls stay in the stack.
        stack->setCurrentWidget(screen);
        return tip;
    }
    int dialogsShown() const
    {
        int shown = 0;
        // Searches the whole tree below the window and counts visible dialogs only, since a closed
        // dialog may still exist as a child.
        for (QDialog *dialog : window.findChildren<QDialog *>())
            shown += dialog->isVisible() ? 1 : 0;
        return shown;
    }
};

} // namespace

class TestCoachTip : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // The launcher instance is a pointer to this member, so cleanup must reset it before the test
    // object goes away.
    RecordingLauncher m_launcher;
    QStringList m_log;

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        ContextualCoachTip::resetSessionDismissals();
        m_launcher.urls.clear();
        platform::Launcher::setInstance(&m_launcher);
        m_log.clear();
        // The sink captures this object, which is why cleanup replaces it with an empty one.
        platform::Log::setSink([this](const QString &line) { m_log << line; });
    }
    void cleanup()
    {
        platform::Log::setSink({});
        platform::Launcher::setInstance(nullptr);
        ContextualCoachTip::resetSessionDismissals();
        m_profile.reset();
    }

    void statesAcrossCreations_data()
    {
        // There are three kinds of memory. Closing beside the tip stores nothing and it returns on
        // the next screen. Ignorer and the close icon silence it for the session. Compris writes
        // the preference, so it stays away even after a restart.
        QTest::addColumn<QString>("answer"); // the control used; empty: Escape (a click beside it)
        QTest::addColumn<bool>("nextScreen");
        QTest::addColumn<bool>("afterRestart");
        QTest::addColumn<bool>("stored");
        QTest::newRow("closed beside") << "" << true << true << false;
        QTest::newRow("Compris") << "coach_tip_understand_class_hub" << false << false << true;
        QTest::newRow("Ignorer") << "coach_tip_ignore_class_hub" << false << true << false;
        QTest::newRow("close icon") << "coach_tip_close_class_hub" << false << true << false;
    }
    void statesAcrossCreations()
    {
        QFETCH(QString, answer);
        QFETCH(bool, nextScreen);
        QFETCH(bool, afterRestart);
        QFETCH(bool, stored);
        testkit::FakeAccount account;
        {
            ScreenRun first(&account);
            QVERIFY(first.offered());
            QVERIFY(first.tip->isShowing());
            if (answer.isEmpty()) {
                first.tip->tipDialog()->reject();
            } else if (auto *button = first.control<QAbstractButton>(answer)) {
                // Searched as QAbstractButton because the controls need not share one button
                // class.
                button->click();
            } else {
                QFAIL("no such control");
            }
            QTRY_VERIFY(!first.tip->isShowing());
        }
        // Checked before the session reset below, so the stored value can only come from the
        // answer given on the first screen.
        QCOMPARE(Preferences::getBool(QStringLiteral("coach_tip_seen_class_hub")), stored);
        {
            // The first screen is already destroyed here, so only the remembered state can decide
            // whether the tip opens again.
            ScreenRun second(&account);
            QCOMPARE(second.offered(), nextScreen);
        }
        ContextualCoachTip::resetSessionDismissals(); // a restart, or the tour's reset
        {
            ScreenRun third(&account);
            QCOMPARE(third.offered(), afterRestart);
        }
    }

    void tipGoesWithItsScreen_data()
    {
        QTest::addColumn<bool>("destroyed"); // false: another page shown over it
        QTest::newRow("screen left") << false;
        QTest::newRow("screen gone") << true;
    }
    void tipGoesWithItsScreen()
    {
        QFETCH(bool, destroyed);
        testkit::FakeAccount account;
        RoutedWindow w;
        // A QPointer, because deleting the screen deletes the tip too and the pointer must then
        // read as null.
        QPointer<ContextualCoachTip> first = w.openScreen(&account);
        QTRY_VERIFY(first->tipDialog());
        QPointer<QDialog> stale = first->tipDialog();
        if (destroyed)
            delete first->parentWidget();
        else
            w.stack->setCurrentWidget(w.other);
        // Both outcomes are accepted: the dialog is deleted with its screen, or it is only hidden
        // when another page covers it.
        QTRY_VERIFY(!stale || !stale->isVisible());
        QTRY_COMPARE(w.dialogsShown(), 0);
        if (first)
            QVERIFY(!first->isShowing());

        // The next opening of the screen shows one tip whose buttons answer.
        ContextualCoachTip *second = w.openScreen(&account);
        QTRY_VERIFY(second->tipDialog());
        // Exactly one dialog may be visible. A leftover from the first opening would make it two
        // and could take the click meant for the new tip.
        QCOMPARE(w.dialogsShown(), 1);
        second->tipDialog()
            ->findChild<QPushButton *>(QStringLiteral("coach_tip_understand_class_hub"))
            ->click();
        QTRY_COMPARE(w.dialogsShown(), 0);
        QVERIFY(Preferences::getBool(QStringLiteral("coach_tip_seen_class_hub")));
    }

    void helpSheetOpensWithinTheTimeOutWhenTheBackendIsSilent()
    {
        // With no answer from the backend, the number comes from this stored preference. Only its
        // digits go into the link: +33 6-11 22 becomes 3361122.
        Preferences::setString(QStringLiteral("zozidore_support_whatsapp"), QStringLiteral("+33 6-11 22"));
        ContactsAccount account; // never answers
        ScreenRun run(&account);
        QVERIFY(run.offered());
        // Must be set before the click, which starts the query.
        run.tip->setHelpQueryTimeoutForTests(200);
        QElapsedTimer clock;
        clock.start();
        run.control<QPushButton>(QStringLiteral("coach_tip_ask_help_class_hub"))->click();
        QVERIFY(testkit::waitUntil([&] { return run.tip->helpSheet() != nullptr; }, 3000));
        QVERIFY(clock.elapsed() < 2000);
        // The timeout must be logged exactly once, and the sheet opens all the same.
        QCOMPARE(m_log.filter(QStringLiteral("ContextualCoachTip: Erreur app_configuration (")).size(), 1);
        QVERIFY(run.tip->tipDialog()); // the tip stays open under the sheet
        run.tip->helpSheet()
            ->content()
            ->findChild<QPushButton *>(QStringLiteral("coach_tip_modal_whatsapp"))
            ->click();
        QCOMPARE(m_launcher.urls.size(), 1);
        const QByteArray url = m_launcher.urls.first().toEncoded();
        QVERIFY2(url.startsWith("https://wa.me/3361122?text=Bonjour%20l%27%C3%A9quipe%20ZozidORE"),
                 url.constData());
        // The ampersand of the title must be written as %26. Left bare, it would end the text
        // parameter and cut the message short.
        QVERIFY2(url.endsWith("Hub%20de%20la%20classe%20%26%20Pilotage."), url.constData());
    }

    void helpLinksUseTheBackendContacts_data()
    {
        // The expected link is a prefix, so the rest of the message body is not compared. An empty
        // expectation means that the click must open nothing.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QByteArray>("expected"); // empty: nothing opened
        QTest::newRow("backend address")
            << "aide@zozidore.ma"
            << QByteArray(
                   "mailto:aide@zozidore.ma?subject=Demande%20d%27explication%20ZozidORE%20-%20Hub%20de%20la"
                   "%20classe%20%26%20Pilotage&body=Bonjour");
        QTest::newRow("empty: the built-in address")
            << "" << QByteArray("mailto:support@zozidore.ma?subject=Demande%20d%27explication");
        // A question mark begins the header fields of a mailto link, so this text would add a bcc
        // field instead of naming one address.
        QTest::newRow("not an address: nothing opened") << "a@b.ma?bcc=x@y.ma" << QByteArray();
    }
    void helpLinksUseTheBackendContacts()
    {
        QFETCH(QString, email);
        QFETCH(QByteArray, expected);
        ContactsAccount account;
        account.contacts = guidance::SupportContacts{QStringLiteral("+212 6 12-34"), email};
        ScreenRun run(&account);
        QVERIFY(run.offered());
        run.control<QPushButton>(QStringLiteral("coach_tip_ask_help_class_hub"))->click();
        QVERIFY(testkit::waitUntil([&] { return run.tip->helpSheet() != nullptr; }, 2000));
        run.tip->helpSheet()
            ->content()
            ->findChild<QPushButton *>(QStringLiteral("coach_tip_modal_email"))
            ->click();
        // Nothing is awaited after the click, since the launcher is called while the click is
        // handled. The other rows rely on this too when they expect one URL right away.
        if (expected.isEmpty()) {
            QVERIFY(m_launcher.urls.isEmpty());
            return;
        }
        QCOMPARE(m_launcher.urls.size(), 1);
        QVERIFY2(m_launcher.urls.first().toEncoded().startsWith(expected),
                 m_launcher.urls.first().toEncoded().constData());
    }
};

ZOZ_TEST_CLASS(TestCoachTip)
#include "tst_CoachTip.moc"
