#include "platform/backend/BackendClient.h"

#include <QPromise>

namespace zoz::platform::backend {

namespace {
BackendClient *g_instance = nullptr;
}

BackendClient::BackendClient(const QString &url, const QString &publicKey)
    : m_url(url)
    , m_publicKey(publicKey)
{
}

QFuture<void> BackendClient::initialize(const QString &url, const QString &publicKey)
{
    QPromise<void> promise;
    promise.start();
    if (url.isEmpty() || publicKey.isEmpty()) {
        promise.setException(std::make_exception_ptr(std::runtime_error("no backend configured")));
    } else if (!g_instance) {
        g_instance = new BackendClient(url, publicKey);
    }
    promise.finish();
    return promise.future();
}

BackendClient *BackendClient::instance()
{
    return g_instance;
}

bool BackendClient::hasSession() const
{
    return false;
}

} // namespace zoz::platform::backend
