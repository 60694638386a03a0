#pragma once

#include "AddressLimiter.h"
#include "Answer.h"
#include "AttemptLimiter.h"
#include "HashingGate.h"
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

// Checks a password against a stored hash (PasswordHasher::verify; tests count the calls).
using PasswordCheck = std::function<bool(const QString &password, const QString &stored)>;
// Hashes a new password (PasswordHasher::hash).
using PasswordHash = std::function<QString(const QString &password)>;
// The password hashing of the accounts: its functions, how many hashes run at once and may wait
// for their turn, and how long one may wait (less than a client waits for its answer).
struct PasswordWork
{
    PasswordCheck check;
    PasswordHash hash;
    int parallel = 2;
    int maxWaiting = 64;
    int maxWaitMs = 5000;
};

// E-mail and password accounts: sign-up, sign-in, refresh, sign-out and the current user.
// A session is one row of auth_sessions; its access tokens are signed and short-lived, its
// refresh token is used once and replaced by the next.
class AuthService
{
public:
    using PasswordCheck = server::PasswordCheck;
    using PasswordHash = server::PasswordHash;
    using PasswordWork = server::PasswordWork;
    // Accounts failed from one client address before it must wait.
    static constexpr int kMaxFailuresPerAddress = 20;

    AuthService(std::shared_ptr<data::Database> db, QByteArray signingSecret, int accessTokenSeconds,
                PasswordWork work = {});

    // clientAddress: the address the request came from, which the limits count by.
    Answer signUp(const QByteArray &body, const QString &clientAddress);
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
    std::optional<Answer> addressLocked(const QString &clientAddress);

    std::shared_ptr<data::Database> m_db;
    TokenSigner m_signer;
    int m_accessTokenSeconds;
    PasswordCheck m_checkPassword;
    PasswordHash m_hashPassword;
    HashingGate m_hashing;
    // Failures per account and address, so that a stranger's guesses lock no teacher out from
    // elsewhere; and accounts per address, so that one address cannot try account after account.
    AttemptLimiter m_accountLimiter;
    AddressLimiter m_addressLimiter{kMaxFailuresPerAddress};
};

} // namespace zoz::server
