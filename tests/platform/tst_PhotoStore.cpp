#include "platform/KnownFolders.h"
#include "platform/PhotoStore.h"
#include "testkit/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using zoz::platform::KnownFolders;
using zoz::platform::PhotoStore;

class TestPhotoStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString picked(const QString &name, const QByteArray &bytes = QByteArrayLiteral("\x89PNG-bytes"))
    {
        const QString path = m_dir->filePath(QStringLiteral("picked/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return path;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport,
                                  m_dir->filePath(QStringLiteral("app")));
    }
    void cleanup()
    {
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
        QTest::newRow("JPEG upper-case") << QStringLiteral("photo.JPEG") << QStringLiteral("jpeg");
        QTest::newRow("png") << QStringLiteral("a.b.png") << QStringLiteral("png");
        QTest::newRow("webp") << QStringLiteral("x.webp") << QStringLiteral("webp");
        QTest::newRow("gif") << QStringLiteral("photo.gif") << QString();
        QTest::newRow("script") << QStringLiteral("photo.jpg.exe") << QString();
        QTest::newRow("svg") << QStringLiteral("photo.svg") << QString();
        QTest::newRow("no extension") << QStringLiteral("photo") << QString();
        QTest::newRow("dot in the folder only") << QStringLiteral("album.png/photo") << QString();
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
        const QString source = picked(QStringLiteral("portrait.png"), QByteArrayLiteral("pixels"));
        const PhotoStore store(QStringLiteral("student_photos"));
        const PhotoStore::Stored first = store.store(source, QStringLiteral("student_"));
        const PhotoStore::Stored second = store.store(source, QStringLiteral("student_"));
        QVERIFY(first.ok() && second.ok());
        QVERIFY(first.path != second.path);
        QVERIFY(QFileInfo(source).exists());
        QVERIFY(!QFileInfo(first.path).isSymLink());
        QVERIFY(QFile::remove(source));
        QFile copy(first.path);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArrayLiteral("pixels"));
    }

    // Web addresses and missing files are refused, never fetched.
    void refusesWhatIsNotALocalFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        QTest::newRow("https") << QStringLiteral("https://example.com/photo.jpg")
                               << QStringLiteral("Seules les images JPG, JPEG, PNG ou WEBP sont acceptées.");
        QTest::newRow("http") << QStringLiteral("http://example.com/a.png")
                              << QStringLiteral("Seules les images JPG, JPEG, PNG ou WEBP sont acceptées.");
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
