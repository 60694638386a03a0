/*
 * Drives the program's start from outside and checks what a user, the log or the caller would
 * notice. The backend tests cover how the address and key are read, then how long the start waits
 * for a client that answers, fails or stays silent. The start tests clear both backend variables,
 * hand fakes to Startup as functions, and let the event loop run until started or failed is
 * emitted. In between they look at the window, which is shown first, empty, and receives its
 * screen once the database is open and the account has answered. The last two classes check the
 * window's first size and Qt's French texts.
 */
#include "FakePorts.h"

#include "app/ZozidoreApp.h"
#include "app/router/AppRouter.h"
#include "app/router/ScreenRegistry.h"
#include "app/startup/BackendSettings.h"
#include "app/startup/BackendStart.h"
#include "app/startup/FirstFrame.h"
#include "app/startup/QtTranslations.h"
#include "app/startup/Startup.h"
#include "app/theme/AppColors.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/SqlError.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QThread>
#include <QFileDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTranslator>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using namespace zoz;
using namespace zoz::app;
using namespace std::chrono_literals;

namespace {

// The bracket stays open on purpose: the log line goes on with the reason and a closing bracket,
// as in "hors-ligne (connexion refusée)".
const QString kOfflinePrefix = QStringLiteral("ZozidORE: Démarrage en mode hors-ligne (");

// Collects the log lines written while it lives.
struct LogCapture
{
    QStringList lines;
    LogCapture()
    {
        // The sink keeps a pointer to this object, so the destructor has to replace it before the
        // list goes away. Declare the capture before the call whose lines are wanted.
        platform::Log::setSink([this](const QString &line) { lines.append(line); });
    }
    ~LogCapture() { platform::Log::setSink({}); }
    // Keeps the lines that contain the prefix, so that unrelated log lines do not upset the counts
    // in the tests.
    QStringList offline() const { return lines.filter(kOfflinePrefix); }
};

// Restores an environment variable when the test ends.
struct EnvGuard
{
    QByteArray name;
    QByteArray old;
    // Tells a variable that was not set from one set to an empty text, which the old value alone
    // does not show clearly. The destructor needs it to choose between setting and unsetting.
    bool had;
    EnvGuard(const char *n, const QByteArray &value)
        : name(n)
        , old(qgetenv(n))
        , had(qEnvironmentVariableIsSet(n))
    {
        // A null array means "unset for this test", which is what QByteArray() gives. An empty but
        // non-null value would set the variable to an empty text instead.
        if (value.isNull())
            qunsetenv(n);
        else
            qputenv(n, value);
    }
    ~EnvGuard()
    {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

// Counts the paint events of one widget itself.
struct PaintCounter : QObject
{
    int count = 0;
    // An event filter sees the events of the object it is installed on, not those of its children,
    // so a repaint of a child widget alone is not counted.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

// Runs the event loop while it waits, so timers and continuations due on this thread can finish
// the future. Blocking on the future here would hold them back. Returns false when the time runs
// out.
bool waitFor(const QFuture<bool> &future, int ms)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, ms);
}

} // namespace

class TestBackendSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    // Qt Test calls init and cleanup around each test function and each data row, so preferences
    // written by one do not reach the next.
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    void normalize_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks and /rest/v1/") << "  https://abc.supabase.co/rest/v1/  "
                                              << "https://abc.supabase.co";
        QTest::newRow("/rest/v1 without slash") << "https://abc.supabase.co/rest/v1"
                                                << "https://abc.supabase.co";
        // One slash is taken off, not all of them: the result still ends with one.
        QTest::newRow("two trailing slashes") << "https://abc.supabase.co//"
                                              << "https://abc.supabase.co/";
        QTest::newRow("one trailing slash") << "https://abc.supabase.co/"
                                            << "https://abc.supabase.co";
        QTest::newRow("clean") << "https://abc.supabase.co"
                               << "https://abc.supabase.co";
        QTest::newRow("empty") << ""
                               << "";
        // Blanks are trimmed first, and the empty text that is left stays empty.
        QTest::newRow("only blanks") << "   "
                                     << "";
        // The doubled slash hides the /rest/v1/ ending, so just the last slash goes. The result
        // now ends in /rest/v1/, which the first row shows would be removed if it were cleaned
        // again: the cleaning must not loop.
        QTest::newRow("cleaned once only") << "https://x.co/rest/v1//"
                                           << "https://x.co/rest/v1/";
    }
    void normalize()
    {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        QCOMPARE(normalizeBackendUrl(raw), expected);
    }

    void environmentOverPreferences()
    {
        // Stored with its REST path, so the first check below also shows that a preference goes
        // through the same cleaning as a typed address.
        platform::Preferences::setString(kBackendUrlPreference,
                                         QStringLiteral("https://prefs.example/rest/v1"));
        platform::Preferences::setString(kBackendKeyPreference, QStringLiteral("prefs-key"));
        {
            // With both variables unset the preferences answer. The inner block restores the
            // variables before the next two guards read them.
            EnvGuard url("ZOZIDORE_BACKEND_URL", QByteArray());
            EnvGuard key("ZOZIDORE_BACKEND_KEY", QByteArray());
            QCOMPARE(normalizeBackendUrl(), QStringLiteral("https://prefs.example"));
            QCOMPARE(backendPublicKey(), QStringLiteral("prefs-key"));
        }
        // The preferences still hold their values here, so getting these ones back proves which
        // source wins. The ending slash shows that the environment's address is cleaned too.
        EnvGuard url("ZOZIDORE_BACKEND_URL", "http://127.0.0.1:9/");
        EnvGuard key("ZOZIDORE_BACKEND_KEY", "env-key");
        QCOMPARE(normalizeBackendUrl(), QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(backendPublicKey(), QStringLiteral("env-key"));
    }
};

class TestBackendStart : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    void neverAnsweringStartIsCutAtTheBound()
    {
        LogCapture log;
        QPromise<void> pending; // never finishes while the wait runs
        pending.start();
        QElapsedTimer clock;
        clock.start();
        // Waits on a future that cannot finish by itself: false can come from the bound alone.
        QFuture<bool> ready = awaitBackendStart(pending.future(), kBackendStartBound, this);
        QVERIFY(waitFor(ready, 5000));
        const qint64 elapsed = clock.elapsed();
        // The lower limit shows that the wait really lasted until the bound and was not given up
        // early. The upper one leaves room for a slow machine.
        QVERIFY2(elapsed >= 1400 && elapsed < 3000, qPrintable(QString::number(elapsed)));
        QCOMPARE(ready.result(), false);
        QCOMPARE(log.offline().size(), 1);
        QVERIFY(log.offline().first().endsWith(u')'));

        // A late completion changes nothing and logs nothing more.
        pending.finish();
        // Gives the event loop time to deliver the late completion; checking at once would pass
        // even if a second line were about to come.
        QTest::qWait(50);
        QCOMPARE(log.offline().size(), 1);
    }

    void failureIsLoggedWithItsReasonAtOnce()
    {
        LogCapture log;
        QPromise<void> failing;
        failing.start();
        // The exception is set and the promise finished before the wait begins, so this also
        // covers a future that is already over when it is handed in.
        failing.setException(std::make_exception_ptr(std::runtime_error("connexion refusée")));
        failing.finish();
        QElapsedTimer clock;
        clock.start();
        QFuture<bool> ready = awaitBackendStart(failing.future(), kBackendStartBound, this);
        QVERIFY(waitFor(ready, 1000));
        // Under the 1400 ms that the bound takes at least in the test above, so the answer came
        // from the failure and not from the bound.
        QVERIFY(clock.elapsed() < 1000);
        QCOMPARE(ready.result(), false);
        // Compares the whole list, which checks the count, the reason's text and the closing
        // bracket together.
        QCOMPARE(log.offline(), QStringList{kOfflinePrefix + QStringLiteral("connexion refusée)")});
        QTest::qWait(1600); // the bound passes without a second line
        QCOMPARE(log.offline().size(), 1);
    }

    void readyClientIsNotAnOfflineStart()
    {
        LogCapture log;
        QPromise<void> done;
        done.start();
        done.finish();
        // Already finished without an exception, which is all that a void future needs to count as
        // ready.
        QFuture<bool> ready = awaitBackendStart(done.future(), kBackendStartBound, this);
        QVERIFY(waitFor(ready, 1000));
        QCOMPARE(ready.result(), true);
        QVERIFY(log.offline().isEmpty());
    }

    void withoutSettingsTheStartIsOfflineAtOnce()
    {
        EnvGuard url("ZOZIDORE_BACKEND_URL", QByteArray());
        EnvGuard key("ZOZIDORE_BACKEND_KEY", QByteArray());
        LogCapture log;
        QElapsedTimer clock;
        clock.start();
        QFuture<bool> ready = startBackend(this);
        // Checked without running the event loop: with no address and no key, the future has to be
        // finished when startBackend returns.
        QVERIFY(ready.isFinished());
        QVERIFY(clock.elapsed() < 200);
        QCOMPARE(ready.result(), false);
        QCOMPARE(log.offline().size(), 1);
    }

    void silentServerStaysWithinTheBound()
    {
        // A local port that accepts connections and never answers.
        QTcpServer silent;
        // Listening is enough for a client to connect, as the system completes the connection by
        // itself. The port is picked by the system, so a busy one cannot make the test fail.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        EnvGuard url("ZOZIDORE_BACKEND_URL", "http://127.0.0.1:" + QByteArray::number(silent.serverPort()));
        EnvGuard key("ZOZIDORE_BACKEND_KEY", "public-test-key");
        QElapsedTimer clock;
        clock.start();
        QFuture<bool> ready = startBackend(this);
        QVERIFY(waitFor(ready, 5000));
        // Only the time is checked. Which answer the future gives for a silent server is left open
        // here.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }
};

class TestStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    void emptyProfileOpensOnTheProductTour()
    {
        EnvGuard url("ZOZIDORE_BACKEND_URL", QByteArray());
        EnvGuard key("ZOZIDORE_BACKEND_KEY", QByteArray());
        testkit::FakeAccount account;
        testkit::FakeGuidance guidance;
        // Startup receives functions that return pointers to these locals. They are declared
        // before it, so they are destroyed after it and the pointers stay valid for its whole
        // life.
        Startup startup({[&] { return &account; }, [&] { return &guidance; }, {}});
        // The spy is attached before start(), since a signal emitted during the call would
        // otherwise be lost.
        QSignalSpy started(&startup, &Startup::started);
        startup.start();
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 5000);
        QVERIFY(guidance.hasPreferencesHandle());
        QVERIFY(startup.app());
        QCOMPARE(startup.app()->window()->windowTitle(), QStringLiteral("ZozidORE"));
        // The fresh profile does not hold the "tour seen" preference, which is why the first route
        // is the tour. Tests that want "/" set that preference first.
        QCOMPARE(startup.app()->router()->currentLocation(), QStringLiteral("/product-tour"));
    }

    // A folder where SQLite cannot make its shared-memory file: the start stops on a message
    // naming the file and saying how to start again, not on the generic one.
    void unwritableDatabaseStopsWithItsAdvice()
    {
        EnvGuard url("ZOZIDORE_BACKEND_URL", QByteArray());
        EnvGuard key("ZOZIDORE_BACKEND_KEY", QByteArray());
        data::DatabaseHelper &helper = data::DatabaseHelper::instance();
        const QString path = helper.getDatabasePath();
        // Opens the database once so that its main file exists, then closes it: the failure below
        // must come from the shared-memory file and not from a first creation.
        helper.database();
        helper.close();
        // Leftover files are removed first, as mkdir fails when a file already has that name.
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        // A folder sits where SQLite wants to create its "-shm" file. Unlike a read-only
        // permission, this also stops a user who may write everywhere.
        QVERIFY(QDir().mkdir(path + QStringLiteral("-shm")));
        // The hub forgets the file of an earlier test.
        QVERIFY_THROWS_EXCEPTION(data::DatabaseFileError,
                                 data::RepositoryHub::instance().reinitialize().waitForFinished());

        testkit::FakeAccount account;
        testkit::FakeGuidance guidance;
        Startup startup({[&] { return &account; }, [&] { return &guidance; }, {}});
        QSignalSpy failed(&startup, &Startup::failed);
        QSignalSpy started(&startup, &Startup::started);
        startup.start();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 5000);
        // The failed signal carries the message to show as its first argument.
        const QString message = failed.first().first().toString();
        // Looks for the parts the user needs (the file's path, the cause, the ways out) rather
        // than the full text, so the wording around them can change without breaking the test.
        for (const QString &part :
             {path, QStringLiteral("lecture seule"), QStringLiteral("fichier neuf"),
              QStringLiteral("Documents/ZozidORE/backups"), QStringLiteral("copie du cloud")})
            QVERIFY2(message.contains(part), qPrintable(message));
        QCOMPARE(started.count(), 0);
        QVERIFY(!startup.app()); // the first screen, built while the file opened, never shows
    }

    // The first screen goes into the window once what it asked for while it was built has been
    // read: its first frame shows its data.
    void firstScreenComesWithItsData()
    {
        EnvGuard url("ZOZIDORE_BACKEND_URL", QByteArray());
        EnvGuard key("ZOZIDORE_BACKEND_KEY", QByteArray());
        // Together with the onboarded account, this sends the start to "/", the route for which
        // the test registers its own screen.
        platform::Preferences::setBool(kProductTourSeenKey, true);
        testkit::FakeAccount account;
        account.onboarded = true;
        testkit::FakeGuidance guidance;
        // Turns null if the label is deleted, so the check after the start also proves that the
        // screen built is still alive.
        QPointer<QLabel> label;
        ProgramParts parts{[&] { return &account; }, [&] { return &guidance; }, {}};
        parts.screens.push_back([&](ScreenRegistry &registry) {
            registry.add(QStringLiteral("/"), [&](const RouteMatch &, const ShellContext &) -> QWidget * {
                auto *screen = new QLabel;
                label = screen;
                // The read runs on the hub's worker and its result comes back in the screen's
                // context, where the label may be touched.
                platform::onContext(data::RepositoryHub::instance().run([](data::RepositoryHub &hub) {
                    // Makes the read slow enough that a start which did not wait for it would
                    // still find the label empty when started is emitted.
                    QThread::msleep(150);
                    return hub.databaseHelper().getActiveSchoolYearId();
                }),
                                    screen)
                    .then([screen](qint64 year) { screen->setText(QString::number(year)); });
                // Returned while the read is still running: the label has no text yet at this
                // point.
                return screen;
            });
        });
        Startup startup(parts);
        QSignalSpy started(&startup, &Startup::started);
        startup.start();
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 5000);
        QVERIFY(label);
        // Any number gives a text, even 0, so an empty label can only mean that the read had not
        // come back.
        QVERIFY(!label->text().isEmpty());
        // The label must sit somewhere inside the central widget: isAncestorOf is false for the
        // widget itself.
        QVERIFY(startup.app()->window()->centralWidget()->isAncestorOf(label));
        QTRY_VERIFY_WITH_TIMEOUT(label->isVisible(), 5000);
    }

    void windowMapsBeforeTheDatabaseOpens()
    {
        EnvGuard url("ZOZIDORE_BACKEND_URL", QByteArray());
        EnvGuard key("ZOZIDORE_BACKEND_KEY", QByteArray());
        testkit::FakeAccount account;
        testkit::FakeGuidance guidance;
        // The worker is kept busy: the start cannot run through to its screen at once, as it
        // does when the open has finished before start() returns.
        QSemaphore gate;
        // The semaphore starts at zero, so this job blocks the worker until the gate is released,
        // and the opening of the database has to wait behind it.
        QFuture<void> busy =
            data::RepositoryHub::instance().run([&](data::RepositoryHub &) { gate.acquire(); });
        // A failed check returns from the test at once. The job uses the gate by reference, so
        // this guard releases it and waits for the job to end before the gate is destroyed.
        auto freeWorker = qScopeGuard([&] {
            gate.release();
            busy.waitForFinished();
        });
        Startup startup({[&] { return &account; }, [&] { return &guidance; }, {}});
        QSignalSpy started(&startup, &Startup::started);
        startup.start();
        QCOMPARE(started.count(), 0); // the database opens on its worker
        QMainWindow *shown = nullptr;
        // Looks for the window among the visible top-level ones, by its title, as the start has
        // not yet reported anything to ask it from.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<QMainWindow *>(widget);
            if (window && window->isVisible() && window->windowTitle() == u"ZozidORE")
                shown = window;
        }
        QVERIFY(shown);
        // No screen can be there yet, since the worker is still held, as the next check confirms.
        QVERIFY(!shown->centralWidget());
        QVERIFY(!busy.isFinished());
        // The normal path opens the gate itself, so the guard is dropped to avoid a second
        // release.
        freeWorker.dismiss();
        gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 5000);
        QCOMPARE(startup.app()->window(), shown); // the same window receives the screens
        QVERIFY(shown->centralWidget());
    }

    void windowWaitsForTheOnboardingCheck()
    {
        EnvGuard url("ZOZIDORE_BACKEND_URL", QByteArray());
        EnvGuard key("ZOZIDORE_BACKEND_KEY", QByteArray());
        platform::Preferences::setBool(kProductTourSeenKey, true);

        // An account whose check answers late, and true: the first route must already see it.
        struct SlowAccount : testkit::FakeAccount
        {
            QPromise<bool> promise;
            QFuture<bool> checkOnboardingCompleted() override
            {
                promise.start();
                // The flag is set before the promise finishes, so whatever runs on the answer
                // already reads true.
                QTimer::singleShot(200, this, [this] {
                    onboarded = true;
                    promise.addResult(true);
                    promise.finish();
                });
                return promise.future();
            }
        } account;
        testkit::FakeGuidance guidance;
        Startup startup({[&] { return &account; }, [&] { return &guidance; }, {}});
        QSignalSpy started(&startup, &Startup::started);
        startup.start();
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 5000);
        // Reaching "/" shows that the route was chosen after the answer; one chosen earlier would
        // have read the flag before it was set.
        QCOMPARE(startup.app()->router()->currentLocation(), QStringLiteral("/"));
    }

    // Between its first frame and its first screen the window shows nothing new: the updates asked
    // meanwhile (on X11 the show's own second one, the palette's, the program's fonts') do not
    // paint it again, unless the hold's limit passes or the window is resized.
    void windowIsHeldUntilItsFirstScreen_data()
    {
        // The limit is the hold's length in milliseconds: 3600000 is one hour, which cannot pass
        // during a test, and 0 passes as soon as the event loop runs.
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<bool>("resize");
        QTest::addColumn<bool>("paintsWhileWaiting");
        QTest::addColumn<bool>("handedOver"); // shown by the launcher, as the program starts
        QTest::newRow("held until the first screen") << 3600000 << false << false << false;
        QTest::newRow("a slow start: the limit passes") << 0 << false << true << false;
        QTest::newRow("resized while held") << 3600000 << true << true << false;
        QTest::newRow("handed over: held until the first screen") << 3600000 << false << false << true;
        QTest::newRow("handed over: the limit passes") << 0 << false << true << true;
    }
    void windowIsHeldUntilItsFirstScreen()
    {
        QFETCH(int, limitMs);
        QFETCH(bool, resize);
        QFETCH(bool, paintsWhileWaiting);
        QFETCH(bool, handedOver);
        EnvGuard url("ZOZIDORE_BACKEND_URL", QByteArray());
        EnvGuard key("ZOZIDORE_BACKEND_KEY", QByteArray());
        platform::Preferences::setBool(kProductTourSeenKey, true);

        // An account whose onboarding check the test answers: the start waits for it.
        struct HeldAccount : testkit::FakeAccount
        {
            QPromise<bool> promise;
            // Tells the test that the start has got as far as the onboarding check. From then on
            // nothing but the test's own answer can move it on to the first screen.
            bool asked = false;
            QFuture<bool> checkOnboardingCompleted() override
            {
                asked = true;
                promise.start();
                return promise.future();
            }
        } account;
        testkit::FakeGuidance guidance;
        ProgramParts parts{[&] { return &account; }, [&] { return &guidance; }, {}};
        // Sets the hold for a window that Startup shows itself. On the handed-over path the same
        // limit is also given to showFirstWindow.
        parts.firstFrameHold = std::chrono::milliseconds(limitMs);
        Startup startup(parts);
        QSignalSpy started(&startup, &Startup::started);
        QMainWindow *handed = nullptr;
        if (handedOver) {
            auto shown = showFirstWindow(std::chrono::milliseconds(limitMs)); // as the launcher does
            // The raw pointer is read before the window is moved into start(), because the
            // launcher's handle no longer owns it afterwards. It serves to check that the same
            // window is kept.
            handed = shown.window.get();
            startup.start(std::move(shown.window), shown.hold);
        } else {
            startup.start();
        }
        QList<QMainWindow *> windows;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *candidate = qobject_cast<QMainWindow *>(widget);
            if (candidate && candidate->isVisible() && candidate->windowTitle() == u"ZozidORE")
                windows << candidate;
        }
        // Exactly one window: when one is handed over, the start must use it and not show a
        // second.
        QCOMPARE(windows.size(), 1);
        QMainWindow *window = windows.first();
        if (handedOver)
            QCOMPARE(window, handed);
        // Installed before the test runs the event loop again, so that the first frame is counted
        // as the 1 expected below.
        PaintCounter paints(window);
        QTRY_COMPARE_WITH_TIMEOUT(paints.count, 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(account.asked, 5000);
        if (resize)
            window->resize(window->size() + QSize(40, 30));
        if (paintsWhileWaiting) {
            // Updates being enabled again is the sign that the hold has ended, by its limit or by
            // the resize.
            QTRY_VERIFY_WITH_TIMEOUT(window->updatesEnabled(), 5000);
            // Asks for a paint explicitly, so the count rises even if the end of the hold brought
            // none. The first screen is still absent, as the check on started shows.
            window->update();
            QTRY_VERIFY_WITH_TIMEOUT(paints.count >= 2, 5000);
            QCOMPARE(started.count(), 0);
        } else {
            window->update();
            // Several rounds, because handling one event can post another: a paint asked for late
            // would slip past a single round.
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
            QCOMPARE(paints.count, 1);
        }

        // The count differs between the two branches (1 when held, at least 2 otherwise), so the
        // paint of the first screen is measured from here.
        const int before = paints.count;
        // Set before the promise finishes, as the start reads the account once the answer is in.
        account.onboarded = true;
        account.promise.addResult(true);
        account.promise.finish();
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(paints.count > before, 5000); // the first screen
        QVERIFY(window->updatesEnabled());
        QCOMPARE(startup.app()->window(), window);
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(window->palette().color(QPalette::Window), colors::page);
    }
};

// The window fits the screen's free area, never above its designed size.
class TestWindowSize : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitsTheAvailableArea_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("size");
        // The size is the free area less 16 in width and 40 in height, then capped at 1280 x 820.
        // Here 1904 x 1000 is cut to the cap on both sides.
        QTest::newRow("large screen") << QRect(0, 0, 1920, 1040) << QSize(1280, 820);
        // 1366 - 16 = 1350 is capped to 1280, while 728 - 40 = 688 is under the cap and kept.
        QTest::newRow("1366 x 768 laptop with a task bar") << QRect(0, 0, 1366, 728) << QSize(1280, 688);
        QTest::newRow("1366 x 800") << QRect(0, 27, 1366, 773) << QSize(1280, 733);
        // Both sides are under the cap: 1024 - 16 = 1008 and 740 - 40 = 700.
        QTest::newRow("narrow") << QRect(0, 0, 1024, 740) << QSize(1008, 700);
        // An empty area means that no screen was found; the designed size is used instead of
        // subtracting the margins from zero.
        QTest::newRow("no screen known") << QRect() << QSize(1280, 820);
    }
    void fitsTheAvailableArea()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, size);
        QCOMPARE(initialWindowSize(available), size);
    }
};

// Qt's own dialogs speak French once its translations are loaded.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileDialogButtonsReadFrench_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("open") << int(QDialogButtonBox::Open) << QStringLiteral("&Ouvrir");
        QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("Annuler");
    }
    void fileDialogButtonsReadFrench()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        // Must come before the dialog is built, so that its buttons take their texts from the
        // translator.
        QTranslator *translator = installQtTranslations(*QCoreApplication::instance());
        QVERIFY(translator);
        {
            QFileDialog dialog(nullptr, QStringLiteral("Choisir la liste des élèves"));
            // A native dialog is drawn by the system and has no Qt button box to search.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setFileMode(QFileDialog::ExistingFile);
            auto *box = dialog.findChild<QDialogButtonBox *>();
            QVERIFY(box);
            QPushButton *found = box->button(QDialogButtonBox::StandardButton(button));
            QVERIFY(found);
            // The mnemonic mark is removed from both texts, since a platform's style may drop or
            // place it differently. The words alone are compared.
            QCOMPARE(found->text().remove(u'&'), QString(text).remove(u'&'));
        }
        // The dialog is already gone, its block having ended above. The translator is taken out
        // and deleted so that it does not stay installed for the next row or for other tests.
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
};

// Each class has to be listed here to be run. The moc file is included below because the Q_OBJECT
// classes are declared in this .cpp and not in a header.
ZOZ_TEST_CLASS(TestBackendSettings)
ZOZ_TEST_CLASS(TestBackendStart)
ZOZ_TEST_CLASS(TestStartup)
ZOZ_TEST_CLASS(TestQtTranslations)
ZOZ_TEST_CLASS(TestWindowSize)
#include "tst_Startup.moc"
