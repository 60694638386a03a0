#pragma once

#include <QObject>

namespace zoz::app {

// Tells long-lived screens that the whole database changed under them (restore, automatic pull,
// sign-out purge, import). Single saves do not use it.
class AppRefreshBus : public QObject
{
    Q_OBJECT
public:
    static AppRefreshBus &instance();
    explicit AppRefreshBus(QObject *parent = nullptr);

    int revision() const { return m_revision; }
    // Raises the revision by one; every listener runs at once, in the order it was connected.
    void notifyDataRestored();

Q_SIGNALS:
    void revisionChanged(int revision);

private:
    int m_revision = 0;
};

} // namespace zoz::app
