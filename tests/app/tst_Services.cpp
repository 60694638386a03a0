/*
 * Checks five application services against fixed expectations: the refresh bus, the attempt
 * throttle, the settings store, the theme with its font, and the snack bar tones. The throttle,
 * the log sink and the application's style sheet and palette are state outside the test objects,
 * so tests that change them put them back or clear them. Time in the throttle tests comes from a
 * counter moved by hand, so intervals are checked to the millisecond without waiting. Settings
 * tests read and write preferences inside a temporary profile made anew for each run.
 */
#include "app/bus/AppRefreshBus.h"
#include "app/bus/AttemptThrottle.h"
#include "app/settings/SettingsNotifier.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/SnackBarRules.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QSignalSpy>
#include <QTest>

using namespace zoz;
using namespace zoz::app;
using namespace std::chrono_literals;

class TestAppRefreshBus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The signal carries the new revision, so two calls give 1 then 2, and each call serves both
    // listeners before the next begins. All objects live on one thread, so the connections are
    // direct and the list is complete when notifyDataRestored returns.
    void everyCallReachesEveryListenerInOrder()
    {
        AppRefreshBus bus;
        QStringList calls;
        QObject first, second;
        connect(&bus, &AppRefreshBus::revisionChanged, &first,
                [&](int r) { calls << QStringLiteral("a%1").arg(r); });
        connect(&bus, &AppRefreshBus::revisionChanged, &second,
                [&](int r) { calls << QStringLiteral("b%1").arg(r); });
        QCOMPARE(bus.revision(), 0);
        bus.notifyDataRestored();
        bus.notifyDataRestored();
        QCOMPARE(bus.revision(), 2);
        QCOMPARE(calls, (QStringList{"a1", "b1", "a2", "b2"}));
    }

    void aGoneListenerIsNoLongerCalled()
    {
        AppRefreshBus bus;
        int calls = 0;
        {
            // The listener is the context object of the connection, so its destruction at the end
            // of the block also drops the lambda. The second notification then finds nobody to
            // call and the count stays at 1.
            QObject listener;
            connect(&bus, &AppRefreshBus::revisionChanged, &listener, [&] { ++calls; });
            bus.notifyDataRestored();
        }
        bus.notifyDataRestored();
        QCOMPARE(calls, 1);
    }
};

class TestAttemptThrottle : public QObject
{
    Q_OBJECT

    qint64 m_now = 0;
    const QString kLogin = QStringLiteral("auth_login");
    const QString kSubmit = QStringLiteral("auth_submit");

private Q_SLOTS:
    // Qt Test runs this before each test and each data row, so every row starts from the same
    // clock value with no attempts or failures recorded.
    void init()
    {
        m_now = 1'000'000;
        AttemptThrottle::setClockForTests([this] { return m_now; });
        AttemptThrottle::clearForTests();
    }
    void cleanup()
    {
        // The clock lambda captures this test object, while the throttle is static and would still
        // hold the lambda after the object is gone; replacing it here ends that link.
        AttemptThrottle::setClockForTests({});
        AttemptThrottle::clearForTests();
    }

    // The two lists of a row go together by index: attempt i, at its offset in milliseconds, must
    // give answer i.
    void interval_data()
    {
        QTest::addColumn<QList<int>>("attemptsMs"); // times from the first attempt
        QTest::addColumn<QList<bool>>("accepted");
        QTest::newRow("0, 2.9, 3.0 s") << QList<int>{0, 2900, 3000} << QList<bool>{true, false, true};
        // The refused call does not move the reference time.
        QTest::newRow("refusals keep the reference")
            << QList<int>{0, 1000, 2000, 2999, 3000} << QList<bool>{true, false, false, false, true};
        // The attempt at 5999 comes 2999 ms after the one accepted at 3000 and is refused; the one
        // at 6000 comes exactly 3000 ms after it and passes, so the limit itself is included.
        QTest::newRow("then counts from the accepted one")
            << QList<int>{0, 3000, 5999, 6000} << QList<bool>{true, true, false, true};
    }
    void interval()
    {
        QFETCH(QList<int>, attemptsMs);
        QFETCH(QList<bool>, accepted);
        // Offsets count from this fixed start, not from the previous attempt, because m_now is
        // overwritten on each turn.
        const qint64 start = m_now;
        for (int i = 0; i < attemptsMs.size(); ++i) {
            m_now = start + attemptsMs[i];
            // An accepted call also becomes the new reference time, so tryAcquire must run once
            // per attempt; an extra call would change the answers that follow.
            QCOMPARE(AttemptThrottle::tryAcquire(kSubmit, 3s), accepted[i]);
        }
    }

    void firstAttemptAlwaysPasses()
    {
        QVERIFY(AttemptThrottle::tryAcquire(QStringLiteral("submit_store_order"), 5s));
        QVERIFY(AttemptThrottle::tryAcquire(kSubmit, 3s)); // actions are independent
    }

    // Four failures leave the action open and the fifth locks it for 30 seconds. The clock then
    // moves through the lockout to check how the remaining time is rounded and when it ends.
    void lockoutStartsWithTheFifthFailure()
    {
        for (int i = 0; i < 4; ++i)
            AttemptThrottle::recordFailure(kLogin);
        QCOMPARE(AttemptThrottle::remainingLockoutSeconds(kLogin), 0);
        AttemptThrottle::recordFailure(kLogin);
        QCOMPARE(AttemptThrottle::remainingLockoutSeconds(kLogin), 30);
        // 30,000 - 10,400 leaves 19,600 ms, reported as 20: a part of a second counts as a whole
        // one. With 1 ms left the answer is still 1, so zero appears only once the lockout is
        // over.
        m_now += 10'400;
        QCOMPARE(AttemptThrottle::remainingLockoutSeconds(kLogin), 20);
        m_now += 19'599; // 29.999 s after the fifth failure
        QCOMPARE(AttemptThrottle::remainingLockoutSeconds(kLogin), 1);
        m_now += 1;
        QCOMPARE(AttemptThrottle::remainingLockoutSeconds(kLogin), 0);
        // The count started again: four more failures do not lock, the fifth does.
        for (int i = 0; i < 4; ++i)
            AttemptThrottle::recordFailure(kLogin);
        QCOMPARE(AttemptThrottle::remainingLockoutSeconds(kLogin), 0);
        AttemptThrottle::recordFailure(kLogin);
        QCOMPARE(AttemptThrottle::remainingLockoutSeconds(kLogin), 30);
    }

    // No attempt was accepted before the first tryAcquire, so its refusal comes from the lockout
    // and not from the interval. After reset the same call passes though the clock has not moved.
    void resetClearsCountAndTime()
    {
        for (int i = 0; i < 5; ++i)
            AttemptThrottle::recordFailure(kLogin);
        QVERIFY(!AttemptThrottle::tryAcquire(kLogin, 3s));
        AttemptThrottle::reset(kLogin);
        QCOMPARE(AttemptThrottle::remainingLockoutSeconds(kLogin), 0);
        QVERIFY(AttemptThrottle::tryAcquire(kLogin, 3s));
    }
};

class TestSettingsNotifier : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup()
    {
        // The sink set in load() refers to a list local to that method. Clearing it here covers
        // the case where a failed check returns early from the test.
        platform::Log::setSink({});
        m_profile.reset();
    }

    void load_data()
    {
        QTest::addColumn<QString>("sunlight"); // stored text; empty: absent
        QTest::addColumn<QString>("notifications");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("sunlightMode");
        QTest::addColumn<bool>("notificationsEnabled");
        QTest::newRow("empty store") << ""
                                     << "" << true << true << true;
        QTest::newRow("sunlight off") << "false"
                                      << "" << true << false << true;
        QTest::newRow("both off") << "false"
                                  << "false" << true << false << false;
        // One unreadable value rejects the whole load: the notifications text "false" is valid
        // here, yet both settings stay at their default of true.
        QTest::newRow("text under sunlight") << "bright"
                                             << "false" << false << true << true;
        // The same rule the other way round: a valid "false" for sunlight is not applied when the
        // notifications value cannot be read.
        QTest::newRow("number under notifications") << "false"
                                                    << "7" << false << true << true;
    }
    void load()
    {
        QFETCH(QString, sunlight);
        QFETCH(QString, notifications);
        QFETCH(bool, ok);
        QFETCH(bool, sunlightMode);
        QFETCH(bool, notificationsEnabled);
        if (!sunlight.isEmpty())
            platform::Preferences::setString(QString::fromLatin1(SettingsNotifier::kSunlightModeKey),
                                             sunlight);
        if (!notifications.isEmpty())
            platform::Preferences::setString(QString::fromLatin1(SettingsNotifier::kNotificationsKey),
                                             notifications);
        QStringList log;
        // The sink must be in place before the event loop runs, since that is when the notifier
        // loads and may log its error.
        platform::Log::setSink([&](const QString &line) { log << line; });

        SettingsNotifier notifier; // loads on the event loop, not in the constructor
        QCOMPARE(notifier.state(), SettingsState{});
        // Attaching the spy after construction loses nothing, because the first load has not run
        // yet. A successful load emits changed once; a failed one emits nothing and logs a single
        // line.
        QSignalSpy changed(&notifier, &SettingsNotifier::changed);
        QTest::qWait(20);
        QCOMPARE(changed.count(), ok ? 1 : 0);
        QCOMPARE(notifier.state().sunlightMode, sunlightMode);
        QCOMPARE(notifier.state().notificationsEnabled, notificationsEnabled);
        QCOMPARE(log.filter(QStringLiteral("SettingsNotifier: Erreur chargement")).size(), ok ? 0 : 1);
    }

    // Here load() is called directly and the event loop never runs, so the load that the
    // constructor leaves for later cannot disturb the signal count. The value false read first
    // must survive the removal of its key instead of going back to the default of true.
    void missingKeyKeepsTheCurrentValue()
    {
        SettingsNotifier notifier;
        platform::Preferences::setString(QString::fromLatin1(SettingsNotifier::kSunlightModeKey),
                                         QStringLiteral("false"));
        notifier.load();
        QVERIFY(!notifier.state().sunlightMode);
        platform::Preferences::remove(QString::fromLatin1(SettingsNotifier::kSunlightModeKey));
        QSignalSpy changed(&notifier, &SettingsNotifier::changed);
        notifier.load();
        QVERIFY(!notifier.state().sunlightMode);
        QCOMPARE(changed.count(), 1); // notifies even when nothing changed
    }
};

class TestTheme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void borderFollowsSunlightMode()
    {
        QCOMPARE(inputBorderSide(true).color, QColor(0x11, 0x14, 0x17));
        QCOMPARE(inputBorderSide(true).width, 2.0);
        QCOMPARE(inputBorderSide(false).color, QColor(0xD1, 0xD5, 0xDB));
        // The width of 1.2 is written as 1px in the style sheet checked below, while 2.0 gives
        // 2px.
        QCOMPARE(inputBorderSide(false).width, 1.2);
        // Only the outline changes: focus and error borders are the same in both modes.
        const QString on = buildAppTheme(true).styleSheet;
        const QString off = buildAppTheme(false).styleSheet;
        QVERIFY(on.contains(QStringLiteral("2px solid #111417")));
        QVERIFY(off.contains(QStringLiteral("1px solid #D1D5DB")));
        QVERIFY(!off.contains(QStringLiteral("#111417")));
        for (const QString &border :
             {QStringLiteral("3px solid #0057FF"), QStringLiteral("2px solid #D6291B"),
              QStringLiteral("3px solid #D6291B")}) {
            QVERIFY(on.contains(border));
            QVERIFY(off.contains(border));
        }
    }

    void embeddedFontIsRegistered()
    {
        const QString family = loadAppFonts();
        QCOMPARE(family, QStringLiteral("Cairo"));
        // The returned name must also be listed by the font database, so a function that merely
        // returned the expected text would not be enough.
        QVERIFY(QFontDatabase::families().contains(family));
        QCOMPARE(appFont(TextRole::titleLarge).family(), family);
        QCOMPARE(appFont(TextRole::titleLarge).pixelSize(), 22);
    }

    void lightPalette()
    {
        const QPalette p = buildAppTheme(true).palette;
        QCOMPARE(p.color(QPalette::Window), QColor(0xF2, 0xF4, 0xF7));
        QCOMPARE(p.color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(p.color(QPalette::Text), QColor(0x0B, 0x0F, 0x14));
        QCOMPARE(p.color(QPalette::Highlight), QColor(0x00, 0x57, 0xFF));
    }

    // A combo box under the theme looks like the other fields: its rounded outline the same on
    // the right as on the left (no square frame or dark shadow of a list button over it), and its
    // arrow drawn inside, enabled or not, in both border modes.
    void comboBoxOutlineIsWhole_data()
    {
        QTest::addColumn<bool>("sunlight");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("light border") << false << true;
        QTest::newRow("sunlight border") << true << true;
        QTest::newRow("disabled") << true << false;
    }
    void comboBoxOutlineIsWhole()
    {
        QFETCH(bool, sunlight);
        QFETCH(bool, enabled);
        // The palette belongs to the whole application; this copy allows it to be put back after
        // the theme has been applied.
        const QPalette palette = QApplication::palette();
        applyAppTheme(buildAppTheme(sunlight));
        QWidget window;
        window.resize(320, 120);
        auto *box = new QComboBox(&window);
        box->addItems({QStringLiteral("Toutes les classes"), QStringLiteral("1BAC-SE1")});
        box->setEnabled(enabled);
        // The height comes from the size hint under the theme, so it is read after applyAppTheme;
        // the width is fixed.
        box->setGeometry(20, 20, 240, box->sizeHint().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage image = box->grab().toImage();
        // The picture is already taken, so the theme comes off before the pixel checks, any of
        // which may return from the method on failure.
        qApp->setStyleSheet({});
        QApplication::setPalette(palette);
        const int w = image.width(), h = image.height();
        const auto gray = [&image](int x, int y) { return qGray(image.pixel(x, y)); };
        // Pixels are compared as gray levels from 0 to 255, and a difference of up to 60 is
        // accepted. In a picture 240 pixels wide, column 0 is compared with column 239 and column
        // 5 with column 234.
        QStringList uneven;
        // Left and right edges mirror each other, and so do the bottom corners.
        for (int y = 0; y < h; ++y)
            for (int k = 0; k < 6; ++k)
                if (std::abs(gray(k, y) - gray(w - 1 - k, y)) > 60)
                    uneven << QStringLiteral("edge %1,%2").arg(w - 1 - k).arg(y);
        // The second pass takes 40 columns on each side but just the lowest 6 rows, where a frame
        // around the list button would break the symmetry.
        for (int x = 0; x < 40; ++x)
            for (int y = h - 6; y < h; ++y)
                if (std::abs(gray(x, y) - gray(w - 1 - x, y)) > 60)
                    uneven << QStringLiteral("corner %1,%2").arg(w - 1 - x).arg(y);
        // At most eight positions are printed, as one wrong edge can produce a long list.
        QVERIFY2(uneven.isEmpty(), qPrintable(uneven.mid(0, 8).join(u", ")));
        // Counts the dark pixels in a strip on the right, leaving out 6 pixels at the top, bottom
        // and right edge so that the outline is not counted. More than 8 means that an arrow is
        // there; fewer than 120 means that no dark block fills the strip.
        int arrow = 0;
        for (int x = w - 40; x < w - 6; ++x)
            for (int y = 6; y < h - 6; ++y)
                arrow += gray(x, y) < 200 ? 1 : 0;
        QVERIFY2(arrow > 8 && arrow < 120, qPrintable(QString::number(arrow)));
    }
};

class TestSnackBarRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tone_data()
    {
        // The tone is held and compared as an int, so a failure prints numbers in the order of the
        // enum's values.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::newRow("success") << "✅ Classe supprimée avec succès." << int(SnackTone::success);
        QTest::newRow("cross") << "❌ Erreur lors de l'enregistrement du barème." << int(SnackTone::error);
        QTest::newRow("Erreur") << "Erreur lors de l'export PDF : disque plein" << int(SnackTone::error);
        QTest::newRow("warning with selector")
            << "⚠️ Échec de la restauration : réseau" << int(SnackTone::warning);
        // The warning sign may or may not be followed by an invisible variation selector; both
        // spellings must give the same tone.
        QTest::newRow("warning without selector") << "⚠ Attention" << int(SnackTone::warning);
        QTest::newRow("leading blank") << " ✅ Appel enregistré avec succès !" << int(SnackTone::success);
        QTest::newRow("plain") << "📄 Export PDF généré : Synthese.pdf" << int(SnackTone::info);
        // The word counts only at the start of the text, after any leading blanks; further on it
        // leaves the tone at info.
        QTest::newRow("error word later") << "Aucune Erreur" << int(SnackTone::info);
    }
    void tone()
    {
        QFETCH(QString, text);
        QFETCH(int, tone);
        QCOMPARE(int(snackToneFor(text)), tone);
    }

    void colours()
    {
        QCOMPARE(snackBackground(SnackTone::success), QColor(0x15, 0x8A, 0x3D));
        QCOMPARE(snackBackground(SnackTone::error), QColor(0xD6, 0x29, 0x1B));
    }
};

// The classes with Q_OBJECT are defined in a .cpp file, so the moc output has to be included after
// them; without it their meta-object code would not be compiled.
ZOZ_TEST_CLASS(TestAppRefreshBus)
ZOZ_TEST_CLASS(TestAttemptThrottle)
ZOZ_TEST_CLASS(TestSettingsNotifier)
ZOZ_TEST_CLASS(TestTheme)
ZOZ_TEST_CLASS(TestSnackBarRules)
#include "tst_Services.moc"
