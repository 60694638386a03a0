/*
 * Exercises the account encryption from the bottom up: first the hash and cipher primitives
 * against fixed hex values, then the service that derives keys from user ids and wraps payloads,
 * then the inputs it must refuse. The service under test takes a callback giving the signed-in
 * user's id, so each test fakes a session with a lambda instead of a real sign-in. Payloads are
 * laid out as a 16-byte vector followed by the ciphertext, and the size checks and slices below
 * depend on that. Failures are compared by their exact French text.
 */
#include "account/AccountError.h"
#include "account/EncryptionService.h"
#include "platform/crypto/Crypto.h"
#include "testkit/TestMain.h"
#include "AccountTestSupport.h"

#include <QTest>

using namespace zoz;
using namespace zoz::account;
using namespace accounttest;
namespace crypto = zoz::platform::crypto;

namespace {

// Builds repeatable data that starts like a database. The explicit length 16 keeps the terminating
// zero as part of the header. Sizes under 16 skip the loop and are cut by left(), so 0 gives an
// empty array and 15 drops just the zero.
QByteArray sqliteLike(int size)
{
    QByteArray bytes("SQLite format 3", 16);
    while (bytes.size() < size)
        bytes.append(char(bytes.size() * 7));
    return bytes.left(size);
}

} // namespace

class TestEncryptionService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Published test vectors: the primitives are the real SHA-256 and AES-256-CBC.
    void knownAnswers()
    {
        QCOMPARE(crypto::sha256("abc").toHex(),
                 QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        const QByteArray key =
            QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
        const QByteArray iv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
        const QByteArray plain = QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172a");
        const QByteArray cipher = crypto::aes256CbcEncrypt(key, iv, plain);
        QCOMPARE(cipher.size(), 32); // one block of text, one block of padding
        // Only the first block is compared, because the second holds nothing but padding.
        QCOMPARE(cipher.first(16).toHex(), QByteArray("f58c4c04d6e5f1ba779eabfb5f7bfbd6"));
        QCOMPARE(crypto::aes256CbcDecrypt(key, iv, cipher), plain);
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("size");
        // The sizes sit around the 16-byte block boundary, plus an empty input and a longer one
        // that ends inside a block.
        for (int size : {0, 1, 15, 16, 17, 4096 + 5})
            QTest::addRow("%d bytes", size) << size;
    }
    void roundTrip()
    {
        QFETCH(int, size);
        // No session is needed here, since each call names its user.
        const EncryptionService service([] { return QString(); });
        const QByteArray plain = sqliteLike(size);
        const QByteArray first = service.encryptForUser(plain, QStringLiteral("user-1"));
        const QByteArray second = service.encryptForUser(plain, QStringLiteral("user-1"));
        // Padding adds 1 to 16 bytes, so a full block still gains another. With the vector, 15
        // bytes give 16 + 16 = 32, 16 bytes give 16 + 32 = 48, and 4101 bytes give 16 + 4112 =
        // 4128.
        QCOMPARE(first.size(), 16 + 16 * (size / 16 + 1));
        QVERIFY(first != second); // a fresh vector each time
        QCOMPARE(service.decryptForUser(first, QStringLiteral("user-1")), plain);
        QCOMPARE(service.decryptForUser(second, QStringLiteral("user-1")), plain);
        const QByteArray archiveKey = EncryptionService::backupKey();
        const QByteArray archived = EncryptionService::encryptWithKey(archiveKey, plain);
        // The caller splits the archive itself: the vector is the first 16 bytes, the rest is
        // ciphertext.
        QCOMPARE(EncryptionService::decryptWithKey(archiveKey, archived.first(16), archived.sliced(16)),
                 plain);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<QString>("sameAs"); // empty: refused
        QTest::newRow("capitals and spaces") << " ABC-Def "
                                             << ""
                                             << "abc-def";
        QTest::newRow("blank id takes the session's") << "  "
                                                      << "Abc-Def"
                                                      << "abc-def";
        QTest::newRow("given id wins over the session") << "abc-def"
                                                        << "other"
                                                        << "abc-def";
        QTest::newRow("nobody signed in") << ""
                                          << ""
                                          << "";
        QTest::newRow("blank session id") << ""
                                          << "   "
                                          << "";
    }
    void keys()
    {
        QFETCH(QString, given);
        QFETCH(QString, signedIn);
        QFETCH(QString, sameAs);
        const EncryptionService service([signedIn] { return signedIn; });
        if (sameAs.isEmpty()) {
            QCOMPARE(failureOf([&] { service.userKey(given); }),
                     QStringLiteral("Aucun utilisateur connecté : clé de chiffrement indisponible."));
            return;
        }
        const QByteArray key = service.userKey(given);
        QCOMPARE(key.size(), 32);
        // The reference key comes from a service without a session, so it depends on the
        // normalised id alone.
        QCOMPARE(key, EncryptionService([] { return QString(); }).userKey(sameAs));
        QVERIFY(key != service.userKey(sameAs + u'x'));
        QVERIFY(key != EncryptionService::backupKey());
    }

    void refusals()
    {
        // 31 bytes is one short of the smallest payload, a vector and one block.
        const EncryptionService nobody([] { return QString(); });
        // The length is checked before any key is asked for.
        QCOMPARE(failureOf([&] { nobody.decryptForUser(QByteArray(31, 'x'), {}); }),
                 QStringLiteral("Payload chiffré trop court ou invalide."));
        QCOMPARE(failureOf([&] { nobody.encryptForUser("data", {}); }),
                 QStringLiteral("Aucun utilisateur connecté : clé de chiffrement indisponible."));

        // Another user's key: a padding error, or bytes that are not the database.
        const QByteArray plain = sqliteLike(200);
        const QByteArray payload = nobody.encryptForUser(plain, QStringLiteral("alice"));
        QByteArray other;
        const QString error =
            failureOf([&] { other = nobody.decryptForUser(payload, QStringLiteral("bob")); });
        // With a wrong key the padding can look valid by chance, so either outcome passes: an
        // error, or output without the database header.
        QVERIFY(!error.isEmpty() || !other.startsWith("SQLite format 3"));

        // A ciphertext that is not whole blocks.
        QVERIFY(!failureOf([&] {
                     // Dropping one byte from 224 leaves 223, which passes the length check but
                     // holds 207 bytes of ciphertext, not a multiple of 16.
                     nobody.decryptForUser(payload.chopped(1), QStringLiteral("alice"));
                 }).isEmpty());
    }
};

ZOZ_TEST_CLASS(TestEncryptionService)
#include "tst_EncryptionService.moc"
