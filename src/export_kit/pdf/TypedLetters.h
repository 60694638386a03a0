#pragma once

#include <QString>

namespace zoz::exportkit::pdf {

// The letters a glyph's text in a ToUnicode map stands for: presentation forms decomposed,
// a tab (the space glyph's first code in many fonts) a space. Inline: the PDF text module uses
// it as well.
inline QString typedLetters(const QString &glyphText)
{
    const auto isPresentationForm = [](char16_t c) {
        return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
    };
    QString out;
    for (QChar c : glyphText) {
        if (isPresentationForm(c.unicode())) {
            QString letters = QString(c).normalized(QString::NormalizationForm_KC);
            // An isolated vowel sign decomposes to a space and the sign: the sign alone.
            if (letters.size() > 1 && letters.front() == u' ')
                letters.remove(0, 1);
            out += letters;
        } else if (c == u'\t') {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace zoz::exportkit::pdf
