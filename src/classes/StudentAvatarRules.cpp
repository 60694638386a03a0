/*
 * Decides what an avatar can show from a stored photo text, and picks its letter and colour. The
 * text may be an inline data:image, bare Base64 or a file path, tried in that order.
 * getSafeImageProvider asks hasDisplayablePhoto first and then walks the same order to build the
 * source, so a change to one must be made in the other.
 */
#include "classes/StudentAvatarRules.h"

#include "platform/Log.h"

#include <QFileInfo>

namespace zoz::classes::avatar {

namespace {

enum class Form { None, Inline, BareBase64, Network, File };

std::optional<QByteArray> decodeBase64(const QString &text)
{
    // Strict decoding: a character outside the Base64 alphabet fails the whole text instead of
    // being skipped.
    const auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty())
        return std::nullopt;
    return result.decoded;
}

bool isNetwork(const QString &t)
{
    const QString lower = t.toLower();
    return lower.startsWith(QStringLiteral("http://")) || lower.startsWith(QStringLiteral("https://")) ||
           lower.startsWith(QStringLiteral("blob:"));
}

bool looksBareBase64(const QString &t)
{
    // A slash is legal in Base64 but also marks a path, so a text that holds one is left to the
    // file check.
    return t.size() > 50 && !t.contains(u'/') && !t.contains(u'\\');
}

bool fileExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

} // namespace

bool hasDisplayablePhoto(const std::optional<QString> &photo)
{
    if (!photo)
        return false;
    const QString t = photo->trimmed();
    if (t.isEmpty())
        return false;
    // The prefix alone is enough here; getSafeImageProvider decodes the data and may still return
    // no source.
    if (t.startsWith(QStringLiteral("data:image")))
        return true;
    if (looksBareBase64(t) && decodeBase64(t))
        return true;
    if (isNetwork(t))
        return false; // never fetched
    return fileExists(t);
}

std::optional<PhotoSource> getSafeImageProvider(const std::optional<QString> &photo)
{
    if (!hasDisplayablePhoto(photo))
        return std::nullopt;
    const QString t = photo->trimmed();
    if (t.startsWith(QStringLiteral("data:image"))) {
        const int comma = int(t.indexOf(u','));
        const auto bytes = decodeBase64(comma >= 0 ? t.mid(comma + 1) : t);
        if (!bytes) {
            platform::Log::line(
                QStringLiteral("StudentAvatar getSafeImageProvider error: invalid Base64 image data"));
            return std::nullopt;
        }
        return PhotoSource{PhotoSource::Kind::Memory, *bytes, {}};
    }
    if (looksBareBase64(t)) {
        if (const auto bytes = decodeBase64(t))
            return PhotoSource{PhotoSource::Kind::Memory, *bytes, {}};
    }
    // Web addresses and missing files were turned away by hasDisplayablePhoto, so what is left is
    // the path of a file found a moment ago.
    return PhotoSource{PhotoSource::Kind::File, {}, t};
}

QString letterFor(const QString &name, const std::optional<QString> &label)
{
    if (label && !label->trimmed().isEmpty())
        return label->trimmed();
    const QString n = name.trimmed();
    if (!n.isEmpty())
        return n.left(1).toUpper();
    return QStringLiteral("?");
}

QColor colorFor(const QString &gender, const std::optional<QColor> &given)
{
    if (given)
        return *given;
    // Any gender other than F, blank included, gets the boy's colour.
    return gender.trimmed().toUpper() == u"F" ? kGirlColor : kBoyColor;
}

} // namespace zoz::classes::avatar
