/*
 * Exercises the store that keeps a copy of a picked photo: what it accepts, what it writes, and
 * which French message it gives on refusal. Before a test runs, init makes a temporary directory
 * and points the application support folder inside it; cleanup undoes both. A test writes its
 * source with picked, which gets its content from pictureBytes, hands the path to
 * PhotoStore::store, then looks at the Stored result and at the disk. Sources go under "picked/"
 * and stored photos under "app/", so an empty store folder proves that a refusal left nothing
 * behind.
 */
#include "platform/KnownFolders.h"
#include "platform/PhotoStore.h"
#include "testkit/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

using zoz::platform::KnownFolders;
using zoz::platform::PhotoStore;

namespace {

// Encodes a one-colour image in memory, in the format that the suffix calls for. Where the WEBP
// encoder is absent the size is ignored, since a bare signature is returned instead of a picture.
QByteArray pictureBytes(const QString &suffix, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x80, 0x40));
    // Any suffix other than png and webp falls through to jpeg. So photo.gif and photo.jpg.exe
    // hold a valid JPEG, and their refusal can come only from the name.
    const QByteArray format = suffix == u"png" ? "png" : suffix == u"webp" ? "webp" : "jpeg";
    // WEBP support is an optional image plugin. Without this test the save below would fail and
    // return empty bytes. The literal macro takes its length from the array, so the zero bytes
    // inside the signature are kept.
    if (format == "webp" && !QImageWriter::supportedImageFormats().contains("webp"))
        return QByteArrayLiteral("RIFF\x10\0\0\0WEBPVP8 ");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format.constData());
    return bytes;
}

} // namespace

// Qt Test calls init and cleanup around each data row as well as each plain test, so m_dir is new
// for every row and no row sees the photos of another.
class TestPhotoStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // A real picture of the kind the name's extension says (a WEBP signature where this build
    // has no WEBP encoder), unless bytes are given.
    QString picked(const QString &name, QByteArray bytes = {}, QSize size = QSize(8, 6))
    {
        // Empty bytes stand for "make a picture", so this helper cannot produce a file of zero
        // bytes.
        if (bytes.isEmpty())
            bytes = pictureBytes(QFileInfo(name).suffix().toLower(), size);
        // The name may carry a folder of its own, as in "album.png/photo", so the path is made up
        // to the file's parent and not just up to "picked".
        const QString path = m_dir->filePath(QStringLiteral("picked/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // An empty path tells the caller that the source could not be written; extensions checks
        // for it before it goes on.
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // The file is flushed and closed when it leaves scope at the return, so the store later
        // reads the whole content.
        file.write(bytes);
        return path;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // filePath only builds a path and creates nothing, so the store's folder may not exist
        // yet. That is why the refusal checks accept a folder that is absent as well as one that
        // is empty.
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport,
                                  m_dir->filePath(QStringLiteral("app")));
    }
    void cleanup()
    {
        // The override goes first, so that it does not outlive the directory it points into.
        KnownFolders::clearOverrides();
        m_dir.reset();
    }

    // The kind comes from the picked file's own name, from a fixed list; anything else is refused
    // and nothing is written.
    void extensions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("jpg") << QStringLiteral("photo.jpg") << QStringLiteral("jpg");
        // The suffix is lowered but not unified: JPEG becomes jpeg, not jpg.
        QTest::newRow("JPEG upper-case") << QStringLiteral("photo.JPEG") << QStringLiteral("jpeg");
        // Only the part after the last dot counts, here png. The same rule makes photo.jpg.exe an
        // exe.
        QTest::newRow("png") << QStringLiteral("a.b.png") << QStringLiteral("png");
        QTest::newRow("webp") << QStringLiteral("x.webp") << QStringLiteral("webp");
        QTest::newRow("gif") << QStringLiteral("photo.gif") << QString();
        QTest::newRow("script") << QStringLiteral("photo.jpg.exe") << QString();
        QTest::newRow("svg") << QStringLiteral("photo.svg") << QString();
        QTest::newRow("no extension") << QStringLiteral("photo") << QString();
        // Text after the last dot of the whole path would be "png/photo"; the extension has to be
        // looked for in the file name alone.
        QTest::newRow("dot in the folder only") << QStringLiteral("album.png/photo") << QString();
        // QFileInfo reports png as the suffix of ".png", so the file holds a real PNG. It is still
        // refused, because a name that begins with its only dot has no extension here.
        QTest::newRow("hidden file") << QStringLiteral(".png") << QString();
        QTest::newRow("trailing dot") << QStringLiteral("photo.") << QString();
    }
    void extensions()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        const QString source = picked(name);
        QVERIFY(!source.isEmpty());
        const PhotoStore store(QStringLiteral("student_photos"));
        const PhotoStore::Stored result = store.store(source, QStringLiteral("student_"));
        // Refused rows end here: the message is the same for each of them, and the folder must
        // hold no partial copy.
        if (stored.isEmpty()) {
            QVERIFY(!result.ok());
            QCOMPARE(result.error,
                     QStringLiteral("Seules les images JPG, JPEG, PNG ou WEBP sont acceptées."));
            QVERIFY(!QFileInfo::exists(store.folder()) || QDir(store.folder()).isEmpty());
            return;
        }
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(QFileInfo(result.path).suffix(), stored);
        QVERIFY(QFileInfo(result.path).fileName().startsWith(QStringLiteral("student_")));
        QCOMPARE(QFileInfo(result.path).absolutePath(),
                 QDir(m_dir->filePath(QStringLiteral("app/student_photos"))).absolutePath());
    }

    // A copy: deleting the picked file afterwards keeps the stored photo, and the picked file
    // itself is left where it was.
    void copySurvivesThePickedFile()
    {
        // PNG is lossless, so the fill colour can be compared exactly at the end; a JPEG could
        // shift it slightly.
        const QString source = picked(QStringLiteral("portrait.png"));
        const PhotoStore store(QStringLiteral("student_photos"));
        const PhotoStore::Stored first = store.store(source, QStringLiteral("student_"));
        // Storing the same file again must give another path, or the second photo would replace
        // the first.
        const PhotoStore::Stored second = store.store(source, QStringLiteral("student_"));
        QVERIFY(first.ok() && second.ok());
        QVERIFY(first.path != second.path);
        QVERIFY(QFileInfo(source).exists());
        // A link would pass the checks so far and break once the source is removed, so it is ruled
        // out before the removal.
        QVERIFY(!QFileInfo(first.path).isSymLink());
        QVERIFY(QFile::remove(source));
        const QImage copy(first.path);
        QCOMPARE(copy.size(), QSize(8, 6));
        QCOMPARE(copy.pixelColor(3, 3), QColor(0x20, 0x80, 0x40));
    }

    // The picture is written again within the bound, proportions kept, in the kind its name
    // says; what is no picture, or too large a file, is refused and nothing is kept.
    void reencodesWithinTheBound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("picture"); // 0 × 0: text bytes; -1 × -1: a file over 30 MB
        QTest::addColumn<QSize>("bound");
        QTest::addColumn<QSize>("stored"); // empty: refused
        QTest::addColumn<QString>("error");
        // Both sides shrink by the same factor, set by the tighter side: 2400 to 600 is a quarter,
        // so 1800 becomes 450. In the portrait row the height decides: 1600 to 800 is a half, so
        // 1200 becomes 600.
        QTest::newRow("phone photo, landscape") << QStringLiteral("p.jpg") << QSize(2400, 1800)
                                                << QSize(600, 600) << QSize(600, 450) << QString();
        QTest::newRow("phone photo, portrait, professor bound")
            << QStringLiteral("p.JPEG") << QSize(1200, 1600) << QSize(800, 800) << QSize(600, 800)
            << QString();
        QTest::newRow("png kept as png")
            << QStringLiteral("p.png") << QSize(1000, 500) << QSize(600, 600) << QSize(600, 300) << QString();
        // The bound is a ceiling, not a target: 120 × 90 is not enlarged to 600 × 450.
        QTest::newRow("small picture stays its size")
            << QStringLiteral("p.jpg") << QSize(120, 90) << QSize(600, 600) << QSize(120, 90) << QString();
        QTest::newRow("not a picture") << QStringLiteral("p.jpg") << QSize(0, 0) << QSize(600, 600) << QSize()
                                       << QStringLiteral("Le fichier choisi n'est pas une image lisible.");
        QTest::newRow("file over 30 MB")
            << QStringLiteral("big.jpg") << QSize(-1, -1) << QSize(600, 600) << QSize()
            << QStringLiteral("La photo choisie est trop volumineuse (30 Mo au plus).");
    }
    void reencodesWithinTheBound()
    {
        QFETCH(QString, name);
        QFETCH(QSize, picture);
        QFETCH(QSize, bound);
        QFETCH(QSize, stored);
        QFETCH(QString, error);
        QString source;
        // This marker must be tested first, because QSize(-1, -1) also counts as empty and would
        // otherwise take the text branch below.
        if (picture == QSize(-1, -1)) {
            source = picked(name, pictureBytes(QStringLiteral("jpg"), QSize(8, 8)));
            QFile file(source);
            // Growing a valid JPEG by resize leaves its start intact, so the size alone is the
            // reason for the refusal. One byte over is the smallest size past the limit.
            QVERIFY(file.resize(PhotoStore::kMaxPickedBytes + 1));
        } else {
            // The name says jpg, so the text gets past the extension check and has to be refused
            // when it is decoded.
            source = picture.isEmpty() ? picked(name, QByteArrayLiteral("not a picture at all"))
                                       : picked(name, {}, picture);
        }
        const PhotoStore store(QStringLiteral("student_photos"));
        const PhotoStore::Stored result = store.store(source, QStringLiteral("student_"), bound);
        if (!error.isEmpty()) {
            QVERIFY(!result.ok());
            QCOMPARE(result.error, error);
            QVERIFY(!QFileInfo::exists(store.folder()) || QDir(store.folder()).isEmpty());
            return;
        }
        QVERIFY2(result.ok(), qPrintable(result.error));
        // The reader goes by the content it can decode, so this catches a file whose bytes do not
        // match its extension.
        QImageReader reader(result.path);
        QCOMPARE(reader.format(),
                 QFileInfo(name).suffix().toLower() == u"png" ? QByteArray("png") : QByteArray("jpeg"));
        QCOMPARE(reader.size(), stored);
    }

    // Web addresses and missing files are refused, never fetched.
    void refusesWhatIsNotALocalFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        // The address ends in an accepted extension, yet the expected message is the one for a
        // wrong kind, not the one for an absent file. It must therefore be recognised as an
        // address and not looked up as a path.
        QTest::newRow("https") << QStringLiteral("https://example.com/photo.jpg")
                               << QStringLiteral("Seules les images JPG, JPEG, PNG ou WEBP sont acceptées.");
        QTest::newRow("http") << QStringLiteral("http://example.com/a.png")
                              << QStringLiteral("Seules les images JPG, JPEG, PNG ou WEBP sont acceptées.");
        // The extension is accepted here, so the refusal comes from opening the file and has its
        // own message.
        QTest::newRow("missing file") << QStringLiteral("/nowhere/photo.jpg")
                                      << QStringLiteral("Le fichier choisi est introuvable ou illisible.");
    }
    void refusesWhatIsNotALocalFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, error);
        const PhotoStore::Stored result = PhotoStore(QStringLiteral("p")).store(path, QStringLiteral("s_"));
        QVERIFY(!result.ok());
        QCOMPARE(result.error, error);
    }
};

ZOZ_TEST_CLASS(TestPhotoStore)
#include "tst_PhotoStore.moc"
