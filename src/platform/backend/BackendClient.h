#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

namespace zoz::platform::backend {

// The hosted-backend client (authentication, REST tables, storage objects). It exists once
// initialize() has completed; before that, and after an offline start, instance() is null and
// every reader behaves as signed out / offline.
class BackendClient : public QObject
{
    Q_OBJECT
public:
    // Starts the client for a project root URL and its public client key. The future completes
    // when the client is ready (session restored from the secure store when there is one), or
    // fails with the reason. It is never cancelled: a late completion still makes the client
    // available.
    static QFuture<void> initialize(const QString &url, const QString &publicKey);
    static BackendClient *instance();

    QString url() const { return m_url; }
    QString publicKey() const { return m_publicKey; }
    bool hasSession() const;

Q_SIGNALS:
    // Sign-in, sign-out, token refresh, session restored.
    void authStateChanged();

protected:
    BackendClient(const QString &url, const QString &publicKey);

private:
    QString m_url;
    QString m_publicKey;
};

} // namespace zoz::platform::backend
