/*
 * Checks which notices a dashboard shows, how closing one is remembered, and how remote texts and
 * links are bounded. A shared row feeds a service, the dashboard step asks that service through
 * its hooks, and the dialog it opens is then found among the host widget's children and answered
 * like a user would. Running the step again with the same service stands for the next dashboard of
 * one run, while a new service over the same profile stands for a restart. Two tests build the
 * dialog directly instead, with a notice written by hand.
 */
#include "app/dashboard/DashboardChecks.h"
#include "guidance/AppNoticeDialog.h"
#include "guidance/RemoteText.h"
#include "guidance/AppUpdateService.h"
#include "platform/Preferences.h"
#include "platform/ui/Launcher.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace zoz;
using namespace zoz::guidance;
using platform::Preferences;

namespace {

// Keeps the links it is asked to open and reports success, so a test can count them without a
// browser starting.
class NoticeLauncher : public platform::Launcher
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

// Polls for up to 800 ms and gives null when no notice dialog is visible by then. Every check that
// nothing opened therefore costs the full wait.
AppNoticeDialog *openNotice(QWidget &host)
{
    AppNoticeDialog *found = nullptr;
    testkit::waitUntil(
        [&] {
            // A closed dialog may still be a child of the host, so being found is not enough: it
            // must also be visible.
            for (AppNoticeDialog *d : host.findChildren<AppNoticeDialog *>())
                if (d->isVisible())
                    found = d;
            return found != nullptr;
        },
        800);
    return found;
}

} // namespace

// The dashboard's notice step with its hooks filled as the program fills them.
class TestNotices : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    NoticeLauncher m_launcher;
    // The backend's answer. The service's lambda reads it at each fetch, so a test fills it before
    // the dashboard step runs.
    QVariantMap m_row;

    // Each call gives a service with nothing remembered in memory, whereas the temporary profile
    // stays the same within a test row. That difference is what lets a second service play the
    // part of a restart.
    AppUpdateService *newService()
    {
        return new AppUpdateService(
            [this] { return platform::readyFuture(std::optional<QVariantMap>(m_row)); }, {}, this);
    }

    // One dashboard: its step runs, and gives the notice dialog it opened, if any.
    AppNoticeDialog *dashboard(QWidget &host, AppUpdateService *service)
    {
        app::dashboard::DashboardServices services;
        // The hooks hold a bare pointer to the service, which has to outlive the dashboard.
        // Services from newService() belong to the test object, so they do.
        services.fetchNotice = [service] { return service->fetchNotice(); };
        services.closedUpdateVersion = [service] { return service->dismissedVersion(); };
        services.showNotice = [this, service](QWidget *context, const AppNotice &notice, bool) {
            return showNoticeDialog(context, notice, service, &m_launcher);
        };
        auto *checks = new app::dashboard::DashboardChecks(&host, {}, services, nullptr, nullptr, &host);
        checks->showAnnouncements();
        return openNotice(host);
    }

private Q_SLOTS:
    // Qt Test calls this before each data row too, so no row sees the closed notices or opened
    // links of the one before.
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        m_launcher = {};
        QCoreApplication::setApplicationVersion(QStringLiteral("3.0.0"));
    }
    void cleanup() { m_profile.reset(); }

    // Closing an announcement with its button or its action is remembered for good, "later" on an
    // update lasts for the run, and a notice that was forced, dismissed beside its buttons, or an
    // update merely acted on comes back both times.
    void shownAgain_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("answer"); // "later", "action" or "escape"
        QTest::addColumn<bool>("again");     // on the next dashboard of the same run
        QTest::addColumn<bool>("afterRestart");
        const QVariantMap announcement{{"notification_type", "announcement"},
                                       {"announcement_id", "a1"},
                                       {"update_url", "https://zozidore.ma/offre"}};
        QVariantMap forcedAnnouncement = announcement;
        forcedAnnouncement.insert("force_update", true);
        const QVariantMap update{{"notification_type", "update"}, {"latest_version", "3.1.0"}};
        QVariantMap forcedUpdate = update;
        forcedUpdate.insert("force_update", true);
        QTest::newRow("announcement, Fermer") << announcement << "later" << false << false;
        QTest::newRow("announcement, action") << announcement << "action" << false << false;
        QTest::newRow("announcement, closed beside") << announcement << "escape" << true << true;
        QTest::newRow("forced announcement, action") << forcedAnnouncement << "action" << true << true;
        QTest::newRow("update, Plus tard") << update << "later" << false << true;
        QTest::newRow("update, action") << update << "action" << true << true;
        QTest::newRow("forced update, closed") << forcedUpdate << "escape" << true << true;
    }
    // Runs three dashboards on one host: the first is answered, the second reuses the service, the
    // third gets a new one.
    void shownAgain()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QString, answer);
        QFETCH(bool, again);
        QFETCH(bool, afterRestart);
        m_row = row;
        QWidget host;
        host.resize(800, 600);
        host.show();
        AppUpdateService *service = newService();
        AppNoticeDialog *dialog = dashboard(host, service);
        QVERIFY(dialog);
        // A row without "force_update" gives an invalid QVariant, which reads as false.
        const bool forced = row.value("force_update").toBool();
        QCOMPARE(dialog->laterButton() == nullptr, forced);
        // A forced notice has no such button, so the table must not pair a forced row with
        // "later": the click would go through a null pointer.
        if (answer == u"later") {
            dialog->laterButton()->click();
        } else if (answer == u"action") {
            dialog->actionButton()->click();
            if (!dialog->notice().isAnnouncement()) {
                QVERIFY(dialog->isVisible()); // an update notice stays open after its page
                dialog->reject();
            }
        } else {
            dialog->reject(); // always possible, even when forced
        }
        // The first dialog has to be gone before the next dashboard, or openNotice() would find it
        // and count it as shown again.
        QTRY_VERIFY(!openNotice(host));
        QCOMPARE(dashboard(host, service) != nullptr, again);
        // Closes what the second dashboard may have opened, so that the third check sees just its
        // own dialog.
        for (AppNoticeDialog *d : host.findChildren<AppNoticeDialog *>())
            d->reject();
        QCOMPARE(dashboard(host, newService()) != nullptr, afterRestart);
        for (AppNoticeDialog *d : host.findChildren<AppNoticeDialog *>())
            d->reject();
    }

    void actionOpensHttpsOnly_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://zozidore.ma/maj" << true;
        QTest::newRow("http") << "http://zozidore.ma/maj" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
    }
    // Calls the action without showing the dialog. The service gets empty hooks because the notice
    // is handed over directly.
    void actionOpensHttpsOnly()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        AppNotice notice;
        notice.type = QStringLiteral("announcement");
        notice.title = QStringLiteral("Annonce");
        notice.buttonLabel = QStringLiteral("Voir");
        notice.url = url;
        AppUpdateService service({}, {});
        AppNoticeDialog dialog(notice, &service, &m_launcher);
        dialog.onAction();
        // init() emptied the launcher before this row, so the count is 1 for an opened link and 0
        // for a refused one.
        QCOMPARE(m_launcher.urls.size(), opened ? 1 : 0);
        QCOMPARE(dialog.result(), int(QDialog::Accepted)); // an announcement closes on its action
    }

    // An announcement of a million characters shows what the dialog can hold, cut with "…".
    void remoteTextsAreBounded()
    {
        AppNotice notice;
        notice.type = QStringLiteral("announcement");
        notice.title = QString(1000000, u't');
        notice.notes = QStringLiteral("Nouveau ") + QString(1000000, u'n');
        notice.buttonLabel = QString(1000000, u'b');
        AppUpdateService service({}, {});
        AppNoticeDialog dialog(notice, &service, &m_launcher);
        // The cut title fills its limit exactly, while the checks below ask labels and buttons
        // only to stay within theirs.
        QCOMPARE(dialog.windowTitle().size(), kRemoteTitleChars);
        // Without this flag the loop would also pass if no label showed the notes at all.
        bool notesShown = false;
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            QVERIFY(label->text().size() <= kRemoteNotesChars);
            notesShown =
                notesShown || (label->text().startsWith(u"Nouveau nnn") && label->text().endsWith(u'…'));
        }
        QVERIFY(notesShown);
        for (const QPushButton *button : dialog.findChildren<QPushButton *>())
            QVERIFY(button->text().size() <= kRemoteLabelChars);
    }

    // Both spellings must end as "v2.5" on screen: the prefix is added when absent and not doubled
    // when present.
    void updateShowsTheProgramsVersion_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::newRow("2.5") << "2.5";
        QTest::newRow("v2.5") << "v2.5";
    }
    void updateShowsTheProgramsVersion()
    {
        QFETCH(QString, remote);
        // Replaces the 3.0.0 set by init(), against which 2.5 would not be newer and no dialog
        // would open.
        QCoreApplication::setApplicationVersion(QStringLiteral("2.4.1"));
        // The row has no type and no notes, yet it must be shown as an update, with the program's
        // own sentence checked below.
        m_row = {{"latest_version", remote}};
        AppUpdateService *service = newService();
        QVERIFY(service->isNewerThanCurrent(QStringLiteral("2.4.2")));
        QVERIFY(!service->isNewerThanCurrent(QStringLiteral("2.4.1")));
        QWidget host;
        host.show();
        AppNoticeDialog *dialog = dashboard(host, service);
        QVERIFY(dialog);
        QStringList texts;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.contains(QStringLiteral("Version actuelle : v2.4.1  ➔  Nouvelle version : v2.5")),
                 qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("Une nouvelle version de l'application est disponible.")));
        dialog->reject();
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output is included after it.
ZOZ_TEST_CLASS(TestNotices)
#include "tst_Notices.moc"
