#pragma once

namespace zoz::data {
class DatabaseHelper;
class DbWorker;
class RepositoryHub;
} // namespace zoz::data

namespace zoz::app {
class AppRefreshBus;
}

namespace zoz::account {

// The local database as the account services reach it: the worker that runs every statement,
// the helper that owns the file, the repositories, and the bus that tells the screens the data
// changed. Each one left out is the program's own.
struct LocalData
{
    explicit LocalData(data::DbWorker *ownWorker = nullptr, data::DatabaseHelper *ownHelper = nullptr,
                       data::RepositoryHub *ownHub = nullptr, app::AppRefreshBus *ownBus = nullptr);

    data::DbWorker *worker;
    data::DatabaseHelper *helper;
    data::RepositoryHub *hub;
    app::AppRefreshBus *bus;
};

} // namespace zoz::account
