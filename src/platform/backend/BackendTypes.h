#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class QJsonObject;

namespace zoz::platform::backend {

// A user of the hosted backend.
struct BackendUser
{
    QString id;
    QString email;
    QVariantMap userMetadata;

    static std::optional<BackendUser> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// A signed-in session. The tokens are secrets: they live in memory and in the secure store only.
struct BackendSession
{
    QString accessToken;
    QString refreshToken;
    qint64 obtainedAtMs = 0; // on this computer's clock
    qint64 expiresAtMs = 0;
    BackendUser user;

    // A session answer of the backend ({access_token, expires_in, refresh_token, user, ...}),
    // received at nowMs.
    static std::optional<BackendSession> fromAnswer(const QJsonObject &json, qint64 nowMs);
    // The form kept in the secure store.
    static std::optional<BackendSession> fromStored(const QByteArray &text);
    QByteArray toStored() const;
};

// The answer of a sign-up or sign-in. A sign-up that awaits the confirmation of the address has a
// user and no session; an answer may also carry neither.
struct AuthResponse
{
    std::optional<BackendSession> session;
    std::optional<BackendUser> user;
};

struct UploadOptions
{
    QString contentType = QStringLiteral("application/octet-stream");
    QString cacheControl = QStringLiteral("3600");
    bool upsert = false;
    QVariantMap metadata; // sent as the object's metadata when not empty
};

struct ListOptions
{
    int limit = 100;
    int offset = 0;
    QString sortColumn = QStringLiteral("name");
    bool ascending = true;
    QString search;
};

// One entry of a folder listing: an object, or a sub-folder (no id).
struct StorageObject
{
    QString name;
    QString id;
    QString updatedAt; // ISO-8601 texts as the backend gives them
    QString createdAt;
    qint64 size = -1;
    QVariantMap metadata;

    bool isFolder() const { return id.isEmpty(); }
    static StorageObject fromJson(const QJsonObject &json);
};

} // namespace zoz::platform::backend
