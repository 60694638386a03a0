#pragma once

#include <QFont>
#include <QString>

namespace zoz::app {

// A text laid out on at most two lines of the width: wrapped at word boundaries (inside a word
// only when it is wider than a line), the second line elided when the rest does not fit. The
// lines are joined by "\n"; a text that fits one line comes back as it is.
QString twoLineText(const QString &text, const QFont &font, int width);

} // namespace zoz::app
