/*
 * Checks how a teacher reaches support: a contact sheet that loads its details from a server, and
 * a request form that composes an e-mail. The sheet tests run a real local server and clients
 * against it, plus a silent server for the time-out, while links end in a launcher that records
 * them instead of opening programs. The services helper ties these together, and its client
 * callback is evaluated at each read, which lets a test change server between two loads. The tests
 * then take the recorded links apart to check address, subject and body, and read the clipboard
 * and snack bar when no program opens.
 */
#include "RecordingServer.h"
#include "backend/LocalServer.h"

#include "app/widgets/BottomSheet.h"
#include "app/widgets/SnackBar.h"
#include "guidance/SupportContactDialog.h"
#include "guidance/SupportRequestForm.h"
#include "platform/ui/Launcher.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace zoz;
using namespace zoz::guidance;
using platform::backend::BackendClient;

namespace {

// Stands in for the desktop. The address is recorded even when opens is false, so a test can
// inspect the link of a launch that failed.
class SupportLauncher : public platform::Launcher
{
public:
    QList<QUrl> urls;
    bool opens = true;
    bool openUrl(const QUrl &url) override
    {
        urls << url;
        return opens;
    }
    bool openFile(const QString &) override { return true; }
    bool shareFile(const platform::ShareRequest &) override { return true; }
};

// The name and e-mail given here are what the tests expect in the footer of the composed messages.
SessionIdentity sara()
{
    return {QStringLiteral("u1"), QStringLiteral("sara@ecole.ma"),
            QVariantMap{{QStringLiteral("full_name"), QStringLiteral("Sara B")},
                        {QStringLiteral("school_name"), QStringLiteral("Lycée Atlas")}}};
}

// Gives an empty string when no bar is showing, so a missing message fails the comparison instead
// of dereferencing null.
QString snackText(QWidget *anchor)
{
    app::SnackBar *bar = app::SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

} // namespace

class TestSupport : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // The services hold a pointer to this member, so it has to outlive every sheet and form built
    // in a test.
    SupportLauncher m_launcher;

    // Takes a function rather than a client because the client is looked up anew at every read.
    // unavailableThenRetry depends on this to move from one server to another without rebuilding
    // the sheet.
    SupportServices services(std::function<BackendClient *()> client)
    {
        SupportServices s;
        s.readContacts = [client] { return readSupportRow(client()); };
        s.sessionIdentity = [] { return std::optional<SessionIdentity>(sara()); };
        s.supportAddress = [] { return QStringLiteral("aide@zozidore.ma"); };
        s.launcher = &m_launcher;
        return s;
    }

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        // The test object lives for the whole run, so without this reset the recorded links and a
        // false opens would carry over into the next row.
        m_launcher = {};
    }
    void cleanup() { m_profile.reset(); }

    // Loaded from our server; then the two links carry the reason and the footer.
    void sheetLoadedAndLinks()
    {
        testkit::LocalServer server;
        QVERIFY(server.start());
        // Every value needs treatment: a help message of spaces counts as missing, the phone
        // number holds a plus, spaces and a dash, and the e-mail address is padded with spaces.
        server.execute(
            QStringLiteral("INSERT INTO app_configuration (id, help_message, support_whatsapp, "
                           "support_email) VALUES (1, '  ', '+212 6-12 34', ' aide@zozidore.ma ')"));
        auto client = server.newClient(QStringLiteral("support-test"));
        QWidget window;
        window.resize(600, 700);
        window.show();
        SupportContactDialog *sheet =
            showSupportContactDialog(&window, services([&] { return client.get(); }));
        QVERIFY(sheet);
        // Loading is already set when the call returns, so the wait below cannot succeed before
        // the read has begun.
        QVERIFY(sheet->state().loading);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->state().loading, 10000);
        QVERIFY(!sheet->state().info.unavailable);
        QVERIFY(
            sheet->state().info.helpMessage.endsWith(u"l'utilisation de ZozidORE.")); // blank: the default
        QVERIFY(sheet->whatsappButton()->isEnabled());
        QVERIFY(sheet->emailButton()->isEnabled());
        QVERIFY(!sheet->retryButton()->isVisible());
        QCOMPARE(sheet->state().reason, QStringLiteral("Signaler un bug"));

        // Chosen after loading, to show that the links are built from the reason current at the
        // click and not from the initial one.
        sheet->reasonBox()->setCurrentText(QStringLiteral("Autre"));
        sheet->emailButton()->click();
        QCOMPARE(m_launcher.urls.size(), 1);
        const QUrl mail = m_launcher.urls.constLast();
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        // The spaces around the stored address are gone.
        QCOMPARE(mail.path(), QStringLiteral("aide@zozidore.ma"));
        const QString encoded = mail.toString(QUrl::FullyEncoded);
        // In a mailto link a plus sign is a literal plus, not a space, so form-style encoding
        // would put plus signs between the words of the message.
        QVERIFY2(encoded.contains(u"%20") && !encoded.contains(u'+'), qPrintable(encoded));
        const QUrlQuery query(mail);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("[Autre] Assistance ZozidORE - Enseignant EPS"));
        const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
        QVERIFY(
            body.startsWith(QStringLiteral("Bonjour,\n\nJe vous contacte concernant l'application ZozidORE "
                                           "(Autre).\n\n---\nCompte : Sara B\nEmail : sara@ecole.ma")));

        sheet->whatsappButton()->click();
        // The list already holds the mail link, so the chat link is the last entry. Its number
        // "+212 6-12 34" has become 21261234.
        const QUrl chat = m_launcher.urls.constLast();
        QCOMPARE(chat.host(), QStringLiteral("wa.me"));
        QCOMPARE(chat.path(), QStringLiteral("/21261234")); // digits only
        // The chat text begins with the reason in brackets, "[Autre] Bonjour", with brackets and
        // space percent-encoded.
        QVERIFY(chat.toString(QUrl::FullyEncoded).contains(QStringLiteral("%5BAutre%5D%20Bonjour")));

        // An e-mail program that does not open: the address goes to the clipboard.
        m_launcher.opens = false;
        sheet->emailButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("aide@zozidore.ma"));
        QCOMPARE(snackText(sheet),
                 QStringLiteral("Impossible d'ouvrir la messagerie. Adresse copiée : aide@zozidore.ma"));
        app::BottomSheet::of(sheet)->close();
    }

    // A server that never answers: unavailable after the time-out; the retry then reaches a row.
    void unavailableThenRetry()
    {
        testkit::RecordingServer silent;
        silent.silent = true;
        // This client points at the server that accepts no conversation, so the first load can end
        // only through the time-out.
        BackendClient mute(silent.url(), QStringLiteral("key"), testkit::RecordingServer::clientOptions());
        testkit::LocalServer server;
        QVERIFY(server.start());
        server.execute(QStringLiteral("INSERT INTO app_configuration (id, help_message, support_whatsapp) "
                                      "VALUES (1, 'Écrivez-nous', '0600')"));
        auto client = server.newClient(QStringLiteral("support-retry"));
        // The callback captures this pointer by reference, so assigning it later redirects the
        // next read of a sheet that is already open.
        BackendClient *current = &mute;
        SupportServices s = services([&current] { return current; });
        // Long enough for the live server to answer the retry on a loaded machine.
        s.timeoutMs = 2000;
        QWidget window;
        window.resize(600, 700);
        window.show();
        SupportContactDialog *sheet =
            showSupportContactDialog(&window, s, QStringLiteral("Question pédagogique"));
        QCOMPARE(sheet->state().reason, QStringLiteral("Question pédagogique"));
        // The 10 seconds allowed here exceed the 2-second time-out of the services, so the sheet
        // has time to give up by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->state().loading, 10000);
        QVERIFY(sheet->state().info.unavailable);
        QVERIFY(sheet->state().info.helpMessage.contains(u"Impossible de contacter le serveur cloud"));
        // Without contact details both buttons are disabled and retry becomes the way forward.
        QVERIFY(!sheet->whatsappButton()->isEnabled());
        QVERIFY(!sheet->emailButton()->isEnabled());
        QVERIFY(sheet->retryButton()->isVisible());

        // Must come before the click, because the retry asks for the client when it starts
        // reading.
        current = client.get();
        QSignalSpy loaded(sheet, &SupportContactDialog::loaded);
        sheet->retryButton()->click();
        // Being still in the loading state here means the signal has not been emitted yet, so the
        // wait that follows cannot miss it.
        QVERIFY(sheet->state().loading);
        QVERIFY(loaded.wait(10000));
        QVERIFY(!sheet->state().info.unavailable);
        QCOMPARE(sheet->state().info.helpMessage, QStringLiteral("Écrivez-nous"));
        QVERIFY(sheet->whatsappButton()->isEnabled());
        QVERIFY(!sheet->emailButton()->isEnabled()); // no address in the row

        // No row at all: unavailable, with its own text.
        server.execute(QStringLiteral("DELETE FROM app_configuration"));
        sheet->loadSupportContacts();
        QVERIFY(loaded.wait(10000));
        QVERIFY(sheet->state().info.unavailable);
        QVERIFY(sheet->state().info.helpMessage.endsWith(u"indisponibles sur le serveur)."));
        app::BottomSheet::of(sheet)->close();
    }

    // The opens column sets what the launcher answers; the two error columns say which field must
    // be marked. A subject made only of spaces counts as empty.
    void requestForm_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("subjectError");
        QTest::addColumn<bool>("messageError");
        QTest::newRow("sent") << "Barème 1000m"
                              << "Une idée" << true << false << false;
        QTest::newRow("no mail program") << "Barème 1000m"
                                         << "Une idée" << false << false << false;
        QTest::newRow("subject of spaces") << "   "
                                           << "Une idée" << true << true << false;
        QTest::newRow("no message") << "Objet"
                                    << "" << true << false << true;
    }
    // Sends the form once per row. Invalid input must mark its field and open nothing; valid input
    // must produce one link, whether or not a mail program opens.
    void requestForm()
    {
        QFETCH(QString, subject);
        QFETCH(QString, message);
        QFETCH(bool, opens);
        QFETCH(bool, subjectError);
        QFETCH(bool, messageError);
        m_launcher.opens = opens;
        // There is no backend client here, so the address in the link comes from the
        // supportAddress callback.
        SupportRequestForm form({}, services([] { return static_cast<BackendClient *>(nullptr); }));
        form.resize(700, 800);
        // Needed for the error checks below, since isVisible is false for any child of a window
        // that is not shown.
        form.show();
        QCOMPARE(form.category(), QStringLiteral("Suggestion Pédagogique"));
        form.categoryBox()->setCurrentText(QStringLiteral("Problème Technique"));
        form.subjectField()->setText(subject);
        form.messageField()->setPlainText(message);
        form.sendButton()->click();
        QCOMPARE(form.subjectError()->isVisible(), subjectError);
        QCOMPARE(form.messageError()->isVisible(), messageError);
        const bool valid = !subjectError && !messageError;
        // One link is expected even in the "no mail program" row, because the launcher records an
        // address before refusing it.
        QCOMPARE(m_launcher.urls.size(), valid ? 1 : 0);
        if (!valid) {
            QCOMPARE(form.messageField()->toPlainText(), message); // kept
            return;
        }
        const QUrlQuery query(m_launcher.urls.constFirst());
        QCOMPARE(m_launcher.urls.constFirst().path(), QStringLiteral("aide@zozidore.ma"));
        // The category chosen above goes in front of the subject, as in "[Problème Technique]
        // Barème 1000m".
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("[Problème Technique] ") + subject);
        // The teacher's text comes first and unchanged, and the account footer follows after a
        // separator.
        QVERIFY(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)
                    .startsWith(message + QStringLiteral("\n\n---\nCompte : Sara B")));
        if (opens) {
            // Nothing is sent until the teacher sends it from his mail program: no success, and
            // the texts stay for a second try.
            QCOMPARE(snackText(&form),
                     QStringLiteral("Votre message est prêt dans votre messagerie : "
                                    "envoyez-le depuis celle-ci pour qu'il nous parvienne."));
            QVERIFY(!snackText(&form).contains(QStringLiteral("succès")));
            QCOMPARE(form.subjectField()->text(), subject);
            QCOMPARE(form.messageField()->toPlainText(), message);
        } else {
            QCOMPARE(snackText(&form),
                     QStringLiteral("Impossible d'ouvrir la messagerie. Adresse copiée : aide@zozidore.ma"));
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("aide@zozidore.ma"));
            // A failed launch must not cost the teacher his text, so both fields keep their
            // content here as well.
            QCOMPARE(form.subjectField()->text(), subject);
            QCOMPARE(form.messageField()->toPlainText(), message);
        }
        // The category also stays as chosen and does not fall back to the initial "Suggestion
        // Pédagogique".
        QCOMPARE(form.category(), QStringLiteral("Problème Technique"));
    }
};

ZOZ_TEST_CLASS(TestSupport)
#include "tst_Support.moc"
