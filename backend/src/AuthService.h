#pragma once

#include "Answer.h"
#include "AttemptLimiter.h"
#include "TokenSigner.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <functional>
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
    // Checks a password against a stored hash (PasswordHasher::verify; tests count the calls).
    using PasswordCheck = std::function<bool(const QString &password, const QString &stored)>;
    // Failed sign-ins from one client address, whatever the accounts, before it must wait.
    static constexpr int kMaxFailuresPerAddress = 20;

    AuthService(std::shared_ptr<data::Database> db, QByteArray signingSecret, int accessTokenSeconds,
                PasswordCheck checkPassword = {});

    Answer signUp(const QByteArray &body);
    // clientAddress: the address the request came from, which the sign-in limits count by.
    Answer token(const QString &grantType, const QByteArray &body, const QString &clientAddress);
    Answer logout(const QByteArray &bearer);
    Answer user(const QByteArray &bearer);

    // The user of a valid, unexpired access token whose session is still open.
    std::optional<AuthContext> authenticate(const QByteArray &bearer, bool acceptExpired = false);

private:
    Answer passwordGrant(const QJsonObject &body, const QString &clientAddress);
    Answer refreshGrant(const QJsonObject &body);
    // A new session for the user (or a new refresh token for an existing session) as JSON.
    QJsonObject issueSession(const QVariantMap &userRow, const QString &sessionId,
                             const QString &refreshToken);
    QString newRefreshToken(const QString &sessionId);
    static QJsonObject userJson(const QVariantMap &row);

    std::shared_ptr<data::Database> m_db;
    TokenSigner m_signer;
    int m_accessTokenSeconds;
    PasswordCheck m_checkPassword;
    // Failures per account and address, so that a stranger's guesses lock no teacher out from
    // elsewhere; and per address alone, so that one address cannot try account after account.
    AttemptLimiter m_accountLimiter;
    AttemptLimiter m_addressLimiter{kMaxFailuresPerAddress};
};

} // namespace zoz::server
