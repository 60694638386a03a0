#include "export_kit/pdf/PdfTheme.h"

namespace zoz::exportkit::pdf {

QFont PdfTheme::font(const TextStyle &style) const
{
    QFont f;
    QStringList families{style.bold ? boldFamily : regularFamily};
    for (const QString &family : fallbackFamilies) {
        if (!families.contains(family))
            families.append(family);
    }
    f.setFamilies(families);
    f.setPointSizeF(std::max(0.5, style.size));
    f.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    f.setItalic(style.italic);
    // Outlines without hinting: the same advances at every size, as the page is printed.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferMatch));
    f.setKerning(true);
    return f;
}

} // namespace zoz::exportkit::pdf
