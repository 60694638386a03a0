/*
 * Wraps OpenSSL and Qt calls as stateless functions on byte arrays. Results are written into
 * uninitialised buffers, and a failed OpenSSL call throws before such a buffer can be returned.
 */
#include "Crypto.h"

#include <QString>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace zoz::server::crypto {

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    // RAND_bytes reports success only with 1. A count of 0 gives an empty array.
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
        throw std::runtime_error("secure random source unavailable");
    return out;
}

QByteArray sha256(const QByteArray &data)
{
    QByteArray out(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    if (!EVP_Digest(data.constData(), size_t(data.size()), reinterpret_cast<unsigned char *>(out.data()),
                    nullptr, EVP_sha256(), nullptr))
        throw std::runtime_error("SHA-256 failed");
    return out;
}

QByteArray hmacSha256(const QByteArray &key, const QByteArray &data)
{
    // Sized for the largest digest, 64 bytes, then cut to the 32 that SHA-256 writes.
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.constData(), int(key.size()),
              reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()),
              reinterpret_cast<unsigned char *>(out.data()), &length))
        throw std::runtime_error("HMAC-SHA-256 failed");
    out.truncate(int(length));
    return out;
}

QByteArray scrypt(const QByteArray &password, const QByteArray &salt, quint64 n, quint64 r, quint64 p,
                  int length)
{
    QByteArray out(length, Qt::Uninitialized);
    // Room for the 128 * N * r bytes of the work area and a little more.
    const quint64 maxMemory = 128 * n * r * 2 + 1024 * 1024;
    // Fails, and so throws, when n is not a power of two above 1 or the work exceeds maxMemory.
    // For n = 16384 and r = 8 the work area is 16 MiB and the limit 33 MiB.
    if (EVP_PBE_scrypt(password.constData(), size_t(password.size()),
                       reinterpret_cast<const unsigned char *>(salt.constData()), size_t(salt.size()), n, r,
                       p, maxMemory, reinterpret_cast<unsigned char *>(out.data()), size_t(length)) != 1)
        throw std::runtime_error("scrypt failed");
    return out;
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // CRYPTO_memcmp takes one length for both inputs, so the sizes must match first.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray fromBase64Url(const QByteArray &text, bool *ok)
{
    // Without the abort flag Qt would skip invalid characters. Empty text decodes successfully to
    // nothing; only ok tells that from an error.
    auto result = QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding |
                                                           QByteArray::AbortOnBase64DecodingErrors);
    if (ok)
        *ok = bool(result);
    return result ? result.decoded : QByteArray();
}

QString newUuid()
{
    QByteArray b = randomBytes(16);
    // Sets the version digit to 4, so 0xa7 becomes 0x47; the next line sets the variant bits, so
    // 0xff becomes 0xbf.
    b[6] = char((b[6] & 0x0f) | 0x40);
    b[8] = char((b[8] & 0x3f) | 0x80);
    const QString hex = QString::fromLatin1(b.toHex());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' +
           hex.mid(20);
}

} // namespace zoz::server::crypto
