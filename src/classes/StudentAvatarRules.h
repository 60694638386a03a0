#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <optional>

namespace zoz::classes {

// Where a stored photo text can be drawn from. Web addresses are never fetched, so they give
// no source: only inline images and local files are drawn.
struct PhotoSource
{
    enum class Kind { Memory, File };
    Kind kind = Kind::File;
    QByteArray bytes; // Memory
    QString path;     // File
};

namespace avatar {

bool hasDisplayablePhoto(const std::optional<QString> &photo);
std::optional<PhotoSource> getSafeImageProvider(const std::optional<QString> &photo);

// The letter of the box: the label when not blank, else the name's first letter upper-cased, else "?".
QString letterFor(const QString &name, const std::optional<QString> &label);
QColor colorFor(const QString &gender, const std::optional<QColor> &given);

inline const QColor kGirlColor{0xEC, 0x48, 0x99};
inline const QColor kBoyColor{0x00, 0x57, 0xFF};

} // namespace avatar
} // namespace zoz::classes
