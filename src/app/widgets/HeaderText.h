#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace zoz::app {

// A header's text fitted to its box: wrapped at word boundaries only, on at most maxLines lines,
// the font made smaller (down to minPixelSize) until every word fits the width. Only a text
// that does not fit even then has its last line elided. Lines are joined by "\n".
struct FittedText
{
    QString text;
    QFont font;
};
FittedText fitHeaderText(const QString &text, const QFont &font, QSize box, int maxLines = 3,
                         int minPixelSize = 8);

} // namespace zoz::app
