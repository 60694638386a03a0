/*
 * Drives the store promotion popup, the remote picture decoder and the promotion banner with fake
 * services instead of a network. An account object supplies the promotion settings,
 * StorePromoServices carries it together with the picture and promotion callbacks, and the popup
 * comes back through a future that awaitDialog resolves. The version last seen is kept in
 * Preferences, so it links one popup call to the next, and a new profile for every data row stops
 * it from reaching other rows. The picture test feeds generated PNG bytes to the decoder directly
 * and then through a widget; the banner test answers reads from a lambda and records the
 * placements asked for.
 */
#include "../app/FakePorts.h"

#include "guidance/RemotePicture.h"
#include "guidance/RemoteText.h"
#include "guidance/StorePromoBanner.h"
#include "guidance/StorePromoDialog.h"
#include "platform/Preferences.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace zoz;
using namespace zoz::guidance;
using platform::Preferences;

namespace {

// Promotion settings as plain fields, so a test can change them between two popups, as
// popupOncePerVersion does with the version. With title left empty, the popup shows its own
// default window title.
class PromoAccount : public testkit::FakeAccount
{
public:
    bool modal = true;
    qint64 version = 4;
    QString title;
    QString message;
    QString imageUrl;
    int fetches = 0;
    bool promoModalEnabled() const override { return modal; }
    qint64 promoModalVersion() const override { return version; }
    QString promoModalTitle() const override { return title; }
    QString promoModalMessage() const override { return message; }
    QString promoModalImageUrl() const override { return imageUrl; }
    // Fails every time, so any popup seen in these tests was built from the getters above; the
    // counter proves the refresh was still attempted.
    QFuture<void> fetchAppConfiguration() override
    {
        ++fetches;
        return platform::failedFuture("offline"); // the cached settings decide
    }
};

// A PNG of one colour, small on disk whatever its size in pixels.
QByteArray plainPng(QSize size)
{
    // One bit per pixel keeps the largest case small in memory: 5500 x 5500 pixels take about 3.8
    // MB here, against 121 MB at 32 bits.
    QImage image(size, QImage::Format_Mono);
    // A new QImage holds uninitialised memory, so without the fill the pixels would be arbitrary
    // and the PNG could compress badly.
    image.fill(1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Null covers three outcomes: no answer within 3 seconds, a future that ended without a result,
// and a popup call that delivered no dialog. The resultCount check matters because result() may
// not be called on a finished future that holds nothing.
StorePromoDialog *awaitDialog(QFuture<StorePromoDialog *> future)
{
    testkit::waitUntil([&] { return future.isFinished(); }, 3000);
    return future.isFinished() && future.resultCount() ? future.result() : nullptr;
}

} // namespace

class TestStorePromo : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    // QtTest calls init and cleanup around every data row, not once per function, so a version
    // stored by one row is gone before the next one starts.
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    void popupOncePerVersion_data()
    {
        QTest::addColumn<QString>("answer"); // "later", "close", "offer" or "beside"
        QTest::addColumn<bool>("remembered");
        QTest::newRow("Plus tard") << "later" << true;
        QTest::newRow("close cross") << "close" << true;
        QTest::newRow("Profiter de l'offre") << "offer" << true;
        QTest::newRow("closed beside") << "beside" << false;
    }
    // Follows the stored version through three calls. It starts at 3 while the account offers 4,
    // so the popup appears. After "later", 4 is stored and the second call gives no dialog; after
    // "beside", 3 remains and the dialog returns. Raising the account to 5 brings it back in both
    // cases.
    void popupOncePerVersion()
    {
        QFETCH(QString, answer);
        QFETCH(bool, remembered);
        PromoAccount account;
        account.store = true;
        Preferences::setInt(QStringLiteral("zozidore_last_seen_promo_version"), 3);
        QWidget dashboard;
        dashboard.show();
        StorePromoServices services;
        services.account = &account;
        StorePromoDialog *dialog = awaitDialog(showStorePromoPopup(&dashboard, services));
        QVERIFY(dialog);
        // One refresh per popup call, and its failure does not hold the dialog back.
        QCOMPARE(account.fetches, 1);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Offre Spéciale ZozidORE Store"));
        QVERIFY(!dialog->picture()); // no address: no picture
        // The spy records only what is emitted after its creation, so it has to exist before the
        // button is clicked.
        QSignalSpy offer(dialog, &StorePromoDialog::offerTaken);
        if (answer == u"later")
            dialog->laterButton()->click();
        else if (answer == u"close")
            dialog->closeButton()->click();
        else if (answer == u"offer")
            dialog->offerButton()->click();
        else
            dialog->reject();
        QCOMPARE(offer.count(), answer == u"offer" ? 1 : 0);
        QCOMPARE(Preferences::getInt(QStringLiteral("zozidore_last_seen_promo_version")), remembered ? 4 : 3);
        // Lets the event loop run, so that events left by the closing dialog are handled before
        // the next popup is requested.
        QTest::qWait(20);
        QCOMPARE(awaitDialog(showStorePromoPopup(&dashboard, services)) != nullptr, !remembered);
        account.version = 5; // a new promotion comes once more
        QVERIFY(awaitDialog(showStorePromoPopup(&dashboard, services)));
    }

    // A promotion of a million characters shows what the dialog can hold, cut with "…".
    void popupTextsAreBounded()
    {
        PromoAccount account;
        account.store = true;
        account.title = QString(1000000, u'T');
        // The readable prefix lets the loop below recognise the message label among the dialog's
        // other labels.
        account.message = QStringLiteral("Offre ") + QString(1000000, u'm');
        QWidget dashboard;
        dashboard.show();
        StorePromoServices services;
        services.account = &account;
        StorePromoDialog *dialog = awaitDialog(showStorePromoPopup(&dashboard, services));
        QVERIFY(dialog);
        // Exact equality shows that the ellipsis counts towards the limit: the cut text plus "…"
        // is kRemoteTitleChars long, not one more.
        QCOMPARE(dialog->windowTitle().size(), kRemoteTitleChars);
        QVERIFY(dialog->windowTitle().endsWith(u'…'));
        bool messageShown = false;
        for (const QLabel *label : dialog->findChildren<QLabel *>()) {
            // Checked on every label, so an uncut copy of the text elsewhere in the dialog would
            // fail too.
            QVERIFY(label->text().size() <= kRemoteMessageChars);
            messageShown =
                messageShown || (label->text().startsWith(u"Offre mmm") && label->text().endsWith(u'…'));
        }
        QVERIFY(messageShown);
        dialog->reject();
    }

    // Pictures are decoded at the size they are drawn; one past the pixel bound is not decoded.
    void picturesAreDecodedAtTheirSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("room");
        QTest::addColumn<QSize>("decoded"); // empty: refused
        // The tighter side decides: 300/1200 is 0.25 but 170/800 is 0.2125, so the result is 255 x
        // 170 with the proportions kept.
        QTest::newRow("larger than its room") << QSize(1200, 800) << QSize(300, 170) << QSize(255, 170);
        // Small pictures are enlarged: the width allows a factor of 2 and the height 4, so 2 wins
        // and gives 120 x 60.
        QTest::newRow("smaller than its room") << QSize(60, 30) << QSize(120, 120) << QSize(120, 60);
        // An empty room gives no factor to scale by, so a default bound applies: 2000 x 1000
        // becomes 800 x 400.
        QTest::newRow("room not laid out yet") << QSize(2000, 1000) << QSize(0, 0) << QSize(800, 400);
        // 30.25 million pixels in a valid PNG; it is refused for its dimensions, not for damaged
        // data.
        QTest::newRow("past the pixel bound") << QSize(5500, 5500) << QSize(300, 170) << QSize();
        QTest::newRow("no picture") << QSize() << QSize(300, 170) << QSize();
    }
    void picturesAreDecodedAtTheirSize()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, room);
        QFETCH(QSize, decoded);
        // A default QSize is invalid, which selects the HTML bytes: a reply that arrived but is no
        // picture.
        const QByteArray bytes = picture.isValid() ? plainPng(picture) : QByteArray("<html>");
        const QImage image = RemotePicture::decode(bytes, room);
        QCOMPARE(image.isNull(), decoded.isEmpty());
        if (!image.isNull())
            QCOMPARE(image.size(), decoded);

        // The same bytes now go through the widget, whose fetcher returns a finished future, so a
        // refused decode has to end in the failed state rather than stay loading.
        RemotePicture shown(
            QUrl(QStringLiteral("https://abc.supabase.co/p.png")),
            [bytes](const QUrl &) { return platform::readyFuture(bytes); }, QSize(room.width(), 170));
        QTRY_VERIFY(shown.state() != RemotePicture::State::loading);
        QCOMPARE(shown.state(),
                 decoded.isEmpty() ? RemotePicture::State::failed : RemotePicture::State::shown);
    }

    void popupPicture_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("provider storage") << "https://abc.supabase.co/p.png" << true;
        QTest::newRow("http") << "http://abc.supabase.co/p.png" << false;
        // The host ends with the text "supabase.co" but is not a subdomain of it, so a plain
        // suffix comparison without the dot would wrongly accept it.
        QTest::newRow("look-alike") << "https://abcsupabase.co/p.png" << false;
    }
    void popupPicture()
    {
        QFETCH(QString, url);
        QFETCH(bool, fetched);
        PromoAccount account;
        account.store = true;
        account.imageUrl = url;
        QWidget dashboard;
        dashboard.show();
        StorePromoServices services;
        services.account = &account;
        services.trusted = {{}, QStringLiteral("supabase.co")};
        QList<QUrl> asked;
        // Records the address before failing, so the test can tell a picture never requested from
        // one requested and lost.
        services.fetchPicture = [&asked](const QUrl &u) {
            asked << u;
            return platform::failedFuture<QByteArray>("offline");
        };
        StorePromoDialog *dialog = awaitDialog(showStorePromoPopup(&dashboard, services));
        QVERIFY(dialog);
        QCOMPARE(asked.size(), fetched ? 1 : 0);
        // A refused address leaves the dialog without a picture widget, while a failed download
        // keeps the widget in its failed state. The dialog opens in both cases.
        QCOMPARE(dialog->picture() != nullptr, fetched);
        if (fetched)
            QTRY_COMPARE(dialog->picture()->state(), RemotePicture::State::failed); // the store icon
        dialog->reject();
    }

    // The active row sends is_active as the string "true" and the inactive one as a boolean false,
    // so both forms of the value are covered.
    void banner_data()
    {
        QTest::addColumn<bool>("store");
        QTest::addColumn<QString>("answer"); // "row", "inactive", "none" or "failure"
        QTest::addColumn<bool>("card");
        QTest::newRow("active row") << true << "row" << true;
        QTest::newRow("row with is_active false") << true << "inactive" << false;
        QTest::newRow("no row") << true << "none" << false;
        QTest::newRow("failed read") << true << "failure" << false;
        QTest::newRow("store disabled") << false << "row" << false;
    }
    void banner()
    {
        QFETCH(bool, store);
        QFETCH(QString, answer);
        QFETCH(bool, card);
        testkit::FakeAccount account;
        account.store = store;
        StorePromoServices services;
        services.account = &account;
        QStringList placements;
        services.readPromotion = [&](const QString &placement) {
            placements << placement;
            if (answer == u"failure")
                return platform::failedFuture<std::optional<QVariantMap>>("offline");
            if (answer == u"none")
                return platform::readyFuture(std::optional<QVariantMap>());
            return platform::readyFuture(std::optional<QVariantMap>(QVariantMap{
                {"is_active", answer == u"row" ? QVariant(QStringLiteral("true")) : QVariant(false)},
                {"title", "Ballons <b>-20%</b>"},
                {"badge", "PROMO"}}));
        };
        // Declared after the services and the placement list, so host and its child banner are
        // destroyed first, while the references captured by the lambda are still valid.
        QWidget host;
        auto *banner = new StorePromoBanner(QStringLiteral("classes"), services, &host);
        host.show();
        QVERIFY(testkit::waitUntil([&] { return banner->isLoaded(); }, 2000));
        // With the store disabled the banner still reports itself loaded, but without having read
        // anything.
        QCOMPARE(placements, store ? QStringList{QStringLiteral("classes")} : QStringList{});
        QCOMPARE(banner->card() != nullptr, card);
        if (!card) {
            // Without a card the banner must take no room in the surrounding layout.
            QCOMPARE(banner->height(), 0);
            return;
        }
        // Remote text stays text.
        const auto labels = banner->card()->findChildren<QLabel *>();
        // The title contains markup on purpose. The label must be in plain text format and its
        // accessible name must hold the tags literally, which shows they were not interpreted.
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *l) {
            return l->textFormat() == Qt::PlainText && l->accessibleName() == u"Ballons <b>-20%</b>";
        }));
        // A new placement starts a new read. The list still holds "classes" from the first one,
        // hence the check on the last entry.
        banner->setPlacement(QStringLiteral("dashboard"));
        QVERIFY(testkit::waitUntil([&] { return banner->isLoaded(); }, 2000));
        QCOMPARE(placements.last(), QStringLiteral("dashboard"));
    }
};

ZOZ_TEST_CLASS(TestStorePromo)
#include "tst_StorePromo.moc"
