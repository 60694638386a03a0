/*
 * Wraps one SQLite connection whose SQL runs on the thread of DbWorker. Database turns its calls
 * into SQL text and arguments and hands them to Impl::run, which takes a prepared statement from a
 * cache, binds, steps and resets it. Statement takes one out of that cache for repeated use and
 * gives it back at its end; Batch queues writes and runs them in one transaction. Transactions
 * nest through savepoints. Calls made inside a transaction are already on the worker, so the code
 * counts on runSync running them in place.
 */
#include "data/sql/Database.h"

#include "data/sql/SqlError.h"

#include <QHash>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <list>

namespace zoz::data {

namespace {

// Counts the statements in the cache only; those a Statement holds have been taken out and are not
// part of it.
constexpr int kStatementCacheSize = 96;

// SQLite keeps only the latest message of a connection, so this has to be read before another call
// on it can replace the text.
QString errorText(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("database is closed");
}

// Texts and blobs are bound without a copy: their bytes stay in kept until the statement is reset.
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value, QVarLengthArray<QByteArray, 8> &kept)
{
    int rc = SQLITE_OK;
    // A null variant becomes SQL NULL; an empty string does not, and goes in as an empty text
    // below.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            // When kept grows past its 8 inline places, the QByteArray objects move but the bytes
            // they point to do not, so pointers bound earlier stay good.
            const QByteArray &bytes = kept.emplace_back(value.toByteArray());
            rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_STATIC);
            break;
        }
        // Strings and all types not listed above go in as the UTF-8 form of toString(), so a date,
        // for example, is stored as text.
        default: {
            const QByteArray &text = kept.emplace_back(value.toString().toUtf8());
            rc = sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()),
                                     SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw SqlError(QStringLiteral("cannot bind parameter %1").arg(index), {}, rc);
}

// Text and blobs are copied into the QVariant, because SQLite's pointers end with the next step or
// reset. NULL gives an invalid QVariant, which bindValue turns back into NULL.
QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        // The text is fetched before its byte count: fetching may convert the value to UTF-8, and
        // the count must be that of the converted form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, i));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, i)));
    }
    default:
        return QVariant();
    }
}

void checkIdentifier(const QString &name)
{
    if (!Database::isPlainIdentifier(name))
        throw SqlError(QStringLiteral("refused identifier: ") + name);
}

// Names cannot be bound as parameters, so they are written into the SQL. The check admits no quote
// character, so a name cannot end the quoting early, and the quotes let a keyword such as order
// serve as a name.
QString quoted(const QString &name)
{
    checkIdentifier(name);
    return u'"' + name + u'"';
}

} // namespace

// Holds the connection with its statement cache and transaction depth. There is no lock: the state
// is kept consistent by using it from the worker thread.
struct Database::Impl
{
    sqlite3 *db = nullptr;
    // 0 outside a transaction, 1 inside the outermost one, and one more for each savepoint.
    int transactionDepth = 0;

    // Prepared statements kept by SQL text, least recently used dropped first.
    std::list<std::pair<QString, sqlite3_stmt *>> lru;
    // Maps the SQL text to its place in lru. List iterators survive splicing and the removal of
    // other entries, so they can be kept here; both containers must change together.
    QHash<QString, std::list<std::pair<QString, sqlite3_stmt *>>::iterator> cache;

    ~Impl() { closeHandle(); }

    // Cached statements are finalized before the close. Those still held by a Statement are not in
    // lru: sqlite3_close_v2 lets the connection linger until they are finalized in checkIn. A
    // second call finds nothing left to do.
    void closeHandle()
    {
        for (auto &entry : lru)
            sqlite3_finalize(entry.second);
        lru.clear();
        cache.clear();
        if (db) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
        transactionDepth = 0;
    }

    sqlite3 *handle() const
    {
        if (!db)
            throw SqlError(QStringLiteral("database is closed"));
        return db;
    }

    // The statement stays in the cache while it is used, so the caller must reset it before the
    // same text can run again; run does so on every way out.
    sqlite3_stmt *prepare(const QString &sql)
    {
        auto it = cache.find(sql);
        if (it != cache.end()) {
            // Moves the entry to the front without touching the statement, and the iterator in
            // cache stays valid.
            lru.splice(lru.begin(), lru, it.value());
            return it.value()->second;
        }
        sqlite3_stmt *stmt = prepareNew(sql);
        if (stmt) // null for white space or a comment only
            remember(sql, stmt);
        return stmt;
    }

    // A statement taken out of the cache (or prepared) for a Statement to hold: the cache never
    // finalizes it while it is held.
    sqlite3_stmt *checkOut(const QString &sql)
    {
        auto it = cache.find(sql);
        if (it != cache.end()) {
            sqlite3_stmt *stmt = it.value()->second;
            lru.erase(it.value());
            cache.erase(it);
            return stmt;
        }
        // Reached too when another Statement already holds the same text: each holder gets a
        // statement of its own, so their bindings do not mix.
        sqlite3_stmt *stmt = prepareNew(sql);
        if (!stmt)
            throw SqlError(QStringLiteral("empty statement"), sql, SQLITE_MISUSE);
        return stmt;
    }

    // Back into the cache, unless the connection changed or the text is cached again meanwhile.
    void checkIn(const QString &sql, sqlite3_stmt *stmt)
    {
        // A null db is tested first. After a close and reopen the handles would differ, and a
        // statement must not enter the cache of another connection.
        if (!db || sqlite3_db_handle(stmt) != db || cache.contains(sql)) {
            sqlite3_finalize(stmt);
            return;
        }
        // Reset and unbound before it is cached, since its parameters may point into buffers that
        // die with the Statement.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        remember(sql, stmt);
    }

    // A new statement; null for white space or a comment only.
    sqlite3_stmt *prepareNew(const QString &sql)
    {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        // The end position of the parsed text is not asked for, so only the first statement of sql
        // is compiled and anything after its semicolon is ignored. The persistent flag tells
        // SQLite that the statement will be kept for long.
        const int rc = sqlite3_prepare_v3(handle(), utf8.constData(), int(utf8.size()),
                                          SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            throw SqlError(errorText(db), sql, rc);
        }
        return stmt;
    }

    // At the front of the cache; past its size the least recently used statement is finalized.
    void remember(const QString &sql, sqlite3_stmt *stmt)
    {
        // The text must not be in the cache yet, or the older entry would stay in lru without a
        // key. The new entry goes to the front and the eviction takes from the back, so adding a
        // 97th statement drops the one unused for longest, not the new one.
        lru.emplace_front(sql, stmt);
        cache.insert(sql, lru.begin());
        if (int(lru.size()) > kStatementCacheSize) {
            cache.remove(lru.back().first);
            sqlite3_finalize(lru.back().second);
            lru.pop_back();
        }
    }

    // Runs one statement; collects its rows when rows is given.
    void run(const QString &sql, const Args &args, Rows *rows, QString *firstColumn = nullptr)
    {
        sqlite3_stmt *stmt = prepare(sql);
        // Blank SQL does nothing, and its arguments are not counted.
        if (!stmt)
            return;
        QVarLengthArray<QByteArray, 8> kept; // outlives the reset below
        // The destructor also runs when a bind or step throws. A statement left halfway would hold
        // its read lock and could not be bound again.
        struct Reset
        {
            sqlite3_stmt *s;
            ~Reset()
            {
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
            }
        } reset{stmt};

        // SQLite treats an unbound parameter as NULL without an error, so a wrong count is refused
        // here.
        const int expected = sqlite3_bind_parameter_count(stmt);
        if (expected != args.size())
            throw SqlError(QStringLiteral("expected %1 arguments, got %2").arg(expected).arg(args.size()),
                           sql);
        for (int i = 0; i < args.size(); ++i)
            bindValue(stmt, i + 1, args.at(i), kept);

        QStringList names;
        const int columnCount = sqlite3_column_count(stmt);
        if (rows) {
            names.reserve(columnCount);
            for (int i = 0; i < columnCount; ++i)
                names.append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
            // A Row is looked up by column name, so scalar needs to be told which name came first.
            if (firstColumn && columnCount > 0)
                *firstColumn = names.first();
        }
        // Steps to the end even when no rows are wanted, so a statement that returns rows still
        // does all of its work.
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                throw SqlError(errorText(db), sql, rc);
            if (rows) {
                Row row;
                for (int i = 0; i < columnCount; ++i)
                    row.insert(names.at(i), columnValue(stmt, i));
                rows->append(std::move(row));
            }
        }
    }
};

bool Database::isPlainIdentifier(const QString &name)
{
    // A letter or "_", then up to 63 letters, digits or "_", all ASCII.
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        // Digits are accepted only after the first character: "a1" passes and "1a" does not.
        // Accented letters are refused, as only the ASCII ranges count.
        if (!letter && (i == 0 || c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

Database::Database(const QString &path)
    : d(std::make_unique<Impl>())
    , m_path(path)
{}

Database::~Database()
{
    // No statement of this connection can be running: every task holds a reference to it.
    d->closeHandle();
}

std::shared_ptr<Database> Database::open(const QString &path, OpenAccess access)
{
    return DbWorker::instance().runSync([&] {
        std::shared_ptr<Database> db(new Database(path));
        const QByteArray file = path.toUtf8();
        const int rc =
            sqlite3_open_v2(file.constData(), &db->d->db,
                            (access == OpenAccess::ReadOnly ? SQLITE_OPEN_READONLY
                                                            : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                                SQLITE_OPEN_NOMUTEX, // only the worker thread uses the connection
                            nullptr);
        if (rc != SQLITE_OK) {
            // SQLite can give a handle even when opening fails; the message is read from it before
            // it is closed.
            const QString message = errorText(db->d->db);
            db->d->closeHandle();
            throw SqlError(message, {}, rc);
        }
        // Errors then carry the detailed code, such as SQLITE_CONSTRAINT_UNIQUE instead of plain
        // SQLITE_CONSTRAINT.
        sqlite3_extended_result_codes(db->d->db, 1);
        // A lock held by another connection is waited for up to 5 seconds before SQLITE_BUSY is
        // reported.
        sqlite3_busy_timeout(db->d->db, 5000);
        // A file from elsewhere may carry a schema written to harm: no SQL may corrupt the file
        // on purpose, and the schema's own code runs only innocuous functions.
        int defensive = 0;
        // Both variables start at the opposite of the wanted value. An SQLite build that does not
        // know an option leaves its variable alone, and the test below then refuses the
        // connection.
        int trusted = 1;
        sqlite3_db_config(db->d->db, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive);
        sqlite3_db_config(db->d->db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted);
        if (defensive != 1 || trusted != 0) {
            db->d->closeHandle();
            throw SqlError(QStringLiteral("cannot make the connection defensive"));
        }
        db->d->run(QStringLiteral("PRAGMA trusted_schema = OFF"), {}, nullptr);
        // Statement journals and temporary tables in memory: a multi-row write would otherwise
        // create, write and delete a file under /var/tmp each time it passes 64 KiB.
        db->d->run(QStringLiteral("PRAGMA temp_store = MEMORY"), {}, nullptr);
        return db;
    });
}

bool Database::isOpen() const
{
    return DbWorker::instance().runSync([this] { return d->db != nullptr; });
}

// A closed database gives false, not an error.
bool Database::isReadOnly() const
{
    return DbWorker::instance().runSync(
        [this] { return d->db != nullptr && sqlite3_db_readonly(d->db, "main") == 1; });
}

void Database::close()
{
    DbWorker::instance().runSync([this] { d->closeHandle(); });
}

// Serializes the main database, without a file being read by the caller. SQLite's buffer is copied
// and then freed, so for a moment memory holds the database twice.
QByteArray Database::fileBytes()
{
    return DbWorker::instance().runSync([this] {
        if (d->db == nullptr)
            throw SqlError(QStringLiteral("database closed"));
        sqlite3_int64 size = 0;
        unsigned char *bytes = sqlite3_serialize(d->db, "main", &size, 0);
        if (bytes == nullptr)
            throw SqlError(QStringLiteral("database could not be read whole: ") +
                           QString::fromUtf8(sqlite3_errmsg(d->db)));
        QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(size));
        sqlite3_free(bytes);
        return out;
    });
}

void Database::execute(const QString &sql, const Args &args)
{
    DbWorker::instance().runSync([&] { d->run(sql, args, nullptr); });
}

Rows Database::query(const QString &sql, const Args &args)
{
    return DbWorker::instance().runSync([&] {
        Rows rows;
        d->run(sql, args, &rows);
        return rows;
    });
}

// Table and column names are checked and quoted, but where, groupBy and orderBy enter the SQL as
// they are: values belong in whereArgs. A negative limit means no limit, while 0 gives no rows.
Rows Database::queryTable(const QString &table, const QueryParts &parts)
{
    QString sql = QStringLiteral("SELECT ");
    if (parts.columns.isEmpty()) {
        sql += u'*';
    } else {
        QStringList cols;
        for (const QString &c : parts.columns)
            cols.append(quoted(c));
        sql += cols.join(QStringLiteral(", "));
    }
    sql += QStringLiteral(" FROM ") + quoted(table);
    if (!parts.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + parts.where;
    if (!parts.groupBy.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + parts.groupBy;
    if (!parts.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + parts.orderBy;
    if (parts.limit >= 0)
        sql += QStringLiteral(" LIMIT %1").arg(parts.limit);
    return query(sql, parts.whereArgs);
}

// An empty result and a NULL in the first row both give a null QVariant. All rows are read even
// though one value is returned, so a query with many matches needs its own LIMIT.
QVariant Database::scalar(const QString &sql, const Args &args)
{
    return DbWorker::instance().runSync([&] {
        Rows rows;
        QString first;
        d->run(sql, args, &rows, &first);
        return rows.isEmpty() ? QVariant() : rows.first().value(first);
    });
}

qint64 Database::insert(const QString &table, const Row &values, OnConflict onConflict)
{
    QString verb = QStringLiteral("INSERT");
    if (onConflict == OnConflict::Replace)
        verb = QStringLiteral("INSERT OR REPLACE");
    else if (onConflict == OnConflict::Ignore)
        verb = QStringLiteral("INSERT OR IGNORE");
    QString sql = verb + QStringLiteral(" INTO ") + quoted(table);
    Args args;
    if (values.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList cols;
        QStringList marks;
        // Columns, marks and arguments are filled in one pass, which keeps the nth value with the
        // nth column.
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            cols.append(quoted(it.key()));
            marks.append(QStringLiteral("?"));
            args.append(it.value());
        }
        sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
               marks.join(QStringLiteral(", ")) + u')';
    }
    // The insert and the reading of its row id share one task, so no other insert on this
    // connection can come between them.
    return DbWorker::instance().runSync([&] {
        d->run(sql, args, nullptr);
        // An ignored insert leaves the row id of an earlier insert in place, so 0 is returned
        // instead of that id.
        if (onConflict == OnConflict::Ignore && sqlite3_changes(d->db) == 0)
            return qint64(0);
        return qint64(sqlite3_last_insert_rowid(d->db));
    });
}

// An empty where updates the whole table. Empty values return 0 without running anything, since
// SET needs at least one column.
int Database::update(const QString &table, const Row &values, const QString &where, const Args &whereArgs)
{
    if (values.isEmpty())
        return 0;
    QStringList sets;
    Args args;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets.append(quoted(it.key()) + QStringLiteral(" = ?"));
        args.append(it.value());
    }
    QString sql =
        QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // SET comes before WHERE in the text, so its arguments come first: setting phone where id = 7
    // binds the phone as parameter 1 and 7 as parameter 2.
    args += whereArgs;
    return rawUpdate(sql, args);
}

// An empty where deletes every row of the table.
int Database::remove(const QString &table, const QString &where, const Args &whereArgs)
{
    QString sql = QStringLiteral("DELETE FROM ") + quoted(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return rawUpdate(sql, whereArgs);
}

// The count covers rows changed directly, not those changed by triggers or foreign key actions. A
// statement that writes nothing leaves the count of the previous write.
int Database::rawUpdate(const QString &sql, const Args &args)
{
    return DbWorker::instance().runSync([&] {
        d->run(sql, args, nullptr);
        return sqlite3_changes(d->db);
    });
}

// The outermost call opens a real transaction and each nested one a savepoint: at depth 1 it is
// zoz_sp_1, at depth 2 zoz_sp_2. An exception from fn undoes that level only and is passed on; an
// outer fn that catches it can go on and still commit.
void Database::transaction(const std::function<void(Database &)> &fn, bool exclusive)
{
    DbWorker::instance().runSync([&] {
        sqlite3 *db = d->handle();
        const int depth = d->transactionDepth;
        const QString savepoint = QStringLiteral("zoz_sp_%1").arg(depth);
        // Both forms take the write lock at the start, so a write inside fn does not have to
        // upgrade a read lock that another connection may block.
        if (depth == 0)
            d->run(exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"), {},
                   nullptr);
        else
            d->run(QStringLiteral("SAVEPOINT ") + savepoint, {}, nullptr);
        // Raised only once BEGIN or SAVEPOINT has succeeded, so a failure there leaves the depth
        // as it was.
        ++d->transactionDepth;
        try {
            fn(*this);
        } catch (...) {
            --d->transactionDepth;
            // fn may have closed the connection; the old handle must not be used then.
            if (d->db == db) {
                if (depth == 0) {
                    // The result is ignored so that the first error reaches the caller; SQLite may
                    // also have rolled back by itself already, in which case this fails
                    // harmlessly.
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                } else {
                    const QByteArray sp = savepoint.toUtf8();
                    // ROLLBACK TO undoes the work but leaves the savepoint on the stack, so
                    // RELEASE has to remove it.
                    const QByteArray undo = QByteArray("ROLLBACK TO ") + sp + "; RELEASE " + sp;
                    sqlite3_exec(db, undo.constData(), nullptr, nullptr, nullptr);
                }
            }
            throw;
        }
        --d->transactionDepth;
        if (depth == 0) {
            try {
                // A COMMIT that fails, for example because the file is busy, can leave the
                // transaction open; without the rollback the next BEGIN would fail.
                d->run(QStringLiteral("COMMIT"), {}, nullptr);
            } catch (...) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        } else {
            // The changes join the enclosing level and are lost if that one rolls back later.
            d->run(QStringLiteral("RELEASE ") + savepoint, {}, nullptr);
        }
    });
}

// Asks SQLite rather than transactionDepth, so a BEGIN sent through execute counts too.
bool Database::inTransaction() const
{
    return DbWorker::instance().runSync([this] { return d->db && sqlite3_get_autocommit(d->db) == 0; });
}

Batch Database::batch()
{
    return Batch(*this);
}

int Database::changes() const
{
    return DbWorker::instance().runSync([this] { return sqlite3_changes(d->handle()); });
}

qint64 Database::lastInsertRowId() const
{
    return DbWorker::instance().runSync([this] { return qint64(sqlite3_last_insert_rowid(d->handle())); });
}

// Throws off the worker thread instead of switching to it, because the Statement returned is used
// directly, without runSync.
Statement Database::prepare(const QString &sql)
{
    if (!DbWorker::instance().isCurrentThread())
        throw SqlError(QStringLiteral("a prepared statement belongs to the database worker"), sql);
    return Statement(*this, sql);
}

Statement::Statement(Database &db, const QString &sql)
    : m_db(&db)
    , m_sql(sql)
    , m_stmt(db.d->checkOut(sql))
{}

// The source is left with a null m_stmt, so only one destructor gives the statement back. Moving
// the buffers keeps their bytes at the same address, so parameters already bound stay valid.
Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db)
    , m_sql(std::move(other.m_sql))
    , m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_kept(std::move(other.m_kept))
    , m_text(std::move(other.m_text))
    , m_textBlock(std::exchange(other.m_textBlock, 0))
{}

// The Database must outlive the Statement, as it is reached through a plain pointer here.
Statement::~Statement()
{
    if (m_stmt)
        m_db->d->checkIn(m_sql, m_stmt);
}

// Has to come before the binds of each run. The first test catches a connection closed or replaced
// since the statement was prepared.
void Statement::begin(int count)
{
    if (!m_stmt || m_db->d->db != sqlite3_db_handle(m_stmt))
        throw SqlError(QStringLiteral("database is closed"), m_sql);
    if (!DbWorker::instance().isCurrentThread())
        throw SqlError(QStringLiteral("a prepared statement belongs to the database worker"), m_sql);
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (expected != count)
        throw SqlError(QStringLiteral("expected %1 arguments, got %2").arg(expected).arg(count), m_sql);
}

// Rows are stepped over and dropped. The buffers are released after the reset, not before, because
// SQLite reads from them while stepping. After a success the old bindings remain but their memory
// is gone, so every parameter must be bound again before the next run.
int Statement::finish()
{
    int rc = sqlite3_step(m_stmt);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(m_stmt);
    sqlite3_reset(m_stmt);
    m_kept.clear();
    resetText();
    if (rc != SQLITE_DONE) {
        sqlite3_clear_bindings(m_stmt);
        throw SqlError(errorText(m_db->d->db), m_sql, rc);
    }
    return sqlite3_changes(m_db->d->db);
}

// Reads one row at most. No row gives nullopt, but a row whose first column is NULL throws: a
// lookup by id without a match is fine, a MAX over an empty table is not.
std::optional<qint64> Statement::stepToFirstInteger()
{
    const int rc = sqlite3_step(m_stmt);
    std::optional<qint64> out;
    bool integer = true;
    if (rc == SQLITE_ROW) {
        integer = sqlite3_column_type(m_stmt, 0) == SQLITE_INTEGER;
        // Taken before the reset, which ends access to the row.
        out = sqlite3_column_int64(m_stmt, 0);
    }
    sqlite3_reset(m_stmt);
    m_kept.clear();
    resetText();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqlite3_clear_bindings(m_stmt);
        throw SqlError(errorText(m_db->d->db), m_sql, rc);
    }
    if (!integer)
        throw SqlError(QStringLiteral("the first column is not an integer"), m_sql);
    return out;
}

int Statement::runValues(const QVariantList &values)
{
    begin(int(values.size()));
    // SQLite numbers parameters from 1, the list from 0.
    for (qsizetype i = 0; i < values.size(); ++i)
        bindVariant(int(i) + 1, values.at(i));
    return finish();
}

qint64 Statement::lastInsertRowId() const
{
    return qint64(sqlite3_last_insert_rowid(m_db->d->handle()));
}

namespace {

void checkBound(int rc, int index, const QString &sql)
{
    if (rc != SQLITE_OK)
        throw SqlError(QStringLiteral("cannot bind parameter %1").arg(index), sql, rc);
}

} // namespace

void Statement::bindInteger(int index, qint64 value)
{
    checkBound(sqlite3_bind_int64(m_stmt, index, value), index, m_sql);
}

void Statement::bindReal(int index, double value)
{
    checkBound(sqlite3_bind_double(m_stmt, index, value), index, m_sql);
}

// Finds n free bytes in a chain of blocks that never grow in place, so texts bound earlier keep
// their address. With 300 of the first 1024 bytes used, a request for 900 does not fit the 724
// left and opens a block of 2048, twice the last one.
char *Statement::textRoom(qsizetype n)
{
    while (m_textBlock < m_text.size() && m_text[m_textBlock].size - m_text[m_textBlock].used < n)
        ++m_textBlock;
    if (m_textBlock == m_text.size()) {
        const qsizetype size = std::max<qsizetype>(n, m_text.empty() ? 1024 : 2 * m_text.back().size);
        m_text.push_back({std::unique_ptr<char[]>(new char[size_t(size)]), size, 0});
    }
    TextBlock &block = m_text[m_textBlock];
    return block.bytes.get() + block.used;
}

// Keeps the blocks for the next run, so repeated runs soon stop allocating. Call it only after
// sqlite3_reset, since bound texts lie in them.
void Statement::resetText()
{
    for (TextBlock &block : m_text)
        block.used = 0;
    m_textBlock = 0;
}

// In the file's encoding, kept until the reset: SQLite would otherwise convert it itself.
void Statement::bindText(int index, const QString &value)
{
    // A null QString also goes in as an empty text; bindNull is the way to store NULL.
    if (value.isEmpty()) {
        checkBound(sqlite3_bind_text64(m_stmt, index, "", 0, SQLITE_STATIC, SQLITE_UTF8), index, m_sql);
        return;
    }
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // requiredSpace is an upper bound; only the bytes really written are then kept, and the rest
    // stays free for the next text.
    char *const begin = textRoom(utf8.requiredSpace(value.size()));
    char *const end = utf8.appendToBuffer(begin, value);
    keepText(end - begin);
    checkBound(
        sqlite3_bind_text64(m_stmt, index, begin, sqlite3_uint64(end - begin), SQLITE_STATIC, SQLITE_UTF8),
        index, m_sql);
}

void Statement::bindNull(int index)
{
    checkBound(sqlite3_bind_null(m_stmt, index), index, m_sql);
}

void Statement::bindVariant(int index, const QVariant &value)
{
    QVarLengthArray<QByteArray, 8> kept;
    bindValue(m_stmt, index, value, kept);
    // Moving a QByteArray keeps its bytes in place, so the pointers just bound stay valid once the
    // local array is gone.
    for (QByteArray &bytes : kept)
        m_kept.append(std::move(bytes));
}

void Batch::insert(const QString &table, const Row &values, OnConflict onConflict)
{
    m_steps.push_back(Step{table, values, onConflict, {}, {}});
}

void Batch::execute(const QString &sql, const Args &args)
{
    // The empty table name marks the step as raw SQL for commit.
    m_steps.push_back(Step{{}, {}, OnConflict::Abort, sql, args});
}

// Gives one result per step, in order: the row id for an insert (0 if ignored), the number of
// changed rows for raw SQL. Inside a running transaction the batch becomes a savepoint.
QList<qint64> Batch::commit()
{
    QList<qint64> results;
    m_db.transaction([&](Database &db) {
        for (const Step &step : m_steps) {
            if (!step.table.isEmpty())
                results.append(db.insert(step.table, step.values, step.onConflict));
            else
                results.append(db.rawUpdate(step.sql, step.args));
        }
    });
    // Reached only on success: after an error the steps are still queued, and a second commit
    // would run them all again.
    m_steps.clear();
    return results;
}

} // namespace zoz::data
