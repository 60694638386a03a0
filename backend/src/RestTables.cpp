/*
 * Holds the schema of the REST tables as data and derives the SQL and the name lookups from it.
 * build() makes the list once, restTables() keeps it, and findRestTable() and column() hand out
 * pointers into it. ServerStore::open() runs the createSql() text of the listed tables at
 * start-up. That text says IF NOT EXISTS, so a column added here appears in a newly created
 * database but does not alter a table that is already there.
 */
#include "RestTables.h"

namespace zoz::server {

namespace {

// SQLite wants parentheses around an expression used as a default. %f gives seconds with three
// decimals, so the text has a fixed width, as in 2024-05-01T09:30:00.000Z, and sorts in time
// order.
const QString kNow = QStringLiteral("DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))");
// SQLite accepts AUTOINCREMENT only on a column typed exactly INTEGER, so this goes with
// integer(). Ids of deleted rows are not handed out again.
const QString kIdentity = QStringLiteral("PRIMARY KEY AUTOINCREMENT");

// The helpers below differ in the column type alone. Without a constraint the column may hold
// NULL; the final false leaves setByServer off.
ColumnDef text(const QString &name, const QString &constraint = {})
{
    return {name, ColumnType::Text, constraint, false};
}
ColumnDef boolean(const QString &name, const QString &constraint = {})
{
    return {name, ColumnType::Boolean, constraint, false};
}
ColumnDef integer(const QString &name, const QString &constraint = {})
{
    return {name, ColumnType::Integer, constraint, false};
}
ColumnDef number(const QString &name, const QString &constraint = {})
{
    return {name, ColumnType::Number, constraint, false};
}
ColumnDef timestamp(const QString &name, const QString &constraint = {})
{
    return {name, ColumnType::Timestamp, constraint, false};
}
// Takes the column by value and marks the copy, so it can wrap a helper call inside the list.
ColumnDef byServer(ColumnDef column)
{
    column.setByServer = true;
    return column;
}

// Each entry gives the name, the columns, the owner column and whether requests may insert. The
// order of the columns here is their order in the created table and in columnNames().
QList<TableDef> build()
{
    QList<TableDef> tables;

    // One row (id 1) of remote settings: store switch, promotion pop-up, support contacts,
    // announcements and update notices.
    tables.append({QStringLiteral("app_configuration"),
                   {integer(QStringLiteral("id"), QStringLiteral("PRIMARY KEY")),
                    boolean(QStringLiteral("store_enabled")),
                    boolean(QStringLiteral("promo_modal_enabled")),
                    text(QStringLiteral("promo_modal_title")),
                    text(QStringLiteral("promo_modal_message")),
                    text(QStringLiteral("promo_modal_sku")),
                    text(QStringLiteral("promo_modal_image_url")),
                    integer(QStringLiteral("promo_modal_version")),
                    text(QStringLiteral("support_whatsapp")),
                    text(QStringLiteral("support_email")),
                    text(QStringLiteral("help_message")),
                    text(QStringLiteral("notification_type")),
                    text(QStringLiteral("announcement_id")),
                    text(QStringLiteral("button_label")),
                    text(QStringLiteral("latest_version")),
                    text(QStringLiteral("update_title")),
                    text(QStringLiteral("update_notes")),
                    text(QStringLiteral("update_url")),
                    boolean(QStringLiteral("force_update")),
                    timestamp(QStringLiteral("updated_at"), kNow)},
                   {},
                   false});

    // sku is UNIQUE yet may be NULL, and SQLite lets many NULLs stand in a UNIQUE column. An item
    // without a sort_order gets 9999 and so comes after lower numbers in ascending order.
    tables.append(
        {QStringLiteral("store_items"),
         {integer(QStringLiteral("id"), kIdentity), text(QStringLiteral("sku"), QStringLiteral("UNIQUE")),
          text(QStringLiteral("title")), text(QStringLiteral("description")),
          text(QStringLiteral("category")), number(QStringLiteral("price_dh"), QStringLiteral("DEFAULT 0")),
          number(QStringLiteral("old_price_dh")), text(QStringLiteral("image_url")),
          text(QStringLiteral("stock_status"), QStringLiteral("DEFAULT 'in_stock'")),
          boolean(QStringLiteral("is_available"), QStringLiteral("DEFAULT 1")),
          integer(QStringLiteral("sort_order"), QStringLiteral("DEFAULT 9999")),
          timestamp(QStringLiteral("created_at"), kNow)},
         {},
         false});

    // A row added without is_active counts as active from the start, because the default is 1.
    tables.append(
        {QStringLiteral("store_promotions"),
         {integer(QStringLiteral("id"), kIdentity), text(QStringLiteral("placement")),
          boolean(QStringLiteral("is_active"), QStringLiteral("DEFAULT 1")), text(QStringLiteral("title")),
          text(QStringLiteral("subtitle")), text(QStringLiteral("description")),
          text(QStringLiteral("badge_text")), text(QStringLiteral("badge")),
          text(QStringLiteral("image_url")), timestamp(QStringLiteral("created_at"), kNow)},
         {},
         false});

    // The one table here that takes inserts and has an owner column. id, created_at and status are
    // marked byServer, so their defaults fill them: a new order gets the next id, the current time
    // and 'pending'.
    tables.append(
        {QStringLiteral("store_orders"),
         {byServer(integer(QStringLiteral("id"), kIdentity)),
          byServer(timestamp(QStringLiteral("created_at"), kNow)),
          text(QStringLiteral("order_number"), QStringLiteral("NOT NULL")),
          text(QStringLiteral("user_id"), QStringLiteral("NOT NULL")), text(QStringLiteral("customer_name")),
          text(QStringLiteral("customer_phone")), text(QStringLiteral("customer_school")),
          text(QStringLiteral("customer_city")), text(QStringLiteral("items_json")),
          integer(QStringLiteral("total_items_count")), number(QStringLiteral("total_amount_dh")),
          // A teacher sends an order; only the shop moves it on from "pending".
          byServer(text(QStringLiteral("status"), QStringLiteral("NOT NULL DEFAULT 'pending'"))),
          text(QStringLiteral("notes"))},
         QStringLiteral("user_id"),
         true});
    return tables;
}

// SQLite has no boolean or date type of its own, so booleans are kept as 0 or 1 and timestamps as
// text. With no default case the compiler can warn when a new ColumnType is not handled.
QString sqlType(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer:
    case ColumnType::Boolean:
        return QStringLiteral("INTEGER");
    case ColumnType::Number:
        return QStringLiteral("REAL");
    case ColumnType::Text:
    case ColumnType::Timestamp:
        break;
    }
    return QStringLiteral("TEXT");
}

} // namespace

// Exact, case-sensitive match, nullptr when unknown. The pointer leads into this TableDef and
// lives as long as its column list stays unchanged.
const ColumnDef *TableDef::column(const QString &columnName) const
{
    for (const ColumnDef &c : columns) {
        if (c.name == columnName)
            return &c;
    }
    return nullptr;
}

QStringList TableDef::columnNames() const
{
    QStringList names;
    for (const ColumnDef &c : columns)
        names.append(c.name);
    return names;
}

// Builds one definition per column, for example "sku" TEXT UNIQUE. Names are quoted but not
// escaped and constraints go in as they are, so neither may come from a request.
QString TableDef::createSql() const
{
    QStringList defs;
    for (const ColumnDef &c : columns) {
        QString def = u'"' + c.name + QStringLiteral("\" ") + sqlType(c.type);
        if (!c.constraint.isEmpty())
            def += u' ' + c.constraint;
        defs.append(def);
    }
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"") + name + QStringLiteral("\" (") +
           defs.join(QStringLiteral(", ")) + u')';
}

const QList<TableDef> &restTables()
{
    // Built on the first call, which C++ guards against concurrent threads. Building late also
    // means that kNow and kIdentity are ready, provided no static initialiser of another file
    // calls this.
    static const QList<TableDef> tables = build();
    return tables;
}

// The list stays unchanged after it is built, so the returned pointer is good until the process
// ends. An unknown name gives nullptr.
const TableDef *findRestTable(const QString &name)
{
    for (const TableDef &t : restTables()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

} // namespace zoz::server
