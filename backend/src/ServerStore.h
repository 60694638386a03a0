#pragma once

#include <QString>

#include <memory>

namespace zoz::data {
class Database;
}

namespace zoz::server {

// The server's one SQLite file in its data folder: users, sessions, refresh tokens, storage
// objects and the REST tables, created when missing.
class ServerStore
{
public:
    static constexpr const char *kFileName = "backend.db";

    // Opens or creates DIR/backend.db; throws data::SqlError when it cannot.
    static std::shared_ptr<data::Database> open(const QString &dataDir);
};

} // namespace zoz::server
