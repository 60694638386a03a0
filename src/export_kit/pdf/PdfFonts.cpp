/*
 * Finds the regular and bold faces of the reports, registers them with Qt and builds the theme
 * from their family names. Each face is looked for in the program's resources, then in a file,
 * then among the system's fonts, and the first hit is kept in a slot. All slots, locations and
 * registered families sit in one process-wide State behind a mutex. The public methods take that
 * lock, and the helpers that receive a State rely on it being held.
 */
#include "export_kit/pdf/PdfFonts.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMutex>

namespace zoz::exportkit::pdf {

namespace {

struct State
{
    QMutex mutex;
    FontLocations locations = FontLocations::defaults();
    std::optional<PdfFont> regular;
    std::optional<PdfFont> bold;
    std::optional<PdfFont> systemRegular;
    std::optional<PdfFont> systemBold;
    bool systemSearched = false;
    QHash<QString, QString> familyByOrigin; // a file is registered with Qt once
};

State &state()
{
    // A local static is built on the first call, and C++ makes that safe when several threads
    // arrive together.
    static State s;
    return s;
}

// Registers the font file's bytes with Qt; the family it holds, or empty when it is no font.
QString registerFont(State &s, const QString &origin)
{
    // Only successes are remembered: a file that could not be read or held no font is tried again
    // on the next call.
    if (auto it = s.familyByOrigin.constFind(origin); it != s.familyByOrigin.constEnd())
        return *it;
    // QFile also opens resource paths beginning with ":/", so assets and files on disk share this
    // code.
    QFile file(origin);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return {};
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    if (id < 0)
        return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return {};
    s.familyByOrigin.insert(origin, families.first());
    return families.first();
}

std::optional<PdfFont> fromSource(State &s, const QString &origin, FontSource source)
{
    if (origin.isEmpty())
        return std::nullopt;
    // An asset skips this check and goes straight to registerFont, where a failed open gives an
    // empty family and so the same result.
    if (source != FontSource::asset && !QFileInfo::exists(origin))
        return std::nullopt;
    const QString family = registerFont(s, origin);
    if (family.isEmpty())
        return std::nullopt;
    return PdfFont{family, source, origin};
}

std::optional<PdfFont> firstOf(State &s, const QStringList &candidates)
{
    // The order of the list is the order of preference; paths after the first usable font are not
    // touched.
    for (const QString &path : candidates) {
        if (auto font = fromSource(s, path, FontSource::system))
            return font;
    }
    return std::nullopt;
}

void searchSystem(State &s)
{
    // A search that found a regular face is final until reset. One that found none is repeated, so
    // a font that appears later can still be picked up.
    if (s.systemSearched && s.systemRegular)
        return;
    s.systemSearched = true;
    if (!s.systemRegular)
        s.systemRegular = firstOf(s, s.locations.systemRegular);
    // Bold is looked for only once there is a regular face, and falls back to that face below. The
    // two system slots are therefore both filled or both empty after a search.
    if (s.systemRegular && !s.systemBold)
        s.systemBold = firstOf(s, s.locations.systemBold);
    if (s.systemRegular && !s.systemBold)
        s.systemBold = s.systemRegular;
}

} // namespace

FontLocations FontLocations::defaults()
{
    FontLocations l;
    // Paths of several systems share one list: those that do not exist on the running one are
    // skipped by fromSource.
    l.systemRegular = {
        QStringLiteral("C:/Windows/Fonts/arial.ttf"),
        QStringLiteral("C:/Windows/Fonts/segoeui.ttf"),
        QStringLiteral("C:/Windows/Fonts/tahoma.ttf"),
        QStringLiteral("/system/fonts/NotoNaskhArabic-Regular.ttf"),
        QStringLiteral("/system/fonts/NotoSansArabic-Regular.ttf"),
        QStringLiteral("/system/fonts/NotoSansArabicUI-Regular.ttf"),
        QStringLiteral("/system/fonts/HwArabic-Regular.ttf"),
        QStringLiteral("/system/fonts/DroidNaskh-Regular.ttf"),
        QStringLiteral("/system/fonts/DroidSansArabic.ttf"),
        // Debian and most Linux systems.
        QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"),
    };
    l.systemBold = {
        QStringLiteral("C:/Windows/Fonts/arialbd.ttf"),
        QStringLiteral("C:/Windows/Fonts/segoeuib.ttf"),
        QStringLiteral("C:/Windows/Fonts/tahomabd.ttf"),
        QStringLiteral("/system/fonts/NotoNaskhArabic-Bold.ttf"),
        QStringLiteral("/system/fonts/NotoSansArabic-Bold.ttf"),
        QStringLiteral("/system/fonts/NotoSansArabicUI-Bold.ttf"),
        QStringLiteral("/system/fonts/HwArabic-Bold.ttf"),
        QStringLiteral("/system/fonts/DroidNaskh-Bold.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Bold.ttf"),
    };
    return l;
}

namespace {

// The program's own face, else the file beside it, else the system's, stored in the slot once
// found; the standard face is never stored, so a later report tries the whole chain again.
PdfFont fillSlot(State &s, std::optional<PdfFont> &slot, const QString &asset, const QString &file,
                 const std::optional<PdfFont> &(*systemFont)(const State &),
                 const std::optional<PdfFont> &last)
{
    // A filled slot ends the lookup before any location is read.
    if (slot)
        return *slot;
    if (auto f = fromSource(s, asset, FontSource::asset))
        return *(slot = f);
    if (auto f = fromSource(s, file, FontSource::file))
        return *(slot = f);
    // The system is searched only when neither the asset nor the file gave a font. The chosen slot
    // is read after the search, which is why it comes through a function.
    searchSystem(s);
    if (const auto &system = systemFont(s))
        return *(slot = system);
    if (last)
        return *(slot = last); // the regular face, drawn with a synthetic bold
    return PdfFont{QStringLiteral("Helvetica"), FontSource::standard, {}};
}

} // namespace

PdfFont PdfFonts::cairoRegular()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // The regular face has no other face to fall back on, so it passes no last resort and may end
    // with the standard one.
    return fillSlot(
        s, s.regular, s.locations.regularAsset, s.locations.regularFile,
        [](const State &st) -> const std::optional<PdfFont> & { return st.systemRegular; }, std::nullopt);
}

PdfFont PdfFonts::cairoBold()
{
    // The regular slot must be tried first, as it is the last resort for bold. This call has to
    // stay ahead of the lock below: cairoRegular takes the same mutex, which is not recursive, and
    // would otherwise wait forever.
    cairoRegular();
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return fillSlot(
        s, s.bold, s.locations.boldAsset, s.locations.boldFile,
        [](const State &st) -> const std::optional<PdfFont> & { return st.systemBold; }, s.regular);
}

std::pair<std::optional<PdfFont>, std::optional<PdfFont>> PdfFonts::systemFallbackFonts()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // The search runs here even when the report fonts came from the resources, so the pair can be
    // filled without affecting the report faces.
    searchSystem(s);
    return {s.systemRegular, s.systemBold};
}

QStringList PdfFonts::symbolFallbackFamilies()
{
    // Families of the systems themselves (Windows, Debian): tried only for characters the
    // report fonts lack, never fetched.
    return {QStringLiteral("Segoe UI Symbol"), QStringLiteral("Noto Sans Symbols 2"),
            QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Arabic")};
}

PdfTheme PdfFonts::buildTheme()
{
    // Both calls take and release the lock themselves, so buildTheme must not hold it.
    const PdfFont regular = cairoRegular();
    const PdfFont bold = cairoBold();
    PdfTheme theme;
    theme.regularFamily = regular.family;
    theme.boldFamily = bold.family;
    theme.fallbackFamilies = QStringList{regular.family} + symbolFallbackFamilies();
    return theme;
}

void PdfFonts::setLocations(const FontLocations &locations)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // Faces already found stay in their slots, so new locations take effect for them only after
    // reset.
    s.locations = locations;
}

void PdfFonts::reset()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.regular.reset();
    s.bold.reset();
    s.systemRegular.reset();
    s.systemBold.reset();
    // familyByOrigin is kept on purpose: the fonts are still registered with Qt, and a new lookup
    // of the same path gets its family from there instead of registering it twice.
    s.systemSearched = false;
}

} // namespace zoz::exportkit::pdf
