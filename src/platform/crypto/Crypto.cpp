/*
 * Wraps OpenSSL for hashing, random bytes and AES-256-CBC, turning its error codes into
 * CryptoError. Encryption and decryption share runCipher(), which checks the sizes before OpenSSL
 * reads the buffers, since OpenSSL gets bare pointers for the key and vector. Each call uses its
 * own context, so no cipher state passes from one to the next.
 */
#include "platform/crypto/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>
#include <memory>

namespace zoz::platform::crypto {

namespace {

// OpenSSL starts before any thread of ours uses it, so its clean-up at exit runs after the
// database worker has ended and the worker's own OpenSSL state (errors, random generator) is
// freed with it, instead of being left behind by a clean-up that ran first.
[[maybe_unused]] const bool kOpenSslStarted = OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) == 1;

// Frees the context on every way out of runCipher(), the throws included.
struct ContextDeleter
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

QString opensslReason(const char *fallback)
{
    // Takes the oldest queued error, then empties this thread's queue so that a later failure is
    // not explained by a leftover one.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QString::fromLatin1(fallback);
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

const unsigned char *bytesOf(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char *>(view.data());
}

QByteArray runCipher(bool encrypt, QByteArrayView key, QByteArrayView iv, QByteArrayView input)
{
    if (key.size() != kAesKeyBytes)
        throw CryptoError(QStringLiteral("clé AES-256 de taille invalide"));
    if (iv.size() != kAesBlockBytes)
        throw CryptoError(QStringLiteral("vecteur d'initialisation de taille invalide"));
    // OpenSSL takes lengths as int; the margin keeps the size plus the extra block below from
    // overflowing.
    if (input.size() > std::numeric_limits<int>::max() - 2 * kAesBlockBytes)
        throw CryptoError(QStringLiteral("données trop volumineuses"));

    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        throw CryptoError(opensslReason("EVP_CIPHER_CTX_new failed"));
    // PKCS#7 padding is OpenSSL's default for block modes.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytesOf(key), bytesOf(iv),
                          encrypt ? 1 : 0) != 1)
        throw CryptoError(opensslReason("EVP_CipherInit_ex failed"));

    // Padding adds 1 to 16 bytes, so one more block is enough. For 20 plain bytes the buffer is
    // 36: the update writes 16, the final step 16 more, and the result is cut to 32.
    QByteArray out(int(input.size()) + kAesBlockBytes, Qt::Uninitialized);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &written, bytesOf(input),
                         int(input.size())) != 1)
        throw CryptoError(opensslReason("EVP_CipherUpdate failed"));
    int last = 0;
    // Writes what the update held back, right after the bytes already written; on decryption it
    // also checks and removes the padding.
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + written, &last) != 1) {
        if (encrypt)
            throw CryptoError(opensslReason("EVP_CipherFinal_ex failed"));
        // A wrong key or damaged data: OpenSSL's own text says no more than this.
        ERR_clear_error();
        // A wrong key can by chance leave a valid padding, so the absence of this error does not
        // prove that the key was right.
        throw CryptoError(QStringLiteral("remplissage PKCS#7 invalide"));
    }
    out.truncate(written + last);
    return out;
}

} // namespace

CryptoError::CryptoError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

QByteArray sha256(QByteArrayView bytes)
{
    // Sized for OpenSSL's largest digest, then cut to the length reported, 32 bytes for SHA-256.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), size_t(bytes.size()), reinterpret_cast<unsigned char *>(digest.data()),
                   &length, EVP_sha256(), nullptr) != 1)
        throw CryptoError(opensslReason("EVP_Digest failed"));
    digest.truncate(int(length));
    return digest;
}

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    // A count of 0 gives an empty array without asking the generator.
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
        throw CryptoError(opensslReason("RAND_bytes failed"));
    return out;
}

QByteArray aes256CbcEncrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView plain)
{
    return runCipher(true, key, iv, plain);
}

QByteArray aes256CbcDecrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView cipher)
{
    // Padding is added even to empty input, which encrypts to 16 bytes, so a valid cipher text is
    // never empty.
    if (cipher.isEmpty() || cipher.size() % kAesBlockBytes != 0)
        throw CryptoError(QStringLiteral("longueur du chiffré invalide"));
    return runCipher(false, key, iv, cipher);
}

} // namespace zoz::platform::crypto
