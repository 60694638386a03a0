/*
 * Turns a class's hex, id or name into the set of colours it is drawn with. A lookup tries the
 * caller's hex, or the cached one when that is absent, against the presets, then derives a palette
 * from it, and at last picks a preset from the id or a hash of the name. The cache is two
 * process-wide tables behind one mutex: registerClass fills them and resolveClassColorHex reads
 * them, id first.
 */
#include "classes/ClassColorPalette.h"

#include <QHash>
#include <QMutex>

#include <array>
#include <cstdlib>

namespace zoz::classes {

namespace {

ClassColorPalette makePreset(const char *hex, const char *bg, const char *border, const char *text,
                             const char *on)
{
    // The fields are filled by position, so the order must stay that of the struct: the hex comes
    // first as an argument but goes to the fourth and sixth fields.
    return {QColor(QLatin1String(bg)),  QColor(QLatin1String(border)), QColor(QLatin1String(text)),
            QColor(QLatin1String(hex)), QColor(QLatin1String(on)),     QString::fromLatin1(hex)};
}

const std::array<ClassColorPalette, ClassColorPalette::kPresetCount> &presets()
{
    static const std::array<ClassColorPalette, ClassColorPalette::kPresetCount> all{
        makePreset("#AED6F1", "#EBF5FB", "#85C1E9", "#1B4F72", "#154360"),
        makePreset("#A9DFBF", "#E8F8F5", "#7DCEA0", "#145A32", "#0E4B27"),
        makePreset("#F9E79F", "#FEF9E7", "#F7DC6F", "#7D6608", "#5D4E06"),
        makePreset("#F1948A", "#FDEDEC", "#EC7063", "#78281F", "#641E16"),
        makePreset("#D7BDE2", "#F4ECF7", "#BB8FCE", "#512E5F", "#43254F"),
        makePreset("#FDEBD0", "#FEF5E7", "#F8C471", "#7E5109", "#694307"),
        makePreset("#A2D9CE", "#E8F6F3", "#73C6B6", "#0E6251", "#0B4F41"),
        makePreset("#FAD7A0", "#FBEEE6", "#F5B041", "#6E2C00", "#592400"),
        makePreset("#ABCDEF", "#F0F4F8", "#8BB7E5", "#1F4E79", "#143755"),
        makePreset("#D5DBDB", "#F2F4F4", "#BDC3C7", "#2C3E50", "#1F2C39"),
    };
    return all;
}

QMutex g_cacheMutex;
QHash<QString, QString> g_byName;
QHash<qint64, QString> g_byId;

QString nameKey(const QString &name)
{
    // Writing, lookup and the name hash share this key, so " 2BAC-1 " and "2bac-1" count as one
    // class.
    return name.trimmed().toLower();
}

QColor withOpacity(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

} // namespace

const ClassColorPalette &ClassColorPalette::preset(int index)
{
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
    // then 9; 12 gives 2.
    return presets().at(size_t(((index % kPresetCount) + kPresetCount) % kPresetCount));
}

std::optional<QColor> parseHexColor(const QString &hex)
{
    QString h = hex.trimmed();
    while (h.startsWith(u'#'))
        h.remove(0, 1);
    if (h.size() != 6 && h.size() != 8)
        return std::nullopt;
    bool ok = false;
    const uint value = h.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Six digits carry no alpha, so full opacity is added: AED6F1 becomes FFAED6F1.
    if (h.size() == 6)
        return QColor::fromRgb(QRgb(0xFF000000u | value));
    return QColor::fromRgba(QRgb(value)); // AARRGGBB
}

QColor ClassColorPalette::darken(const QColor &c)
{
    const QColor hsl = c.toHsl();
    float h = 0, s = 0, l = 0, a = 0;
    hsl.getHslF(&h, &s, &l, &a);
    // Lightness drops by 0.4 and stops at black: 0.8 becomes 0.4, 0.3 becomes 0.
    return QColor::fromHslF(h, s, qBound(0.0f, l - 0.4f, 1.0f), a).toRgb();
}

ClassColorPalette ClassColorPalette::forClass(const QString &name, const std::optional<QString> &hexIn,
                                              std::optional<qint64> classroomId)
{
    std::optional<QString> hex = hexIn;
    if (!hex)
        hex = resolveClassColorHex(classroomId, name);
    if (hex && !hex->isEmpty()) {
        const QString key = hex->toUpper().trimmed();
        for (const ClassColorPalette &p : presets()) {
            if (p.hex.toUpper() == key)
                return p;
        }
        // A hex that cannot be read falls through to the choice by id or name.
        if (const auto c = parseHexColor(*hex)) {
            return {withOpacity(*c, 0.12), withOpacity(*c, 0.5), darken(*c), *c, QColor(Qt::white), *hex};
        }
    }
    // Id 1 takes preset 0, id 10 preset 9, and id 11 starts again at 0.
    if (classroomId && *classroomId > 0)
        return preset(int((*classroomId - 1) % kPresetCount));
    // For "ab" the fold gives 97 * 31 + 98 = 3105, hence preset 5; an empty name gives preset 0.
    quint64 h = 0; // wraps like a 64-bit signed fold
    for (QChar unit : nameKey(name))
        h = h * 31u + unit.unicode();
    const qint64 signedHash = qint64(h);
    // Negating in unsigned arithmetic keeps the lowest 64-bit value from overflowing.
    const quint64 magnitude = signedHash < 0 ? quint64(0) - quint64(signedHash) : quint64(signedHash);
    return preset(int(magnitude % kPresetCount));
}

void ClassNameCache::registerClass(qint64 classroomId, const QString &name, const QString &hex)
{
    QMutexLocker lock(&g_cacheMutex);
    const QString t = hex.trimmed();
    if (!name.trimmed().isEmpty())
        g_byName.insert(nameKey(name), t);
    if (classroomId > 0)
        g_byId.insert(classroomId, t);
}

std::optional<QString> ClassNameCache::byId(qint64 classroomId)
{
    QMutexLocker lock(&g_cacheMutex);
    auto it = g_byId.constFind(classroomId);
    return it == g_byId.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<QString> ClassNameCache::byName(const QString &name)
{
    QMutexLocker lock(&g_cacheMutex);
    auto it = g_byName.constFind(nameKey(name));
    return it == g_byName.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<QString> resolveClassColorHex(std::optional<qint64> classroomId, const QString &name)
{
    if (classroomId) {
        if (auto hex = ClassNameCache::byId(*classroomId))
            return hex;
    }
    // An id that has no entry still gets a chance by name.
    return ClassNameCache::byName(name);
}

} // namespace zoz::classes
