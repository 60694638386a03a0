/*
 * Tests the onboarding sign-in and sign-up from the pure field rules up to the widgets. The
 * data-driven tests call the validators directly; the account tests submit forms to a notifier
 * wired to a local server and look at the session, preferences, local classes, cloud and safety
 * archives afterwards. Attempt limits run on a fake clock that the tests move by hand, so no test
 * waits for real seconds to pass. init() rebuilds the fixture, account service and notifier for
 * each test, and cleanup() takes them down in the reverse direction because the notifier borrows
 * the others. The last two tests build a whole screen, which has its own notifier.
 */
#include "SyncFixture.h"

#include "account/AccountService.h"
#include "account/AuthRules.h"
#include "account/OnboardingAuthNotifier.h"
#include "account/OnboardingAuthScreen.h"
#include "app/bus/AttemptThrottle.h"
#include "testkit/Choose.h"
#include "testkit/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace zoz;
using namespace zoz::account;
using namespace synctest;
using Field = AuthForm::Field;
using platform::Preferences;

namespace {

// Time in milliseconds as the attempt throttle sees it. It lives at file level so the clock lambda
// needs no capture, and it moves only through nextAttempt() and the reset in init().
qint64 g_throttleMs = 0;

// The name, phone, school and city stay empty, which sign-in accepts because it checks only the
// address and the password.
AuthForm signInForm(const QString &email, const QString &password)
{
    AuthForm f;
    f.email = email;
    f.password = password;
    return f;
}

} // namespace

// The sign-in and sign-up rules, and the account steps against the local server.
class TestOnboardingAuth : public QObject
{
    Q_OBJECT

    SyncFixture m_f;
    // Declared before the notifier, which keeps a raw pointer to it, so it also outlives the
    // notifier when members are destroyed.
    std::unique_ptr<AccountService> m_account;
    std::unique_ptr<OnboardingAuthNotifier> m_notifier;
    QStringList m_messages;

    // The client is handed over as a function, looked up at each call, while sync and account are
    // plain pointers taken now. Call this after the fixture is set up and m_account exists, and
    // drop whatever holds the result before they go.
    OnboardingAuthNotifier::Services services()
    {
        OnboardingAuthNotifier::Services s;
        s.client = [this] { return m_f.client.get(); };
        s.sync = m_f.sync.get();
        s.account = m_account.get();
        return s;
    }

    // Submits and waits for the end of a submission that reached the backend.
    void submitAndWait(const AuthForm &form)
    {
        QSignalSpy changed(m_notifier.get(), &OnboardingAuthNotifier::changed);
        m_notifier->submit(form);
        // A form refused by the rules or by the throttle never starts loading, so there is nothing
        // to wait for. Otherwise the answer comes through the event loop, which the macro keeps
        // running for up to 30 seconds.
        if (m_notifier->state().isLoading)
            QTRY_VERIFY_WITH_TIMEOUT(!m_notifier->state().isLoading, 30000);
    }

    // The default is exactly the gap required between two submissions, so one plain call is enough
    // to allow the next.
    void nextAttempt(qint64 ms = 3000) { g_throttleMs += ms; }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_f.startServer()); }
    void init()
    {
        m_f.setUp();
        DatabaseBackupService().installSafetyHook();
        // Attempts counted in one test would otherwise lock or delay the next one.
        app::AttemptThrottle::clearForTests();
        // Every test starts at the same instant, so the elapsed time is just the sum of its
        // nextAttempt() calls.
        g_throttleMs = 1'000'000;
        app::AttemptThrottle::setClockForTests([] { return g_throttleMs; });
        m_account = std::make_unique<AccountService>(
            [this] { return std::optional<bool>(m_f.client->hasSession()); });
        // Starts signed out, whatever setUp() left behind, so that a later session can be credited
        // to the test's own steps.
        testkit::valueOf(m_f.client->signOut());
        m_notifier = std::make_unique<OnboardingAuthNotifier>(services());
        // Sign-in is the mode for the submissions below unless a test switches it.
        m_notifier->setSignUp(false);
        m_messages.clear();
        // Messages pile up in order and the tests read the last one. A test that calls last() must
        // have caused at least one message, as the list starts empty.
        connect(m_notifier.get(), &OnboardingAuthNotifier::message, this,
                [this](const QString &text, app::SnackTone) { m_messages << text; });
    }
    void cleanup()
    {
        // The notifier goes first because it points to the account service and the fixture's sync.
        // The account service goes before tearDown() because its callback reads the fixture's
        // client.
        m_notifier.reset();
        m_account.reset();
        app::AttemptThrottle::setClockForTests(nullptr);
        app::AttemptThrottle::clearForTests();
        m_f.tearDown();
    }

    void emailRule_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message"); // empty: accepted
        const QString typo = QStringLiteral("Faute de frappe détectée : vouliez-vous écrire ");
        // The first row also shows that outer spaces are ignored and capitals are allowed.
        QTest::newRow("accepted") << " Karim.Alaoui@gmail.com "
                                  << "";
        QTest::newRow("blank") << "   "
                               << "Veuillez saisir votre email";
        QTest::newRow("no domain dot") << "karim@gmail"
                                       << "Format d'email invalide";
        QTest::newRow("two @") << "a@b@gmail.com"
                               << "Format d'email invalide";
        // The suggestion keeps the part before the @ as typed, capital included, and corrects only
        // the domain.
        QTest::newRow(".con") << "Karim@laposte.con" << typo + "Karim@laposte.com ?";
        QTest::newRow(".comm") << "karim@orange.comm" << typo + "karim@orange.com ?";
        // The domain is matched without regard to case and suggested in lower case: GMIAL.com
        // becomes gmail.com, while Sara keeps its capital.
        QTest::newRow("table domain, any case") << "Sara@GMIAL.com" << typo + "Sara@gmail.com ?";
        // Two corrections in a row: hotmal.cmo first becomes hotmal.com, and that is then found in
        // the table as hotmail.com. Looking in the table before fixing the ending would miss it.
        QTest::newRow(".cmo then the table") << "sara@hotmal.cmo" << typo + "sara@hotmail.com ?";
        // The ending .com is valid in general, so this one is caught by the whole domain.
        QTest::newRow("teacher domain") << "prof@taalim.com" << typo + "prof@taalim.ma ?";
        QTest::newRow("teacher domain right") << "prof@taalim.ma"
                                              << "";
    }
    void emailRule()
    {
        QFETCH(QString, email);
        QFETCH(QString, message);
        // An accepted address yields no value, which value_or() turns into the empty string used
        // in the rows.
        QCOMPARE(validateEmailField(email).value_or(QString()), message);
        // Pins the size of the table: adding or removing a typo means changing this number too.
        QCOMPARE(emailDomainTypos().size(), 22);
    }

    void phoneRule_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("valid");
        QTest::newRow("06 ten digits") << "0612345678" << true;
        QTest::newRow("spaces") << "06 12 34 56 78" << true;
        QTest::newRow("hyphens and dots") << "06-12.34-56.78" << true;
        // After the international prefix come nine digits, without the leading 0: 612345678 here,
        // 712345678 in the next row.
        QTest::newRow("+212") << "+212 612345678" << true;
        QTest::newRow("00212") << "00212712345678" << true;
        QTest::newRow("landline 05") << "0522123456" << true;
        QTest::newRow("08") << "0812345678" << false;
        // Nine digits in all, one fewer than a national number needs.
        QTest::newRow("seven digits after 06") << "061234567" << false;
        // The prefix replaces the 0, so having both is refused.
        QTest::newRow("+212 with its 0") << "+2120612345678" << false;
        QTest::newRow("letters") << "06123456ab" << false;
    }
    void phoneRule()
    {
        QFETCH(QString, phone);
        QFETCH(bool, valid);
        QCOMPARE(isValidMoroccanPhone(phone), valid);
    }

    void formRule_data()
    {
        QTest::addColumn<bool>("signUp");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("refused"); // field names
        QTest::newRow("sign-in, 5 characters") << false << "12345"
                                               << "" << QStringList{"password"};
        QTest::newRow("sign-up, 5 characters") << true << "12345"
                                               << "0612345678" << QStringList{"password"};
        // Nine characters as typed, but five once trimmed, below the minimum of six.
        QTest::newRow("spaces do not count") << true << "  12345  "
                                             << "0612345678" << QStringList{"password"};
        QTest::newRow("sign-in ignores the account fields") << false << "123456"
                                                            << "" << QStringList{};
        QTest::newRow("sign-up, blank phone") << true << "123456"
                                              << " " << QStringList{"phone"};
        QTest::newRow("sign-up, bad phone") << true << "123456"
                                            << "0812345678" << QStringList{"phone"};
    }
    void formRule()
    {
        QFETCH(bool, signUp);
        QFETCH(QString, password);
        QFETCH(QString, phone);
        QFETCH(QStringList, refused);
        // Filled by position: name, email, phone, school, city, password. Reordering the members
        // of AuthForm would silently move these values. The fixed ones are valid, so a refusal can
        // come only from the phone or the password.
        AuthForm form{QStringLiteral("Karim"), QStringLiteral("k@ecole.ma"), phone,
                      QStringLiteral("Lycée"), QStringLiteral("Rabat"),      password};
        const auto errors = validateAuthForm(form, signUp);
        // A row naming another field needs an entry here, since value() gives a default Field for
        // an unknown name and the wrong field would be checked.
        const QHash<QString, Field> names{{"password", Field::password}, {"phone", Field::phone}};
        // Equal counts plus each expected name found means there is no extra refusal.
        QCOMPARE(errors.size(), refused.size());
        for (const QString &name : refused)
            QVERIFY2(errors.contains(names.value(name)), qPrintable(name));
        // The format message is expected only for a number that was typed; a blank phone is
        // refused too, but its text is not checked here.
        if (errors.contains(Field::phone) && !phone.trimmed().isEmpty())
            QCOMPARE(errors.value(Field::phone),
                     QStringLiteral("Numéro marocain invalide (ex: 06XX XX XX XX)"));
    }

    // The password goes trimmed; a sign-in answers with its messages and marks onboarding.
    void signInTrimsThePassword()
    {
        QSignalSpy finished(m_notifier.get(), &OnboardingAuthNotifier::finished);
        // The address has leading spaces as well, so both values must be trimmed for the server to
        // accept them.
        submitAndWait(signInForm(QStringLiteral("  ") + m_f.email, QStringLiteral("  motdepasse  ")));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(m_messages.last(),
                 QStringLiteral("Connexion réussie. Appareil synchronisé avec votre compte."));
        QVERIFY(m_f.client->hasSession());
        QVERIFY(m_account->onboardingCompleted());
        // This preference is what a later sign-in compares with to detect a change of account.
        QCOMPARE(Preferences::getString(QStringLiteral("last_logged_user_id")), m_f.userId());
    }

    // Five failures lock sign-in for 30 seconds from the fifth; the answer comes without a call.
    void lockoutAfterFiveFailures()
    {
        const AuthForm wrong = signInForm(m_f.email, QStringLiteral("mauvais-mdp"));
        // Failures fall at 0, 3, 6, 9 and 12 seconds. The step after each one respects the minimum
        // gap, so every attempt reaches the backend and counts. The loop ends at 15 seconds, 3
        // after the fifth failure.
        for (int i = 0; i < 5; ++i) {
            submitAndWait(wrong);
            QVERIFY2(m_messages.last().startsWith(QStringLiteral("Erreur d'authentification : ")),
                     qPrintable(m_messages.last()));
            nextAttempt();
        }
        nextAttempt(7000); // 10 s after the fifth failure
        // The password is right this time, so only the lock can explain the refusal. Plain
        // submit() is used because the answer must be there on return. At 22 seconds, with the
        // lock ending at 42, 20 seconds remain.
        m_notifier->submit(signInForm(m_f.email, QStringLiteral("motdepasse")));
        QVERIFY(!m_notifier->state().isLoading);
        QCOMPARE(m_messages.last(),
                 QStringLiteral("Trop de tentatives infructueuses. Veuillez patienter 20 secondes."));
        QVERIFY(!m_f.client->hasSession());
        // 30 s after the fifth failure the backend is asked again (ours refuses too many
        // attempts on its own side, so the answer is still a refusal).
        nextAttempt(20000);
        submitAndWait(signInForm(m_f.email, QStringLiteral("motdepasse")));
        // The prefix tells a backend refusal from the local lock message, which proves that the
        // call went out.
        QVERIFY2(m_messages.last().startsWith(QStringLiteral("Erreur d'authentification : ")),
                 qPrintable(m_messages.last()));
    }

    void submissionsThreeSecondsApart()
    {
        submitAndWait(signInForm(m_f.email, QStringLiteral("mauvais-mdp")));
        nextAttempt(2000);
        // Two seconds after the first attempt is too early, even with the right password. The
        // message states the full gap, not the one second left.
        m_notifier->submit(signInForm(m_f.email, QStringLiteral("motdepasse")));
        QCOMPARE(m_messages.last(), QStringLiteral("Veuillez patienter 3 secondes entre chaque tentative."));
        nextAttempt(1000);
        // Three seconds after the first attempt but one after the refused one: a refusal does not
        // restart the gap.
        submitAndWait(signInForm(m_f.email, QStringLiteral("motdepasse")));
        QVERIFY(m_f.client->hasSession());
    }

    // Another account's data is purged (and kept in a safety archive); the same account again
    // keeps its data.
    void accountChange_data()
    {
        QTest::addColumn<QString>("lastUser");
        QTest::addColumn<bool>("purged");
        QTest::newRow("another account") << "un-autre-compte" << true;
        // An empty value leaves the preference unset, so there is no earlier account to differ
        // from.
        QTest::newRow("first sign-in on this computer") << "" << false;
        QTest::newRow("the same account") << "self" << false;
    }
    void accountChange()
    {
        QFETCH(QString, lastUser);
        QFETCH(bool, purged);
        // The account's id can be read only while signed in, so a short session through the client
        // fetches it before the scenario is prepared.
        testkit::valueOf(m_f.client->signInWithPassword(m_f.email, QStringLiteral("motdepasse")));
        const QString id = m_f.userId();
        testkit::valueOf(m_f.client->signOut());
        // The word self stands for the real id, which is not known when the rows are built.
        if (!lastUser.isEmpty())
            Preferences::setString(QStringLiteral("last_logged_user_id"),
                                   lastUser == u"self" ? id : lastUser);
        // This class is the witness: it is gone after a purge and still there otherwise.
        m_f.fx.addClass(QStringLiteral("Classe existante"));
        submitAndWait(signInForm(m_f.email, QStringLiteral("motdepasse")));
        QCOMPARE(m_f.localClasses().isEmpty(), purged);
        QCOMPARE(Preferences::getString(QStringLiteral("last_logged_user_id")), id);
        // The log line must appear exactly when the purge happens, so a purge for another reason
        // would not pass.
        QCOMPARE(m_f.fx.logged(QStringLiteral("OnboardingAuthScreen: Changement de compte détecté (")),
                 purged);
        // The other account's data is kept in that account's safety folder, not in this one's.
        QCOMPARE(DatabaseBackupService::safetyArchivesOf(lastUser == u"self" ? id : lastUser).size(),
                 purged ? 1 : 0);
        if (purged)
            QVERIFY(DatabaseBackupService::safetyArchivesOf(id).isEmpty());
        // Not purged: the data went to the cloud by the automatic sync.
        if (!purged)
            QCOMPARE(m_f.cloudClassNames(), QStringList{QStringLiteral("Classe existante")});
    }

    void emptyDatabaseRestoresDirectly()
    {
        testkit::valueOf(m_f.client->signInWithPassword(m_f.email, QStringLiteral("motdepasse")));
        // The cloud is filled during a session, which is then closed, so the restore must come
        // from the sign-in submitted next. No local class is added, which is what makes the
        // database count as blank.
        m_f.seedCloud({QStringLiteral("Dans le cloud")});
        testkit::valueOf(m_f.client->signOut());
        submitAndWait(signInForm(m_f.email, QStringLiteral("motdepasse")));
        QVERIFY(m_f.fx.logged(QStringLiteral(
            "OnboardingAuthScreen: Base locale vierge et sauvegarde trouvée -> Restauration auto...")));
        QCOMPARE(m_f.localClasses(), QStringList{QStringLiteral("Dans le cloud")});
    }

    // The sign-up sends its metadata cleaned and bounded.
    void signUpSendsCleanMetadata()
    {
        m_notifier->setSignUp(true);
        // Each field tests one kind of cleaning: tags and a control character in the name, 310
        // letters in a school name limited to 300, and outer spaces around the city and the
        // password.
        AuthForm form{QStringLiteral("<b>Karim</b> Alaoui\u0007"),
                      QStringLiteral("nouveau.prof@ecole.ma"),
                      QStringLiteral("06 12 34 56 78"),
                      QString(310, u'L'),
                      QStringLiteral(" Rabat "),
                      QStringLiteral(" secret123 ")};
        submitAndWait(form);
        QVERIFY2(m_f.client->hasSession(), qPrintable(m_messages.join(u'|')));
        const QVariantMap meta = m_f.client->currentUser()->userMetadata;
        QCOMPARE(meta.value(QStringLiteral("full_name")).toString(), QStringLiteral("Karim Alaoui"));
        // The spaces inside the number are kept: validation tolerates them and the metadata
        // carries the phone as typed.
        QCOMPARE(meta.value(QStringLiteral("phone_number")).toString(), QStringLiteral("06 12 34 56 78"));
        QCOMPARE(meta.value(QStringLiteral("school_name")).toString().size(), 300);
        QCOMPARE(meta.value(QStringLiteral("city")).toString(), QStringLiteral("Rabat"));
        testkit::valueOf(m_f.client->signOut());
        nextAttempt();
        m_notifier->setSignUp(false);
        // Signing in with the bare password proves that the account was created with the trimmed
        // one.
        submitAndWait(signInForm(QStringLiteral("nouveau.prof@ecole.ma"), QStringLiteral("secret123")));
        QVERIFY(m_f.client->hasSession());
    }

    // The mode is the checked segment's, whether a click or a screen reader's toggle checked it.
    void segmentsFollowTheCheckedState_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << QStringLiteral("click");
        QTest::newRow("toggle") << QStringLiteral("toggle");
    }
    void segmentsFollowTheCheckedState()
    {
        QFETCH(QString, how);
        app::ShellContext context;
        context.account = m_account.get();
        OnboardingAuthScreen screen(context, services());
        screen.resize(900, 900);
        screen.show();
        // The screen opens in sign-up mode, so choosing sign-in first makes both choices a real
        // change of mode.
        QVERIFY(testkit::choose(screen.signInSegment(), how));
        QVERIFY(!screen.notifier()->state().isSignUp);
        QVERIFY(!screen.signUpSegment()->isChecked());
        // isVisibleTo() asks whether the field would show inside this screen, so the result does
        // not depend on the window really being displayed.
        QVERIFY(!screen.field(Field::fullName)->isVisibleTo(&screen));
        QCOMPARE(screen.submitButton()->text(), QStringLiteral("Se connecter"));
        QVERIFY(testkit::choose(screen.signUpSegment(), how));
        QVERIFY(screen.notifier()->state().isSignUp);
        QVERIFY(!screen.signInSegment()->isChecked());
        QVERIFY(screen.field(Field::fullName)->isVisibleTo(&screen));
    }

    // The screen shows the fields of its mode and the refusals under them.
    void screen()
    {
        app::ShellContext context;
        context.account = m_account.get();
        OnboardingAuthScreen screen(context, services());
        screen.resize(900, 900);
        screen.show();
        QVERIFY(screen.notifier()->state().isSignUp);
        QVERIFY(screen.field(Field::fullName)->isVisibleTo(&screen));
        QTest::mouseClick(screen.signInSegment(), Qt::LeftButton);
        QVERIFY(!screen.field(Field::fullName)->isVisibleTo(&screen));
        QVERIFY(!screen.field(Field::city)->isVisibleTo(&screen));
        QCOMPARE(screen.submitButton()->text(), QStringLiteral("Se connecter"));
        QCOMPARE(screen.field(Field::password)->echoMode(), QLineEdit::Password);
        // The switch is made on the notifier, so this checks that the screen follows its state and
        // not just its own clicks.
        screen.notifier()->toggleObscurePassword();
        QCOMPARE(screen.field(Field::password)->echoMode(), QLineEdit::Normal);

        // Back in sign-up, the name is left blank, the phone starts with 08 and the password has
        // three characters, while the address is valid. One click must therefore report three
        // errors and leave the address without any.
        QTest::mouseClick(screen.signUpSegment(), Qt::LeftButton);
        QTest::keyClicks(screen.field(Field::email), QStringLiteral("k@ecole.ma"));
        QTest::keyClicks(screen.field(Field::phone), QStringLiteral("0812345678"));
        QTest::keyClicks(screen.field(Field::password), QStringLiteral("abc"));
        QTest::mouseClick(screen.submitButton(), Qt::LeftButton);
        QCOMPARE(screen.fieldError(Field::phone)->text(),
                 QStringLiteral("Numéro marocain invalide (ex: 06XX XX XX XX)"));
        QCOMPARE(screen.fieldError(Field::fullName)->text(), QStringLiteral("Veuillez saisir votre nom"));
        QCOMPARE(screen.fieldError(Field::password)->text(), QStringLiteral("Au moins 6 caractères requis"));
        QVERIFY(screen.fieldError(Field::email)->isHidden());
        // Once touched, the address is checked as it is typed.
        screen.field(Field::email)->clear();
        // No submit follows: the error must appear from typing alone. The text passes through
        // incomplete addresses first, so what counts is the message after the last key.
        QTest::keyClicks(screen.field(Field::email), QStringLiteral("k@gmial.com"));
        QCOMPARE(screen.fieldError(Field::email)->text(),
                 QStringLiteral("Faute de frappe détectée : vouliez-vous écrire k@gmail.com ?"));
        QVERIFY(!screen.fieldError(Field::email)->isHidden());
    }
};

ZOZ_TEST_CLASS(TestOnboardingAuth)
#include "tst_OnboardingAuth.moc"
