/*
 * Downloads one picture into memory under a time limit and a size limit, and reports the outcome
 * through a future. Once the request is sent, the timer and the size checks only raise a flag and
 * abort the reply; the finished handler alone settles the promise, turning flags, network error
 * and HTTP status into bytes or a BackendError. An address that is not usable fails before any
 * request is made.
 */
#include "platform/backend/PictureFetch.h"

#include "platform/backend/BackendError.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace zoz::platform::backend {

namespace {

QNetworkAccessManager *sharedNetwork()
{
    // The manager belongs to the application object and is deleted with it; the QPointer then
    // reads null instead of dangling.
    static QPointer<QNetworkAccessManager> network;
    if (!network)
        network = new QNetworkAccessManager(QCoreApplication::instance());
    return network;
}

} // namespace

QFuture<QByteArray> fetchPicture(const QUrl &url, const PictureFetchOptions &options,
                                 QNetworkAccessManager *network)
{
    // QPromise can only be moved, so the lambdas share one through a pointer, which also keeps it
    // alive after this function returns.
    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    QFuture<QByteArray> future = promise->future();
    const auto fail = [promise](BackendError::Kind kind, const QString &message) {
        promise->setException(BackendError(kind, message));
        promise->finish();
    };
    if (!url.isValid() || url.scheme().isEmpty()) {
        fail(BackendError::Kind::Rejected, QStringLiteral("adresse d'image invalide"));
        return future;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    QNetworkReply *reply = (network ? network : sharedNetwork())->get(request);
    // The whole transfer has one deadline: a picture sent a byte at a time must not hold it open.
    auto pastDeadline = std::make_shared<bool>(false);
    // As a child of the reply the timer is deleted with it, so it cannot fire on a reply that is
    // gone.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, pastDeadline] {
        *pastDeadline = true;
        // abort() emits finished() itself, so the flag has to be set before this call or the
        // handler would report a plain network error.
        reply->abort();
    });
    deadline->start(options.timeoutMs);
    auto tooLarge = std::make_shared<bool>(false);
    const qint64 cap = options.maxBytes;
    // A picture of exactly the cap passes, one byte more does not. The flag also keeps a second
    // signal from aborting again.
    const auto checkSize = [reply, tooLarge, cap](qint64 size) {
        if (size > cap && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    };
    // An announced length over the cap ends the fetch before the body is received; the progress
    // check below covers answers that announce none.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, checkSize] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            checkSize(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [checkSize](qint64 received, qint64) { checkSize(received); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, tooLarge, pastDeadline, cap] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The flags come first because an aborted reply also carries an error, and its status may
        // already be 200.
        if (*pastDeadline) {
            promise->setException(
                BackendError(BackendError::Kind::Offline, QStringLiteral("image non reçue à temps"), status));
        } else if (*tooLarge) {
            promise->setException(
                BackendError(BackendError::Kind::Rejected, QStringLiteral("image trop volumineuse"), status));
        } else if (reply->error() == QNetworkReply::InsecureRedirectError ||
                   reply->error() == QNetworkReply::TooManyRedirectsError ||
                   (status >= 300 && status < 400)) {
            promise->setException(
                BackendError(BackendError::Kind::Rejected, QStringLiteral("redirection refusée"), status));
        } else if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            // Status 0 means no HTTP answer came at all, hence Offline; a 404 or 500 did come from
            // a server and is Rejected.
            const auto kind = status == 0 ? BackendError::Kind::Offline : BackendError::Kind::Rejected;
            promise->setException(BackendError(kind, reply->errorString(), status));
        } else {
            const QByteArray bytes = reply->readAll();
            // Measured once more on the whole body, since the progress signals need not have
            // reported the last bytes.
            if (bytes.size() > cap)
                promise->setException(BackendError(BackendError::Kind::Rejected,
                                                   QStringLiteral("image trop volumineuse"), status));
            else
                promise->addResult(bytes);
        }
        promise->finish();
    });
    return future;
}

} // namespace zoz::platform::backend
