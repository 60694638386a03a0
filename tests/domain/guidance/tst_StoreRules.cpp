/*
 * Tests of the store and support texts: search patterns, reading and filtering items, the cart,
 * order numbers and messages, and the support contact details. Items come from loosely typed rows
 * or from a built-in sample, go into cart lines, and end up in a readable message and in JSON.
 * Free text from users is stripped of tags, trimmed and cut to a length before use. The date and
 * the random number are arguments, so the order number can be checked exactly.
 */
#include "domain/guidance/StoreCatalogue.h"
#include "domain/guidance/StoreOrder.h"
#include "domain/guidance/SupportTexts.h"
#include "testkit/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace zoz::guidance;

// Needed for the optional types to serve as test columns; the declarations stand outside any
// namespace, before the first table.
Q_DECLARE_METATYPE(std::optional<QVariantMap>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Makes a small item whose title repeats its sku. The default id is a variant holding an empty
// text, so the sku alone tells such items apart.
StoreItem article(const QString &sku, double price, const QVariant &id = QString())
{
    StoreItem item;
    item.sku = sku;
    item.id = id;
    item.title = sku;
    item.priceDh = price;
    return item;
}

QStringList titles(const QList<StoreItem> &items)
{
    QStringList out;
    for (const StoreItem &item : items)
        out << item.title;
    return out;
}

} // namespace

class TestStoreRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The search text ends up inside a LIKE pattern, so characters with a meaning there are
    // escaped, and brackets, braces, parentheses and commas are removed.
    void likePattern_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("percent and underscore") << "50%_x"
                                                << "50\\%\\_x";
        // A search made of removed characters alone leaves an empty pattern, so callers must be
        // ready for that.
        QTest::newRow("only parentheses") << "(("
                                          << "";
        QTest::newRow("star, a REST wildcard") << "*"
                                               << "\\*";
        // The backslash has to be doubled before the other escapes are added. Escaping the percent
        // sign first would add a backslash that is then doubled itself, leaving the percent sign
        // active again.
        QTest::newRow("backslash doubled first") << "a\\%"
                                                 << "a\\\\\\%";
        QTest::newRow("brackets, braces, commas") << "[a],{b}"
                                                  << "ab";
        QTest::newRow("tags and trim") << "  <b>ballon</b> "
                                       << "ballon";
        // A search of 100 letters is cut to 80.
        QTest::newRow("cut to 80") << QString(100, u'a') << QString(80, u'a');
    }
    void likePattern()
    {
        QFETCH(QString, search);
        QFETCH(QString, pattern);
        QCOMPARE(escapeLikePattern(search), pattern);
    }

    // A row is either read with defaults for what it lacks or refused as a whole: a number column
    // that holds text gives no item.
    void itemFromRow_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("available");
        QTest::addColumn<int>("rank");
        // An item is available unless the row says otherwise, and the rank 9999 puts items without
        // one behind those with a usual small rank.
        QTest::newRow("empty row") << QVariantMap{} << true << "Article EPS" << 0.0 << true << 9999;
        QTest::newRow("name stands in")
            << QVariantMap{{"name", "Plot"}, {"price", 12}} << true << "Plot" << 12.0 << true << 9999;
        // "title" goes before "name", and a fractional rank is cut, not rounded: 3.9 gives 3.
        QTest::newRow("title wins, rank cut")
            << QVariantMap{{"title", "Cône"}, {"name", "x"}, {"price_dh", 9.5}, {"sort_order", 3.9}} << true
            << "Cône" << 9.5 << true << 3;
        // The text "true" is not the boolean true, so the item counts as not available, while a
        // missing flag leaves it available.
        QTest::newRow("not available")
            << QVariantMap{{"is_available", "true"}} << true << "Article EPS" << 0.0 << false << 9999;
        // Text is not converted, even when it looks like a number such as "160". The columns after
        // the false are fillers.
        QTest::newRow("price as text fails")
            << QVariantMap{{"price_dh", "160"}} << false << "" << 0.0 << true << 0;
        QTest::newRow("old price as text fails")
            << QVariantMap{{"old_price", "x"}} << false << "" << 0.0 << true << 0;
        QTest::newRow("rank as text fails")
            << QVariantMap{{"sort_order", "1"}} << false << "" << 0.0 << true << 0;
    }
    void itemFromRow()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, read);
        const auto item = StoreItem::fromMap(row);
        QCOMPARE(item.has_value(), read);
        if (!item)
            return;
        QFETCH(QString, title);
        QFETCH(double, price);
        QFETCH(bool, available);
        QFETCH(int, rank);
        QCOMPARE(item->title, title);
        QCOMPARE(item->priceDh, price);
        QCOMPARE(item->isAvailable, available);
        QCOMPARE(item->sortOrder, rank);
        // No row gives a category, so the built-in one is expected for each item that is read.
        QCOMPARE(item->category, QStringLiteral("Sports Collectifs"));
        // The number of keys is fixed so that a field added to or lost from the map is noticed
        // here.
        QCOMPARE(item->toMap().keys().size(), 11);
        // The map must keep prices and rank as numbers, since fromMap refuses them as text and the
        // item could then not be read back.
        QCOMPARE(StoreItem::fromMap(item->toMap())->toMap(), item->toMap()); // toMap reads back
    }

    void sampleByFilter_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("balls, basketball first")
            << "Sports Collectifs"
            << ""
            << QStringList{"Ballon de Basketball Taille 7 Indoor/Outdoor",
                           "Ballon de Football Officiel Taille 5", "Ballon de Handball Match Taille 2"};
        // The category is compared without regard to case, but as a whole name.
        QTest::newRow("category ignoring case")
            << "sports de raquette"
            << "" << QStringList{"Set de 4 Raquettes Badminton + 6 Volants"};
        // "Toutes" puts no limit on the category, and neither does an empty one in the next row.
        // The search ignores case.
        QTest::newRow("chrono in capitals")
            << "Toutes"
            << "CHRONO" << QStringList{"Chronomètre Professionnel 100 Mémoires"};
        // The word is not in the title, so the search has to look at the description too. The
        // blanks around it are trimmed.
        QTest::newRow("gazon in a description")
            << ""
            << " gazon " << QStringList{"Ballon de Football Officiel Taille 5"};
        QTest::newRow("category with &, nothing") << "Coupes & Récompenses"
                                                  << "" << QStringList{};
        // Titles are ordered by character code: "r" is 0x72 and "é" is 0xE9, so Trousse comes
        // before Témoins. A sort by French rules would swap them.
        QTest::newRow("code order: Trousse before Témoins") << ""
                                                            << "o" << QStringList{} /* checked below */;
    }
    void sampleByFilter()
    {
        QFETCH(QString, category);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        const QStringList got = titles(sampleCatalogue(category, search));
        // The row is picked out by the start of its name, and just the order of two titles is
        // checked. Renaming it would send it to the full comparison below, against an empty list.
        if (QByteArray(QTest::currentDataTag()).startsWith("code order")) {
            QVERIFY(got.indexOf(QStringLiteral("Trousse de Secours Première Urgence EPS")) <
                    got.indexOf(QStringLiteral("Témoins de Relais Aluminium (Lot de 4)")));
            return;
        }
        QCOMPARE(got, expected);
    }

    void sampleCarriesNoBrand()
    {
        const QList<StoreItem> items = sampleItems();
        QCOMPARE(items.size(), 12);
        QCOMPARE(items.at(5).sku, QStringLiteral("SIFFLET-01"));
        // contains() is case-sensitive, so the two spellings match the way skus and titles are
        // written. The sku is printed on failure to show which item it was.
        for (const StoreItem &item : items)
            QVERIFY2(!item.sku.contains(u"FOX") && !item.title.contains(u"Fox"), qPrintable(item.sku));
    }

    void cart()
    {
        StoreCart cart;
        const StoreItem ball = article(QStringLiteral("BAL"), 160);
        const StoreItem whistle = article(QStringLiteral("SIF"), 45);
        cart.add(ball);
        cart.add(whistle);
        // The same sku again raises the quantity of its line instead of opening a new one: 2
        // lines, 3 items, and 2 × 160 + 45 = 365.
        cart.add(ball);
        QCOMPARE(cart.lines().size(), 2);
        QCOMPARE(cart.itemCount(), 3);
        QCOMPARE(cart.totalDh(), 365.0);
        QCOMPARE(formatAmount(cart.totalDh(), 2), QStringLiteral("365.00"));
        // Each call takes one unit. The second brings the quantity from 1 to 0, and the line goes
        // with it, leaving only the whistle.
        QVERIFY(cart.removeOne(ball));
        QVERIFY(cart.removeOne(ball));
        QCOMPARE(cart.lines().size(), 1);
        QVERIFY(!cart.removeOne(ball)); // no line: nothing changes
        cart.add(ball);                 // added again: at the end
        QCOMPARE(cart.lines().constLast().item.sku, QStringLiteral("BAL"));
        // Empty skus fall back on the ids: two lines.
        StoreCart byId;
        // With no sku the id decides: 7, 8, 7 gives two lines, the first with a quantity of 2.
        // Without this fallback items with an empty sku would merge into one line.
        byId.add(article(QString(), 10, 7));
        byId.add(article(QString(), 10, 8));
        byId.add(article(QString(), 10, 7));
        QCOMPARE(byId.lines().size(), 2);
        QCOMPARE(byId.lines().first().quantity, 2);
    }

    void amounts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << 490.0 << 2 << "490.00";
        QTest::newRow("none, rounded") << 599.6 << 0 << "600";
        // The thousands are not grouped and the decimal sign is a point, whatever the user's
        // locale would prefer.
        QTest::newRow("no grouping") << 12345.5 << 2 << "12345.50";
        // 2.625 has an exact binary form, so this is a true tie. It goes away from zero to 2.63,
        // where rounding to even would give 2.62.
        QTest::newRow("half away") << 2.625 << 2 << "2.63";
    }
    void amounts()
    {
        QFETCH(double, amount);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(formatAmount(amount, decimals), text);
    }

    void orderNumber_data()
    {
        QTest::addColumn<int>("random");
        QTest::addColumn<QString>("number");
        QTest::newRow("low end") << 1000 << "CMD-20260305-1000";
        QTest::newRow("high end") << 9999 << "CMD-20260305-9999";
        // The range 1000 to 9999 holds 9000 values, and 12 is moved up by that width to 9012. The
        // number keeps four digits whatever the caller passes.
        QTest::newRow("out of range is brought in") << 12 << "CMD-20260305-9012";
    }
    void orderNumber()
    {
        QFETCH(int, random);
        QFETCH(QString, number);
        const QString got = newOrderNumber(QDate(2026, 3, 5), random);
        QCOMPARE(got, number);
        // The pattern states the general form: eight date digits, with month and day padded to
        // two, then four digits that do not begin with 0.
        QVERIFY(QRegularExpression(QStringLiteral("^CMD-\\d{8}-[1-9]\\d{3}$")).match(got).hasMatch());
    }

    // The message is compared line by line, so a failure points to the line that differs.
    void orderMessageLines()
    {
        StoreItem ball = article(QStringLiteral("BAL"), 160);
        ball.title = QStringLiteral("Ballon");
        StoreItem whistle = article(QStringLiteral("SIF"), 45);
        whistle.title = QStringLiteral("Sifflet");
        const QList<StoreCartLine> lines{{ball, 2}, {whistle, 1}};
        const QString bar(29, QChar(0x2501));
        // The fields go by position: name, phone, school, town, notes. The empty school still gets
        // its line in the message, while empty notes get none.
        StoreCustomer customer{QStringLiteral("A. Alami"), QStringLiteral("0600"), QString(),
                               QStringLiteral("Fès"), QString()};
        // The last entry is empty because the message ends with a line break, and splitting there
        // leaves an empty piece.
        const QStringList expected{
            QStringLiteral("🛒 *NOUVELLE COMMANDE — ZOZIDORE STORE*"),
            bar,
            QStringLiteral("📋 *Réf Commande :* `CMD-20260305-1234`"),
            QStringLiteral("👤 *Professeur :* A. Alami"),
            QStringLiteral("🏫 *Établissement :* "),
            QStringLiteral("📍 *Ville :* Fès"),
            QStringLiteral("📞 *Téléphone :* 0600"),
            bar,
            QStringLiteral("📦 *ARTICLES COMMANDÉS :*"),
            QStringLiteral("1. *Ballon*"),
            QStringLiteral("   • Qté : 2 × 160.00 DH = *320.00 DH*"),
            QStringLiteral("2. *Sifflet*"),
            QStringLiteral("   • Qté : 1 × 45.00 DH = *45.00 DH*"),
            bar,
            QStringLiteral("💰 *TOTAL COMMANDE :* *365.00 DH*"),
            bar,
            QStringLiteral("Merci de confirmer la disponibilité et les modalités de livraison."),
            QString()};
        const QString message = orderMessage(QStringLiteral("CMD-20260305-1234"), customer, lines, 365);
        QCOMPARE(message.split(u'\n'), expected);
        customer.notes = QStringLiteral("Livrer lundi");
        // The notes come directly under the total, which is why both lines are searched for as one
        // text.
        QVERIFY(orderMessage(QStringLiteral("N"), customer, lines, 365)
                    .contains(
                        QStringLiteral("\n💰 *TOTAL COMMANDE :* *365.00 DH*\n📝 *Notes / Précisions :* Livrer "
                                       "lundi\n")));

        // Text that is not valid JSON would give an empty array, so the size check also covers the
        // parsing. The first subtotal is 2 × 160 = 320.
        const QJsonArray items = QJsonDocument::fromJson(orderItemsJson(lines).toUtf8()).array();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).toObject().value(u"subtotal_dh").toDouble(), 320.0);
        QCOMPARE(items.at(1).toObject().value(u"quantity").toInt(), 1);
    }

    void customerCleaning()
    {
        // The name is cut from 120 to 100 characters and the notes from 600 to 500. In the phone
        // the tags are removed and the blanks trimmed, leaving "06".
        const StoreCustomer cleaned = StoreCustomer{QString(120, u'n'), QStringLiteral(" <i>06</i> "),
                                                    QString(), QString(), QString(600, u'x')}
                                          .cleaned();
        QCOMPARE(cleaned.name.size(), 100);
        QCOMPARE(cleaned.phone, QStringLiteral("06"));
        QCOMPARE(cleaned.notes.size(), 500);
    }

    // The footer has the same four lines whatever is known, with a placeholder for each missing
    // detail.
    void supportFooter_data()
    {
        QTest::addColumn<std::optional<QString>>("email");
        QTest::addColumn<QVariantMap>("metadata");
        QTest::addColumn<QString>("footer");
        QTest::newRow("no user")
            << std::optional<QString>() << QVariantMap{}
            << "\n\n---\nCompte : Utilisateur\nEmail : Non renseigné\nÉtablissement : Non "
               "renseigné\nNuméro de téléphone : Non renseigné";
        QTest::newRow("user without metadata") << std::optional<QString>("prof@ecole.ma") << QVariantMap{}
                                               << "\n\n---\nCompte : Utilisateur\nEmail : "
                                                  "prof@ecole.ma\nÉtablissement : Non renseigné\nNuméro de "
                                                  "téléphone : Non renseigné";
        // These are the fallback keys for name, school and phone, read here because the row has no
        // others.
        QTest::newRow("second keys") << std::optional<QString>("p@e.ma")
                                     << QVariantMap{{"name", "Sara"},
                                                    {"establishment", "Lycée Ibn Sina"},
                                                    {"phone_number", "0611"}}
                                     << "\n\n---\nCompte : Sara\nEmail : p@e.ma\nÉtablissement : Lycée Ibn "
                                        "Sina\nNuméro de téléphone : 0611";
    }
    void supportFooter()
    {
        QFETCH(std::optional<QString>, email);
        QFETCH(QVariantMap, metadata);
        QFETCH(QString, footer);
        QCOMPARE(supportAccountFooter(email, metadata), footer);
    }

    // A missing row means that support data is unavailable. A row with blank or unusable fields is
    // still available and gets defaults.
    void supportRow_data()
    {
        QTest::addColumn<std::optional<QVariantMap>>("row");
        QTest::addColumn<bool>("unavailable");
        QTest::addColumn<bool>("hasEmail");
        QTest::addColumn<bool>("defaultHelp");
        QTest::newRow("no row") << std::optional<QVariantMap>() << true << false << false;
        // Texts made of blanks count as missing: no email and the built-in help message. The phone
        // number given here is not compared.
        QTest::newRow("spaces only") << std::optional<QVariantMap>(
                                            QVariantMap{{"help_message", "   "},
                                                        {"support_email", "  "},
                                                        {"support_whatsapp", "+212 6"}})
                                     << false << false << true;
        // An address carrying a query is dropped rather than repaired, so no email is offered.
        QTest::newRow("not an address")
            << std::optional<QVariantMap>(QVariantMap{{"support_email", "a@b.ma?cc=x@y.ma"}}) << false
            << false << true;
        QTest::newRow("all given") << std::optional<QVariantMap>(
                                          QVariantMap{{"help_message", "Bonjour"},
                                                      {"support_email", " aide@zozidore.ma "}})
                                   << false << true << false;
    }
    void supportRow()
    {
        QFETCH(std::optional<QVariantMap>, row);
        QFETCH(bool, unavailable);
        QFETCH(bool, hasEmail);
        QFETCH(bool, defaultHelp);
        const SupportInfo info = supportInfoFromRow(row);
        QCOMPARE(info.unavailable, unavailable);
        QCOMPARE(info.email.has_value(), hasEmail);
        // The endings of the two built-in texts tell them apart. Without a row the message ends
        // with the notice about the server, so defaultHelp is false there too.
        QCOMPARE(info.helpMessage.endsWith(u"l'utilisation de ZozidORE."), defaultHelp);
        if (!row)
            QVERIFY(info.helpMessage.endsWith(
                u"(Informations de support actuellement indisponibles sur le serveur)."));
    }

    void queryParameters()
    {
        // The pairs keep the order given. A space becomes %20 and not a plus sign, which mail
        // programs may show literally, and for the same reason a real plus sign is written as %2B.
        // The line break becomes %0A.
        QCOMPARE(encodeQueryParameters({{QStringLiteral("subject"), QStringLiteral("[Autre] a b")},
                                        {QStringLiteral("body"), QStringLiteral("l1\nl2 & é+")}}),
                 QStringLiteral("subject=%5BAutre%5D%20a%20b&body=l1%0Al2%20%26%20%C3%A9%2B"));
    }
};

ZOZ_TEST_CLASS(TestStoreRules)
#include "tst_StoreRules.moc"
