#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace zoz::server {

// Access tokens: JSON Web Tokens signed with HMAC-SHA-256 under the server's secret.
class TokenSigner
{
public:
    explicit TokenSigner(QByteArray secret);

    QByteArray sign(const QJsonObject &claims) const;
    // The claims of a token whose signature holds and whose "exp" (epoch seconds) lies after now.
    std::optional<QJsonObject> verify(const QByteArray &token, qint64 nowSeconds) const;

private:
    QByteArray m_secret;
};

} // namespace zoz::server
