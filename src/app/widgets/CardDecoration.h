#pragma once

#include "platform/text/ArabicText.h"

class QFrame;

namespace zoz::app {

// The card box many screens share: white, corners of 12, a dark border of 2.
void cardDecoration(QFrame *frame);

// Whether a text is laid out right to left (it holds Arabic letters).
inline bool isArabicText(const QString &text)
{
    return platform::containsArabic(text);
}

} // namespace zoz::app
