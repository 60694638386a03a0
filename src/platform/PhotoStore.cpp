/*
 * Turns a picture the user picked into an upright, bounded copy in a folder of the program's own.
 * store() runs the cheap checks first (address, suffix, readability, byte size, announced
 * dimensions), then decodes, prepares the folder, looks for a free name and writes. Nothing is
 * created on disk before the picture has been accepted. Each way out returns either the path of
 * the copy or a French sentence for the user.
 */
#include "platform/PhotoStore.h"

#include "platform/Clock.h"
#include "platform/KnownFolders.h"
#include "platform/Log.h"
#include "platform/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QUrl>

namespace zoz::platform {

namespace {

const QString kRefused = QStringLiteral("Seules les images JPG, JPEG, PNG ou WEBP sont acceptées.");

const QString kUnreadable = QStringLiteral("Le fichier choisi n'est pas une image lisible.");
// A picture's decoded size is bounded too: a small file may announce huge dimensions.
constexpr qint64 kMaxPixels = 64'000'000;

// Both jpg and jpeg end in the last line. An extension added to allowedExtensions() needs its own
// case here, or its pictures would be written as JPEG under that name.
QByteArray writerFormat(const QString &extension)
{
    if (extension == u"png")
        return "png";
    if (extension == u"webp")
        return "webp";
    return "jpeg";
}

bool supportsFormat(const QByteArray &format)
{
    return QImageReader::supportedImageFormats().contains(format) &&
           QImageWriter::supportedImageFormats().contains(format);
}

// A WEBP file starts with "RIFF", four bytes of length and "WEBP", hence twelve bytes with the
// second mark at offset 8. A shorter file fails the size test.
bool hasWebpSignature(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
}

// The scheme decides: "https" gives true, while "file", the "c" of C:/p.jpg and the empty scheme
// of a plain path give false.
bool isWebAddress(const QString &path)
{
    const QUrl url(path.trimmed());
    const QString scheme = url.scheme().toLower();
    // A Windows drive letter ("C:/...") reads as a one-letter scheme.
    return scheme.size() > 1 && scheme != u"file";
}

} // namespace

const QStringList &PhotoStore::allowedExtensions()
{
    static const QStringList list{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                  QStringLiteral("webp")};
    return list;
}

std::optional<QString> PhotoStore::extensionOf(const QString &fileName)
{
    // The folder part is cut first, so a dot in a folder's name does not count: "a.jpg/readme"
    // gives none. Of several dots the last one counts, so "Photo.Final.JPG" gives "jpg".
    const QString name = QFileInfo(fileName.trimmed()).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 1) // no dot, or a hidden file's leading one
        return std::nullopt;
    const QString suffix = name.mid(dot + 1).toLower();
    if (!allowedExtensions().contains(suffix))
        return std::nullopt;
    return suffix;
}

PhotoStore::PhotoStore(QString folderName)
    : m_folderName(std::move(folderName))
{}

QString PhotoStore::folder() const
{
    const QString root = KnownFolders::applicationSupport();
    // Without a root the answer stays empty instead of becoming a relative path; store() then
    // reports that the folder cannot be created.
    if (root.isEmpty())
        return {};
    return QDir::fromNativeSeparators(QDir(root).filePath(m_folderName));
}

PhotoStore::Stored PhotoStore::store(const QString &pickedPath, const QString &prefix, QSize bound) const
{
    if (isWebAddress(pickedPath))
        return {{}, kRefused};
    const std::optional<QString> extension = extensionOf(pickedPath);
    if (!extension)
        return {{}, kRefused};
    const QFileInfo source(pickedPath);
    if (!source.isFile() || !source.isReadable()) {
        Log::line(QStringLiteral("PhotoStore: picked file not readable"));
        return {{}, QStringLiteral("Le fichier choisi est introuvable ou illisible.")};
    }
    if (source.size() > kMaxPickedBytes) {
        Log::line(QStringLiteral("PhotoStore: picked file of %1 bytes refused").arg(source.size()));
        return {{}, QStringLiteral("La photo choisie est trop volumineuse (30 Mo au plus).")};
    }
    const QByteArray format = writerFormat(*extension);
    QImageReader reader(source.absoluteFilePath());
    // The copy is written from pixels, so the orientation noted in the file has to be applied now;
    // otherwise a portrait picture from a phone could end up on its side.
    reader.setAutoTransform(true);
    // All four conditions must hold. Where the build can read and write WEBP, an unreadable file
    // counts as damaged and is refused below. A picture copied this way skips the pixel limit and
    // the bound; only the byte limit applies to it.
    const bool copyAsIs = *extension == u"webp" && !reader.canRead() && !supportsFormat(format) &&
                          hasWebpSignature(source.absoluteFilePath());
    QImage image;
    if (!copyAsIs) {
        if (!reader.canRead()) {
            Log::line(QStringLiteral("PhotoStore: not a readable picture: ") + reader.errorString());
            return {{}, kUnreadable};
        }
        // Taken from the picture's header, before decoding. 10000 x 8000 makes 80,000,000 pixels
        // and is refused; 4000 x 3000 makes 12,000,000 and is decoded at 600 x 450 under the
        // default bound. The product is computed in qint64 because two large ints could overflow.
        // When the format announces no size, the pixel check is skipped and the bound is applied
        // after decoding.
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels) {
            Log::line(QStringLiteral("PhotoStore: picture of %1 x %2 refused")
                          .arg(size.width())
                          .arg(size.height()));
            return {{}, QStringLiteral("La photo choisie est trop volumineuse (30 Mo au plus).")};
        }
        // A reader that scales while decoding (JPEG) never holds the full picture.
        if (size.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
            reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio));
        // Damage further into the file can pass canRead() and shows up here as a null image. With
        // a bound of 600 x 400, a 4000 x 3000 file lying on its side decodes to 533 x 400, turns
        // to 400 x 533 and is scaled again to 300 x 400.
        image = reader.read();
        if (image.isNull()) {
            Log::line(QStringLiteral("PhotoStore: not a readable picture: ") + reader.errorString());
            return {{}, kUnreadable};
        }
        // The file's orientation may have swapped the sides after the scaled decode.
        if (image.width() > bound.width() || image.height() > bound.height())
            image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const QString dir = folder();
    // Pupils' pictures are their user's alone, as is the program's folder that holds them.
    if (dir.isEmpty() || !makeOwnerOnlyFolder(KnownFolders::applicationSupport()) ||
        !makeOwnerOnlyFolder(dir)) {
        Log::line(QStringLiteral("PhotoStore: folder not created: ") + dir);
        return {{}, QStringLiteral("Impossible de créer le dossier des photos.")};
    }
    // With prefix "p_" at 1700000000000 the names tried are p_1700000000000.jpg, then
    // p_1700000000000_1.jpg, _2 and so on, so two pictures stored in the same millisecond, or
    // under a fixed clock, get different names.
    const QString stem = prefix + QString::number(Clock::nowMs());
    QString target = dir + u'/' + stem + u'.' + *extension;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = dir + u'/' + stem + u'_' + QString::number(n) + u'.' + *extension;
    if (copyAsIs) {
        Log::line(QStringLiteral("PhotoStore: WEBP copied as it is (no decoder)"));
        // QFile::copy() does not overwrite: if a file took this name since the search above, the
        // copy fails and that file stays.
        if (!QFile::copy(source.absoluteFilePath(), target)) {
            Log::line(QStringLiteral("PhotoStore: copy failed to ") + target);
            return {{}, QStringLiteral("Impossible de copier la photo.")};
        }
        // QFile::copy() also carries over the source's permissions, so they are narrowed
        // afterwards. A failure is only logged; the picture still counts as stored.
        keepToOwner(target);
        return {target, {}};
    }
    // Written whole, then renamed into place: a failed write leaves no half picture.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        Log::line(QStringLiteral("PhotoStore: cannot write ") + target);
        return {{}, QStringLiteral("Impossible de copier la photo.")};
    }
    QImageWriter writer(&file, format);
    // For PNG the number steers compression and not loss, so -1 leaves Qt's default.
    writer.setQuality(format == "png" ? -1 : kQuality);
    // commit() does the rename and runs only after a complete write; without it QSaveFile drops
    // its temporary file on destruction.
    if (!writer.write(image) || !file.commit()) {
        Log::line(QStringLiteral("PhotoStore: write failed to ") + target + QStringLiteral(": ") +
                  writer.errorString());
        return {{}, QStringLiteral("Impossible de copier la photo.")};
    }
    // Has to follow commit(), since no file bears the target name before it.
    keepToOwner(target);
    return {target, {}};
}

} // namespace zoz::platform
