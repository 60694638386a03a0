#include "platform/text/ArabicText.h"

namespace zoz::platform {

bool isArabicCodePoint(char32_t c)
{
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE);
}

bool containsArabic(const QString &text)
{
    if (text.trimmed().isEmpty())
        return false;
    for (QChar c : text) {
        if (isArabicCodePoint(c.unicode()))
            return true;
    }
    return false;
}

QString leftToRightLine(const QString &text)
{
    // A left-to-right mark first: the line's direction no longer comes from its first letter.
    constexpr QChar kLeftToRightMark(0x200E);
    if (!containsArabic(text) || text.startsWith(kLeftToRightMark))
        return text;
    return kLeftToRightMark + text;
}

} // namespace zoz::platform
