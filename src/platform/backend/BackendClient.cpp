/*
 * Talks to a backend over HTTP for accounts, table rows and stored files, and keeps the signed-in
 * session. Table and storage calls build a Call and go through sendAsUser, which supplies a fresh
 * token; send carries the request under size and time bounds, and errorOf turns a bad Result into
 * the BackendError that fails the caller's future. Sign-up, sign-in and renewal go out under the
 * public key instead. These paths share m_session, whose stored copy and renewal timer are kept in
 * step by setSession and clearSession. The shared client exists only once initialize has finished
 * restoring the stored session.
 */
#include "platform/backend/BackendClient.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SecureStore.h"
#include "platform/async/Async.h"
#include "platform/backend/BackendAddress.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/RestQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <climits>

namespace zoz::platform::backend {

namespace {

// Set when initialize has finished restoring, and cleared by the destructor of that same client.
BackendClient *g_instance = nullptr;
// Shared with callers that arrive while the first initialize is still restoring, so that a second
// client is not built.
std::optional<QFuture<void>> g_initializing;

// A token is renewed this long before it expires (at most a quarter of its life).
constexpr qint64 kRefreshMarginMs = 30000;
// After a renewal that found no network, the next try.
constexpr int kRefreshRetryMs = 30000;
// A sign-in refused for load is tried again only when this much of its bound is left.
constexpr qint64 kLeastRetryMs = 3000;

using Kind = BackendError::Kind;

// QPromise can only be moved, while the success and failure handlers of one call both need it,
// hence the shared pointer. If the last copy goes away unfinished, QPromise cancels the future.
template <typename T> std::shared_ptr<QPromise<T>> startedPromise()
{
    auto p = std::make_shared<QPromise<T>>();
    p->start();
    return p;
}

// The value goes in before finish: a finished promise takes no more results.
template <typename T> void fulfil(const std::shared_ptr<QPromise<T>> &p, T value)
{
    p->addResult(std::move(value));
    p->finish();
}

void fulfil(const std::shared_ptr<QPromise<void>> &p)
{
    p->finish();
}

template <typename T> void reject(const std::shared_ptr<QPromise<T>> &p, const BackendError &error)
{
    p->setException(error);
    p->finish();
}

// Lets a refusal found before anything is sent reach the caller the same way as a failed answer:
// through the future, here already finished.
template <typename T> QFuture<T> failedFuture(const BackendError &error)
{
    auto p = startedPromise<T>();
    reject(p, error);
    return p->future();
}

BackendError notSignedIn()
{
    return BackendError(Kind::NotSignedIn, QStringLiteral("Aucun utilisateur connecté."));
}

BackendError badAnswer()
{
    return BackendError(Kind::BadAnswer, QStringLiteral("Réponse illisible du serveur."));
}

// Fulfils p with the items of a JSON array answer, each read by convert.
template <typename Item, typename Convert>
void fulfilWithArray(const std::shared_ptr<QPromise<QList<Item>>> &p, const QByteArray &body, Convert convert)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // Broken JSON parses to a null document and is refused here too. An empty array is a good
    // answer and gives an empty list.
    if (!doc.isArray())
        return reject(p, badAnswer());
    QList<Item> items;
    for (const QJsonValue &v : doc.array())
        items.append(convert(v.toObject()));
    fulfil(p, items);
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Each segment of an object path percent-encoded, the slashes kept.
QString encodedPath(const QString &path)
{
    // Splitting first keeps the slashes out of the encoding: "a b/c#d" becomes "a%20b/c%23d". Left
    // as it is, the # would start a URL fragment and cut the path short.
    QStringList segments;
    for (const QString &s : path.split(u'/'))
        segments.append(QString::fromLatin1(QUrl::toPercentEncoding(s)));
    return segments.join(u'/');
}

// The message of an error answer, in whichever of the backend's shapes it comes.
QString messageOf(const QByteArray &body, int status)
{
    // The first key holding non-blank text wins. A body that is not a JSON object, or a key whose
    // value is not a string, reads as empty, so the search ends at the generic message with the
    // HTTP status.
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    for (const char *key : {"msg", "error_description", "message", "error"}) {
        const QString text = o.value(QLatin1String(key)).toString().trimmed();
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("Erreur du serveur (HTTP %1).").arg(status);
}

// The key under which the hosted backend's own clients keep a project's session.
QString defaultSessionKey(const QUrl &url)
{
    // Only the first label of the host counts: "demo" as first label gives "sb-demo-auth-token".
    // Two addresses sharing that label share the key, unless Options gives another one.
    const QString host = url.host().section(u'.', 0, 0);
    return QStringLiteral("sb-") + (host.isEmpty() ? QStringLiteral("local") : host) +
           QStringLiteral("-auth-token");
}

} // namespace

// Builds the shared client once. A call after success is fulfilled at once, a call during the
// restore gets the pending future, and a missing or refused address fails before any client is
// made, so a later call may try again.
QFuture<void> BackendClient::initialize(const QString &url, const QString &publicKey)
{
    if (g_instance) {
        auto p = startedPromise<void>();
        fulfil(p);
        return p->future();
    }
    if (g_initializing)
        return *g_initializing;
    if (url.trimmed().isEmpty() || publicKey.trimmed().isEmpty())
        return failedFuture<void>(BackendError(Kind::Rejected, QStringLiteral("no backend configured")));
    if (const auto refusal = backendAddressRefusal(url))
        return failedFuture<void>(BackendError(Kind::Rejected, *refusal));

    // Owned by the application object, which deletes it at the latest when it is itself destroyed.
    auto *client = new BackendClient(url, publicKey, {}, QCoreApplication::instance());
    auto p = startedPromise<void>();
    client->restoreSession().then(client, [client, p] {
        g_instance = client;
        g_initializing.reset();
        fulfil(p);
    });
    g_initializing = p->future();
    return *g_initializing;
}

// Null until initialize has completed, because the client is published only after its stored
// session was looked up.
BackendClient *BackendClient::instance()
{
    return g_instance;
}

// The address is judged once here and the verdict kept: a client built on a refused address still
// exists, but send refuses each of its calls.
BackendClient::BackendClient(const QString &url, const QString &publicKey, const Options &options,
                             QObject *parent)
    : QObject(parent)
    , m_url(url.trimmed())
    , m_publicKey(publicKey.trimmed())
    , m_options(options)
    , m_addressRefusal(backendAddressRefusal(m_url))
    , m_network(new QNetworkAccessManager(this))
    , m_refreshTimer(new QTimer(this))
{
    const QUrl parsed(m_url);
    m_base = QString::fromLatin1(parsed.adjusted(QUrl::StripTrailingSlash).toEncoded());
    m_sessionKey = options.sessionKey.isEmpty() ? defaultSessionKey(parsed) : options.sessionKey;
    // A redirect would carry the tokens to another address: answers are taken as they come.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // Single shot, since each new session computes its own delay in scheduleRefresh.
    m_refreshTimer->setSingleShot(true);
    // Only an offline failure is retried from here. After a successful renewal setSession has
    // already armed the timer for the new token, and after a refusal there may be no session left
    // to renew.
    connect(m_refreshTimer, &QTimer::timeout, this, [this] {
        refreshNow([this](const std::optional<BackendError> &error) {
            if (error && error->isOffline())
                m_refreshTimer->start(kRefreshRetryMs);
        });
    });
}

BackendClient::~BackendClient()
{
    // Replies still running must not call back into a client that is going away.
    for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>()) {
        // The finished handler is the one connected with this as context. It must be cut before
        // abort, which emits finished at once and would run the handler inside the destructor.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
    }
    if (g_instance == this)
        g_instance = nullptr;
}

// True also for a session whose access token has expired: renewal happens when a call needs it or
// when the timer fires.
bool BackendClient::hasSession() const
{
    return m_session.has_value();
}

std::optional<BackendUser> BackendClient::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

// Fulfilled whether or not a session was found, so a caller learns the outcome from hasSession or
// currentUser.
QFuture<void> BackendClient::restoreSession()
{
    auto p = startedPromise<void>();
    if (!m_options.persistSession) {
        fulfil(p);
        return p->future();
    }
    onContext(SecureStore::read(m_sessionKey), this).then([this, p](const QString &text) {
        // A sign-in made meanwhile wins over what was stored.
        if (!text.isEmpty() && !m_session) {
            // Set directly and not through setSession, which would write back the text just read.
            // A session that expired while the application was closed is accepted too:
            // scheduleRefresh then renews it without delay.
            if (auto session = BackendSession::fromStored(text.toUtf8())) {
                m_session = *session;
                scheduleRefresh();
                Q_EMIT authStateChanged();
            } else {
                // Text that cannot be read as a session is dropped, so it is not tried again at
                // each start.
                SecureStore::remove(m_sessionKey);
            }
        }
        fulfil(p);
    });
    return p->future();
}

// ---------------------------------------------------------------- transport

void BackendClient::send(const Call &call, const QString &bearer, ResultHandler done, int deadlineMs)
{
    // The network manager, its replies and the session fields are used without locks, so calls
    // must come from the thread this object lives in.
    Q_ASSERT(QThread::currentThread() == thread());
    // In this case done runs before send returns, so callers must have their own state ready
    // before calling send.
    if (m_addressRefusal) {
        // Nothing is sent where passwords and tokens could travel in clear.
        Result refused;
        refused.refusal = *m_addressRefusal;
        return done(refused);
    }
    // Path and query are expected already percent-encoded, and strict mode keeps QUrl from
    // repairing them.
    QUrl url = QUrl::fromEncoded((m_base + call.path).toLatin1(), QUrl::StrictMode);
    if (!call.query.isEmpty())
        url.setQuery(call.query, QUrl::StrictMode);
    QNetworkRequest request(url);
    // This timeout counts time without progress: a slow transfer that keeps moving goes on, a
    // stalled one is cut. The deadline below bounds the whole exchange.
    if (call.longTransfer)
        request.setTransferTimeout(m_options.transferTimeoutMs);
    request.setRawHeader("apikey", m_publicKey.toUtf8());
    // The bearer is the user's access token, or the public key again for calls made without a
    // session.
    request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    request.setRawHeader("Accept", "application/json");
    if (!call.contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, call.contentType);
    for (const auto &[name, value] : call.headers)
        request.setRawHeader(name, value);

    QNetworkReply *reply = m_network->sendCustomRequest(request, call.method, call.body);
    // The answer is taken as it comes, so that its size is known and its buffer stays ours; past
    // the bound or the deadline the request is aborted, which frees what it holds.
    struct Progress
    {
        QByteArray body;
        bool tooLarge = false;
        bool pastDeadline = false;
    };
    auto progress = std::make_shared<Progress>();
    // Applies to the answer alone; the size of what is uploaded is not bounded here.
    const qint64 cap = call.longTransfer ? m_options.maxTransferBytes : m_options.maxReplyBytes;
    // The flag is set before abort because abort emits finished synchronously, and the finished
    // handler looks at it to tell an oversized answer from a cancelled one.
    const auto drop = [reply, progress] {
        progress->tooLarge = true;
        progress->body = QByteArray();
        reply->abort();
    };
    // An announced length over the bound ends the request before the body is taken in. The header
    // may be absent or wrong, so the bytes received are counted as well.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, progress, cap, drop] {
        bool ok = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && announced > cap && !progress->tooLarge)
            drop();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, progress, cap, drop] {
        if (progress->tooLarge)
            return;
        // Reads at most one byte past the bound, enough to tell "full" from "too much". With a cap
        // of 100 and 90 bytes held, at most 11 are read: 100 in all is accepted, 101 is dropped.
        progress->body += reply->read(cap + 1 - progress->body.size());
        if (progress->body.size() > cap)
            drop();
    });
    // Child of the reply, so it goes away with it and cannot fire on a deleted reply.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, progress] {
        // Set before abort for the same reason as in drop: the finished handler runs inside that
        // call.
        progress->pastDeadline = true;
        reply->abort();
    });
    // A negative deadline asks for the usual bound of the call's kind. sendAgainWhenBusy passes
    // its own, so that two attempts fit in one bound.
    if (deadlineMs < 0)
        deadlineMs = call.longTransfer ? m_options.transferDeadlineMs : m_options.requestTimeoutMs;
    deadline->start(qMax(0, deadlineMs));
    // Runs once per request and calls done on each of its paths. The context is this, unlike the
    // handlers above, so that the destructor can disconnect it.
    connect(reply, &QNetworkReply::finished, this, [reply, progress, cap, done = std::move(done)] {
        // Deferred, because the reply is still emitting the signal that led here.
        reply->deleteLater();
        Result result;
        const QNetworkReply::NetworkError error = reply->error();
        if (progress->tooLarge) {
            result.tooLarge = true;
            return done(result);
        }
        // Errors below the HTTP ones are the transport's: whatever status came, the answer is not whole.
        if (progress->pastDeadline ||
            (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)) {
            // Qt reports an elapsed transfer timeout as OperationCanceledError, so a cancelled
            // request counts as timed out too. The oversized case, also cancelled, has already
            // returned above.
            result.timedOut = progress->pastDeadline || error == QNetworkReply::OperationCanceledError ||
                              error == QNetworkReply::TimeoutError;
            result.networkError = reply->errorString();
            return done(result);
        }
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Without an HTTP status there was no answer from a server. Status 0 is what errorOf and
        // refreshNow read as a transport failure.
        if (result.status == 0) {
            result.networkError = reply->errorString();
            return done(result);
        }
        result.body = std::move(progress->body);
        // Takes what arrived after the last readyRead, under the same bound of one byte too many.
        result.body += reply->read(cap + 1 - result.body.size());
        if (result.body.size() > cap) {
            // Cleared whole, so that neither the status nor part of the body passes for an answer.
            result = {};
            result.tooLarge = true;
            return done(result);
        }
        bool ok = false;
        // Only the form in seconds is read. A Retry-After given as a date fails the conversion and
        // leaves the field at its default.
        const int retryAfter = reply->rawHeader("Retry-After").trimmed().toInt(&ok);
        if (ok && retryAfter >= 0)
            result.retryAfterSeconds = retryAfter;
        done(result);
    });
}

// The order of the tests matters: an oversized answer, a refused address and a transport failure
// carry no usable body or status, so they are settled before the status and the message are looked
// at.
BackendError BackendClient::errorOf(const Result &r, Api api)
{
    if (r.tooLarge)
        return BackendError(Kind::BadAnswer,
                            QStringLiteral("Réponse du serveur trop volumineuse : elle a été abandonnée."));
    if (!r.refusal.isEmpty())
        return BackendError(Kind::Rejected, r.refusal);
    // Both cases are Offline, the kind on which the renewal timer tries again; they differ only in
    // their message.
    if (r.status == 0) {
        if (r.timedOut)
            return BackendError(Kind::Offline, QStringLiteral("Le serveur ne répond pas (délai dépassé)."));
        return BackendError(Kind::Offline, QStringLiteral("Serveur injoignable (") + r.networkError + u')');
    }
    // Overload gets its own text with a delay. Retry-After 12 says 12 seconds; zero or a negative
    // value says 5.
    if (r.status == 503 && api == Api::Auth)
        return BackendError(Kind::Rejected,
                            QStringLiteral("Le serveur est très sollicité : réessayez dans %1 secondes.")
                                .arg(r.retryAfterSeconds > 0 ? r.retryAfterSeconds : 5),
                            r.status);
    const QString message = messageOf(r.body, r.status);
    // For the authentication API a 4xx, a wrong password for example, is of kind Auth, while a 5xx
    // is the server's trouble and gives Rejected.
    if (api == Api::Auth)
        return BackendError(r.status >= 500 ? Kind::Rejected : Kind::Auth, message, r.status);
    // Reached by table and storage answers, and by fetchUser, which passes Api::Rest.
    switch (r.status) {
    case 401:
        return BackendError(Kind::NotSignedIn, message, r.status);
    case 403:
        return BackendError(Kind::Forbidden, message, r.status);
    case 404:
        return BackendError(Kind::NotFound, message, r.status);
    default:
        break;
    }
    // Hosted storage answers a missing object with 400 and "404" or "not_found" inside.
    const QJsonObject o = QJsonDocument::fromJson(r.body).object();
    if (api == Api::Storage && (o.value(QStringLiteral("statusCode")).toString() == QLatin1String("404") ||
                                o.value(QStringLiteral("error"))
                                    .toString()
                                    .contains(QLatin1String("not_found"), Qt::CaseInsensitive) ||
                                o.value(QStringLiteral("error"))
                                    .toString()
                                    .contains(QLatin1String("not found"), Qt::CaseInsensitive)))
        return BackendError(Kind::NotFound, message, r.status);
    return BackendError(Kind::Rejected, message, r.status);
}

// Sends a call under the signed-in user's token and ends in either ok or failed. Without a session
// it fails, or falls back to the public key when requireSession is false. A call goes out at most
// twice: the second answer goes straight to finish, even if it is another 401.
void BackendClient::sendAsUser(const Call &call, Api api, bool requireSession, ResultHandler ok,
                               ErrorHandler failed)
{
    const auto finish = [api, ok, failed](const Result &r) {
        if (r.ok())
            ok(r);
        else
            failed(errorOf(r, api));
    };
    if (!m_session) {
        if (requireSession)
            return failed(notSignedIn());
        return send(call, m_publicKey, finish);
    }
    withFreshToken([this, call, finish, failed](const std::optional<BackendError> &error) {
        if (error)
            return failed(*error);
        // The renewal may have taken a while, and the user may have signed out in the meantime.
        if (!m_session)
            return failed(notSignedIn());
        // Kept so that a 401 can be matched with the token it was given for, even if the session
        // has changed since.
        const QString usedToken = m_session->accessToken;
        send(call, usedToken, [this, call, finish, failed, usedToken](const Result &r) {
            // A token the backend no longer takes (expired early, clocks apart): renew it once.
            if (r.status == 401 && m_session) {
                // Another call has already renewed the session while this one was under way: its
                // token is used, without spending a further renewal.
                if (m_session->accessToken != usedToken)
                    return send(call, m_session->accessToken, finish);
                // The session still holds the refused token, so it is renewed whatever its expiry
                // time says.
                return refreshNow([this, call, finish, failed](const std::optional<BackendError> &e) {
                    if (e)
                        return failed(*e);
                    if (!m_session)
                        return failed(notSignedIn());
                    send(call, m_session->accessToken, finish);
                });
            }
            finish(r);
        });
    });
}

bool BackendClient::tokenNeedsRefresh() const
{
    if (!m_session)
        return false;
    const qint64 lifetime = m_session->expiresAtMs - m_session->obtainedAtMs;
    // The quarter keeps short-lived tokens usable: a token of one hour is renewed 30 s before its
    // end, one of 60 s only 15 s before. A fixed 30 s would take half the life of the latter.
    const qint64 margin = qMin(kRefreshMarginMs, lifetime / 4);
    return Clock::nowMs() >= m_session->expiresAtMs - margin;
}

// Calls done at once when the token is still good, otherwise after the renewal, with the error if
// that failed.
void BackendClient::withFreshToken(DoneHandler done)
{
    if (!tokenNeedsRefresh())
        return done(std::nullopt);
    refreshNow(std::move(done));
}

// Renews the session whatever its age. Callers that arrive during a renewal wait in
// m_refreshWaiters, and the one answer serves them all.
void BackendClient::refreshNow(DoneHandler done)
{
    if (!m_session)
        return done(notSignedIn());
    // Queued before sending: send may answer before it returns, and the handler must then find
    // this waiter in the list.
    m_refreshWaiters.append(std::move(done));
    if (m_refreshWaiters.size() > 1)
        return; // one renewal at a time: a refresh token is good for one use only
    // Remembered so that the answer can be matched with the session it was asked for.
    m_refreshingToken = m_session->refreshToken;
    Call call{"POST",
              QStringLiteral("/auth/v1/token"),
              QStringLiteral("grant_type=refresh_token"),
              json({{QStringLiteral("refresh_token"), m_refreshingToken}}),
              "application/json",
              {},
              false};
    send(call, m_publicKey, [this](const Result &r) {
        const QString token = std::exchange(m_refreshingToken, {});
        // False when the user signed out or signed in again while the renewal ran. The answer then
        // belongs to a session that is gone, and must neither replace nor clear the present one.
        const bool sameSession = m_session && m_session->refreshToken == token;
        std::optional<BackendError> error;
        if (r.ok()) {
            const auto session =
                BackendSession::fromAnswer(QJsonDocument::fromJson(r.body).object(), Clock::nowMs());
            // A success that cannot be read leaves the present session as it is and fails the
            // waiters.
            if (!session)
                error = badAnswer();
            else if (sameSession)
                setSession(*session);
        } else if (r.status == 0 || r.status >= 500) {
            error = errorOf(r, Api::Auth); // the session stays; the next call tries again
        } else {
            const QString message = messageOf(r.body, r.status);
            Log::line(QStringLiteral("BackendClient: session refusée par le serveur (") + message + u')');
            // The server refused the refresh token, so the session cannot be carried on and is
            // dropped, stored copy included.
            if (sameSession)
                clearSession();
            error = BackendError(Kind::NotSignedIn,
                                 QStringLiteral("Session expirée : veuillez vous reconnecter."), r.status);
        }
        // A sign-out during a successful renewal leaves nothing to send with, so the waiters are
        // told so instead of going on.
        if (!error && !m_session)
            error = notSignedIn();
        // Emptied before the handlers run: one that calls refreshNow again then starts a new
        // renewal instead of growing the list being walked.
        const QList<DoneHandler> waiters = std::exchange(m_refreshWaiters, {});
        for (const DoneHandler &w : waiters)
            w(error);
    });
}

// ---------------------------------------------------------------- session

void BackendClient::setSession(const BackendSession &session)
{
    // In place before the signal, so that slots calling currentUser see the new session. A renewal
    // passes here as well, so authStateChanged does not by itself mean that the user changed.
    m_session = session;
    persistSession();
    scheduleRefresh();
    Q_EMIT authStateChanged();
}

// Ends the session on this side only: memory, timer and stored copy. Telling the backend is left
// to signOut.
void BackendClient::clearSession()
{
    m_session.reset();
    m_refreshTimer->stop();
    if (m_options.persistSession)
        SecureStore::remove(m_sessionKey);
    Q_EMIT authStateChanged();
}

void BackendClient::persistSession()
{
    if (m_options.persistSession && m_session)
        SecureStore::write(m_sessionKey, QString::fromUtf8(m_session->toStored()));
}

void BackendClient::scheduleRefresh()
{
    if (!m_session)
        return;
    const qint64 lifetime = m_session->expiresAtMs - m_session->obtainedAtMs;
    // Uses the same margin as tokenNeedsRefresh, so the token counts as due when the timer fires.
    // For a token of one hour obtained just now this gives 3570 s. A moment already past becomes
    // 0, and a very distant one is capped to what the timer's int can hold.
    const qint64 due = m_session->expiresAtMs - qMin(kRefreshMarginMs, lifetime / 4) - Clock::nowMs();
    m_refreshTimer->start(int(qBound<qint64>(0, due, qint64(INT_MAX))));
}

// ---------------------------------------------------------------- authentication

void BackendClient::sendAgainWhenBusy(const Call &call, ResultHandler done)
{
    QElapsedTimer started;
    started.start();
    const int bound = m_options.requestTimeoutMs;
    // The second attempt below hands done to send directly, so there is no third one.
    send(
        call, m_publicKey,
        [this, call, done, started, bound](const Result &r) {
            if (r.status != 503)
                return done(r);
            // A server that sheds load says when to come back: once, if the answer can still
            // come within the call's bound.
            const qint64 waitMs = qint64(r.retryAfterSeconds < 0 ? 1 : r.retryAfterSeconds) * 1000;
            // With a bound of 15 s, a 503 after 1 s and Retry-After 5, 9 s are left and the call
            // is sent again with that deadline. With Retry-After 12 only 2 s would be left, under
            // the 3 s minimum, so the 503 goes to the caller.
            const qint64 left = bound - started.elapsed() - waitMs;
            if (left < kLeastRetryMs)
                return done(r);
            // Tied to this object, so the second attempt is dropped if the client is destroyed
            // during the wait.
            QTimer::singleShot(int(waitMs), this,
                               [this, call, done, left] { send(call, m_publicKey, done, int(left)); });
        },
        bound);
}

// Common path of sign-up and password sign-in. An answer with an access token opens a session; one
// without gives only the user and leaves any present session untouched.
QFuture<AuthResponse> BackendClient::authCall(const Call &call)
{
    auto p = startedPromise<AuthResponse>();
    sendAgainWhenBusy(call, [this, p](const Result &r) {
        if (!r.ok())
            return reject(p, errorOf(r, Api::Auth));
        const QJsonObject o = QJsonDocument::fromJson(r.body).object();
        AuthResponse answer;
        if (o.contains(QStringLiteral("access_token"))) {
            answer.session = BackendSession::fromAnswer(o, Clock::nowMs());
            if (!answer.session)
                return reject(p, badAnswer());
            answer.user = answer.session->user;
            // Comes before fulfil, so that whoever awaits the future can make calls as the user
            // straight away.
            setSession(*answer.session);
        } else {
            // Awaiting the confirmation of the address: the answer is the user alone.
            answer.user = BackendUser::fromJson(
                o.contains(QStringLiteral("user")) ? o.value(QStringLiteral("user")).toObject() : o);
        }
        fulfil(p, answer);
    });
    return p->future();
}

// The future may succeed without a session, when the address still has to be confirmed: the caller
// must look at the session field of the answer.
QFuture<AuthResponse> BackendClient::signUp(const QString &email, const QString &password,
                                            const QVariantMap &data)
{
    return authCall({"POST",
                     QStringLiteral("/auth/v1/signup"),
                     {},
                     json({{QStringLiteral("email"), email},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("data"), QJsonObject::fromVariantMap(data)}}),
                     "application/json",
                     {},
                     false});
}

QFuture<AuthResponse> BackendClient::signInWithPassword(const QString &email, const QString &password)
{
    return authCall({"POST",
                     QStringLiteral("/auth/v1/token"),
                     QStringLiteral("grant_type=password"),
                     json({{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}),
                     "application/json",
                     {},
                     false});
}

// Renews even when the token is still good, and joins a renewal already under way.
QFuture<void> BackendClient::refreshSession()
{
    auto p = startedPromise<void>();
    refreshNow([p](const std::optional<BackendError> &error) {
        if (error)
            reject(p, *error);
        else
            fulfil(p);
    });
    return p->future();
}

QFuture<void> BackendClient::signOut()
{
    auto p = startedPromise<void>();
    if (!m_session) {
        fulfil(p);
        return p->future();
    }
    const QString accessToken = m_session->accessToken;
    // The session is dropped before the request goes out, hence the copy of the token above. The
    // user is therefore signed out here even when the future fails, for example offline.
    clearSession();
    Call call{"POST", QStringLiteral("/auth/v1/logout"), {}, {}, {}, {}, false};
    send(call, accessToken, [p](const Result &r) {
        // Refused or unknown tokens mean the session is already over on the backend's side.
        if (r.ok() || r.status == 401 || r.status == 403 || r.status == 404)
            fulfil(p);
        else
            reject(p, errorOf(r, Api::Auth));
    });
    return p->future();
}

QFuture<BackendUser> BackendClient::fetchUser()
{
    auto p = startedPromise<BackendUser>();
    Call call{"GET", QStringLiteral("/auth/v1/user"), {}, {}, {}, {}, false};
    // Api::Rest is passed although the path is an authentication one: a 401 that outlives the
    // renewal then comes out as NotSignedIn, where Api::Auth would give Auth.
    sendAsUser(
        call, Api::Rest, true,
        [this, p](const Result &r) {
            const auto user = BackendUser::fromJson(QJsonDocument::fromJson(r.body).object());
            if (!user)
                return reject(p, badAnswer());
            // Another user may have signed in while the answer was on its way. The profile is
            // stored only when it belongs to the present user, and this update emits no
            // authStateChanged.
            if (m_session && m_session->user.id == user->id) {
                m_session->user = *user;
                persistSession();
            }
            fulfil(p, *user);
        },
        [p](const BackendError &e) { reject(p, e); });
    return p->future();
}

// ---------------------------------------------------------------- REST tables

QFuture<QList<QVariantMap>> BackendClient::select(const RestQuery &query)
{
    // Names refused by RestQuery stop here, before they are put in the request's path or query.
    if (!query.isValid())
        return failedFuture<QList<QVariantMap>>(
            BackendError(Kind::Rejected, QStringLiteral("Nom de table ou de colonne refusé.")));
    auto p = startedPromise<QList<QVariantMap>>();
    Call call{"GET", QStringLiteral("/rest/v1/") + query.table(), query.queryString(), {}, {}, {}, false};
    // No session is required: signed-out callers read under the public key, and the backend
    // decides which rows that key may see.
    sendAsUser(
        call, Api::Rest, false,
        [p](const Result &r) {
            fulfilWithArray(p, r.body, [](const QJsonObject &o) { return o.toVariantMap(); });
        },
        [p](const BackendError &e) { reject(p, e); });
    return p->future();
}

QFuture<std::optional<QVariantMap>> BackendClient::selectOne(const RestQuery &query)
{
    // Works on a copy, so the caller's query keeps its own limit.
    RestQuery one = query;
    one.limit(1);
    auto p = startedPromise<std::optional<QVariantMap>>();
    // Finding no row is a success with an empty optional; only a failed select, an invalid query
    // included, rejects the future.
    onContext(select(one), this)
        .then([p](const QList<QVariantMap> &rows) {
            fulfil(p,
                   rows.isEmpty() ? std::optional<QVariantMap>() : std::optional<QVariantMap>(rows.first()));
        })
        .onFailed([p](const BackendError &e) { reject(p, e); });
    return p->future();
}

QFuture<QVariantMap> BackendClient::insert(const QString &table, const QVariantMap &row)
{
    // A RestQuery is built only for its check of the name, which is then joined to the path as it
    // stands.
    if (!RestQuery(table).isValid())
        return failedFuture<QVariantMap>(
            BackendError(Kind::Rejected, QStringLiteral("Nom de table refusé.")));
    auto p = startedPromise<QVariantMap>();
    Call call{"POST",
              QStringLiteral("/rest/v1/") + table,
              {},
              json(QJsonObject::fromVariantMap(row)),
              "application/json",
              {{"Prefer", "return=representation"}},
              false};
    sendAsUser(
        call, Api::Rest, false,
        [p, row](const Result &r) {
            // The Prefer header asks for the stored row, which includes values set by the database
            // such as defaults. If the answer holds no row, the caller gets back the row it passed
            // in.
            const QJsonDocument doc = QJsonDocument::fromJson(r.body);
            if (doc.isArray() && !doc.array().isEmpty())
                return fulfil(p, doc.array().first().toObject().toVariantMap());
            fulfil(p, row);
        },
        [p](const BackendError &e) { reject(p, e); });
    return p->future();
}

// ---------------------------------------------------------------- storage

QFuture<void> BackendClient::upload(const QString &bucket, const QString &path, const QByteArray &bytes,
                                    const UploadOptions &options)
{
    // The last field of the Call marks a long transfer, which brings the larger set of bounds:
    // transfer timeout, transfer deadline and maxTransferBytes.
    auto p = startedPromise<void>();
    Call call{"POST",
              QStringLiteral("/storage/v1/object/") + encodedPath(bucket + u'/' + path),
              {},
              bytes,
              options.contentType.toUtf8(),
              {},
              true};
    call.headers.emplaceBack("cache-control", "max-age=" + options.cacheControl.toUtf8());
    call.headers.emplaceBack("x-upsert", options.upsert ? "true" : "false");
    // Sent as Base64 because a header value cannot safely hold arbitrary JSON text, accented
    // letters for instance.
    if (!options.metadata.isEmpty())
        call.headers.emplaceBack("x-metadata",
                                 json(QJsonObject::fromVariantMap(options.metadata)).toBase64());
    sendAsUser(
        call, Api::Storage, true, [p](const Result &) { fulfil(p); },
        [p](const BackendError &e) { reject(p, e); });
    return p->future();
}

QFuture<QByteArray> BackendClient::download(const QString &bucket, const QString &path)
{
    auto p = startedPromise<QByteArray>();
    // A long transfer too. The whole object is gathered in memory before the future is fulfilled,
    // and one over maxTransferBytes fails with BadAnswer.
    Call call{"GET", QStringLiteral("/storage/v1/object/authenticated/") + encodedPath(bucket + u'/' + path),
              {},    {},
              {},    {},
              true};
    sendAsUser(
        call, Api::Storage, true, [p](const Result &r) { fulfil(p, r.body); },
        [p](const BackendError &e) { reject(p, e); });
    return p->future();
}

QFuture<QList<StorageObject>> BackendClient::list(const QString &bucket, const QString &folder,
                                                  const ListOptions &options)
{
    auto p = startedPromise<QList<StorageObject>>();
    // Folder and search text travel in the JSON body, so unlike the bucket in the path they need
    // no percent-encoding. Limit and offset give one page: a caller wanting more asks again with a
    // larger offset.
    const QJsonObject body{
        {QStringLiteral("prefix"), folder},
        {QStringLiteral("limit"), options.limit},
        {QStringLiteral("offset"), options.offset},
        {QStringLiteral("sortBy"),
         QJsonObject{
             {QStringLiteral("column"), options.sortColumn},
             {QStringLiteral("order"), options.ascending ? QStringLiteral("asc") : QStringLiteral("desc")}}},
        {QStringLiteral("search"), options.search}};
    Call call{"POST",
              QStringLiteral("/storage/v1/object/list/") + encodedPath(bucket),
              {},
              json(body),
              "application/json",
              {},
              false};
    sendAsUser(
        call, Api::Storage, true,
        [p](const Result &r) { fulfilWithArray(p, r.body, &StorageObject::fromJson); },
        [p](const BackendError &e) { reject(p, e); });
    return p->future();
}

QFuture<QVariantMap> BackendClient::objectMetadata(const QString &bucket, const QString &path)
{
    auto p = startedPromise<QVariantMap>();
    Call call{
        "GET", QStringLiteral("/storage/v1/object/info/authenticated/") + encodedPath(bucket + u'/' + path),
        {},    {},
        {},    {},
        false};
    sendAsUser(
        call, Api::Storage, true,
        [p](const Result &r) {
            const QJsonDocument doc = QJsonDocument::fromJson(r.body);
            // An answer that is not an object fails, while an object without "metadata" gives an
            // empty map: an object stored without metadata is not an error.
            if (!doc.isObject())
                return reject(p, badAnswer());
            fulfil(p, doc.object().value(QStringLiteral("metadata")).toObject().toVariantMap());
        },
        [p](const BackendError &e) { reject(p, e); });
    return p->future();
}

QFuture<void> BackendClient::copy(const QString &bucket, const QString &from, const QString &to, bool upsert)
{
    auto p = startedPromise<void>();
    // One bucket serves for both keys, so a copy stays within its bucket. The bytes do not pass
    // through this client, which is why the call keeps the ordinary bounds and not those of a long
    // transfer.
    const QJsonObject body{{QStringLiteral("bucketId"), bucket},
                           {QStringLiteral("sourceKey"), from},
                           {QStringLiteral("destinationKey"), to}};
    Call call{"POST", QStringLiteral("/storage/v1/object/copy"), {}, json(body), "application/json", {},
              false};
    call.headers.emplaceBack("x-upsert", upsert ? "true" : "false");
    sendAsUser(
        call, Api::Storage, true, [p](const Result &) { fulfil(p); },
        [p](const BackendError &e) { reject(p, e); });
    return p->future();
}

} // namespace zoz::platform::backend
