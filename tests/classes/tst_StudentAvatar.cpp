/*
 * Checks which photo texts an avatar accepts, what it shows without a photo, and at what size a
 * photo is kept. The decision has two steps: a cheap look at the text says whether it may be
 * displayable, then the image provider yields a memory or file source, or nothing if decoding
 * fails. The last test follows one large photo through immediate and deferred decoding, and then
 * through reuse by a second avatar.
 */
#include "classes/StudentAvatar.h"
#include "platform/Log.h"
#include "testkit/TestMain.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace zoz::classes;

namespace {

// Encodes a tiny real image in memory. QBuffer writes straight into the byte array, which is why
// the array is declared first and outlives it.
QByteArray pngBytes()
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestStudentAvatar : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    // A text can pass the first step and still give no source: the damaged inline image is
    // accepted for its prefix and fails only when decoded.
    void photoDecisions_data()
    {
        QTest::addColumn<QString>("photo"); // "@file" = an existing file
        QTest::addColumn<bool>("displayable");
        QTest::addColumn<int>("source"); // -1 none, 0 memory, 1 file
        const QString base64 = QString::fromLatin1(pngBytes().toBase64());
        QTest::newRow("absent") << QString() << false << -1;
        QTest::newRow("blanks") << QStringLiteral("   ") << false << -1;
        QTest::newRow("inline image") << QStringLiteral("data:image/png;base64,") + base64 << true << 0;
        QTest::newRow("damaged inline image") << QStringLiteral("data:image/png;base64,@@@@") << true << -1;
        // Without a prefix, the length helps tell base64 from a path. Even this small PNG encodes
        // to more than 60 characters.
        QTest::newRow("bare base64") << base64 << true << 0;
        QTest::newRow("web address never fetched")
            << QStringLiteral("https://example.org/a.png") << false << -1;
        QTest::newRow("blob address") << QStringLiteral("blob:xyz") << false << -1;
        QTest::newRow("existing file") << QStringLiteral("@file") << true << 1;
        QTest::newRow("missing file")
            << QStringLiteral("C:\\Users\\prof\\photos\\eleve_qui_n_existe_pas_du_tout_ici.jpg") << false
            << -1;
        // All 50 characters are valid base64, yet the text is too short to be taken for an image
        // and no such file exists. The next row is long enough but fails on its last character.
        QTest::newRow("50 chars is a path") << QString(50, u'A') << false << -1;
        QTest::newRow("60 chars not base64") << QString(59, u'A') + u'!' << false << -1;
    }
    void photoDecisions()
    {
        QFETCH(QString, photo);
        QFETCH(bool, displayable);
        QFETCH(int, source);
        // The data function only gives a marker; the file is written here. It closes at the end of
        // the block, so its bytes are on disk before the avatar code reads it.
        if (photo == u"@file") {
            photo = m_dir.filePath(QStringLiteral("p.png"));
            QFile f(photo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pngBytes());
        }
        QStringList log;
        // The sink refers to the local list, so it is removed again below before the list goes out
        // of scope.
        zoz::platform::Log::setSink([&](const QString &l) { log.append(l); });
        // A null string stands for no photo at all, while blanks are passed on as a present but
        // useless text.
        const std::optional<QString> text = photo.isNull() ? std::nullopt : std::optional<QString>(photo);
        QCOMPARE(avatar::hasDisplayablePhoto(text), displayable);
        const auto src = avatar::getSafeImageProvider(text);
        zoz::platform::Log::setSink(nullptr);
        QCOMPARE(src ? int(src->kind) : -1, source);
        // Only the damaged image gets here, and its failure must leave a trace in the log.
        if (displayable && !src)
            QVERIFY(log.join(u'\n').contains(QStringLiteral("StudentAvatar getSafeImageProvider error: ")));
    }

    // The label wins over the name; a blank one falls back to the name's capital initial, and a
    // blank name to a question mark. Only the letter F, with case and blanks ignored, gives the
    // girl colour.
    void letterAndColour_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("label");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QColor>("color");
        QTest::newRow("number label") << QStringLiteral("sara") << QVariant(QStringLiteral("7"))
                                      << QStringLiteral("F") << QStringLiteral("7") << avatar::kGirlColor;
        QTest::newRow("blank label") << QStringLiteral("sara") << QVariant(QStringLiteral("  "))
                                     << QStringLiteral(" f ") << QStringLiteral("S") << avatar::kGirlColor;
        QTest::newRow("no name") << QStringLiteral("   ") << QVariant() << QStringLiteral("M")
                                 << QStringLiteral("?") << avatar::kBoyColor;
        QTest::newRow("Fille is not F") << QStringLiteral("Hind") << QVariant() << QStringLiteral("Fille")
                                        << QStringLiteral("H") << avatar::kBoyColor;
    }
    void letterAndColour()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, label);
        QFETCH(QString, gender);
        QFETCH(QString, letter);
        QFETCH(QColor, color);
        StudentAvatar::Options o;
        o.name = name;
        o.label = label.isNull() ? std::nullopt : std::optional<QString>(label.toString());
        o.gender = gender;
        StudentAvatar a(o);
        QCOMPARE(a.letter(), letter);
        QCOMPARE(a.boxColor(), color);
        QVERIFY(!a.showsPhoto());
    }

    void shapesAndPhoto()
    {
        StudentAvatar::Options o;
        o.name = QStringLiteral("Ali");
        o.size = 40;
        o.circular = true;
        o.photo = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngBytes().toBase64());
        StudentAvatar a(o);
        // Half of the size 40 makes a full circle. Without circular the radius is 8, unless
        // borderRadius sets another.
        QCOMPARE(a.cornerRadius(), 20.0);
        QVERIFY(a.showsPhoto());
        QCOMPARE(a.size(), QSize(40, 40));
        o.circular = false;
        QCOMPARE(StudentAvatar(o).cornerRadius(), 8.0);
        o.borderRadius = 3;
        QCOMPARE(StudentAvatar(o).cornerRadius(), 3.0);
        QVERIFY(!a.grab().isNull());
    }

    // A phone-sized photo is kept at the size it is drawn, whether decoded at once or on a pool
    // thread for a list; a second avatar of the same photo needs no decoding.
    void photoDecodedAtDrawnSize_data()
    {
        QTest::addColumn<bool>("deferred");
        QTest::addColumn<QString>("format");
        QTest::newRow("at once, jpeg") << false << QStringLiteral("jpg");
        QTest::newRow("deferred, jpeg") << true << QStringLiteral("jpg");
        QTest::newRow("deferred, png") << true << QStringLiteral("png");
    }
    void photoDecodedAtDrawnSize()
    {
        QFETCH(bool, deferred);
        QFETCH(QString, format);
        // The row's tag is part of the file name, so a photo decoded for an earlier row cannot
        // satisfy this one.
        const QString path = m_dir.filePath(QStringLiteral("%1.%2").arg(QTest::currentDataTag(), format));
        QImage big(1600, 1200, QImage::Format_RGB32);
        big.fill(Qt::darkGreen);
        QVERIFY(big.save(path));
        StudentAvatar::Options o;
        o.name = QStringLiteral("Sara");
        o.size = 40;
        o.photo = path;
        o.deferred = deferred;
        StudentAvatar a(o);
        // The deferred result arrives later, so the event loop has to run until the photo is
        // there.
        if (deferred)
            QTRY_VERIFY(a.showsPhoto());
        QVERIFY(a.showsPhoto());
        QCOMPARE(qMin(a.photoSize().width(), a.photoSize().height()), 40);
        // The shorter side fills the box and the ratio is kept: 1600 * 40 / 1200 = 53.3, stored as
        // 53.
        QCOMPARE(a.photoSize(), QSize(53, 40));
        // Checked at once, even in the deferred rows: no waiting means the pixels came from the
        // first avatar's decoding.
        StudentAvatar again(o);
        QVERIFY(again.showsPhoto());
        QCOMPARE(again.photoSize(), a.photoSize());
    }
};

ZOZ_TEST_CLASS(TestStudentAvatar)
#include "tst_StudentAvatar.moc"
