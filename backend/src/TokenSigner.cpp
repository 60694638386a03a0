/*
 * Builds and checks tokens of three base64url parts joined by dots: a fixed header, the claims as
 * compact JSON, and an HMAC-SHA-256 over the first two. Signing and checking share that header and
 * m_secret, so a token passes only with the same secret.
 */
#include "TokenSigner.h"

#include "Crypto.h"

#include <QJsonDocument>
#include <QList>

namespace zoz::server {

namespace {
QByteArray header()
{
    return crypto::base64Url(QByteArrayLiteral(R"({"alg":"HS256","typ":"JWT"})"));
}
} // namespace

TokenSigner::TokenSigner(QByteArray secret)
    : m_secret(std::move(secret))
{}

QByteArray TokenSigner::sign(const QJsonObject &claims) const
{
    const QByteArray signingInput =
        header() + '.' + crypto::base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    return signingInput + '.' + crypto::base64Url(crypto::hmacSha256(m_secret, signingInput));
}

std::optional<QJsonObject> TokenSigner::verify(const QByteArray &token, qint64 nowSeconds) const
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    // Only our own header is accepted: no other algorithm, in particular never "none".
    if (!crypto::constantTimeEquals(parts.at(0), header()))
        return std::nullopt;
    bool ok = false;
    const QByteArray signature = crypto::fromBase64Url(parts.at(2), &ok);
    // The MAC covers the parts as received, so key order or spacing in the claims does not matter.
    const QByteArray expected = crypto::hmacSha256(m_secret, parts.at(0) + '.' + parts.at(1));
    if (!ok || !crypto::constantTimeEquals(signature, expected))
        return std::nullopt;
    // The claims are parsed only once the signature holds.
    const QJsonDocument doc = QJsonDocument::fromJson(crypto::fromBase64Url(parts.at(1)));
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject claims = doc.object();
    // A missing or non-numeric exp reads as 0, hence expired; exp equal to nowSeconds is refused
    // too.
    if (qint64(claims.value(QStringLiteral("exp")).toDouble()) <= nowSeconds)
        return std::nullopt;
    return claims;
}

} // namespace zoz::server
