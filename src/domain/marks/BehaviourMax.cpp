/*
 * Maps a level text to its behaviour maximum by upper-casing it, removing its spaces and searching
 * for level codes, so "2 bac" becomes "2BAC" and gives 3.
 */
#include "domain/marks/BehaviourMax.h"

namespace zoz::marks {

double behaviourMaxForLevel(const QString &schoolLevel)
{
    const QString level = schoolLevel.toUpper().remove(u' ').trimmed();
    const auto has = [&](const char *code) { return level.contains(QLatin1String(code)); };
    // Tested in this order; the first match wins.
    if (has("2BAC"))
        return 3.0;
    if (has("1BAC"))
        return 4.0;
    if (has("TC") || has("TRONC") || has("3AC"))
        return 5.0;
    if (has("2AC"))
        return 4.0;
    if (has("1AC"))
        return 3.0;
    return 5.0;
}

} // namespace zoz::marks
