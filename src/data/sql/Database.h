#pragma once

#include "data/sql/DbWorker.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zoz::data {

// One row of a result: column name -> value (qlonglong, double, QString, QByteArray or null).
using Row = QVariantMap;
using Rows = QList<Row>;
using Args = QVariantList;

// What an insert does with a row that conflicts on a unique key.
enum class OnConflict { Abort, Replace, Ignore };

// A query by table and clauses, all optional but the table.
struct QueryParts
{
    QStringList columns; // empty: all columns
    QString where;       // with positional ? arguments
    Args whereArgs;
    QString groupBy;
    QString orderBy;
    int limit = -1;
};

class Batch;
class Statement;

// How a file is opened: read-only is what SQLite falls back to for a write-protected file.
enum class OpenAccess { ReadWrite, ReadOnly };

// The one open SQLite connection. Every call runs on the database worker: a call from another
// thread waits for its turn, a call made on the worker (inside a transaction or a unit of work)
// runs at once. Failures throw SqlError. Values reach SQL only as bound parameters; table and
// column names given here must be plain identifiers.
class Database : public std::enable_shared_from_this<Database>
{
public:
    // Opens (or creates) the file; throws SqlError when it cannot be opened.
    static std::shared_ptr<Database> open(const QString &path, OpenAccess access = OpenAccess::ReadWrite);
    ~Database();

    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const { return m_path; }
    bool isOpen() const;
    // True when SQLite opened the main file read-only (write-protected file or read-only open).
    bool isReadOnly() const;
    void close();
    // The database as one file's bytes, read through this connection: a second descriptor of
    // the file, once closed, would drop every lock this process holds on it.
    QByteArray fileBytes();

    void execute(const QString &sql, const Args &args = {});
    Rows query(const QString &sql, const Args &args = {});
    Rows queryTable(const QString &table, const QueryParts &parts);
    // The first column of the first row, or null.
    QVariant scalar(const QString &sql, const Args &args = {});
    qint64 insert(const QString &table, const Row &values, OnConflict onConflict = OnConflict::Abort);
    int update(const QString &table, const Row &values, const QString &where, const Args &whereArgs);
    int remove(const QString &table, const QString &where, const Args &whereArgs);
    // Runs a statement that changes rows; returns how many it changed.
    int rawUpdate(const QString &sql, const Args &args = {});

    // Runs fn inside a transaction on the worker: committed when fn returns, rolled back when it
    // throws (the exception then reaches the caller). Nested calls use savepoints.
    void transaction(const std::function<void(Database &)> &fn, bool exclusive = false);
    template <typename R> R transactionResult(const std::function<R(Database &)> &fn)
    {
        std::optional<R> out;
        transaction([&](Database &db) { out.emplace(fn(db)); });
        return std::move(*out);
    }
    bool inTransaction() const;

    Batch batch();
    // One statement to run row after row with new values; on the worker only (inside a
    // transaction or a unit of work). Throws SqlError.
    Statement prepare(const QString &sql);

    // Raw count of rows changed by the last statement.
    int changes() const;
    qint64 lastInsertRowId() const;

    // Identifiers that come from code are checked before they reach SQL text.
    static bool isPlainIdentifier(const QString &name);

private:
    explicit Database(const QString &path);
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;

    friend class Batch;
    friend class Statement;
};

// A statement prepared once for a save of many rows of one kind: each run binds its values in
// order (integers, reals, texts, QVariant, std::optional, std::nullopt for null), runs the
// statement to its end and resets it. Lives on the worker and within its database's lifetime;
// the prepared statement goes back to the database's cache when this is destroyed.
class Statement
{
public:
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&) = delete;
    ~Statement();

    // Returns how many rows the statement changed; throws SqlError.
    template <typename... V> int run(const V &...values)
    {
        begin(int(sizeof...(V)));
        int index = 0;
        (bindOne(++index, values), ...);
        return finish();
    }
    // Runs a query: the first column of its first row as an integer, none without a row. Throws
    // SqlError when that value is not an integer.
    template <typename... V> std::optional<qint64> firstInteger(const V &...values)
    {
        begin(int(sizeof...(V)));
        int index = 0;
        (bindOne(++index, values), ...);
        return stepToFirstInteger();
    }
    // Binds values given at run time, in order, then runs as run() does.
    int runValues(const QVariantList &values);
    // Runs once with the values of every item bound in turn, for a statement of one group of
    // parameters per item: valuesOf(item) gives the item's values as a tuple (std::tie).
    template <typename Items, typename ValuesOf> int runEach(const Items &items, const ValuesOf &valuesOf)
    {
        using Values = std::remove_cvref_t<decltype(valuesOf(*std::begin(items)))>;
        begin(int(std::size(items)) * int(std::tuple_size_v<Values>));
        int index = 0;
        for (const auto &item : items)
            std::apply([&](const auto &...value) { (bindOne(++index, value), ...); }, valuesOf(item));
        return finish();
    }
    qint64 lastInsertRowId() const;

private:
    friend class Database;
    Statement(Database &db, const QString &sql);

    void begin(int count);
    int finish();
    std::optional<qint64> stepToFirstInteger();
    void bindInteger(int index, qint64 value);
    void bindReal(int index, double value);
    void bindText(int index, const QString &value);
    void bindNull(int index);
    void bindVariant(int index, const QVariant &value);

    template <typename T> void bindOne(int index, const T &value)
    {
        if constexpr (std::is_same_v<T, std::nullopt_t>)
            bindNull(index);
        else if constexpr (std::is_same_v<T, bool>)
            bindInteger(index, value ? 1 : 0);
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            bindInteger(index, qint64(value));
        else if constexpr (std::is_floating_point_v<T>)
            bindReal(index, double(value));
        else if constexpr (std::is_same_v<T, QVariant>)
            bindVariant(index, value);
        else if constexpr (requires { value.has_value(); }) {
            if (value)
                bindOne(index, *value);
            else
                bindNull(index);
        } else
            bindText(index, value);
    }

    // Room for n bytes of text bound until the reset; it does not move meanwhile.
    char *textRoom(qsizetype n);
    void keepText(qsizetype n) { m_text[m_textBlock].used += n; }
    void resetText();

    Database *m_db;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
    QList<QByteArray> m_kept; // bytes bound, until the reset
    // Texts bound, in UTF-8, one after the other in blocks kept from run to run.
    struct TextBlock
    {
        std::unique_ptr<char[]> bytes;
        qsizetype size = 0;
        qsizetype used = 0;
    };
    std::vector<TextBlock> m_text;
    size_t m_textBlock = 0;
};

// Inserts and statements collected and run together in one transaction.
class Batch
{
public:
    explicit Batch(Database &db)
        : m_db(db)
    {}
    void insert(const QString &table, const Row &values, OnConflict onConflict = OnConflict::Abort);
    void execute(const QString &sql, const Args &args = {});
    // Runs everything in one transaction; returns the result of each step (row id or changes).
    QList<qint64> commit();
    int size() const { return int(m_steps.size()); }

private:
    struct Step
    {
        QString table;
        Row values;
        OnConflict onConflict = OnConflict::Abort;
        QString sql;
        Args args;
    };
    Database &m_db;
    std::vector<Step> m_steps;
};

} // namespace zoz::data
