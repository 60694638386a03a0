/*
 * Finds the motor maximum by searching the upper-cased level text for codes; the 14-mark codes
 * come first and win when a text names several.
 */
#include "domain/marks/MarkRules.h"

namespace zoz::marks {

double motorMaxForLevel(const QString &schoolLevel)
{
    const QString level = schoolLevel.toUpper().trimmed();
    const auto has = [&](const char *a, const char *b) {
        return level.contains(QLatin1String(a)) || level.contains(QLatin1String(b));
    };
    if (has("2BAC", "2 BAC") || has("1AC", "1 AC"))
        return 14.0;
    if (has("1BAC", "1 BAC") || has("2AC", "2 AC"))
        return 13.0;
    return 12.0;
}

} // namespace zoz::marks
