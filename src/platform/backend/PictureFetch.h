#pragma once

#include <QByteArray>
#include <QFuture>

class QNetworkAccessManager;
class QUrl;

namespace zoz::platform::backend {

struct PictureFetchOptions
{
    qint64 maxBytes = 2 * 1024 * 1024; // a larger picture is refused, announced or not
    int timeoutMs = 10000;             // a fetch not over within this long is aborted
};

// Fetches the bytes of a remote picture on the calling (UI) thread. The caller decides first
// whether the address may be fetched (isTrustedImageUrl); a redirect is followed only to the same
// scheme, host and port. Fails with a BackendError on no answer, a refusal, a redirect elsewhere
// or more than maxBytes. Without a network manager, one shared by the application is used.
QFuture<QByteArray> fetchPicture(const QUrl &url, const PictureFetchOptions &options = {},
                                 QNetworkAccessManager *network = nullptr);

} // namespace zoz::platform::backend
