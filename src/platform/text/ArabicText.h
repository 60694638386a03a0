#pragma once

#include <QString>

namespace zoz::platform {

// True for a code point of the Arabic blocks (U+0600-06FF, 0750-077F, 08A0-08FF, FB50-FDFF,
// FE70-FEFE). U+FEFF is left out: it is the byte-order mark that files and pasted texts carry,
// not a letter, and must not turn a French text right to left.
bool isArabicCodePoint(char32_t c);
// True when the trimmed text is not empty and holds at least one Arabic letter.
bool containsArabic(const QString &text);
// A line shown left to right even when it holds Arabic words: a number before an Arabic name
// stays on its left ("1. العلوي سارة") and parentheses after it are not mirrored. A text without
// Arabic comes back as it is.
QString leftToRightLine(const QString &text);

} // namespace zoz::platform
