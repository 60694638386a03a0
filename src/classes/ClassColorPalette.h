#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace zoz::classes {

// The colours a class is drawn with, expanded from its hex colour.
struct ClassColorPalette
{
    QColor background; // soft background of a row or card
    QColor border;
    QColor textColor; // dark text on the background
    QColor color;     // main colour: chips, dots, headers
    QColor onColor;   // text and icons on the main colour
    QString hex;

    // The ten palettes the program offers, in their fixed order.
    static const ClassColorPalette &preset(int index);
    static constexpr int kPresetCount = 10;

    // A preset when hex names one, a palette derived from any other readable hex, else a stable
    // preset chosen from the id (when positive) or from the name. An absent hex asks the cache first;
    // an empty hex does not.
    static ClassColorPalette forClass(const QString &name, const std::optional<QString> &hex,
                                      std::optional<qint64> classroomId = std::nullopt);
    static QColor darken(const QColor &c);
};

// "#RRGGBB" or "#AARRGGBB" (the "#" optional) to a colour; none for anything else.
std::optional<QColor> parseHexColor(const QString &hex);

// The colour last written for each class during this run, by name and by id.
class ClassNameCache
{
public:
    static void registerClass(qint64 classroomId, const QString &name, const QString &hex);
    static std::optional<QString> byId(qint64 classroomId);
    static std::optional<QString> byName(const QString &name);
};

std::optional<QString> resolveClassColorHex(std::optional<qint64> classroomId, const QString &name);

// The colour of a class without one.
inline const QString kDefaultClassColorHex = QStringLiteral("#AED6F1");

} // namespace zoz::classes
