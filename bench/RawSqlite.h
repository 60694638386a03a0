#pragma once

#include <sqlite3.h>

namespace zoz::bench {

// A statement of a raw side, kept for the whole run; null when SQLite refuses it.
inline sqlite3_stmt *preparePersistent(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    return stmt;
}

} // namespace zoz::bench
