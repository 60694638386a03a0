#pragma once

#include <QString>

namespace zoz::physicaltests {

// The shortest decimal text of a value with "." as the point; a whole value keeps one decimal
// (165.0, 21.35, 12.5).
QString shortestDecimalText(double value);

} // namespace zoz::physicaltests
