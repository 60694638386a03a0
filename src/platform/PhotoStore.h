#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoz::platform {

// The pictures the program keeps (student photos, certificates, the professor's photo): copies
// of files the user picked, in a folder of the program's own under
// KnownFolders::applicationSupport(). The picked file is copied, never linked or moved, so it may
// be deleted afterwards; a web address is never fetched.
class PhotoStore
{
public:
    // jpg, jpeg, png, webp: the only kinds stored.
    static const QStringList &allowedExtensions();
    // The picked file's own suffix, lower-cased, when it is one of the allowed ones; else none
    // (no suffix, another kind, a folder's dot).
    static std::optional<QString> extensionOf(const QString &fileName);

    struct Stored
    {
        QString path;  // the copy, absolute, "/" as separator; empty on failure
        QString error; // a French sentence when nothing was stored
        bool ok() const { return !path.isEmpty(); }
    };

    // folderName: a plain folder name under the program's folder ("student_photos").
    explicit PhotoStore(QString folderName);

    // A picked file larger than this is refused before it is read.
    static constexpr qint64 kMaxPickedBytes = 30 * 1024 * 1024;
    static constexpr int kQuality = 85;

    QString folder() const;
    // Stores the local file in folder() as prefix + milliseconds + "." + its extension (a free
    // name when that one is taken); the folder is made when missing. The picture is decoded
    // (turned upright) and written again in the kind its extension names, within bound (its
    // proportions kept, JPEG quality 85), so a phone picture never stays full size. A file that
    // is not a readable picture, or larger than kMaxPickedBytes, is refused in French. A WEBP
    // picture this build cannot decode is copied as it is.
    Stored store(const QString &pickedPath, const QString &prefix, QSize bound = QSize(600, 600)) const;

private:
    QString m_folderName;
};

} // namespace zoz::platform
