/*
 * Checks the store from the backend query up to the screen: what is asked for, when the sample
 * catalogue stands in, how an order is recorded and sent, and how the widgets follow. Service
 * tests run against a recording server for the exact request, or a local server for real filtering
 * and stored orders. Screen tests mostly give a null client, so they run on the sample catalogue.
 * The launcher stands for WhatsApp and can be told to fail, which is how the fate of the cart
 * after a failed order is tested. The order throttle is shared by the whole process, so its state
 * and clock are put back around each test.
 */
#include "RecordingServer.h"
#include "backend/Await.h"
#include "backend/LocalServer.h"

#include "app/bus/AttemptThrottle.h"
#include "app/theme/AppColors.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/SnackBar.h"
#include "guidance/StoreService.h"
#include "guidance/StoreCartSheet.h"
#include "guidance/StoreNotifier.h"
#include "guidance/StoreScreen.h"
#include "platform/async/Async.h"
#include "platform/backend/RestQuery.h"
#include "platform/ui/Launcher.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

using namespace zoz;
using namespace zoz::guidance;
using platform::backend::BackendClient;

namespace {

// Records each link and answers with "opens", so a test can play both a working and a missing
// WhatsApp.
class StoreLauncher : public platform::Launcher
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

// Waits for up to 20 s while events run. On a time-out it gives an empty value, so the failure
// shows in the caller's comparison and not here. A failed future throws from result(), so a test
// expecting an error waits on the future itself.
template <typename T> T settled(QFuture<T> future)
{
    if (!testkit::waitUntil([&] { return future.isFinished(); }, 20000))
        return T{};
    return future.result();
}

// Keeps the order of the items, so comparing titles checks the sorting too.
QStringList titles(const QList<StoreItem> &items)
{
    QStringList out;
    for (const StoreItem &item : items)
        out << item.title;
    return out;
}

// A button's text as drawn: a single "&" marks a shortcut and is not shown, "&&" shows one.
QString shownText(const QAbstractButton *button)
{
    QString text = button->text();
    // Doubled marks are first parked as a control character, or removing the single ones would
    // take them as well. "Coupes && Récompenses" becomes "Coupes & Récompenses", and "&Vider"
    // becomes "Vider".
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
}

// Fills just what the cart tests need. Articles with the same sku are counted as one line of the
// cart.
StoreItem article(const QString &sku, const QString &title, double price)
{
    StoreItem item;
    item.sku = sku;
    item.title = title;
    item.priceDh = price;
    return item;
}

} // namespace

class TestStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    StoreLauncher m_launcher;

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        m_launcher = {};
        // An order accepted in an earlier test would otherwise make the first order of this one
        // wait.
        app::AttemptThrottle::clearForTests();
    }
    void cleanup()
    {
        // Drops the clock set by throttle(), which reads a local variable of that test through a
        // reference and must not be called after it ends.
        app::AttemptThrottle::setClockForTests({});
        m_profile.reset();
    }

    // What the backend is asked, every value percent-encoded.
    void queryStrings_data()
    {
        // "Toutes", an empty category and a blank search each mean no filter. In the escaped row,
        // "50%_x*" has its three pattern characters preceded by a backslash, while the outer "%"
        // signs stay bare and match any text around it.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("filters"); // decoded "key=value" expected in the query
        QTest::addColumn<QStringList>("absent");  // keys not in the query
        QTest::newRow("all, no search")
            << "Toutes"
            << "  "
            << QStringList{"is_available=eq.true", "order=sort_order.asc.nullslast,title.asc.nullslast",
                           "limit=50"}
            << QStringList{"category", "title"};
        QTest::newRow("category with &")
            << "Coupes & Récompenses"
            << "" << QStringList{"category=eq.Coupes & Récompenses", "is_available=eq.true"}
            << QStringList{"title"};
        QTest::newRow("escaped search")
            << ""
            << "50%_x*" << QStringList{"title=ilike.%50\\%\\_x\\*%"} << QStringList{"category"};
        QTest::newRow("parentheses only: no title filter") << ""
                                                           << "(())" << QStringList{} << QStringList{"title"};
    }
    void queryStrings()
    {
        QFETCH(QString, category);
        QFETCH(QString, search);
        QFETCH(QStringList, filters);
        QFETCH(QStringList, absent);
        testkit::RecordingServer server;
        BackendClient client(server.url(), QStringLiteral("key"), testkit::RecordingServer::clientOptions());
        StoreService service({.client = [&client] { return &client; }});
        const QList<StoreItem> items = settled(service.fetchItems(category, search));
        // One load makes one request, even when it brings nothing back.
        QCOMPARE(server.targets.size(), 1);
        // The raw bytes as sent, still percent-encoded, which the later check for a bare "&"
        // depends on.
        const QByteArray target = server.targets.constFirst();
        QVERIFY2(target.contains("store_items?"), target.constData());
        const QUrlQuery query(QString::fromLatin1(target.mid(target.indexOf('?') + 1)));
        for (const QString &filter : filters) {
            // Splits at the first "=" only: "is_available=eq.true" gives the key "is_available"
            // and the value "eq.true".
            const QString key = filter.section(u'=', 0, 0);
            QCOMPARE(query.queryItemValue(key, QUrl::FullyDecoded), filter.section(u'=', 1));
        }
        for (const QString &key : absent)
            QVERIFY2(!query.hasQueryItem(key), qPrintable(key));
        // "&" and "=" never leave their value.
        QVERIFY(!target.contains("& R"));
        // The server had nothing: the sample catalogue stands in, filtered the same way.
        QCOMPARE(titles(items), titles(sampleCatalogue(category, search)));
    }

    // The same filters against real rows, where a wrong pattern or order changes the result.
    void filtersOnOurServer()
    {
        testkit::LocalServer server;
        QVERIFY(server.start());
        // The sort orders differ from the order of insertion. X1 is not available and has the
        // lowest sort order, so it would come first if the availability filter were lost.
        server.execute(QStringLiteral(
            "INSERT INTO store_items (sku, title, category, price_dh, sort_order, is_available) VALUES "
            "('C1', 'Coupe 50% or', 'Coupes & Récompenses', 80, 2, 1), "
            "('C2', 'Coupe argent', 'Coupes & Récompenses', 60, 1, 1), "
            "('C3', 'Coupe 50 bronze', 'Coupes & Récompenses', 40, 3, 1), "
            "('B1', 'Ballon', 'Sports Collectifs', 100, 1, 1), "
            "('X1', 'Coupe cachée', 'Coupes & Récompenses', 10, 0, 0)"));
        // Declared before the service that borrows it, so it is destroyed after it.
        auto client = server.newClient(QStringLiteral("store-test"));
        StoreService service({.client = [&client] { return client.get(); }});
        QCOMPARE(titles(settled(service.fetchItems(QStringLiteral("Coupes & Récompenses"), {}))),
                 (QStringList{"Coupe argent", "Coupe 50% or", "Coupe 50 bronze"}));
        // "%" is matched as itself.
        QCOMPARE(titles(settled(service.fetchItems(QStringLiteral("Toutes"), QStringLiteral("50%")))),
                 QStringList{"Coupe 50% or"});
        // Nothing in the backend: the sample catalogue, filtered the same way.
        QCOMPARE(titles(settled(service.fetchItems(QStringLiteral("Toutes"), QStringLiteral("gazon")))),
                 QStringList{"Ballon de Football Officiel Taille 5"});
        // With the server gone the sample catalogue answers again. Its three articles in this
        // category differ from the single "Ballon" stored above, so the count tells the two
        // sources apart.
        server.stop();
        QCOMPARE(titles(settled(service.fetchItems(QStringLiteral("Sports Collectifs"), {}))).size(), 3);
    }

    // A picture that cannot be had (here: bytes that are no picture) shows the category's
    // placeholder, as an article without a picture does.
    void failedPictureShowsThePlaceholder()
    {
        testkit::LocalServer server;
        QVERIFY(server.start());
        server.execute(QStringLiteral(
            "INSERT INTO store_items (sku, title, category, price_dh, sort_order, is_available, image_url) "
            "VALUES ('B1', 'Ballon', 'Sports Collectifs', 100, 1, 1, 'https://img.example.ma/ballon.png')"));
        auto client = server.newClient(QStringLiteral("store-test"));
        StoreService service({.client = [&client] { return client.get(); }});
        // Proves the picture was really asked for, so the placeholder seen below comes from
        // unusable bytes and not from a fetch that was skipped.
        int fetched = 0;
        // The article's image host is in the list given here, and the hook returns a finished
        // future, so no network is used for the picture.
        StoreScreen screen({},
                           {.service = &service,
                            .fetchPicture =
                                [&fetched](const QUrl &) {
                                    ++fetched;
                                    return platform::readyFuture(QByteArray("not a picture"));
                                },
                            .trusted = {.hosts = {QStringLiteral("img.example.ma")}, .providerSuffix = {}}});
        screen.resize(1000, 760);
        screen.show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.notifier()->state().loading, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(fetched, 1, 10000);
        QLabel *icon = nullptr;
        // The placeholder may appear some time after the fetch, so each retry looks the label up
        // again and stores it for the check that follows.
        QTRY_VERIFY_WITH_TIMEOUT((icon = screen.findChild<QLabel *>(QStringLiteral("placeholderIcon"))) &&
                                     icon->isVisible(),
                                 10000);
        QVERIFY(!icon->text().isEmpty());
        server.stop();
    }

    // A price sent as text makes the whole answer unusable, while "name" and "price" are accepted
    // in place of "title" and "price_dh".
    void textPriceFallsBack()
    {
        testkit::RecordingServer server;
        server.answer = R"([{"sku":"A","title":"Cher","price_dh":"160"}])";
        BackendClient client(server.url(), QStringLiteral("key"), testkit::RecordingServer::clientOptions());
        StoreService service({.client = [&client] { return &client; }});
        // Three is the sample catalogue's count for this category; the server's own answer held
        // one article.
        QCOMPARE(settled(service.fetchItems(QStringLiteral("Sports Collectifs"), {})).size(), 3);
        server.answer = R"([{"sku":"A","name":"Plot","price":12.5}])";
        const QList<StoreItem> items = settled(service.fetchItems({}, {}));
        QCOMPARE(titles(items), QStringList{"Plot"});
        QCOMPARE(items.constFirst().priceDh, 12.5);
    }

    // The order row as the signed-in user, then WhatsApp; the cart goes only when it opened.
    void submitOrder_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::newRow("WhatsApp opens") << true;
        QTest::newRow("WhatsApp does not open") << false;
    }
    // Follows one order through the cart, the link, the stored row and, when WhatsApp failed, a
    // second try.
    void submitOrder()
    {
        QFETCH(bool, opens);
        // Gives a signed-in client, needed because the stored row must carry that user's id.
        testkit::TwoTeachers teachers;
        QVERIFY(teachers.start());
        m_launcher.opens = opens;
        // Counts up at each draw, so an order that takes a new number cannot get 4321 again by
        // chance. With the fixed date the first order is CMD-20260305-4321.
        int random = 4321;
        StoreService service({.client = [&] { return teachers.alice.get(); },
                              .whatsappNumber = [] { return QStringLiteral("212 600-112233"); },
                              .launcher = &m_launcher,
                              .today = [] { return QDate(2026, 3, 5); },
                              .random = [&random] { return random++; }});
        QSignalSpy changed(&service, &StoreService::changed);
        service.addToCart(article(QStringLiteral("BAL"), QStringLiteral("Ballon"), 160));
        service.addToCart(article(QStringLiteral("SIF"), QStringLiteral("Sifflet"), 45));
        // The same sku again raises the quantity to 2 and does not add a line, yet still signals a
        // change.
        service.addToCart(article(QStringLiteral("BAL"), QStringLiteral("Ballon"), 160));
        QCOMPARE(changed.count(), 3);
        const StoreOrderOutcome outcome = settled(service.submitOrder({QStringLiteral("Amal"),
                                                                       QStringLiteral("0611"),
                                                                       QStringLiteral("Lycée"),
                                                                       QStringLiteral("Fès"),
                                                                       {}}));
        QCOMPARE(outcome.orderNumber, QStringLiteral("CMD-20260305-4321"));
        QCOMPARE(outcome.sent, opens);
        // A link that did not open leaves all three pieces in the cart for another try.
        QCOMPARE(service.itemCount(), opens ? 0 : 3);

        // The launcher is asked once in both rows; only its answer differs.
        QCOMPARE(m_launcher.urls.size(), 1);
        const QUrl link = m_launcher.urls.constFirst();
        QCOMPARE(link.host(), QStringLiteral("wa.me"));
        // The number was given as "212 600-112233"; the link keeps its digits alone.
        QCOMPARE(link.path(), QStringLiteral("/212600112233"));
        // Decoded before comparing, since the message holds line breaks, accents and emoji that
        // travel percent-encoded.
        const QString text = QUrlQuery(link).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
        QVERIFY(text.contains(QStringLiteral("📋 *Réf Commande :* `CMD-20260305-4321`\n")));
        QVERIFY(text.contains(QStringLiteral("   • Qté : 2 × 160.00 DH = *320.00 DH*\n")));
        // 2 × 160 + 45 = 365.
        QVERIFY(text.contains(QStringLiteral("💰 *TOTAL COMMANDE :* *365.00 DH*\n")));

        const auto rows = testkit::valueOf(
            teachers.alice->select(platform::backend::RestQuery(QStringLiteral("store_orders"))));
        // The row is stored whether or not WhatsApp opened.
        QCOMPARE(rows.size(), 1);
        const QVariantMap row = rows.constFirst();
        QCOMPARE(row.value(QStringLiteral("user_id")).toString(), teachers.alice->currentUser()->id);
        QCOMPARE(row.value(QStringLiteral("status")).toString(), QStringLiteral("pending"));
        // Counts pieces, 2 + 1 = 3, whereas items_json below holds one entry for each of the two
        // lines.
        QCOMPARE(row.value(QStringLiteral("total_items_count")).toInt(), 3);
        QCOMPARE(row.value(QStringLiteral("total_amount_dh")).toDouble(), 365.0);
        QCOMPARE(QJsonDocument::fromJson(row.value(QStringLiteral("items_json")).toString().toUtf8())
                     .array()
                     .size(),
                 2);

        // An order WhatsApp did not take is kept as not sent; sent again, it is the same order.
        QCOMPARE(service.unsentOrderNumber(),
                 opens ? std::nullopt : std::optional<QString>(QStringLiteral("CMD-20260305-4321")));
        // Reads the table afresh at each call, so the counts below show what is stored at that
        // moment.
        const auto ordersNow = [&] {
            return testkit::valueOf(
                       teachers.alice->select(platform::backend::RestQuery(QStringLiteral("store_orders"))))
                .size();
        };
        // The same customer as in the first order, for the repeat and for the new order.
        const StoreCustomer amal{QStringLiteral("Amal"),
                                 QStringLiteral("0611"),
                                 QStringLiteral("Lycée"),
                                 QStringLiteral("Fès"),
                                 {}};
        if (!opens) {
            m_launcher.opens = true;
            // The cart has not changed since the failure, so this must reuse the number and leave
            // a single stored row. Once it is sent, the cart and the remembered number are both
            // cleared.
            const StoreOrderOutcome retried = settled(service.submitOrder(amal));
            QVERIFY(retried.sent);
            QCOMPARE(retried.orderNumber, QStringLiteral("CMD-20260305-4321"));
            QVERIFY(m_launcher.urls.constLast().toString().contains(QStringLiteral("CMD-20260305-4321")));
            QCOMPARE(ordersNow(), 1);
            QCOMPARE(service.itemCount(), 0);
            QCOMPARE(service.unsentOrderNumber(), std::nullopt);
        }
        // A new order after one that left is a new order.
        service.addToCart(article(QStringLiteral("SIF"), QStringLiteral("Sifflet"), 45));
        // The earlier order has left by now in both rows, so this one draws another number and
        // adds a second row.
        const StoreOrderOutcome next = settled(service.submitOrder(amal));
        QVERIFY(next.orderNumber != QStringLiteral("CMD-20260305-4321"));
        QCOMPARE(ordersNow(), 2);
    }

    // An empty cart is refused with an exception. Without a backend client an order still goes
    // out, since WhatsApp alone carries it.
    void emptyCartAndOfflineOrder()
    {
        StoreService service({.client = [] { return static_cast<BackendClient *>(nullptr); },
                              .whatsappNumber = [] { return QStringLiteral("212600"); },
                              .launcher = &m_launcher});
        auto empty = service.submitOrder({QStringLiteral("A"), QStringLiteral("1"), {}, {}, {}});
        // Waited for by hand because settled() would let the exception out of the test.
        QVERIFY(testkit::waitUntil([&] { return empty.isFinished(); }, 2000));
        QVERIFY_THROWS_EXCEPTION(std::exception, empty.waitForFinished());
        service.addToCart(article(QStringLiteral("A"), QStringLiteral("A"), 1));
        QVERIFY(settled(service.submitOrder({QStringLiteral("A"), QStringLiteral("1"), {}, {}, {}})).sent);
        // The refused order opened no link, so the one counted here is the second order's.
        QCOMPARE(m_launcher.urls.size(), 1);
    }

    // Drives the wait between orders with a clock in milliseconds that the test moves by hand, so
    // nothing really sleeps. acceptOrder() gives an empty text when the order may go, or the
    // message to show.
    void throttle()
    {
        qint64 now = 100000;
        app::AttemptThrottle::setClockForTests([&now] { return now; });
        StoreService service({.client = [] { return static_cast<BackendClient *>(nullptr); }});
        StoreNotifier notifier(&service, nullptr, {});
        const StoreCustomer ok{QStringLiteral("Amal"), QStringLiteral("06"), {}, {}, {}};
        const QString missing = QStringLiteral("Veuillez renseigner votre nom et votre numéro de téléphone.");
        const QString wait =
            QStringLiteral("Veuillez patienter 5 secondes avant de soumettre une nouvelle commande.");
        // A name made of spaces counts as missing.
        QCOMPARE(notifier.acceptOrder({QStringLiteral("  "), QStringLiteral("06"), {}, {}, {}}), missing);
        QCOMPARE(notifier.acceptOrder(ok), QString()); // a refusal for a missing name did not start the wait
        now += 4000;
        // 4000 ms after the accepted order is still too early. This refusal does not restart the
        // wait: 1000 ms later, exactly 5000 ms after the acceptance, the next one passes.
        QCOMPARE(notifier.acceptOrder(ok), wait);
        now += 1000;
        QCOMPARE(notifier.acceptOrder(ok), QString());
    }

    // Under the program's theme every label reads whole: "&" is not a shortcut mark, a chip is as
    // wide as its text, and the empty state's sentence is not cut.
    void labelsReadUnderTheTheme()
    {
        // The theme applies to the whole application, which is why the style sheet is emptied at
        // the end.
        app::applyAppTheme(app::buildAppTheme(false));
        StoreService service({.client = [] { return static_cast<BackendClient *>(nullptr); },
                              .whatsappNumber = [] { return QStringLiteral("212600"); },
                              .launcher = &m_launcher});
        StoreScreen screen({}, {.service = &service});
        screen.resize(1280, 760);
        screen.show();
        // Widths are measured below, so the window must be laid out and on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTRY_VERIFY(!screen.notifier()->state().loading);
        const QStringList categories = storeCategories();
        // One chip for each category, in the same order, which lets the loop compare them by
        // index.
        QCOMPARE(screen.chips()->count(), categories.size());
        for (int i = 0; i < categories.size(); ++i) {
            QAbstractButton *chip = screen.chips()->button(i);
            QCOMPARE(shownText(chip), categories.at(i));
            QVERIFY2(chip->width() >= chip->fontMetrics().horizontalAdvance(categories.at(i)),
                     qPrintable(categories.at(i)));
        }
        service.addToCart(article(QStringLiteral("BAL"), QStringLiteral("Ballon"), 160));
        screen.openCart();
        QVERIFY(screen.cartSheet());
        QCOMPARE(shownText(screen.cartSheet()->orderButton()),
                 QStringLiteral("Commander & Envoyer sur WhatsApp"));
        // "Vider" is red text on the sheet, not red on the theme's blue fill.
        const QImage vider = screen.cartSheet()->clearButton()->grab().toImage();
        // Samples near the left edge, halfway down, where a filled button would show the theme's
        // primary colour rather than the letters.
        QVERIFY(vider.pixelColor(8, vider.height() / 2) != app::colors::primary);
        app::BottomSheet::of(screen.cartSheet())->close();
        // Closing is not immediate, so the test waits until the screen no longer has a sheet.
        QTRY_VERIFY(!screen.cartSheet());
        service.clearCart();

        // The fifth category has no article in the sample catalogue, which brings up the empty
        // state.
        screen.chips()->button(4)->click();
        QTRY_VERIFY(screen.emptyText()->isVisible());
        // Measured again because another chip is selected now.
        for (int i = 0; i < categories.size(); ++i) {
            QAbstractButton *chip = screen.chips()->button(i);
            QVERIFY(chip->width() >= chip->fontMetrics().horizontalAdvance(categories.at(i)));
        }
        QLabel *empty = screen.emptyText();
        QVERIFY(empty->height() >= empty->heightForWidth(empty->width()));
        // The sentence must fit on a single line, on top of having the height its width calls for.
        QVERIFY(empty->width() >= empty->fontMetrics().horizontalAdvance(empty->text()));
        qApp->setStyleSheet(QString());
    }

    // A text set through the accessibility interface (a screen reader's edit) searches too.
    void searchFromAnyEdit()
    {
        StoreService service({.client = [] { return static_cast<BackendClient *>(nullptr); },
                              .whatsappNumber = [] { return QStringLiteral("212600"); },
                              .launcher = &m_launcher});
        StoreScreen screen({}, {.service = &service});
        screen.resize(900, 700);
        screen.show();
        QTRY_VERIFY(!screen.notifier()->state().loading);
        // In Qt, setText() emits textChanged but not textEdited, so this search works only if the
        // screen reacts to the former.
        screen.searchField()->setText(QStringLiteral("gazon"));
        QTRY_COMPARE(screen.notifier()->state().search, QStringLiteral("gazon"));
        // Each article shown has one add button, so counting the buttons counts the articles.
        QTRY_COMPARE(screen.addButtons().size(), 1);
        // The cross that empties the field is named for a screen reader and reloads at once.
        QToolButton *cross = nullptr;
        for (QToolButton *b : screen.searchField()->findChildren<QToolButton *>()) {
            // Can be null for a widget without an accessible interface, hence the test before
            // asking for the name.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
            if (b->isVisible() && a && a->text(QAccessible::Name) == QStringLiteral("Effacer"))
                cross = b;
        }
        QVERIFY(cross);
        cross->click();
        // The field empties within the click; the list of all 12 sample articles follows once
        // loaded.
        QCOMPARE(screen.searchField()->text(), QString());
        QTRY_COMPARE(screen.addButtons().size(), 12);
        screen.searchField()->setText(QStringLiteral("gazon"));
        QTRY_COMPARE(screen.addButtons().size(), 1);
        // Sets a category on top of the search, so the reset below has both to clear.
        screen.notifier()->selectCategory(QStringLiteral("Natation & Nautique"));
        QTRY_VERIFY(screen.emptyText()->isVisible());
        screen.resetButton()->click();
        QCOMPARE(screen.searchField()->text(), QString());
        QTRY_COMPARE(screen.addButtons().size(), 12);
    }

    // Takes one screen through a search, an empty category, a filled cart, a failed order and a
    // successful one. The steps build on each other, so the cart of one is needed by the next.
    void screenDebounceAndBottomBar()
    {
        StoreService service({.client = [] { return static_cast<BackendClient *>(nullptr); },
                              .whatsappNumber = [] { return QStringLiteral("212600"); },
                              .launcher = &m_launcher});
        StoreScreen screen({}, {.service = &service});
        screen.resize(900, 700);
        screen.show();
        QTRY_VERIFY(!screen.notifier()->state().loading);
        QCOMPARE(screen.addButtons().size(), 12);
        // Counts the changes announced while loading. It is connected after the first load has
        // ended, so that one is not included.
        int loads = 0;
        connect(screen.notifier(), &StoreNotifier::changed, this, [&] {
            if (screen.notifier()->state().loading)
                ++loads;
        });
        // Three keystrokes in a row: one load, 300 ms after the last.
        QElapsedTimer clock;
        clock.start();
        for (const QString &text : {QStringLiteral("c"), QStringLiteral("ch"), QStringLiteral("chr")})
            screen.notifier()->setSearch(text);
        // Typing alone must not start a load at once.
        QCOMPARE(loads, 0);
        QTRY_COMPARE_WITH_TIMEOUT(loads, 1, 3000);
        // Allows 5 ms of slack, because a timer may fire slightly early.
        QVERIFY(clock.elapsed() >= StoreNotifier::kSearchDebounceMs - 5);
        // Longer than the 300 ms delay, so a load wrongly queued by an earlier keystroke would
        // have started by now.
        QTest::qWait(400);
        QCOMPARE(loads, 1);
        QTRY_VERIFY(!screen.notifier()->state().loading);
        QCOMPARE(screen.addButtons().size(), 1);

        // Nothing matches anywhere: the empty state, then every category again.
        screen.notifier()->selectCategory(QStringLiteral("Natation & Nautique"));
        QTRY_VERIFY(screen.emptyText()->isVisible());
        screen.resetButton()->click();
        QTRY_COMPARE(screen.addButtons().size(), 12);
        QCOMPARE(screen.searchField()->text(), QString());

        QVERIFY(!screen.bottomBar()->isVisible());
        service.addToCart(article(QStringLiteral("BAL"), QStringLiteral("Ballon"), 160));
        service.addToCart(article(QStringLiteral("BAL"), QStringLiteral("Ballon"), 160));
        service.addToCart(article(QStringLiteral("SIF"), QStringLiteral("Sifflet"), 45));
        // Checked without waiting: the bar has to follow the cart within the call that changes it.
        QVERIFY(screen.bottomBar()->isVisible());
        QVERIFY(screen.bottomSummary()->text().startsWith(QStringLiteral("3 article(s) sélectionné(s)")));
        QVERIFY(screen.bottomSummary()->text().endsWith(QStringLiteral("365.00 DH")));
        // The badge counts pieces, 2 + 1, and not the two lines.
        QCOMPARE(screen.badge()->text(), QStringLiteral("3"));

        // An order whose WhatsApp does not open keeps the cart and says so in red.
        m_launcher.opens = false;
        screen.openCart();
        QVERIFY(screen.cartSheet());
        screen.cartSheet()->nameField()->setText(QStringLiteral("Amal"));
        screen.cartSheet()->phoneField()->setText(QStringLiteral("0611"));
        screen.cartSheet()->orderButton()->click();
        // There may be no message yet, so the pointer is tested before its text at each retry.
        QTRY_VERIFY(app::SnackBar::current(&screen) &&
                    app::SnackBar::current(&screen)->text().startsWith(QStringLiteral("Erreur commande : ")));
        QCOMPARE(service.itemCount(), 3);

        // The failed order had already been accepted and started the 5 s wait, which would refuse
        // the next click.
        app::AttemptThrottle::clearForTests();
        m_launcher.opens = true;
        // The sheet goes away after the failure as well, and must be gone before a new one is
        // opened.
        QTRY_VERIFY(!screen.cartSheet());
        screen.openCart();
        QCOMPARE(screen.cartSheet()->nameField()->text(), QString()); // fields start afresh
        screen.cartSheet()->nameField()->setText(QStringLiteral("Amal"));
        screen.cartSheet()->phoneField()->setText(QStringLiteral("0611"));
        screen.cartSheet()->orderButton()->click();
        QTRY_VERIFY(app::SnackBar::current(&screen) && app::SnackBar::current(&screen)->text().endsWith(
                                                           QStringLiteral(" transmise sur WhatsApp !")));
        // The same cart that survived the failure is emptied now that the link opened, and the bar
        // disappears with it.
        QCOMPARE(service.itemCount(), 0);
        QVERIFY(!screen.bottomBar()->isVisible());
    }
};

// As in any .cpp file that defines a Q_OBJECT class, its moc output has to be included after the
// class.
ZOZ_TEST_CLASS(TestStore)
#include "tst_Store.moc"
