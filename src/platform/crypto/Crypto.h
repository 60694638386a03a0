#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <stdexcept>

namespace zoz::platform::crypto {

// A refusal of the cipher: a wrong key or damaged data shows as a padding error on decryption.
class CryptoError : public std::runtime_error
{
public:
    explicit CryptoError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

inline constexpr int kAesKeyBytes = 32;
inline constexpr int kAesBlockBytes = 16;

// SHA-256 digest (32 bytes).
QByteArray sha256(QByteArrayView bytes);

// Bytes from the operating system's secure random source; throws CryptoError when it fails.
QByteArray randomBytes(int count);

// AES-256 in CBC mode with PKCS#7 padding. The key is 32 bytes, the vector 16; a wrong size
// throws CryptoError. n plain bytes give 16 * (n / 16 + 1) cipher bytes.
QByteArray aes256CbcEncrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView plain);
// Throws CryptoError when the padding is not valid (wrong key, damaged data) or the length is
// not a whole number of blocks.
QByteArray aes256CbcDecrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView cipher);

} // namespace zoz::platform::crypto
