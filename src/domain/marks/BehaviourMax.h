#pragma once

#include <QString>

namespace zoz::marks {

// The behaviour part's maximum of the mark out of 20 at a school level, before the roll call's
// deductions: 3 for 1AC and 2BAC, 4 for 2AC and 1BAC, 5 for 3AC and TC. Found by substring, so
// "2 BAC", "tronc commun" or "1BAC SE" find their level; 5 for any other text.
double behaviourMaxForLevel(const QString &schoolLevel);

} // namespace zoz::marks
