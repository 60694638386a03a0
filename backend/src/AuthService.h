#pragma once

#include "Answer.h"
#include "AttemptLimiter.h"
#include "TokenSigner.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace zoz::data {
class Database;
}

namespace zoz::server {

// The signed-in user a request acts for.
struct AuthContext
{
    QString userId;
    QString email;
    QString sessionId;
};

// E-mail and password accounts: sign-up, sign-in, refresh, sign-out and the current user.
// A session is one row of auth_sessions; its access tokens are signed and short-lived, its
// refresh token is used once and replaced by the next.
class AuthService
{
public:
    AuthService(std::shared_ptr<data::Database> db, QByteArray signingSecret, int accessTokenSeconds);

    Answer signUp(const QByteArray &body);
    Answer token(const QString &grantType, const QByteArray &body);
    Answer logout(const QByteArray &bearer);
    Answer user(const QByteArray &bearer);

    // The user of a valid, unexpired access token whose session is still open.
    std::optional<AuthContext> authenticate(const QByteArray &bearer, bool acceptExpired = false);

private:
    Answer passwordGrant(const QJsonObject &body);
    Answer refreshGrant(const QJsonObject &body);
    // A new session for the user (or a new refresh token for an existing session) as JSON.
    QJsonObject issueSession(const QVariantMap &userRow, const QString &sessionId,
                             const QString &refreshToken);
    QString newRefreshToken(const QString &sessionId);
    static QJsonObject userJson(const QVariantMap &row);

    std::shared_ptr<data::Database> m_db;
    TokenSigner m_signer;
    int m_accessTokenSeconds;
    AttemptLimiter m_limiter;
};

} // namespace zoz::server
