/*
 * Picks the difficulty classes by searching the cleaned level text, so "2bac pc" gets the whole of
 * kGymDifficulties just as "2BAC" does.
 */
#include "domain/gymnastics/DiagnosticDifficulties.h"

namespace zoz::gymnastics {

QList<GymDifficulty> diagnosticDifficultyClasses(const QString &schoolLevel)
{
    const QString level = schoolLevel.trimmed().toUpper();
    if (level.contains(u"1BAC") || level.contains(u"2BAC"))
        return {std::begin(kGymDifficulties), std::end(kGymDifficulties)};
    return {GymDifficulty::A, GymDifficulty::B, GymDifficulty::C};
}

} // namespace zoz::gymnastics
