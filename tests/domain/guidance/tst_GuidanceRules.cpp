/*
 * Tests of the rules that turn server rows and user-facing addresses into settings, links, a
 * pop-up or a promotion. Rows go in as maps with loosely typed values, and the tests fix which
 * types are read, which fall back and which leave a setting alone. The link and image checks take
 * text in and give a verdict or an encoded URL. An empty optional carries the negative answer in
 * most of these functions, so the tests check for a value before they look inside.
 */
#include "domain/guidance/AppConfiguration.h"
#include "domain/guidance/StorePromotion.h"
#include "domain/guidance/SupportLinks.h"
#include "domain/guidance/TrustedImageUrl.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::guidance;

// A test table stores its cells by meta type, so the optional types used as columns are declared
// here, at global scope and before their first use.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestGuidanceRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty optional means that the row has nothing to say on that setting, so the current
    // value is kept. It differs from false, 0 or an empty text, which are values.
    void configurationColumns_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<std::optional<bool>>("store");
        QTest::addColumn<std::optional<qint64>>("version");
        QTest::addColumn<std::optional<QString>>("whatsapp");
        QTest::addColumn<std::optional<QString>>("title");
        // Typed empty values, because a cell must have exactly the type of its column; a bare
        // std::nullopt would not.
        const std::optional<bool> noFlag;
        const std::optional<qint64> noVersion;
        const std::optional<QString> none;
        QTest::newRow("empty row keeps everything") << QVariantMap{} << noFlag << noVersion << none << none;
        QTest::newRow("boolean true")
            << QVariantMap{{"store_enabled", true}} << std::optional(true) << noVersion << none << none;
        QTest::newRow("text true") << QVariantMap{{"store_enabled", "true"}} << std::optional(true)
                                   << noVersion << none << none;
        // A flag that is present but not recognised reads as false, not as "keep". Only the
        // boolean true and the lower-case text "true" turn the store on in these rows.
        QTest::newRow("TRUE in capitals is false")
            << QVariantMap{{"store_enabled", "TRUE"}} << std::optional(false) << noVersion << none << none;
        QTest::newRow("number 1 is false")
            << QVariantMap{{"store_enabled", 1}} << std::optional(false) << noVersion << none << none;
        // A key with a null value is handled like a missing key.
        QTest::newRow("null keeps") << QVariantMap{{"store_enabled", QVariant()}} << noFlag << noVersion
                                    << none << none;
        QTest::newRow("version number")
            << QVariantMap{{"promo_modal_version", 2}} << noFlag << std::optional<qint64>(2) << none << none;
        // JSON numbers are doubles in Qt, so a whole version may arrive as 4.0 and must still give
        // 4.
        QTest::newRow("version from JSON double") << QVariantMap{{"promo_modal_version", 4.0}} << noFlag
                                                  << std::optional<qint64>(4) << none << none;
        QTest::newRow("version text") << QVariantMap{{"promo_modal_version", "3"}} << noFlag
                                      << std::optional<qint64>(3) << none << none;
        // Text is read as a whole number or not at all: "2.5" gives 0, neither 2 nor "keep".
        // Version 0 shows no pop-up, as promoModal_data has it.
        QTest::newRow("version with a point gives 0") << QVariantMap{{"promo_modal_version", "2.5"}} << noFlag
                                                      << std::optional<qint64>(0) << none << none;
        QTest::newRow("version garbage gives 0") << QVariantMap{{"promo_modal_version", "deux"}} << noFlag
                                                 << std::optional<qint64>(0) << none << none;
        // The plus sign, spaces and dashes go and the digits stay, which is the form the chat link
        // needs.
        QTest::newRow("number with plus, spaces, dashes")
            << QVariantMap{{"support_whatsapp", " +212 6 12-34-56-78 "}} << noFlag << noVersion
            << std::optional<QString>(QStringLiteral("212612345678")) << none;
        // With no digit left there is no usable number, so the current one is kept instead of
        // being replaced by an empty text.
        QTest::newRow("number without digit keeps")
            << QVariantMap{{"support_whatsapp", "n/a"}} << noFlag << noVersion << none << none;
        // An empty text is a value here and replaces the title, unlike an empty phone number. The
        // pop-up then falls back on its built-in title.
        QTest::newRow("empty title is stored as empty")
            << QVariantMap{{"promo_modal_title", ""}} << noFlag << noVersion << none
            << std::optional<QString>(QString(""));
    }
    void configurationColumns()
    {
        QFETCH(QVariantMap, row);
        QFETCH(std::optional<bool>, store);
        QFETCH(std::optional<qint64>, version);
        QFETCH(std::optional<QString>, whatsapp);
        QFETCH(std::optional<QString>, title);
        const auto config = AppConfiguration::fromMap(row);
        QCOMPARE(config.storeEnabled, store);
        QCOMPARE(config.promoModalVersion, version);
        // Comparing the optionals themselves tells "no value" from "an empty text"; comparing
        // their contents would not.
        QCOMPARE(config.supportWhatsapp, whatsapp);
        QCOMPARE(config.promoModalTitle, title);
    }

    // An address is accepted when it uses https and its host either equals a configured host or
    // ends in a dot followed by the provider suffix.
    void trustedImageUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("configured host") << "https://cdn.zozidore.ma/p.png" << true;
        // Host names ignore letter case, so the comparison must too.
        QTest::newRow("configured host, other letter case") << "https://CDN.Zozidore.MA/p.png" << true;
        QTest::newRow("http on the configured host") << "http://cdn.zozidore.ma/p.png" << false;
        QTest::newRow("provider storage host") << "https://abc.supabase.co/storage/v1/p.png" << true;
        // The host ends with the same letters as the suffix, but no dot stands before them, so it
        // is another domain. A plain endsWith on the suffix would accept it.
        QTest::newRow("suffix without a dot boundary") << "https://evilsupabase.co/p.png" << false;
        // The suffix counts only at the end of the host, not anywhere inside it.
        QTest::newRow("suffix inside another domain") << "https://abc.supabase.co.evil.net/p.png" << false;
        // At least one label must stand before the suffix.
        QTest::newRow("the suffix alone") << "https://supabase.co/p.png" << false;
        // "co" has 2 characters and the suffix 11, so code that works out where the suffix would
        // begin must cope with a negative position.
        QTest::newRow("a host shorter than the suffix") << "https://co/p.png" << false;
        // A configured host is matched whole; sub-domains are accepted through the suffix alone.
        QTest::newRow("sub-domain of the configured host") << "https://x.cdn.zozidore.ma/p.png" << false;
        // In a URL the part before the @ is user information and the host comes after it. The
        // check must use the parsed host, not the start of the text.
        QTest::newRow("credentials before the host") << "https://cdn.zozidore.ma@evil.net/p.png" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("data") << "data:image/png;base64,AAAA" << false;
        QTest::newRow("empty") << "   " << false;
        QTest::newRow("garbage") << "https://" << false;
        // Outer blanks are dropped before the address is parsed.
        QTest::newRow("spaces around") << "  https://abc.supabase.co/p.png " << true;
    }
    void trustedImageUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, trusted);
        // The hosts are passed in as a list of exact names and one suffix, so the rule can be
        // tested without any app configuration.
        const TrustedImageHosts hosts{{QStringLiteral("cdn.zozidore.ma")}, QStringLiteral("supabase.co")};
        QCOMPARE(isTrustedImageUrl(url, hosts), trusted);
    }

    // The phone part keeps its digits, so "+212 6-12 34" becomes 21261234, and the text is
    // percent-encoded as UTF-8. An unencoded & would end the text parameter early and cut the
    // message.
    void whatsappLinkKeepsDigitsAndEncodesText()
    {
        const auto link =
            whatsappLink(QStringLiteral("+212 6-12 34"), QStringLiteral("Hub de la classe & Élèves ?"));
        QVERIFY(link);
        // The encoded bytes are compared because a readable form of the URL may show some escapes
        // decoded and hide a difference.
        QCOMPARE(link->toEncoded(), QByteArray("https://wa.me/21261234?text=Hub%20de%20la%20classe%20%26%20"
                                               "%C3%89l%C3%A8ves%20%3F"));
        // A number without any digit gives no link at all, rather than a link to nobody.
        QVERIFY(!whatsappLink(QStringLiteral("aucun"), QStringLiteral("x")));
    }

    void mailtoLink_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("expected"); // empty: refused
        // The blanks around the address are trimmed. The & between subject and body stays as it is
        // because it separates the two, while the & and = inside the body become %26 and %3D.
        QTest::newRow("plain") << " support@zozidore.ma "
                               << QByteArray(
                                      "mailto:support@zozidore.ma?subject=Demande%20%C3%A0%20l%27%C3%A9quipe"
                                      "&body=Un%20%26%20deux%3Dtrois");
        // The address is placed before the link's own query, so a question mark in it would start
        // a query of its own and add a recipient.
        QTest::newRow("extra query smuggled") << "a@b.ma?cc=evil@x.ma" << QByteArray();
        // A comma separates recipients in a mailto link, so an address holding one is refused.
        QTest::newRow("two recipients") << "a@b.ma,c@d.ma" << QByteArray();
        QTest::newRow("no domain dot") << "a@localhost" << QByteArray();
        // Trimming helps with outer blanks only; one inside the address makes it invalid.
        QTest::newRow("blank inside") << "a b@c.ma" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
    }
    void mailtoLink()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, expected);
        // The namespace is needed: inside the class the plain name finds this test slot, which
        // takes no arguments and hides the function.
        const auto link = guidance::mailtoLink(address, QStringLiteral("Demande à l'équipe"),
                                               QStringLiteral("Un & deux=trois"));
        // The expected bytes serve as the verdict too, so a refused address needs no column of its
        // own.
        QCOMPARE(link.has_value(), !expected.isEmpty());
        if (link)
            QCOMPARE(link->toEncoded(), expected);
    }

    // Only https and mailto are opened in these rows; plain http is refused even for a host that
    // is accepted over https.
    void openableLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << "https://wa.me/2126" << true;
        QTest::newRow("mailto") << "mailto:a@b.ma" << true;
        QTest::newRow("http") << "http://wa.me/2126" << false;
        QTest::newRow("file") << "file:///C:/Windows/system32/calc.exe" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
    }
    void openableLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, openable);
        QCOMPARE(isOpenableLink(QUrl(url)), openable);
    }

    // The pop-up needs both flags on and a version above the last one seen.
    void promoModal_data()
    {
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<qint64>("version");
        QTest::addColumn<qint64>("lastSeen");
        QTest::addColumn<bool>("shown");
        QTest::newRow("new version") << true << true << qint64(4) << qint64(3) << true;
        QTest::newRow("same version") << true << true << qint64(3) << qint64(3) << false;
        QTest::newRow("older version") << true << true << qint64(2) << qint64(3) << false;
        // 0 is greater than -1, yet nothing is shown: a version must be above 0 as well as new.
        // Unreadable version texts, which become 0, therefore stay quiet.
        QTest::newRow("version 0") << true << true << qint64(0) << qint64(-1) << false;
        QTest::newRow("store off") << false << true << qint64(4) << qint64(0) << false;
        QTest::newRow("pop-up off") << true << false << qint64(4) << qint64(0) << false;
    }
    void promoModal()
    {
        QFETCH(bool, store);
        QFETCH(bool, enabled);
        QFETCH(qint64, version);
        QFETCH(qint64, lastSeen);
        QFETCH(bool, shown);
        // The values are matched to the fields by position, so swapping the two flags or the two
        // version numbers in the struct would still compile and change the meaning.
        const auto content =
            promoModalToShow({store, enabled, version, lastSeen, {}, QStringLiteral("Soldes"), {}});
        QCOMPARE(content.has_value(), shown);
        if (content) {
            QCOMPARE(content->version, version);
            QCOMPARE(content->title, QStringLiteral("Offre Spéciale ZozidORE Store")); // empty: built-in
            QCOMPARE(content->message, QStringLiteral("Soldes"));
        }
    }

    // A promotion must be switched on explicitly: a row without the flag gives none, just like a
    // row with false.
    void promotionRow_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("badge");
        // With the flag alone the title and subtitle get built-in texts, but the badge stays
        // empty.
        QTest::newRow("defaults") << QVariantMap{{"is_active", true}} << true << "ZozidORE Store"
                                  << "Matériel officiel recommandé pour vos séances"
                                  << "";
        // The description stands in for a missing subtitle, and "badge" for a missing
        // "badge_text".
        QTest::newRow("text true, description, badge") << QVariantMap{{"is_active", "true"},
                                                                      {"title", "Ballons"},
                                                                      {"description", "Lot de 10"},
                                                                      {"badge", "-20%"}}
                                                       << true << "Ballons"
                                                       << "Lot de 10"
                                                       << "-20%";
        // When both keys of a pair are present, the subtitle beats the description and badge_text
        // beats badge. The title is still the built-in one, as the row gives none.
        QTest::newRow("subtitle and badge_text win") << QVariantMap{{"is_active", true},
                                                                    {"subtitle", "A"},
                                                                    {"description", "B"},
                                                                    {"badge_text", "NEW"},
                                                                    {"badge", "OLD"}}
                                                     << true << "ZozidORE Store"
                                                     << "A"
                                                     << "NEW";
        QTest::newRow("inactive") << QVariantMap{{"is_active", false}, {"title", "x"}} << false << ""
                                  << ""
                                  << "";
        QTest::newRow("no flag") << QVariantMap{{"title", "x"}} << false << ""
                                 << ""
                                 << "";
    }
    void promotionRow()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, shown);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, badge);
        const auto promo = StorePromotion::fromMap(row);
        QCOMPARE(promo.has_value(), shown);
        // Rows without a promotion stop here, so their empty expected texts are never compared.
        if (promo) {
            QCOMPARE(promo->title, title);
            QCOMPARE(promo->subtitle, subtitle);
            QCOMPARE(promo->badge, badge);
        }
    }
};

ZOZ_TEST_CLASS(TestGuidanceRules)
#include "tst_GuidanceRules.moc"
