/*
 * Answers the account requests and tells other code which user a bearer token stands for. Sign-up
 * and password sign-in ask the limiters first, hash through m_hashing, and only then open a
 * transaction that writes the session and refresh token rows; issueSession turns the result into
 * the client's JSON. A refresh stays in the same session and trades one refresh token for the
 * next. An access token counts only while its row in auth_sessions is open, so revoking that row
 * ends it before its expiry time.
 */
#include "AuthService.h"

#include "Crypto.h"
#include "PasswordHasher.h"

#include "data/sql/Database.h"
#include "data/sql/SqlError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace zoz::server {

namespace {

// Compared with QString::size(), which counts UTF-16 units rather than bytes.
constexpr int kMinPasswordLength = 6;
constexpr int kMaxEmailLength = 254;

qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

QString nowIso()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Sign-up and sign-in both go through this, so spellings that differ in case or outer spaces reach
// the same row and the same limiter entry. A missing or non-string value becomes an empty string.
QString normalizedEmail(const QJsonValue &value)
{
    return value.toString().trimmed().toLower();
}

// Asks for one @ with text before it, a dot inside the part after it, and no white space; a domain
// without a dot is refused. The expression is static so that it is compiled once.
bool isValidEmail(const QString &email)
{
    static const QRegularExpression re(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    return email.size() <= kMaxEmailLength && re.match(email).hasMatch();
}

// Valid JSON that is not an object, such as an array, also sets ok to false. The returned object
// is then empty.
QJsonObject parseObject(const QByteArray &body, bool *ok)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    *ok = error.error == QJsonParseError::NoError && doc.isObject();
    return doc.object();
}

// The database holds this hash instead of the token itself. It has no salt, so the same token
// gives the same hash and a row can be found by equality.
QString tokenHash(const QString &refreshToken)
{
    return QString::fromLatin1(crypto::sha256(refreshToken.toUtf8()).toHex());
}

Answer badJson()
{
    return Answer::authError(400, QStringLiteral("bad_json"), QStringLiteral("Requête JSON invalide."));
}

Answer invalidToken()
{
    return Answer::authError(401, QStringLiteral("bad_jwt"),
                             QStringLiteral("Jeton d'accès invalide ou expiré."));
}

// The delay appears twice, in the text for the user and in Retry-After for the client program.
Answer busy(int retryAfterSeconds)
{
    Answer a = Answer::authError(
        503, QStringLiteral("server_busy"),
        QStringLiteral("Le serveur est très sollicité : réessayez dans %1 secondes.").arg(retryAfterSeconds));
    a.headers.append({QByteArrayLiteral("Retry-After"), QByteArray::number(retryAfterSeconds)});
    return a;
}

Answer tooManyAttempts(qint64 wait)
{
    Answer a = Answer::authError(
        429, QStringLiteral("over_request_rate_limit"),
        QStringLiteral("Trop de tentatives de connexion. Réessayez dans %1 secondes.").arg(wait));
    a.headers.append({QByteArrayLiteral("Retry-After"), QByteArray::number(wait)});
    return a;
}

Answer invalidRefresh(const QString &reason)
{
    return Answer::authError(400, QStringLiteral("invalid_grant"),
                             QStringLiteral("Invalid Refresh Token: ") + reason);
}

} // namespace

// A function left empty in work falls back to PasswordHasher. The moves out of work leave its
// three numbers intact, so m_hashing can still read them afterwards.
AuthService::AuthService(std::shared_ptr<data::Database> db, QByteArray signingSecret, int accessTokenSeconds,
                         PasswordWork work)
    : m_db(std::move(db))
    , m_signer(std::move(signingSecret))
    , m_accessTokenSeconds(accessTokenSeconds)
    , m_checkPassword(work.check ? std::move(work.check) : PasswordCheck(&PasswordHasher::verify))
    , m_hashPassword(work.hash ? std::move(work.hash) : PasswordHash(&PasswordHasher::hash))
    , m_hashing(work.parallel, work.maxWaiting, std::chrono::milliseconds(work.maxWaitMs))
{}

// Returns the finished 429 answer while the address is locked, and nothing when the request may go
// on.
std::optional<Answer> AuthService::addressLocked(const QString &clientAddress)
{
    if (const qint64 wait = m_addressLimiter.lockedFor(clientAddress, nowSeconds()); wait > 0)
        return tooManyAttempts(wait);
    return std::nullopt;
}

// Creates the account and signs it in at once. The checks that need neither hashing nor the
// database come first, so a malformed request costs little.
Answer AuthService::signUp(const QByteArray &body, const QString &clientAddress)
{
    bool ok = false;
    const QJsonObject in = parseObject(body, &ok);
    if (!ok)
        return badJson();
    const QString email = normalizedEmail(in.value(QStringLiteral("email")));
    const QString password = in.value(QStringLiteral("password")).toString();
    const QJsonValue data = in.value(QStringLiteral("data"));
    if (!isValidEmail(email))
        return Answer::authError(400, QStringLiteral("validation_failed"),
                                 QStringLiteral("Adresse e-mail invalide."));
    if (password.size() < kMinPasswordLength)
        return Answer::authError(422, QStringLiteral("weak_password"),
                                 QStringLiteral("Le mot de passe doit compter au moins 6 caractères."));
    // Absent or null data is accepted and stored as {}, since toObject() below turns both into an
    // empty object.
    if (!data.isUndefined() && !data.isNull() && !data.isObject())
        return Answer::authError(400, QStringLiteral("validation_failed"),
                                 QStringLiteral("Les données du compte doivent former un objet JSON."));

    // Asked before the hash, so a locked address takes no hashing turn.
    if (auto locked = addressLocked(clientAddress))
        return *locked;

    const Answer exists =
        Answer::authError(422, QStringLiteral("user_already_exists"),
                          QStringLiteral("Un compte existe déjà pour cette adresse e-mail."));
    // The password is hashed whether the address is known or not, so that the answer's delay does
    // not tell; a known one counts as an account tried from the client's address.
    const auto hash = m_hashing.run([&] { return m_hashPassword(password); });
    // Without a hash nothing has been written yet, and no failure is counted against the address.
    if (!hash)
        return busy(m_hashing.retryAfterSeconds());
    const auto refuseExisting = [&] {
        m_addressLimiter.recordFailure(clientAddress, email, nowSeconds());
        return exists;
    };
    if (m_db->scalar(QStringLiteral("SELECT 1 FROM auth_users WHERE email = ?"), {email}).isValid())
        return refuseExisting();
    const QString id = crypto::newUuid();
    const QString now = nowIso();
    const QString metadata = QString::fromUtf8(QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact));
    QJsonObject session;
    try {
        // The user, its first session and its refresh token are written in one transaction, so
        // that an account does not appear without the session the answer describes.
        m_db->transaction([&](data::Database &db) {
            db.execute(
                QStringLiteral("INSERT INTO auth_users (id, email, password_hash, user_metadata, created_at, "
                               "last_sign_in_at) VALUES (?, ?, ?, ?, ?, ?)"),
                {id, email, *hash, metadata, now, now});
            const QString sessionId = crypto::newUuid();
            db.execute(QStringLiteral("INSERT INTO auth_sessions (id, user_id, created_at) VALUES (?, ?, ?)"),
                       {sessionId, id, now});
            // Reading the row back gives issueSession the same column names as the rows that
            // sign-in and refresh pass to it.
            const QVariantMap row =
                db.query(QStringLiteral("SELECT * FROM auth_users WHERE id = ?"), {id}).value(0);
            session = issueSession(row, sessionId, newRefreshToken(sessionId));
        });
    } catch (const data::SqlError &e) {
        // Two sign-ups for one address at the same moment: the unique key decides.
        if ((e.code() & 0xff) == 19) // SQLITE_CONSTRAINT
            return refuseExisting();
        // Errors other than a constraint go on to the caller. The mask above keeps SQLite's
        // primary code, which sits in the low byte: the extended code 2067 for a unique key gives
        // 2067 & 0xff = 19.
        throw;
    }
    return Answer::json(200, session);
}

// The body is parsed before the grant type is looked at, so a malformed body answers bad_json even
// when the type is unknown too.
Answer AuthService::token(const QString &grantType, const QByteArray &body, const QString &clientAddress)
{
    bool ok = false;
    const QJsonObject in = parseObject(body, &ok);
    if (!ok)
        return badJson();
    if (grantType == QLatin1String("password"))
        return passwordGrant(in, clientAddress);
    if (grantType == QLatin1String("refresh_token"))
        return refreshGrant(in);
    return Answer::authError(400, QStringLiteral("unsupported_grant_type"),
                             QStringLiteral("Type de demande de jeton non pris en charge."));
}

Answer AuthService::passwordGrant(const QJsonObject &in, const QString &clientAddress)
{
    const QString email = normalizedEmail(in.value(QStringLiteral("email")));
    const QString password = in.value(QStringLiteral("password")).toString();
    // One answer serves an unknown e-mail and a wrong password, so its content does not tell them
    // apart.
    const Answer invalid = Answer::authError(400, QStringLiteral("invalid_grant"),
                                             QStringLiteral("Identifiants de connexion invalides."));
    if (email.isEmpty() || password.isEmpty())
        return invalid;

    // Joins address and e-mail, so the failures of one account are counted separately for each
    // address. The recordFailure and reset calls below must use this same key, or the count would
    // never clear.
    const QString accountKey = clientAddress + u' ' + email;
    const qint64 now = nowSeconds();
    // The longer of the two waits is reported: with 12 seconds left on the account and 40 on the
    // address, the client is told 40. Telling it 12 would only earn another refusal.
    if (const qint64 wait =
            qMax(m_accountLimiter.lockedFor(accountKey, now), m_addressLimiter.lockedFor(clientAddress, now));
        wait > 0)
        return tooManyAttempts(wait);
    // value(0) on an empty result gives an empty map, which is how an unknown e-mail shows from
    // here on.
    const QVariantMap row =
        m_db->query(QStringLiteral("SELECT * FROM auth_users WHERE email = ?"), {email}).value(0);
    // An unknown address costs one hash as well, so the answer's delay does not tell which
    // addresses have an account.
    const QString stored =
        row.isEmpty() ? PasswordHasher::dummyHash() : row.value(QStringLiteral("password_hash")).toString();
    // Runs before the transaction opens, so neither the wait for a turn nor the hash itself keeps
    // one open.
    const auto matches = m_hashing.run([&] { return m_checkPassword(password, stored); });
    // The password was not judged, so this counts as neither a failure nor a success.
    if (!matches)
        return busy(m_hashing.retryAfterSeconds());
    // The test for an empty row stays necessary: whatever the comparison with the dummy hash
    // gives, there is no account to sign in to.
    if (row.isEmpty() || !*matches) {
        // The clock is read again because the hash may have waited for its turn; a lock then lasts
        // its full time from the failure itself.
        m_accountLimiter.recordFailure(accountKey, nowSeconds());
        m_addressLimiter.recordFailure(clientAddress, email, nowSeconds());
        return invalid;
    }
    // Only this account's failures are forgiven: one account of one's own must not buy guesses
    // at others.
    m_accountLimiter.reset(accountKey);
    // If failures from parallel requests have locked the address in the meantime, this leaves the
    // lock in place.
    m_addressLimiter.recordSuccess(clientAddress, email);

    QJsonObject session;
    m_db->transaction([&](data::Database &db) {
        const QString signedInAt = nowIso();
        const QString userId = row.value(QStringLiteral("id")).toString();
        db.execute(QStringLiteral("UPDATE auth_users SET last_sign_in_at = ? WHERE id = ?"),
                   {signedInAt, userId});
        // Each sign-in opens a session of its own, and the user's earlier sessions stay open.
        const QString sessionId = crypto::newUuid();
        db.execute(QStringLiteral("INSERT INTO auth_sessions (id, user_id, created_at) VALUES (?, ?, ?)"),
                   {sessionId, userId, signedInAt});
        session = issueSession(row, sessionId, newRefreshToken(sessionId));
    });
    return Answer::json(200, session);
}

// Trades a refresh token for a new one in the same session. The lookup, the checks and the
// exchange share one transaction, so that the row's state is read and changed together.
Answer AuthService::refreshGrant(const QJsonObject &in)
{
    const QString refreshToken = in.value(QStringLiteral("refresh_token")).toString();
    if (refreshToken.isEmpty())
        return invalidRefresh(QStringLiteral("Refresh Token Not Found"));
    const QString hash = tokenHash(refreshToken);
    // Carries a refusal out of the transaction. The lambda returns normally instead of throwing,
    // because an exception would undo the revocation made when a used token comes back.
    std::optional<Answer> failure;
    QJsonObject session;
    m_db->transaction([&](data::Database &db) {
        const QVariantMap row = db.query(QStringLiteral("SELECT t.session_id, t.revoked AS token_revoked, "
                                                        "s.revoked AS session_revoked, s.user_id "
                                                        "FROM auth_refresh_tokens t JOIN auth_sessions s "
                                                        "ON s.id = t.session_id WHERE t.token_hash = ?"),
                                         {hash})
                                    .value(0);
        if (row.isEmpty()) {
            failure = invalidRefresh(QStringLiteral("Refresh Token Not Found"));
            return;
        }
        const QString sessionId = row.value(QStringLiteral("session_id")).toString();
        // Tested before the token's own flag, because logout sets both: a token from a signed-out
        // session answers "Session Expired", not "Already Used".
        if (row.value(QStringLiteral("session_revoked")).toInt() != 0) {
            failure = invalidRefresh(QStringLiteral("Session Expired"));
            return;
        }
        if (row.value(QStringLiteral("token_revoked")).toInt() != 0) {
            // A refresh token used twice may have been stolen: the whole session ends.
            db.execute(QStringLiteral("UPDATE auth_sessions SET revoked = 1 WHERE id = ?"), {sessionId});
            // The session's other refresh tokens need no update of their own, since the session
            // test above refuses them from now on.
            failure = invalidRefresh(QStringLiteral("Already Used"));
            return;
        }
        // Suppose token A is traded for B. If A comes back, the branch above ends the session, and
        // B is then refused as well.
        db.execute(QStringLiteral("UPDATE auth_refresh_tokens SET revoked = 1 WHERE token_hash = ?"), {hash});
        const QVariantMap user = db.query(QStringLiteral("SELECT * FROM auth_users WHERE id = ?"),
                                          {row.value(QStringLiteral("user_id"))})
                                     .value(0);
        // The session id stays the same, so access tokens issued earlier in this session remain
        // valid until they expire or the session is revoked.
        session = issueSession(user, sessionId, newRefreshToken(sessionId));
    });
    if (failure)
        return *failure;
    return Answer::json(200, session);
}

// Ends only the session named in the token; the user's other sessions go on. A second call with
// the same token gets 401, because authenticate refuses a revoked session even when it accepts
// expired tokens.
Answer AuthService::logout(const QByteArray &bearer)
{
    // An expired access token still names its session: signing out must end it all the same.
    const auto context = authenticate(bearer, true);
    if (!context)
        return invalidToken();
    m_db->transaction([&](data::Database &db) {
        db.execute(QStringLiteral("UPDATE auth_sessions SET revoked = 1 WHERE id = ?"), {context->sessionId});
        db.execute(QStringLiteral("UPDATE auth_refresh_tokens SET revoked = 1 WHERE session_id = ?"),
                   {context->sessionId});
    });
    return Answer::empty(204);
}

// Reads the account from the database rather than from the token's claims, which hold only what
// was true when it was signed.
Answer AuthService::user(const QByteArray &bearer)
{
    const auto context = authenticate(bearer);
    if (!context)
        return invalidToken();
    const QVariantMap row =
        m_db->query(QStringLiteral("SELECT * FROM auth_users WHERE id = ?"), {context->userId}).value(0);
    // An open session whose account row is gone is answered like a bad token.
    if (row.isEmpty())
        return invalidToken();
    return Answer::json(200, userJson(row));
}

// Checks the token first and the database second, so a token that fails verification costs no
// query. To accept an expired token, verify gets 0 as the current time, and no expiry issued here
// lies before that.
std::optional<AuthContext> AuthService::authenticate(const QByteArray &bearer, bool acceptExpired)
{
    const auto claims = m_signer.verify(bearer, acceptExpired ? 0 : nowSeconds());
    if (!claims)
        return std::nullopt;
    AuthContext context{claims->value(QStringLiteral("sub")).toString(),
                        claims->value(QStringLiteral("email")).toString(),
                        claims->value(QStringLiteral("session_id")).toString()};
    // Both ids must match one row, so a session counts only for the user it was opened for. A
    // missing row gives an invalid QVariant and is refused like a revoked session.
    const QVariant revoked =
        m_db->scalar(QStringLiteral("SELECT revoked FROM auth_sessions WHERE id = ? AND user_id = ?"),
                     {context.sessionId, context.userId});
    if (!revoked.isValid() || revoked.toInt() != 0)
        return std::nullopt;
    return context;
}

// Stores the hash and returns the clear token, which cannot be read back from the database later.
// The callers run it inside their transaction, after the session it belongs to exists.
QString AuthService::newRefreshToken(const QString &sessionId)
{
    const QString token = QString::fromLatin1(crypto::base64Url(crypto::randomBytes(32)));
    m_db->execute(
        QStringLiteral(
            "INSERT INTO auth_refresh_tokens (token_hash, session_id, created_at) VALUES (?, ?, ?)"),
        {tokenHash(token), sessionId, nowIso()});
    return token;
}

// Writes nothing itself: the session and refresh token rows are the caller's work. The claims sub,
// email and session_id are the ones authenticate reads back, so their names must agree in both
// places.
QJsonObject AuthService::issueSession(const QVariantMap &userRow, const QString &sessionId,
                                      const QString &refreshToken)
{
    // One clock reading serves both times, so they differ by exactly the lifetime: with 3600
    // seconds, iat 1000 gives exp 4600.
    const qint64 now = nowSeconds();
    const qint64 expiresAt = now + m_accessTokenSeconds;
    const QJsonObject claims{{QStringLiteral("sub"), userRow.value(QStringLiteral("id")).toString()},
                             {QStringLiteral("email"), userRow.value(QStringLiteral("email")).toString()},
                             {QStringLiteral("aud"), QStringLiteral("authenticated")},
                             {QStringLiteral("role"), QStringLiteral("authenticated")},
                             {QStringLiteral("session_id"), sessionId},
                             {QStringLiteral("iat"), now},
                             {QStringLiteral("exp"), expiresAt}};
    return {{QStringLiteral("access_token"), QString::fromLatin1(m_signer.sign(claims))},
            {QStringLiteral("token_type"), QStringLiteral("bearer")},
            {QStringLiteral("expires_in"), m_accessTokenSeconds},
            {QStringLiteral("expires_at"), expiresAt},
            {QStringLiteral("refresh_token"), refreshToken},
            {QStringLiteral("user"), userJson(userRow)}};
}

// Picks its fields one by one because the rows come from SELECT * and also hold password_hash,
// which must not reach the client.
QJsonObject AuthService::userJson(const QVariantMap &row)
{
    // Text that does not parse as a JSON object gives {} instead of an error.
    const QJsonObject metadata =
        QJsonDocument::fromJson(row.value(QStringLiteral("user_metadata")).toString().toUtf8()).object();
    // The creation time also fills email_confirmed_at and updated_at, as sign-up stores no
    // separate value for either.
    const QString created = row.value(QStringLiteral("created_at")).toString();
    return {{QStringLiteral("id"), row.value(QStringLiteral("id")).toString()},
            {QStringLiteral("aud"), QStringLiteral("authenticated")},
            {QStringLiteral("role"), QStringLiteral("authenticated")},
            {QStringLiteral("email"), row.value(QStringLiteral("email")).toString()},
            {QStringLiteral("email_confirmed_at"), created},
            {QStringLiteral("created_at"), created},
            {QStringLiteral("updated_at"), created},
            {QStringLiteral("last_sign_in_at"), row.value(QStringLiteral("last_sign_in_at")).toString()},
            {QStringLiteral("app_metadata"),
             QJsonObject{{QStringLiteral("provider"), QStringLiteral("email")},
                         {QStringLiteral("providers"), QJsonArray{QStringLiteral("email")}}}},
            {QStringLiteral("user_metadata"), metadata}};
}

} // namespace zoz::server
