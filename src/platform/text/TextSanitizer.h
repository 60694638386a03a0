#pragma once

#include <QString>

namespace zoz::platform {

// The one cleaning rule for free text typed by the user or read from a file: tags and control
// characters removed, trimmed, cut to maxLength UTF-16 units.
QString sanitizeText(const QString &text, int maxLength = 255);

} // namespace zoz::platform
