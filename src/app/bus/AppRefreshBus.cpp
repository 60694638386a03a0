/*
 * Keeps one shared count of whole-database changes and signals each new value.
 */
#include "app/bus/AppRefreshBus.h"

namespace zoz::app {

AppRefreshBus &AppRefreshBus::instance()
{
    static AppRefreshBus bus;
    return bus;
}

AppRefreshBus::AppRefreshBus(QObject *parent)
    : QObject(parent)
{}

void AppRefreshBus::notifyDataRestored()
{
    // Raised before the signal, so a listener calling revision() sees the new number: 1 after the
    // first call.
    ++m_revision;
    Q_EMIT revisionChanged(m_revision);
}

} // namespace zoz::app
