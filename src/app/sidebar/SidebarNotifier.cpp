#include "app/sidebar/SidebarNotifier.h"

#include "app/bus/AppRefreshBus.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"

namespace zoz::app {

SidebarNotifier::SidebarNotifier(Loader loader, AppRefreshBus *bus, QObject *parent)
    : QObject(parent)
    , m_loader(loader ? std::move(loader) : Loader(&SidebarNotifier::loadFromDatabase))
{
    AppRefreshBus *source = bus ? bus : &AppRefreshBus::instance();
    connect(source, &AppRefreshBus::revisionChanged, this, &SidebarNotifier::loadProfileHeader);
    loadProfileHeader();
}

void SidebarNotifier::loadProfileHeader()
{
    QFuture<SidebarState> load;
    try {
        load = m_loader();
    } catch (...) {
        return;
    }
    load.then(this,
              [this](const SidebarState &state) {
                  m_state = state;
                  Q_EMIT changed();
              })
        .onFailed(this, [] {});
}

QFuture<SidebarState> SidebarNotifier::loadFromDatabase()
{
    // The account's name and school join the card once the backend client exposes the user.
    return data::RepositoryHub::instance().run([](data::RepositoryHub &hub) {
        SidebarState state;
        const data::Rows rows = hub.databaseHelper().database()->query(QStringLiteral(
            "SELECT last_name, first_name, establishment, photo_path FROM professor_profile LIMIT 1"));
        if (!rows.isEmpty()) {
            const data::Row &row = rows.first();
            state.profile = SidebarProfile{row.value(QStringLiteral("last_name")).toString(),
                                           row.value(QStringLiteral("first_name")).toString(),
                                           row.value(QStringLiteral("establishment")).toString(),
                                           row.value(QStringLiteral("photo_path")).toString()};
        }
        return state;
    });
}

} // namespace zoz::app
