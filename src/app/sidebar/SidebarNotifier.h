#pragma once

#include "app/sidebar/SidebarRules.h"

#include <QFuture>
#include <QObject>

#include <functional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::app {

class AppRefreshBus;

// The drawer's state: the professor profile and the account's name and school. Lives as long
// as the drawer is shown and reloads whenever the whole database changed.
class SidebarNotifier : public QObject
{
    Q_OBJECT
public:
    using Loader = std::function<QFuture<SidebarState>()>;

    // Without a loader, the profile comes from the program's database; without a bus it listens to
    // the program's. Starts the first load at once.
    explicit SidebarNotifier(Loader loader = {}, AppRefreshBus *bus = nullptr, QObject *parent = nullptr);

    const SidebarState &state() const { return m_state; }
    // A failed load keeps the previous state, silently.
    void loadProfileHeader();

    // The first professor profile row, read on the database worker.
    static QFuture<SidebarState> loadFromDatabase(data::RepositoryHub &hub);

Q_SIGNALS:
    void changed();

private:
    Loader m_loader;
    SidebarState m_state;
};

} // namespace zoz::app
