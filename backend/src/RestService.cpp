/*
 * Turns REST reads and inserts into SQL and the resulting rows back into JSON. Table and column
 * names are looked up in the table definitions before they enter the SQL text, while filter values
 * are bound as parameters. A read gathers its columns, filters and order in one pass over the
 * query; an insert checks its entire batch before a transaction starts. Both use the same type
 * conversions, and on tables with an owner column both confine the caller to rows of their own.
 */
#include "RestService.h"

#include "RestTables.h"

#include "data/sql/Database.h"
#include "data/sql/SqlError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zoz::server {

namespace {

constexpr int kMaxInsertRows = 100;

// Quotes inside the name are not escaped, so callers pass names taken from, or already found in, a
// table definition.
QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

// The five-character codes in these answers are PostgreSQL's SQLSTATE values, here "undefined
// table", so a client can tell errors apart without reading the message.
Answer unknownTable(const QString &table)
{
    return Answer::restError(404, QStringLiteral("42P01"),
                             QStringLiteral("relation \"public.%1\" does not exist").arg(table));
}

Answer unknownColumn(const QString &table, const QString &column)
{
    return Answer::restError(400, QStringLiteral("42703"),
                             QStringLiteral("column %1.%2 does not exist").arg(table, column));
}

Answer badRequest(const QString &message)
{
    return Answer::restError(400, QStringLiteral("PGRST100"), message);
}

Answer policyViolation(const QString &table, bool signedIn)
{
    // Anonymous callers get 401, signed-in ones 403, as the hosted REST layer answers.
    return Answer::restError(
        signedIn ? 403 : 401, QStringLiteral("42501"),
        QStringLiteral("new row violates row-level security policy for table \"%1\"").arg(table));
}

// A filter value from the query text, as the column's type stores it.
std::optional<QVariant> parseValue(const ColumnDef &column, const QString &text)
{
    bool ok = true;
    switch (column.type) {
    case ColumnType::Boolean:
        // Just these two lower-case words are accepted; "1" or "TRUE" gives std::nullopt, which
        // select answers with a 400.
        if (text == QLatin1String("true"))
            return QVariant(1);
        if (text == QLatin1String("false"))
            return QVariant(0);
        return std::nullopt;
    case ColumnType::Integer: {
        // The conversion must use up the text and fit 64 bits: "12" passes, while "12.5", "12a"
        // and an empty text are refused.
        const qlonglong v = text.toLongLong(&ok);
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    case ColumnType::Number: {
        const double v = text.toDouble(&ok);
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    case ColumnType::Text:
    case ColumnType::Timestamp:
        break;
    }
    // The text is taken as it stands. A timestamp is not checked for its format, so it compares as
    // plain text.
    return QVariant(text);
}

// A JSON value of an inserted row, as the column's type stores it.
std::optional<QVariant> jsonToColumn(const ColumnDef &column, const QJsonValue &value)
{
    // An empty QVariant means SQL NULL and is a valid result; std::nullopt means the value does
    // not fit the column. Callers must keep the two apart.
    if (value.isNull())
        return QVariant();
    switch (column.type) {
    case ColumnType::Boolean:
        if (value.isBool())
            return QVariant(value.toBool() ? 1 : 0);
        if (value.isString())
            return parseValue(column, value.toString());
        return std::nullopt;
    case ColumnType::Integer:
        // The round trip through qint64 detects fractions: 3.0 comes back as 3.0 and is stored as
        // 3, whereas 3.5 comes back as 3.0 and is refused.
        if (value.isDouble() && value.toDouble() == double(qint64(value.toDouble())))
            return QVariant(qlonglong(value.toDouble()));
        if (value.isString())
            return parseValue(column, value.toString().trimmed());
        return std::nullopt;
    case ColumnType::Number:
        if (value.isDouble())
            return QVariant(value.toDouble());
        if (value.isString())
            return parseValue(column, value.toString().trimmed());
        return std::nullopt;
    case ColumnType::Text:
    case ColumnType::Timestamp:
        if (value.isString())
            return QVariant(value.toString());
        if (value.isBool())
            return QVariant(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        // QJsonDocument holds an array or an object but no bare number, so the number is wrapped
        // in an array and the brackets are cut off again: 12.5 becomes "[12.5]", then "12.5".
        if (value.isDouble())
            return QVariant(QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact))
                                .mid(1)
                                .chopped(1));
        // Arrays and objects are what remains here; they are kept in the text column as compact
        // JSON and are read back as a string, not as nested JSON.
        return QVariant(QString::fromUtf8(
            value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)));
    }
    return std::nullopt;
}

// The reverse of jsonToColumn for stored values: a Boolean kept as 0 or 1 becomes a JSON true or
// false again, and a NULL stays null whatever the column's type.
QJsonValue columnToJson(const ColumnDef &column, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QJsonValue::Null;
    switch (column.type) {
    case ColumnType::Boolean:
        return value.toLongLong() != 0;
    case ColumnType::Integer:
        return value.toLongLong();
    case ColumnType::Number:
        return value.toDouble();
    case ColumnType::Text:
    case ColumnType::Timestamp:
        break;
    }
    return value.toString();
}

// Each name in columns must exist in the table, since the looked-up definition is dereferenced
// unchecked. Fields of a row that are not listed in columns are left out of the answer.
QJsonArray rowsToJson(const TableDef &table, const QStringList &columns, const data::Rows &rows)
{
    QJsonArray out;
    for (const data::Row &row : rows) {
        QJsonObject object;
        for (const QString &name : columns)
            object.insert(name, columnToJson(*table.column(name), row.value(name)));
        out.append(object);
    }
    return out;
}

} // namespace

RestService::RestService(std::shared_ptr<data::Database> db, int ordersPerHour)
    : m_db(std::move(db))
    , m_ordersPerHour(ordersPerHour)
{}

// Parameters are handled in the order given. Filters add up and must all hold, order terms are
// appended to earlier ones, and a repeated limit or offset replaces the one before.
Answer RestService::select(const QString &tableName, const QueryParams &params,
                           const std::optional<AuthContext> &user)
{
    const TableDef *table = findRestTable(tableName);
    if (!table)
        return unknownTable(tableName);

    QStringList columns = table->columnNames();
    QStringList where;
    QVariantList args;
    QStringList orderBy;
    qint64 limit = kMaxRows;
    qint64 offset = 0;

    for (const auto &[key, value] : params) {
        if (key == QLatin1String("select")) {
            const QString list = value.trimmed();
            // An empty list or "*" leaves the columns as they are, which is the table's full set
            // unless an earlier select narrowed it.
            if (list.isEmpty() || list == QLatin1String("*"))
                continue;
            columns.clear();
            for (const QString &raw : list.split(u',')) {
                const QString name = raw.trimmed();
                if (!table->column(name))
                    return unknownColumn(tableName, name);
                // A column named twice is selected once, as a JSON object holds one value for each
                // name.
                if (!columns.contains(name))
                    columns.append(name);
            }
        } else if (key == QLatin1String("order")) {
            for (const QString &term : value.split(u',')) {
                const QStringList parts = term.trimmed().split(u'.');
                // An empty term, such as the one after a trailing comma, gives an empty name and
                // is answered as an unknown column.
                if (!table->column(parts.value(0)))
                    return unknownColumn(tableName, parts.value(0));
                bool descending = false;
                // Left unset when the term does not mention nulls, so that the default can follow
                // the final direction, wherever "desc" stands among the modifiers.
                std::optional<bool> nullsFirst;
                for (qsizetype i = 1; i < parts.size(); ++i) {
                    const QString &p = parts.at(i);
                    if (p == QLatin1String("asc"))
                        descending = false;
                    else if (p == QLatin1String("desc"))
                        descending = true;
                    else if (p == QLatin1String("nullsfirst"))
                        nullsFirst = true;
                    else if (p == QLatin1String("nullslast"))
                        nullsFirst = false;
                    else
                        return badRequest(QStringLiteral("unknown order modifier \"%1\"").arg(p));
                }
                // Nulls sort as the largest value unless told otherwise.
                const bool nullsOnTop = nullsFirst.value_or(descending);
                const QString col = quoted(parts.at(0));
                // SQLite sorts nulls as the smallest value, so a 0 or 1 test goes ahead of the
                // column itself. For "price.desc" the order is "price" IS NOT NULL, "price" DESC:
                // nulls give 0 and come first. For "price.asc", IS NULL gives them 1 and they come
                // last.
                orderBy.append(col +
                               (nullsOnTop ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")));
                orderBy.append(col + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
            }
        } else if (key == QLatin1String("limit") || key == QLatin1String("offset")) {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            if (!ok || n < 0)
                return badRequest(QStringLiteral("\"%1\" must be a whole number").arg(key));
            // A limit above kMaxRows is lowered silently instead of refused, and 0 is valid and
            // returns no rows. The offset has no upper bound.
            if (key == QLatin1String("limit"))
                limit = qMin<qint64>(n, kMaxRows);
            else
                offset = n;
        } else {
            // A key that is none of the reserved words is a filter on the column of that name,
            // written as operator, dot, operand.
            const ColumnDef *column = table->column(key);
            if (!column)
                return unknownColumn(tableName, key);
            // The split is at the first dot, so an operand may contain more of them: "eq.12.5"
            // gives "eq" and "12.5". Without a dot, the value is refused below.
            const qsizetype dot = value.indexOf(u'.');
            const QString op = value.left(dot);
            const QString operand = dot < 0 ? QString() : value.mid(dot + 1);
            if (dot < 0 || (op != QLatin1String("eq") && op != QLatin1String("ilike")))
                return badRequest(QStringLiteral("unknown filter \"%1\"").arg(value.left(40)));
            if (op == QLatin1String("eq")) {
                const auto parsed = parseValue(*column, operand);
                if (!parsed)
                    return Answer::restError(400, QStringLiteral("22P02"),
                                             QStringLiteral("invalid input syntax for column %1").arg(key));
                where.append(quoted(key) + QStringLiteral(" = ?"));
                // Placeholders are bound by position, so each condition with a "?" must append its
                // argument in the same step.
                args.append(*parsed);
            } else {
                // zoz_ilike is not built into SQLite, so the database connection has to provide
                // it. The operand is bound as the pattern, with its wildcards still in it.
                if (column->type != ColumnType::Text)
                    return Answer::restError(
                        400, QStringLiteral("42883"),
                        QStringLiteral("operator ilike does not apply to column %1").arg(key));
                where.append(QStringLiteral("zoz_ilike(%1, ?)").arg(quoted(key)));
                args.append(operand);
            }
        }
    }

    // This condition is joined to the client's filters with AND, so a filter on the owner column
    // can narrow the result but never reach another user's rows. An anonymous caller gets an empty
    // list rather than an error, though a malformed query has already been answered with a 400 by
    // then.
    if (!table->ownerColumn.isEmpty()) {
        if (!user)
            return Answer::json(200, QJsonArray());
        where.append(quoted(table->ownerColumn) + QStringLiteral(" = ?"));
        args.append(user->userId);
    }

    QStringList selected;
    for (const QString &c : columns)
        selected.append(quoted(c));
    QString sql = QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  quoted(table->name);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", "));
    sql += QStringLiteral(" LIMIT ? OFFSET ?");
    // These two must be appended last, because their placeholders close the statement.
    args << limit << offset;
    return Answer::json(200, rowsToJson(*table, columns, m_db->query(sql, args)));
}

// Rows are checked and converted in full before the database is touched, so one bad row refuses
// the batch with nothing written.
Answer RestService::insert(const QString &tableName, const QByteArray &body, bool returnRows,
                           const std::optional<AuthContext> &user)
{
    const TableDef *table = findRestTable(tableName);
    if (!table)
        return unknownTable(tableName);
    // Tables closed to inserts are refused before the body is parsed, so the caller gets this
    // answer even when the JSON is invalid.
    if (!table->insertable)
        return policyViolation(tableName, user.has_value());

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !(doc.isObject() || doc.isArray()))
        return badRequest(QStringLiteral("the body must be a JSON object or an array of objects"));
    // A single object is treated as a batch of one, so both forms take the same path from here.
    const QJsonArray input = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
    if (input.isEmpty() || input.size() > kMaxInsertRows)
        return badRequest(
            QStringLiteral("between 1 and %1 rows may be inserted at once").arg(kMaxInsertRows));

    QList<data::Row> rows;
    for (const QJsonValue &item : input) {
        if (!item.isObject())
            return badRequest(QStringLiteral("every row must be a JSON object"));
        const QJsonObject object = item.toObject();
        data::Row row;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const ColumnDef *column = table->column(it.key());
            if (!column)
                return unknownColumn(tableName, it.key());
            // Values for such columns are dropped without an error, and before conversion, so even
            // one of the wrong type does not fail the request.
            if (column->setByServer)
                continue;
            const auto value = jsonToColumn(*column, it.value());
            if (!value)
                return Answer::restError(400, QStringLiteral("22P02"),
                                         QStringLiteral("invalid input syntax for column %1").arg(it.key()));
            row.insert(it.key(), *value);
        }
        if (!table->ownerColumn.isEmpty()) {
            if (!user)
                return policyViolation(tableName, false);
            // A row is written only for the signed-in user: the owner defaults to them, and any
            // other owner is refused.
            if (!row.contains(table->ownerColumn))
                row.insert(table->ownerColumn, user->userId);
            // An owner sent as null counts as present above and is not replaced by the default; it
            // reads here as an empty string, which does not match a non-empty user id.
            if (row.value(table->ownerColumn).toString() != user->userId)
                return policyViolation(tableName, true);
        }
        rows.append(row);
    }

    const QStringList columns = table->columnNames();
    const bool countedOrders = table->name == QLatin1String("store_orders") && user;
    data::Rows inserted;
    // Carries the refusal out of the transaction callback, whose plain return cannot tell a
    // refused batch from a written one.
    bool overOrderCap = false;
    try {
        m_db->transaction([&](data::Database &db) {
            // The window is the hour before now, not a clock hour. The comparison is between
            // texts, so it holds as long as created_at uses the same UTC format, in which text
            // order is time order.
            if (countedOrders) {
                // Counted inside the transaction, so that orders sent at once cannot all pass.
                const qint64 sent =
                    db.scalar(QStringLiteral("SELECT count(*) FROM store_orders WHERE user_id = ? AND "
                                             "created_at > strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-1 hour')"),
                              {user->userId})
                        .toLongLong();
                // Rows count, not requests, and a batch is never partly accepted: with a cap of 10
                // and 8 already sent, 2 more rows pass and 3 are refused. Returning here comes
                // before the first insert, so nothing is written.
                if (sent + rows.size() > m_ordersPerHour) {
                    overOrderCap = true;
                    return;
                }
            }
            for (const data::Row &row : rows) {
                // The row is read back by its rowid so that the answer shows what was stored,
                // including columns the client left out. This needs tables that have a rowid.
                const qint64 rowId = db.insert(table->name, row);
                if (returnRows)
                    inserted += db.query(QStringLiteral("SELECT * FROM ") + quoted(table->name) +
                                             QStringLiteral(" WHERE rowid = ?"),
                                         {rowId});
            }
        });
    } catch (const data::SqlError &e) {
        // SQLite's extended codes keep the primary code in the low byte: a unique violation is
        // 2067, and 2067 & 0xff is 19. Every kind of constraint failure therefore gives this one
        // 409 answer, while other database errors go on to the caller.
        if ((e.code() & 0xff) == 19) // SQLITE_CONSTRAINT: a duplicate key or a missing value
            return Answer::restError(409, QStringLiteral("23505"),
                                     QStringLiteral("the row breaks a constraint of %1").arg(tableName));
        throw;
    }
    if (overOrderCap) {
        Answer a = Answer::restError(
            429, QStringLiteral("PGRST429"),
            QStringLiteral("Trop de commandes envoyées en une heure (%1 au plus). Réessayez plus tard.")
                .arg(m_ordersPerHour));
        // An hour is the full window: after it, the orders counted now have all left it.
        a.headers.append({QByteArrayLiteral("Retry-After"), QByteArrayLiteral("3600")});
        return a;
    }
    if (!returnRows)
        return Answer::empty(201);
    // The columns come from the table definition, so a database column it does not list stays out
    // of the answer even though the rows were read with "*".
    return Answer::json(201, rowsToJson(*table, columns, inserted));
}

} // namespace zoz::server
