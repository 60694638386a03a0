#pragma once

#include <QByteArray>

namespace zoz::server {

// The few OpenSSL primitives the server needs. Every function throws std::runtime_error when
// OpenSSL fails; none of them ever logs its input.
namespace crypto {

QByteArray randomBytes(int count);
QByteArray sha256(const QByteArray &data);
QByteArray hmacSha256(const QByteArray &key, const QByteArray &data);
QByteArray scrypt(const QByteArray &password, const QByteArray &salt, quint64 n, quint64 r, quint64 p,
                  int length);
// Compares in time that does not depend on where the inputs differ.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

QByteArray base64Url(const QByteArray &bytes);
// Empty when the text is not base64url.
QByteArray fromBase64Url(const QByteArray &text, bool *ok = nullptr);

// A random version-4 UUID in lower case, as user and object ids.
QString newUuid();

} // namespace crypto
} // namespace zoz::server
