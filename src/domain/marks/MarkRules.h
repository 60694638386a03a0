#pragma once

#include <QString>

namespace zoz::marks {

// The motor part's maximum of the mark out of 20 at a school level: 14 for 2BAC and 1AC, 13
// for 1BAC and 2AC, 12 otherwise (TC, 3AC). Spaced spellings ("2 BAC") and any case are read.
double motorMaxForLevel(const QString &schoolLevel);

} // namespace zoz::marks
