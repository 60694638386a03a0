/*
 * Exercises table reads and inserts against a local server: filters, order, ranges, column types,
 * refusals, and who may see or own an order. Three clients share that server, two signed in as
 * different teachers and one without a session. initTestCase seeds the catalogue and the
 * configuration row once, and the read tests rely on exactly those rows. The order tests add rows
 * of their own, under numbers built from the data tag so that cases do not meet. Results come out
 * through valueOf, expected errors through failureOf.
 */
#include "backend/Await.h"
#include "backend/LocalServer.h"

#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/RestQuery.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::platform::backend;
using namespace Qt::StringLiterals;
using testkit::failureOf;
using testkit::valueOf;
using Kind = BackendError::Kind;

namespace {

// "col asc|desc [nullsfirst|nullslast], ..." as written in the test tables.
void addOrder(RestQuery &query, const QString &terms)
{
    // An empty string gives no terms and leaves the query unordered.
    for (const QString &term : terms.split(u',', Qt::SkipEmptyParts)) {
        // simplified() drops the blank left after a comma, so in "sort_order asc nullslast, title
        // asc" the second term splits into "title" and "asc".
        const QStringList words = term.simplified().split(u' ');
        // Without a nulls word the query does not say where nulls go; the "descending puts nulls
        // first" case checks what happens then.
        RestQuery::Nulls nulls = RestQuery::Nulls::Default;
        if (words.contains(u"nullsfirst"_s))
            nulls = RestQuery::Nulls::First;
        if (words.contains(u"nullslast"_s))
            nulls = RestQuery::Nulls::Last;
        // value(1) is empty when no direction is written, so a bare column name sorts ascending;
        // only "desc" turns it round.
        query.order(words.at(0), words.value(1) != u"desc"_s, nulls);
    }
}

} // namespace

class BackendRestTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // Owns the server and the three clients. The raw pointers below borrow from it and are valid
    // once initTestCase has set them.
    std::unique_ptr<testkit::TwoTeachers> m_teachers;
    testkit::LocalServer *m_server = nullptr;
    BackendClient *m_alice = nullptr;
    BackendClient *m_bilal = nullptr;
    BackendClient *m_nobody = nullptr;

    // Builds an order without user_id, so each test decides whether to name an owner. items_json
    // is JSON held in a string and is later compared as text. The 320.5 total has a fraction on
    // purpose of the comparison after insert: a column that rounded to whole numbers would fail
    // it.
    QVariantMap order(const QString &number) const
    {
        return {
            {u"order_number"_s, number},
            {u"customer_name"_s, u"Ali Alaoui"_s},
            {u"customer_phone"_s, u"0612345678"_s},
            {u"customer_school"_s, u"Lycée Ibn Sina"_s},
            {u"customer_city"_s, u"Rabat"_s},
            {u"items_json"_s,
             uR"([{"sku":"BAL-FB-01","title":"Ballon","price_dh":160.0,"quantity":2,"subtotal_dh":320.0}])"_s},
            {u"total_items_count"_s, 2},
            {u"total_amount_dh"_s, 320.5},
            {u"status"_s, u"pending"_s},
            {u"notes"_s, QString()}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        m_teachers = std::make_unique<testkit::TwoTeachers>();
        // Must succeed before the pointers are taken, as the clients are used from here on.
        QVERIFY(m_teachers->start());
        m_server = &m_teachers->server;
        m_alice = m_teachers->alice.get();
        m_bilal = m_teachers->bilal.get();
        m_nobody = m_teachers->nobody.get();
        const QString insert =
            u"INSERT INTO store_items (sku, title, category, price_dh, old_price_dh, is_available, "
            "sort_order) VALUES (?, ?, ?, ?, ?, ?, ?)"_s;
        // Values follow the column list above, ending with is_available and sort_order. The
        // expected lists depend on details here: the two CHRONO rows have no sort_order, OLD-01
        // alone is unavailable, PROMO-100 alone has a percent sign in its title, and no title has
        // an underscore. A new row can change the outcome of several cases.
        const QList<QVariantList> items{
            {u"BAL-FB-01"_s, u"Ballon de Football Officiel Taille 5"_s, u"Sports Collectifs"_s, 160, 200, 1,
             2},
            {u"BAL-HB-01"_s, u"Ballon de Handball Match Taille 2"_s, u"Sports Collectifs"_s, 140, 175, 1, 1},
            {u"CHRONO-100"_s, u"Chronomètre Professionnel 100 Mémoires"_s, u"Chronomètres & Mesure"_s, 220,
             280, 1, QVariant()},
            {u"CHRONO-1000"_s, u"Chronomètre 1000 tours"_s, u"Chronomètres & Mesure"_s, 300, QVariant(), 1,
             QVariant()},
            {u"PROMO-100"_s, u"Remise 100% garantie"_s, u"Santé & Protection"_s, 10, QVariant(), 1, 3},
            {u"OLD-01"_s, u"Article retiré"_s, u"Sports Collectifs"_s, 5, QVariant(), 0, 0},
            {u"A&B=C+D %E"_s, u"Témoins de Relais"_s, u"Athlétisme & Course"_s, 85, QVariant(), 1, 4},
        };
        for (const QVariantList &row : items)
            m_server->execute(insert, row);
        // update_url is left out and so stays null, and id 1 is the sole row;
        // selectOneGivesTypedColumns relies on both.
        m_server->execute(
            u"INSERT INTO app_configuration (id, store_enabled, promo_modal_version, help_message, "
            "force_update) VALUES (1, 1, 3, 'Bonjour', 0)"_s);
    }

    void selectWithFilters_data()
    {
        // An empty eqColumn or titlePattern means no such filter, and a negative "from" means no
        // range.
        QTest::addColumn<QString>("eqColumn");
        QTest::addColumn<QVariant>("eqValue");
        QTest::addColumn<QString>("titlePattern");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("skus");

        // Ranks 1, 2, 3 and 4 come first, then the two rows without a rank, ordered by title:
        // "Chronomètre 1000 tours" before "Chronomètre Professionnel", since a digit sorts before
        // a letter. OLD-01 has rank 0 but is filtered out as unavailable.
        QTest::newRow("available, by rank then title, nulls last")
            << u"is_available"_s << QVariant(true) << QString() << u"sort_order asc nullslast, title asc"_s
            << -1 << -1 << QStringList{u"BAL-HB-01"_s,  u"BAL-FB-01"_s,   u"PROMO-100"_s,
                                       u"A&B=C+D %E"_s, u"CHRONO-1000"_s, u"CHRONO-100"_s};
        // With no filter OLD-01 is back, last because its rank is 0. The two rows without a rank
        // lead, still in ascending title order.
        QTest::newRow("descending puts nulls first")
            << QString() << QVariant() << QString() << u"sort_order desc, title asc"_s << -1 << -1
            << QStringList{u"CHRONO-1000"_s, u"CHRONO-100"_s, u"A&B=C+D %E"_s, u"PROMO-100"_s,
                           u"BAL-FB-01"_s,   u"BAL-HB-01"_s,  u"OLD-01"_s};
        QTest::newRow("exact text with signs and accents")
            << u"category"_s << QVariant(u"Chronomètres & Mesure"_s) << QString() << u"sku asc"_s << -1 << -1
            << QStringList{u"CHRONO-100"_s, u"CHRONO-1000"_s};
        // The characters &, =, +, % and the space all have a meaning in a URL query. Unless they
        // are encoded, the value would be split or altered and the row not found.
        QTest::newRow("value made of reserved characters")
            << u"sku"_s << QVariant(u"A&B=C+D %E"_s) << QString() << QString() << -1 << -1
            << QStringList{u"A&B=C+D %E"_s};
        QTest::newRow("pattern in another case, accented letters too")
            << QString() << QVariant() << u"%chronomÈTRE%"_s << u"sku asc"_s << -1 << -1
            << QStringList{u"CHRONO-100"_s, u"CHRONO-1000"_s};
        // The C++ literal stands for the pattern %100\%%, that is, "100%" anywhere in the title.
        // Both chronometer titles contain "100" but no percent sign after it, so they must not
        // match.
        QTest::newRow("escaped percent matches itself")
            << QString() << QVariant() << u"%100\\%%"_s << QString() << -1 << -1
            << QStringList{u"PROMO-100"_s};
        // The pattern is %\_%. Were the escape lost, the underscore would match any one character
        // and all seven rows would come back.
        QTest::newRow("escaped underscore finds nothing")
            << QString() << QVariant() << u"%\\_%"_s << QString() << -1 << -1 << QStringList{};
        // Positions count from 0 and both ends are included. By sku the list starts A&B=C+D %E
        // (0), BAL-FB-01 (1), BAL-HB-01 (2), so 1 to 2 gives the two balls.
        QTest::newRow("rows 1 to 2") << QString() << QVariant() << QString() << u"sku asc"_s << 1 << 2
                                     << QStringList{u"BAL-FB-01"_s, u"BAL-HB-01"_s};
    }
    void selectWithFilters()
    {
        QFETCH(QString, eqColumn);
        QFETCH(QVariant, eqValue);
        QFETCH(QString, titlePattern);
        QFETCH(QString, orderBy);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, skus);
        RestQuery query(u"store_items"_s);
        if (!eqColumn.isEmpty())
            query.eq(eqColumn, eqValue);
        if (!titlePattern.isEmpty())
            query.ilike(u"title"_s, titlePattern);
        addOrder(query, orderBy);
        if (from >= 0)
            query.range(from, to);
        QStringList got;
        for (const QVariantMap &row : valueOf(m_nobody->select(query)))
            got.append(row.value(u"sku"_s).toString());
        // Compares order as well as content. The cases that give no order expect one row at most,
        // so their result does not hang on how the server happens to list rows.
        QCOMPARE(got, skus);
    }

    void selectOneGivesTypedColumns()
    {
        const auto row = valueOf(
            m_nobody->selectOne(RestQuery(u"app_configuration"_s)
                                    .select({u"help_message"_s, u"store_enabled"_s, u"promo_modal_version"_s,
                                             u"force_update"_s, u"update_url"_s})
                                    .eq(u"id"_s, 1)));
        // Stops here when no row came back, before the optional is dereferenced.
        QVERIFY(row);
        // QVariantMap keeps its keys sorted, so the expected list is alphabetical rather than in
        // the order selected. update_url must be present as a key although its value is null.
        QCOMPARE(row->keys(), (QStringList{u"force_update"_s, u"help_message"_s, u"promo_modal_version"_s,
                                           u"store_enabled"_s, u"update_url"_s}));
        // The column was seeded as the integer 1. toBool() would accept a number too, so the type
        // is checked separately.
        QCOMPARE(row->value(u"store_enabled"_s).typeId(), QMetaType::Bool);
        QCOMPARE(row->value(u"store_enabled"_s).toBool(), true);
        QCOMPARE(row->value(u"force_update"_s).toBool(), false);
        QCOMPARE(row->value(u"promo_modal_version"_s).toInt(), 3);
        QCOMPARE(row->value(u"help_message"_s).toString(), u"Bonjour"_s);
        QVERIFY(row->value(u"update_url"_s).isNull());

        // No row has id 2: the call must succeed with an empty result, not fail.
        QVERIFY(!valueOf(m_nobody->selectOne(RestQuery(u"app_configuration"_s).eq(u"id"_s, 2))));
    }

    void refusedQueries_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("pattern");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown column") << u"store_items"_s << u"nope"_s << false << 400;
        QTest::newRow("unknown table") << u"teachers"_s << u"id"_s << false << 404;
        QTest::newRow("pattern on a number") << u"store_items"_s << u"price_dh"_s << true << 400;
        // Status 0 means the error carries no HTTP status, unlike the other rows, whose refusals
        // come with one.
        QTest::newRow("table name that is not a name") << u"store_items;drop"_s << u"id"_s << false << 0;
    }
    void refusedQueries()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, pattern);
        QFETCH(int, status);
        RestQuery query(table);
        if (pattern)
            query.ilike(column, u"%1%"_s);
        else
            query.select({column});
        const auto error = failureOf(m_nobody->select(query));
        QVERIFY(error);
        QCOMPARE(error->httpStatus(), status);
        // Of these cases only the unknown table, 404, is NotFound; 400 and the refusal without a
        // status both count as Rejected.
        QCOMPARE(error->kind(), status == 404 ? Kind::NotFound : Kind::Rejected);
    }

    void orderInsert_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("owner"); // "self", "other", "absent"
        QTest::addColumn<int>("status");
        QTest::newRow("for oneself") << true << u"self"_s << 201;
        QTest::newRow("owner left to the server") << true << u"absent"_s << 201;
        QTest::newRow("for another user") << true << u"other"_s << 403;
        QTest::newRow("without session") << false << u"absent"_s << 401;
    }
    void orderInsert()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, owner);
        QFETCH(int, status);
        BackendClient *client = signedIn ? m_alice : m_nobody;
        // The tag makes the number unique to the row, for example "CMD-20240915-for oneself", so
        // the reads at the end can expect exactly one match.
        const QString number = u"CMD-20240915-%1"_s.arg(QTest::currentDataTag());
        QVariantMap row = order(number);
        // With "absent" neither branch runs and the row goes out without user_id.
        if (owner == u"self"_s)
            row.insert(u"user_id"_s, m_alice->currentUser()->id);
        else if (owner == u"other"_s)
            row.insert(u"user_id"_s, m_bilal->currentUser()->id);

        const auto future = client->insert(u"store_orders"_s, row);
        // A refused insert has no stored row to look at, so these cases end inside this branch.
        // 401 means there is no session, 403 that the session belongs to someone else.
        if (status != 201) {
            const auto error = failureOf(future);
            QVERIFY(error);
            QCOMPARE(error->httpStatus(), status);
            QCOMPARE(error->kind(), status == 401 ? Kind::NotSignedIn : Kind::Forbidden);
            return;
        }
        const QVariantMap stored = valueOf(future);
        QVERIFY(stored.value(u"id"_s).toLongLong() > 0);
        // Holds for "absent" as well, where the request named no owner: the server has to fill it
        // in from the session.
        QCOMPARE(stored.value(u"user_id"_s).toString(), m_alice->currentUser()->id);
        QCOMPARE(stored.value(u"items_json"_s).toString(), row.value(u"items_json"_s).toString());
        QCOMPARE(stored.value(u"total_amount_dh"_s).toDouble(), 320.5);
        QCOMPARE(stored.value(u"status"_s).toString(), u"pending"_s);

        // Each user reads their own orders only.
        const RestQuery mine = RestQuery(u"store_orders"_s).eq(u"order_number"_s, number);
        // For the other teacher and for the client without a session the read succeeds with no
        // rows; it is not an error.
        QCOMPARE(valueOf(m_alice->select(mine)).size(), 1);
        QCOMPARE(valueOf(m_bilal->select(mine)).size(), 0);
        QCOMPARE(valueOf(m_nobody->select(mine)).size(), 0);
    }

    // An order's id, time and status are the server's: what a request sends for them is ignored.
    void orderColumnsSetByTheServer_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("sent");
        QTest::newRow("status") << u"status"_s << QVariant(u"paid"_s);
        QTest::newRow("id") << u"id"_s << QVariant(424242);
        QTest::newRow("time") << u"created_at"_s << QVariant(u"2001-01-01T00:00:00.000Z"_s);
    }
    void orderColumnsSetByTheServer()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, sent);
        // The minute of slack allows for rounding in the stored time, while a forged date in 2001
        // still falls far below it.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
        QVariantMap row = order(u"CMD-20240916-%1"_s.arg(QTest::currentDataTag()));
        // Replaces the "pending" that order() put in, or adds the id or created_at it leaves out.
        row.insert(column, sent);
        // Twice: a forged id would clash with itself the second time.
        for (int i = 0; i < 2; ++i) {
            // Each pass checks status, id and time together, whichever column was forged. The same
            // order number is sent twice, so the server has to accept a repeated one.
            const QVariantMap stored = valueOf(m_alice->insert(u"store_orders"_s, row));
            QCOMPARE(stored.value(u"status"_s).toString(), u"pending"_s);
            QVERIFY(stored.value(u"id"_s).toLongLong() != 424242);
            const QDateTime created =
                QDateTime::fromString(stored.value(u"created_at"_s).toString(), Qt::ISODateWithMs);
            QVERIFY2(created >= before, qPrintable(stored.value(u"created_at"_s).toString()));
        }
    }
};

ZOZ_TEST_CLASS(BackendRestTest)
#include "tst_BackendRest.moc"
