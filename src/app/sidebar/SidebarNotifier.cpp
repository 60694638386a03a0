/*
 * Loads the drawer's profile in the background and keeps the last state that arrived. Construction
 * subscribes to the bus and runs the first load; each later revision runs another through the same
 * loader. A finished load replaces the whole state before changed() goes out, so listeners read
 * the new one.
 */
#include "app/sidebar/SidebarNotifier.h"

#include "app/bus/AppRefreshBus.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ProfessorRepository.h"
#include "platform/async/Async.h"

namespace zoz::app {

SidebarNotifier::SidebarNotifier(Loader loader, AppRefreshBus *bus, QObject *parent)
    : QObject(parent)
    , m_loader(loader ? std::move(loader)
                      : Loader([hub = &data::RepositoryHub::instance()] { return loadFromDatabase(*hub); }))
{
    AppRefreshBus *source = bus ? bus : &AppRefreshBus::instance();
    connect(source, &AppRefreshBus::revisionChanged, this, &SidebarNotifier::loadProfileHeader);
    loadProfileHeader();
}

void SidebarNotifier::loadProfileHeader()
{
    QFuture<SidebarState> load;
    try {
        // A loader may throw before it returns a future; the catch then leaves m_state as it was
        // and emits nothing, as the empty onFailed does for a load that fails later.
        load = m_loader();
    } catch (...) {
        return;
    }
    platform::onContext(load, this)
        .then([this](const SidebarState &state) {
            m_state = state;
            Q_EMIT changed();
        })
        .onFailed([] {});
}

QFuture<SidebarState> SidebarNotifier::loadFromDatabase(data::RepositoryHub &hub)
{
    // The account's name and school join the card on the UI thread, from the shell's context.
    return hub.run([](data::RepositoryHub &repositories) {
        SidebarState state;
        if (const auto profile = repositories.professorRepository()->getProfessorProfile())
            state.profile = SidebarProfile{profile->lastName, profile->firstName,
                                           profile->establishment.value_or(QString()),
                                           profile->photoPath.value_or(QString())};
        return state;
    });
}

} // namespace zoz::app
