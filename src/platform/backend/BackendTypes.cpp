/*
 * Converts users, sessions and storage entries between JSON and plain structs. A session comes
 * either from a fresh backend answer, timed by the local clock, or from text written earlier by
 * toStored(); both ways refuse one that lacks a token or a user id.
 */
#include "platform/backend/BackendTypes.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zoz::platform::backend {

std::optional<BackendUser> BackendUser::fromJson(const QJsonObject &json)
{
    const QString id = json.value(QStringLiteral("id")).toString();
    // A missing key, a null or a number all read as empty text here, so a user without a text id
    // is refused, while a missing email or metadata is merely left empty.
    if (id.isEmpty())
        return std::nullopt;
    return BackendUser{id, json.value(QStringLiteral("email")).toString(),
                       json.value(QStringLiteral("user_metadata")).toObject().toVariantMap()};
}

QJsonObject BackendUser::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("email"), email},
            {QStringLiteral("user_metadata"), QJsonObject::fromVariantMap(userMetadata)}};
}

std::optional<BackendSession> BackendSession::fromAnswer(const QJsonObject &json, qint64 nowMs)
{
    BackendSession s;
    s.accessToken = json.value(QStringLiteral("access_token")).toString();
    s.refreshToken = json.value(QStringLiteral("refresh_token")).toString();
    auto user = BackendUser::fromJson(json.value(QStringLiteral("user")).toObject());
    if (s.accessToken.isEmpty() || s.refreshToken.isEmpty() || !user)
        return std::nullopt;
    s.user = *user;
    // Counted from our own clock, so a server whose clock differs does not shorten the session.
    const double expiresIn = json.value(QStringLiteral("expires_in")).toDouble(3600);
    s.obtainedAtMs = nowMs;
    // An expires_in of 3600 received at 1000000 ms gives 4600000 ms; an answer without that number
    // is taken as one hour.
    s.expiresAtMs = nowMs + qint64(expiresIn * 1000);
    return s;
}

std::optional<BackendSession> BackendSession::fromStored(const QByteArray &text)
{
    // Text that does not parse gives an empty object, which the token check below then refuses.
    const QJsonObject json = QJsonDocument::fromJson(text).object();
    BackendSession s;
    s.accessToken = json.value(QStringLiteral("access_token")).toString();
    s.refreshToken = json.value(QStringLiteral("refresh_token")).toString();
    s.obtainedAtMs = qint64(json.value(QStringLiteral("obtained_at_ms")).toDouble());
    // A missing time reads as 0, which puts the expiry far in the past.
    s.expiresAtMs = qint64(json.value(QStringLiteral("expires_at_ms")).toDouble());
    auto user = BackendUser::fromJson(json.value(QStringLiteral("user")).toObject());
    if (s.accessToken.isEmpty() || s.refreshToken.isEmpty() || !user)
        return std::nullopt;
    s.user = *user;
    return s;
}

QByteArray BackendSession::toStored() const
{
    // The key names must match those fromStored() reads. JSON numbers are doubles, which hold
    // millisecond clock times exactly.
    return QJsonDocument(QJsonObject{{QStringLiteral("access_token"), accessToken},
                                     {QStringLiteral("refresh_token"), refreshToken},
                                     {QStringLiteral("obtained_at_ms"), double(obtainedAtMs)},
                                     {QStringLiteral("expires_at_ms"), double(expiresAtMs)},
                                     {QStringLiteral("user"), user.toJson()}})
        .toJson(QJsonDocument::Compact);
}

StorageObject StorageObject::fromJson(const QJsonObject &json)
{
    StorageObject o;
    o.name = json.value(QStringLiteral("name")).toString();
    o.id = json.value(QStringLiteral("id")).toString();
    o.updatedAt = json.value(QStringLiteral("updated_at")).toString();
    o.createdAt = json.value(QStringLiteral("created_at")).toString();
    o.metadata = json.value(QStringLiteral("metadata")).toObject().toVariantMap();
    // The size is taken from the metadata; an entry without one, such as a sub-folder, keeps -1
    // for unknown.
    o.size = qint64(o.metadata.value(QStringLiteral("size"), -1).toDouble());
    return o;
}

} // namespace zoz::platform::backend
