/*
 * Starts the backend client without letting a slow server hold up the program. startBackend reads
 * the settings, launches the initialisation and hands its future to awaitBackendStart, where a
 * timer and the future's outcomes race to settle one shared Wait. Whichever comes first decides
 * the result.
 */
#include "app/startup/BackendStart.h"

#include "platform/async/Async.h"
#include "app/startup/BackendSettings.h"
#include "platform/Log.h"
#include "platform/backend/BackendClient.h"

#include <QPromise>
#include <QTimer>

#include <memory>

namespace zoz::app {

namespace {

void logOffline(const QString &reason)
{
    platform::Log::program(QStringLiteral("Démarrage en mode hors-ligne (") + reason + u')');
}

struct Wait
{
    QPromise<bool> promise;
    bool settled = false;

    void settle(bool ready, const QString &reason = {})
    {
        // Both the timer and a continuation can get here: with a bound of 1500 ms, a completion at
        // 2000 ms finds the wait settled. The flag keeps the promise from being answered twice.
        if (settled)
            return;
        settled = true;
        if (!ready)
            logOffline(reason);
        promise.addResult(ready);
        promise.finish();
    }
};

} // namespace

QFuture<bool> awaitBackendStart(QFuture<void> initialization, std::chrono::milliseconds bound,
                                QObject *context)
{
    // Shared by the lambdas, since the promise must outlive this function until one of them
    // settles it.
    auto wait = std::make_shared<Wait>();
    wait->promise.start();
    QFuture<bool> result = wait->promise.future();
    QTimer::singleShot(bound, context, [wait, bound] {
        wait->settle(false, QStringLiteral("pas de réponse du serveur en %1 ms").arg(bound.count()));
    });
    // The handler for std::exception must precede the catch-all, which would otherwise take every
    // failure and lose its message.
    initialization.then(context, [wait] { wait->settle(true); })
        .onFailed(context,
                  [wait](const std::exception &e) { wait->settle(false, QString::fromUtf8(e.what())); })
        .onFailed(context, [wait] { wait->settle(false, QStringLiteral("erreur inconnue")); })
        .onCanceled(context, [wait] { wait->settle(false, QStringLiteral("initialisation annulée")); });
    return result;
}

QFuture<bool> startBackend(QObject *context)
{
    const QString url = normalizeBackendUrl();
    const QString key = backendPublicKey();
    if (url.isEmpty() || key.isEmpty()) {
        logOffline(QStringLiteral("aucun serveur configuré"));
        return platform::readyFuture(false);
    }
    QFuture<void> initialization;
    try {
        initialization = platform::backend::BackendClient::initialize(url, key);
    } catch (const std::exception &e) {
        logOffline(QString::fromUtf8(e.what()));
        return platform::readyFuture(false);
    }
    return awaitBackendStart(initialization, kBackendStartBound, context);
}

bool hasBackendSession(const platform::backend::BackendClient *client)
{
    return client && client->hasSession();
}

} // namespace zoz::app
