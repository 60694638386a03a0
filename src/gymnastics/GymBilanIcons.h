#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace zoz::gymnastics {

// The line icons of the comparison screen that the shared set lacks.
enum class GymBilanGlyph { copy, document, trendingUp, table, arrowUp, arrowDown, dash, star };

QPixmap gymBilanPixmap(GymBilanGlyph glyph, const QColor &color, int size);
QIcon gymBilanIcon(GymBilanGlyph glyph, const QColor &color);

} // namespace zoz::gymnastics
