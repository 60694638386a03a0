#pragma once

#include "export_kit/pdf/PdfTheme.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace zoz::exportkit::pdf {

// Where a report font came from.
enum class FontSource { asset, file, system, standard };

struct PdfFont
{
    QString family{};
    FontSource source = FontSource::standard;
    QString origin{}; // the resource or file it was read from
};

// Where the fonts are looked for, in order; replaceable by tests.
struct FontLocations
{
    QString regularAsset = QStringLiteral(":/fonts/Cairo-Regular.ttf");
    QString boldAsset = QStringLiteral(":/fonts/Cairo-Bold.ttf");
    QString regularFile = QStringLiteral("assets/fonts/Cairo-Regular.ttf");
    QString boldFile = QStringLiteral("assets/fonts/Cairo-Bold.ttf");
    QStringList systemRegular{};
    QStringList systemBold{};

    static FontLocations defaults();
};

// The report fonts: Cairo Regular and Bold from the program's own resources, else a file at the
// same relative path, else a system font that covers Arabic, else the standard sans-serif face.
// Nothing is ever downloaded. Each font is read once per process.
class PdfFonts
{
public:
    static PdfFont cairoRegular();
    static PdfFont cairoBold();
    static std::pair<std::optional<PdfFont>, std::optional<PdfFont>> systemFallbackFonts();

    // The document theme around the cached fonts: the regular and bold faces, then the
    // families that hold what Cairo lacks (symbols such as "➔").
    static PdfTheme buildTheme();
    static PdfTheme loadTheme() { return buildTheme(); }
    static PdfTheme getTheme() { return buildTheme(); }

    static QStringList symbolFallbackFamilies();

    // Tests: look elsewhere, and forget what was found.
    static void setLocations(const FontLocations &locations);
    static void reset();
};

} // namespace zoz::exportkit::pdf
