#include "ServerStore.h"

#include "LikePattern.h"
#include "RestTables.h"

#include "data/sql/Database.h"

#include <QDir>

#include <sqlite3.h>

#include <mutex>

namespace zoz::server {

namespace {

// SQL function zoz_ilike(a, b): gives 1 or 0, or NULL when either argument is NULL, as LIKE does,
// so a WHERE clause leaves such rows out.
void ilikeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // SQLite turns a number into its text here, so number columns can be matched too. The byte
    // count gives the length, without relying on a closing zero.
    const auto text = [](sqlite3_value *v) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    };
    sqlite3_result_int(context, ilikeMatches(text(argv[0]), text(argv[1])) ? 1 : 0);
}

// Runs for every connection the process opens, so the program's own database layer can be used.
int registerFunctions(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    // The flag for deterministic results lets SQLite reuse a result for equal arguments, so the
    // matching must depend on nothing but its two inputs. An error code returned here makes
    // opening the connection fail.
    return sqlite3_create_function_v2(db, "zoz_ilike", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      &ilikeFunction, nullptr, nullptr, nullptr);
}

// Deleting a user deletes the sessions, and those delete their refresh tokens, as long as foreign
// keys are switched on. storage_objects.owner has no such reference, so objects stay when a user
// row goes. UNIQUE (bucket, name) also gives the index for looking up an object by its path.
const char *const kAuthAndStorageSql[] = {
    R"(CREATE TABLE IF NOT EXISTS auth_users (
        id TEXT PRIMARY KEY,
        email TEXT NOT NULL UNIQUE,
        password_hash TEXT NOT NULL,
        user_metadata TEXT NOT NULL DEFAULT '{}',
        created_at TEXT NOT NULL,
        last_sign_in_at TEXT))",
    R"(CREATE TABLE IF NOT EXISTS auth_sessions (
        id TEXT PRIMARY KEY,
        user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,
        created_at TEXT NOT NULL,
        revoked INTEGER NOT NULL DEFAULT 0))",
    // Refresh tokens are kept only as their SHA-256 digest.
    R"(CREATE TABLE IF NOT EXISTS auth_refresh_tokens (
        token_hash TEXT PRIMARY KEY,
        session_id TEXT NOT NULL REFERENCES auth_sessions(id) ON DELETE CASCADE,
        created_at TEXT NOT NULL,
        revoked INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE INDEX IF NOT EXISTS auth_refresh_tokens_session ON auth_refresh_tokens(session_id))",
    R"(CREATE TABLE IF NOT EXISTS storage_objects (
        id TEXT PRIMARY KEY,
        bucket TEXT NOT NULL,
        name TEXT NOT NULL,
        owner TEXT NOT NULL,
        content BLOB NOT NULL,
        size INTEGER NOT NULL,
        content_type TEXT NOT NULL,
        cache_control TEXT NOT NULL,
        user_metadata TEXT,
        created_at TEXT NOT NULL,
        updated_at TEXT NOT NULL,
        UNIQUE (bucket, name)))",
    // Each upload sums its owner's objects against the quota.
    R"(CREATE INDEX IF NOT EXISTS storage_objects_owner ON storage_objects(owner))",
};

} // namespace

std::shared_ptr<data::Database> ServerStore::open(const QString &dataDir)
{
    // open() may be called repeatedly; the registration happens on the first call and must come
    // before Database::open().
    static std::once_flag registered;
    std::call_once(registered,
                   [] { sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&registerFunctions)); });
    auto db = data::Database::open(QDir(dataDir).filePath(QString::fromLatin1(kFileName)));
    db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    // SQLite applies this setting per connection and ignores it inside a transaction, so it has to
    // stand before the one below.
    db->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    db->transaction([](data::Database &d) {
        for (const char *sql : kAuthAndStorageSql)
            d.execute(QString::fromUtf8(sql));
        for (const TableDef &table : restTables())
            d.execute(table.createSql());
    });
    return db;
}

} // namespace zoz::server
