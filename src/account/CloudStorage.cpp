/*
 * Forwards each storage request to the backend client, with the bucket name filled in. The client
 * is asked for anew on every call, so a source that starts or stops giving one is followed at
 * once. When there is none, the caller still gets a future, already failed with NotSignedIn, so
 * both cases are handled the same way.
 */
#include "account/CloudStorage.h"

#include "platform/async/Async.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"

#include <QPromise>

namespace zoz::account {

using platform::backend::BackendClient;
using platform::backend::BackendError;

namespace {

// T cannot be deduced from the empty argument list, so each caller names the result type of its
// own future.
template <typename T> QFuture<T> notSignedIn()
{
    QPromise<T> promise;
    promise.start();
    promise.setException(
        BackendError(BackendError::Kind::NotSignedIn, QStringLiteral("Aucun utilisateur connecté.")));
    // Finished before it is handed out, so a waiting caller gets the error at once instead of
    // blocking.
    promise.finish();
    return promise.future();
}

} // namespace

// An empty source is replaced here, so m_client can be called without a check everywhere else.
CloudStorage::CloudStorage(ClientSource client)
    : m_client(client ? std::move(client) : ClientSource(&BackendClient::instance))
{}

CloudStorage::~CloudStorage() = default;

BackendClient *CloudStorage::client() const
{
    return m_client();
}

std::optional<SignedInUser> CloudStorage::currentUser() const
{
    return signedInUserOf(client());
}

QFuture<void> CloudStorage::upload(const QString &path, const QByteArray &bytes,
                                   const platform::backend::UploadOptions &options)
{
    auto *c = client();
    return c ? c->upload(QLatin1String(kBucket), path, bytes, options) : notSignedIn<void>();
}

QFuture<QByteArray> CloudStorage::download(const QString &path)
{
    auto *c = client();
    return c ? c->download(QLatin1String(kBucket), path) : notSignedIn<QByteArray>();
}

QFuture<QList<platform::backend::StorageObject>> CloudStorage::list(const QString &folder)
{
    auto *c = client();
    return c ? c->list(QLatin1String(kBucket), folder)
             : notSignedIn<QList<platform::backend::StorageObject>>();
}

QFuture<QVariantMap> CloudStorage::metadata(const QString &path)
{
    auto *c = client();
    return c ? c->objectMetadata(QLatin1String(kBucket), path) : notSignedIn<QVariantMap>();
}

QFuture<void> CloudStorage::copy(const QString &from, const QString &to)
{
    auto *c = client();
    // The last argument, true, lets the copy replace an object already at the destination.
    return c ? c->copy(QLatin1String(kBucket), from, to, true) : notSignedIn<void>();
}

} // namespace zoz::account
