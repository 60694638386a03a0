#include "platform/PhotoStore.h"

#include "platform/Clock.h"
#include "platform/KnownFolders.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace zoz::platform {

namespace {

const QString kRefused = QStringLiteral("Seules les images JPG, JPEG, PNG ou WEBP sont acceptées.");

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
    if (root.isEmpty())
        return {};
    return QDir::fromNativeSeparators(QDir(root).filePath(m_folderName));
}

PhotoStore::Stored PhotoStore::store(const QString &pickedPath, const QString &prefix) const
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
    const QString dir = folder();
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        Log::line(QStringLiteral("PhotoStore: folder not created: ") + dir);
        return {{}, QStringLiteral("Impossible de créer le dossier des photos.")};
    }
    const QString stem = prefix + QString::number(Clock::nowMs());
    QString target = dir + u'/' + stem + u'.' + *extension;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = dir + u'/' + stem + u'_' + QString::number(n) + u'.' + *extension;
    if (!QFile::copy(source.absoluteFilePath(), target)) {
        Log::line(QStringLiteral("PhotoStore: copy failed to ") + target);
        return {{}, QStringLiteral("Impossible de copier la photo.")};
    }
    return {target, {}};
}

} // namespace zoz::platform
