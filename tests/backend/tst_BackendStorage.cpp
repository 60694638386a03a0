/*
 * Exercises the object storage through real clients against a local server: upload, download,
 * listing, copy and metadata, then who is refused. Two signed-in teachers and one client without a
 * session share the server. initTestCase stores an object in Bilal's folder that the access tests
 * later try to reach and that must come through unchanged. Alice's tests write below her own id,
 * and objects stay from one test to the next, so tests that count or list entries use names of
 * their own.
 */
#include "backend/Await.h"
#include "backend/LocalServer.h"

#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QRandomGenerator>
#include <QTest>

using namespace zoz;
using namespace zoz::platform::backend;
using namespace Qt::StringLiterals;
using testkit::failureOf;
using testkit::valueOf;
using Kind = BackendError::Kind;

namespace {
const QString kBucket = u"teacher_backups"_s;

// Covers all byte values, zero included, so data treated as text somewhere would come back
// changed. The buffer starts uninitialized and is filled completely. The content differs from run
// to run.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}
} // namespace

class BackendStorageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // Owns the server side and the three clients. The plain pointers below are borrowed from it
    // and are valid only as long as it lives.
    std::unique_ptr<testkit::TwoTeachers> m_teachers;
    BackendClient *m_alice = nullptr;
    BackendClient *m_bilal = nullptr;
    BackendClient *m_nobody = nullptr;

    // Needs a signed-in client, since it reads the current user. It is a function and not a stored
    // value because the clients exist only after initTestCase.
    QString aliceId() const { return m_alice->currentUser()->id; }
    QString bilalId() const { return m_bilal->currentUser()->id; }

private Q_SLOTS:
    void initTestCase()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        m_teachers = std::make_unique<testkit::TwoTeachers>();
        QVERIFY(m_teachers->start());
        m_alice = m_teachers->alice.get();
        m_bilal = m_teachers->bilal.get();
        m_nobody = m_teachers->nobody.get();
        UploadOptions options;
        // Bilal's object is the reference for refusedAccess, which downloads it after each refused
        // operation and compares it with these bytes.
        options.upsert = true;
        ZOZ_VERIFY_OK(
            m_bilal->upload(kBucket, bilalId() + u"/zozidore_backup.enc"_s, "bilal's copy", options));
    }

    void ownFolderRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        // The second content is shorter than the first, 4100 bytes after 70000, so bytes left over
        // from the first would show in the download and in the listed size.
        QTest::newRow("encrypted copy")
            << u"zozidore_backup.enc"_s << randomBytes(70000) << randomBytes(4100);
        QTest::newRow("sync description")
            << u"sync_meta.json"_s << QByteArray(R"({"device_id":"pc-1","updated_at_ms":1})")
            << QByteArray(R"({"device_id":"pc-2","updated_at_ms":2})");
        // Spaces, '#', '+' and '?' have a meaning of their own in a URL and accents need encoding:
        // unless the name is encoded on the way, it would be cut short or changed.
        QTest::newRow("sub-folder, spaces, accents and signs")
            << u"archives 2024/fiche été #1+2?.json"_s << QByteArray("un") << QByteArray("deux");
        // Zero bytes are a valid object, which must download as empty content and not as an error,
        // and can later be replaced by a longer one.
        QTest::newRow("empty object") << u"vide.bin"_s << QByteArray() << QByteArray("plus vide");
    }
    void ownFolderRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        const QString path = aliceId() + u'/' + name;
        UploadOptions options;
        // The second upload goes to the same path, which is refused without upsert.
        options.upsert = true;
        options.metadata = {{u"device_id"_s, u"pc-1"_s}, {u"local_ts"_s, u"1700000000000"_s}};

        ZOZ_VERIFY_OK(m_alice->upload(kBucket, path, first, options));
        QCOMPARE(valueOf(m_alice->download(kBucket, path)), first);
        ZOZ_VERIFY_OK(m_alice->upload(kBucket, path, second, options));
        QCOMPARE(valueOf(m_alice->download(kBucket, path)), second);

        // Drops the last part of the path: "<id>/archives 2024/fiche.json" gives "<id>/archives
        // 2024". Entries carry names relative to the listed folder, hence the comparison below
        // with the last part only.
        const QString folder = path.section(u'/', 0, -2);
        const QList<StorageObject> entries = valueOf(m_alice->list(kBucket, folder));
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const StorageObject &o) {
            return o.name == name.section(u'/', -1);
        });
        QVERIFY(it != entries.end());
        QVERIFY(!it->isFolder());
        // The size must be that of the second upload, so the listing follows a replacement.
        QCOMPARE(it->size, qint64(second.size()));
        QVERIFY(QDateTime::fromString(it->updatedAt, Qt::ISODateWithMs).isValid());
        QVERIFY(QDateTime::fromString(it->createdAt, Qt::ISODateWithMs).isValid());
    }

    void listingShowsObjectsAndSubFolders()
    {
        UploadOptions options;
        options.upsert = true;
        // A folder no other test writes to, because the list of names is compared as a whole.
        const QString folder = aliceId() + u"/classeur"_s;
        ZOZ_VERIFY_OK(m_alice->upload(kBucket, folder + u"/b.bin"_s, "b", options));
        ZOZ_VERIFY_OK(m_alice->upload(kBucket, folder + u"/a.bin"_s, "a", options));
        ZOZ_VERIFY_OK(m_alice->upload(kBucket, folder + u"/annexe/c.bin"_s, "c", options));
        QStringList names;
        // A slash marks the folders. b.bin is uploaded before a.bin, so the expected order is by
        // name and not by time, with the sub-folder sorted among the files. c.bin must not appear,
        // being one level further down.
        for (const StorageObject &o : valueOf(m_alice->list(kBucket, folder)))
            names.append(o.name + (o.isFolder() ? u"/"_s : QString()));
        QCOMPARE(names, (QStringList{u"a.bin"_s, u"annexe/"_s, u"b.bin"_s}));
    }

    void uploadWithoutUpsertKeepsTheObject()
    {
        const QString path = aliceId() + u"/unique.bin"_s;
        // No options are passed, so this relies on upsert being off by default.
        ZOZ_VERIFY_OK(m_alice->upload(kBucket, path, "premier"));
        const auto error = failureOf(m_alice->upload(kBucket, path, "second"));
        QVERIFY(error);
        QCOMPARE(error->kind(), Kind::Rejected);
        QCOMPARE(error->httpStatus(), 409);
        QCOMPARE(valueOf(m_alice->download(kBucket, path)), QByteArray("premier"));
    }

    // The copy is made on the server with the source's metadata; it replaces an object only
    // with upsert, and a missing source is not found.
    void copyOnTheServer()
    {
        UploadOptions options;
        options.upsert = true;
        options.metadata = {{u"device_id"_s, u"pc-1"_s}, {u"classes"_s, u"3"_s}};
        const QString from = aliceId() + u"/courant.enc"_s, to = aliceId() + u"/courant.prev.enc"_s;
        const QByteArray bytes = randomBytes(5000);
        ZOZ_VERIFY_OK(m_alice->upload(kBucket, from, bytes, options));
        // Stored without metadata, so that the empty metadata checked after the refused copy shows
        // that neither the content nor the metadata was touched.
        ZOZ_VERIFY_OK(m_alice->upload(kBucket, to, "ancienne", {}));
        const auto refused = failureOf(m_alice->copy(kBucket, from, to));
        QVERIFY(refused);
        QCOMPARE(refused->httpStatus(), 409);
        QCOMPARE(valueOf(m_alice->download(kBucket, to)), QByteArray("ancienne"));
        QVERIFY(valueOf(m_alice->objectMetadata(kBucket, to)).isEmpty());

        // The same copy, now with upsert: content and metadata of the target are both replaced,
        // and the source stays.
        ZOZ_VERIFY_OK(m_alice->copy(kBucket, from, to, true));
        QCOMPARE(valueOf(m_alice->download(kBucket, to)), bytes);
        QCOMPARE(valueOf(m_alice->objectMetadata(kBucket, to)), options.metadata);
        QCOMPARE(valueOf(m_alice->download(kBucket, from)), bytes);

        const QString fresh = aliceId() + u"/nouvelle.enc"_s;
        // Nothing exists at this path yet, so no upsert is needed.
        ZOZ_VERIFY_OK(m_alice->copy(kBucket, from, fresh));
        QCOMPARE(valueOf(m_alice->download(kBucket, fresh)), bytes);
        // The copy targets an existing object with upsert set, so only the missing source can make
        // it fail. Both calls run before the first check.
        for (const auto &error :
             {failureOf(m_alice->copy(kBucket, aliceId() + u"/absent.enc"_s, fresh, true)),
              failureOf(m_alice->objectMetadata(kBucket, aliceId() + u"/absent.enc"_s))}) {
            QVERIFY(error);
            QCOMPARE(error->kind(), Kind::NotFound);
        }
    }

    void missingObjectIsNotFound()
    {
        const auto error = failureOf(m_alice->download(kBucket, aliceId() + u"/absent.enc"_s));
        QVERIFY(error);
        QCOMPARE(error->kind(), Kind::NotFound);
    }

    void refusedAccess_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Kind>("kind");
        // Each operation gives two rows: a signed-in stranger must get Forbidden, and a client
        // without a session NotSignedIn.
        for (const QString &op : {u"read"_s, u"write"_s, u"list"_s, u"info"_s, u"copy out"_s, u"copy in"_s}) {
            QTest::addRow("another user's folder: %s", qPrintable(op)) << true << op << Kind::Forbidden;
            QTest::addRow("without session: %s", qPrintable(op)) << false << op << Kind::NotSignedIn;
        }
    }
    void refusedAccess()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, operation);
        QFETCH(Kind, kind);
        BackendClient *client = signedIn ? m_alice : m_nobody;
        const QString path = bilalId() + u"/zozidore_backup.enc"_s;
        UploadOptions options;
        options.upsert = true;
        std::optional<BackendError> error;
        // The names must match those of the data function: anything not recognized falls through
        // to the listing. "copy out" writes to the caller's own folder when signed in, so that
        // only the source is forbidden. "copy in" starts from courant.enc, which copyOnTheServer
        // uploaded earlier, so that only the target is.
        if (operation == u"read"_s)
            error = failureOf(client->download(kBucket, path));
        else if (operation == u"write"_s)
            error = failureOf(client->upload(kBucket, path, "écrasé", options));
        else if (operation == u"info"_s)
            error = failureOf(client->objectMetadata(kBucket, path));
        else if (operation == u"copy out"_s)
            error =
                failureOf(client->copy(kBucket, path, (signedIn ? aliceId() : bilalId()) + u"/volé.enc"_s));
        else if (operation == u"copy in"_s)
            error = failureOf(client->copy(kBucket, aliceId() + u"/courant.enc"_s, path, true));
        else
            error = failureOf(client->list(kBucket, bilalId()));
        QVERIFY(error);
        QCOMPARE(error->kind(), kind);
        // Read back by its owner after every row: an operation that reported an error and still
        // wrote would be caught here.
        QCOMPARE(valueOf(m_bilal->download(kBucket, path)), QByteArray("bilal's copy"));
    }
};

ZOZ_TEST_CLASS(BackendStorageTest)
#include "tst_BackendStorage.moc"
