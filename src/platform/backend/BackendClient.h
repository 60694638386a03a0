#pragma once

#include "platform/backend/BackendTypes.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QTimer;

namespace zoz::platform::backend {

class BackendError;
class RestQuery;

struct BackendClientOptions
{
    int requestTimeoutMs = 15000;               // a call is aborted when it has not ended within this long
    int transferTimeoutMs = 60000;              // a storage transfer that receives nothing for this long
    int transferDeadlineMs = 15 * 60 * 1000;    // a storage transfer, whole
    qint64 maxReplyBytes = 4 * 1024 * 1024;     // a JSON answer; past it the call is aborted
    qint64 maxTransferBytes = 64 * 1024 * 1024; // a downloaded object (uploads stop at 50 MiB)
    bool persistSession = true;                 // keep the session in the secure store
    QString sessionKey;                         // its key there; empty: "sb-<project>-auth-token"
};

// The hosted-backend client (authentication, REST tables, storage objects), speaking the HTTP
// API of a Supabase project or of our own zozidore-backend.
//
// It lives on the UI thread. Every call is asynchronous, bounded by a deadline and its answer by a
// size; past either the request itself is aborted. Its future fails with BackendError, which tells "offline"
// (no answer) from "not signed in" (no session, or a session the backend refuses) and from the backend's
// other refusals. The session is kept in memory and in the secure store only; its access token is refreshed
// shortly before it expires, and once more when the backend refuses it.
class BackendClient : public QObject
{
    Q_OBJECT
public:
    using Options = BackendClientOptions;

    // Starts the client for a project root URL and its public client key. The future completes
    // when the client is ready (session restored from the secure store when there is one), or
    // fails with the reason. It is never cancelled: a late completion still makes the client
    // available.
    static QFuture<void> initialize(const QString &url, const QString &publicKey);
    static BackendClient *instance();

    BackendClient(const QString &url, const QString &publicKey, const Options &options = {},
                  QObject *parent = nullptr);
    ~BackendClient() override;

    QString url() const { return m_url; }
    QString publicKey() const { return m_publicKey; }
    QString sessionKey() const { return m_sessionKey; }

    // --- session
    bool hasSession() const;
    std::optional<BackendSession> currentSession() const { return m_session; }
    std::optional<BackendUser> currentUser() const;
    // Reads the session kept in the secure store (no network).
    QFuture<void> restoreSession();

    // --- authentication (failures: Auth with the backend's message, Offline, BadAnswer)
    QFuture<AuthResponse> signUp(const QString &email, const QString &password, const QVariantMap &data = {});
    QFuture<AuthResponse> signInWithPassword(const QString &email, const QString &password);
    QFuture<void> refreshSession();
    // Forgets the session at once, then asks the backend to end it; the future fails when the
    // backend could not be told (the session is gone from this computer all the same).
    QFuture<void> signOut();
    // The current user as the backend knows it now (metadata included).
    QFuture<BackendUser> fetchUser();

    // --- REST tables (with a session the rows are read as the signed-in user)
    QFuture<QList<QVariantMap>> select(const RestQuery &query);
    // At most one row: the first of the query limited to one.
    QFuture<std::optional<QVariantMap>> selectOne(const RestQuery &query);
    // Inserts one row and gives it back as stored.
    QFuture<QVariantMap> insert(const QString &table, const QVariantMap &row);

    // --- storage objects (a session is required; NotSignedIn otherwise)
    QFuture<void> upload(const QString &bucket, const QString &path, const QByteArray &bytes,
                         const UploadOptions &options = {});
    // A missing object fails with NotFound.
    QFuture<QByteArray> download(const QString &bucket, const QString &path);
    QFuture<QList<StorageObject>> list(const QString &bucket, const QString &folder,
                                       const ListOptions &options = {});
    // The metadata the object was uploaded with (empty when none). A missing object fails with
    // NotFound.
    QFuture<QVariantMap> objectMetadata(const QString &bucket, const QString &path);
    // Copies an object within the bucket on the server, its metadata with it; upsert replaces an
    // object already at the destination. A missing source fails with NotFound.
    QFuture<void> copy(const QString &bucket, const QString &from, const QString &to, bool upsert = false);

Q_SIGNALS:
    // Sign-in, sign-out, token refresh, session restored or refused by the backend.
    void authStateChanged();

private:
    enum class Api { Auth, Rest, Storage };
    struct Call
    {
        QByteArray method;
        QString path;  // percent-encoded, below the project URL
        QString query; // percent-encoded
        QByteArray body;
        QByteArray contentType;
        QList<std::pair<QByteArray, QByteArray>> headers;
        bool longTransfer = false;
    };
    struct Result
    {
        int status = 0; // 0: no answer
        QByteArray body;
        bool timedOut = false;
        bool tooLarge = false;      // the answer passed its size bound and was dropped
        int retryAfterSeconds = -1; // from a refusal for load
        QString networkError;
        QString refusal; // not sent: the address may not be used
        bool ok() const { return status >= 200 && status < 300; }
    };
    using ResultHandler = std::function<void(const Result &)>;
    using ErrorHandler = std::function<void(const BackendError &)>;
    using DoneHandler = std::function<void(const std::optional<BackendError> &)>;

    // deadlineMs: the whole call's bound; -1: the options' for its kind.
    void send(const Call &call, const QString &bearer, ResultHandler done, int deadlineMs = -1);
    // Sends as the signed-in user (refreshing the token first when it is about to expire, and once
    // more when the backend refuses it), or anonymously when there is no session and none is
    // required.
    void sendAsUser(const Call &call, Api api, bool requireSession, ResultHandler ok, ErrorHandler failed);
    void withFreshToken(DoneHandler done);
    void refreshNow(DoneHandler done);
    // Sign-in and sign-up: a 503 is tried once more after its Retry-After, within the call's bound.
    void sendAgainWhenBusy(const Call &call, ResultHandler done);
    QFuture<AuthResponse> authCall(const Call &call);

    void setSession(const BackendSession &session);
    void clearSession();
    void persistSession();
    void scheduleRefresh();
    bool tokenNeedsRefresh() const;

    static BackendError errorOf(const Result &result, Api api);

    QString m_url;
    QString m_publicKey;
    QString m_base; // encoded project URL without a trailing slash
    Options m_options;
    std::optional<QString> m_addressRefusal; // plain http to another computer: nothing is sent
    QString m_sessionKey;
    QNetworkAccessManager *m_network = nullptr;
    QTimer *m_refreshTimer = nullptr;
    std::optional<BackendSession> m_session;
    QList<DoneHandler> m_refreshWaiters;
    QString m_refreshingToken;
};

} // namespace zoz::platform::backend
