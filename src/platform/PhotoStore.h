#pragma once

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

    QString folder() const;
    // Copies the local file to folder() as prefix + milliseconds + "." + its extension (a free
    // name when that one is taken); the folder is made when missing.
    Stored store(const QString &pickedPath, const QString &prefix) const;

private:
    QString m_folderName;
};

} // namespace zoz::platform
