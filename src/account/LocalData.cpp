/*
 * Gathers the four objects the account services work on, taking the program's own instance for
 * each null argument; the struct holds plain pointers and deletes none, so injected objects must
 * outlive it.
 */
#include "account/LocalData.h"

#include "app/bus/AppRefreshBus.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/DbWorker.h"

namespace zoz::account {

LocalData::LocalData(data::DbWorker *ownWorker, data::DatabaseHelper *ownHelper, data::RepositoryHub *ownHub,
                     app::AppRefreshBus *ownBus)
    : worker(ownWorker ? ownWorker : &data::DbWorker::instance())
    , helper(ownHelper ? ownHelper : &data::DatabaseHelper::instance())
    , hub(ownHub ? ownHub : &data::RepositoryHub::instance())
    , bus(ownBus ? ownBus : &app::AppRefreshBus::instance())
{}

} // namespace zoz::account
