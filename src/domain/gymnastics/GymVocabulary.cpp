/*
 * Turns the gymnastics enums into French labels or bare names, and a difficulty letter back into
 * its class. The two letter functions are inverse arithmetic on the enumerator's number, while the
 * label and name functions are switches with the texts written out. Nothing is stored, so they can
 * be called in any order.
 */
#include "domain/gymnastics/GymVocabulary.h"

namespace zoz::gymnastics {

QString gymDifficultyLetter(GymDifficulty difficulty)
{
    // Relies on the enumerators running from 0 without gaps: C is 2, and u'A' + 2 is "C".
    // Reordering them would change the letters with no error here.
    return QString(QChar(u'A' + int(difficulty)));
}

std::optional<GymDifficulty> gymDifficultyFromLetter(const QString &letter)
{
    // Stops an empty text before at(0) reads its first character.
    if (letter.size() != 1)
        return std::nullopt;
    const char16_t c = letter.at(0).toUpper().unicode();
    // The cast below is valid only within this range. For "c", already raised to "C", C - A = 2
    // gives GymDifficulty::C.
    if (c < u'A' || c > u'E')
        return std::nullopt;
    return GymDifficulty(c - u'A');
}

QString gymFamilyLabel(GymFamily family)
{
    // There is no default label, so a compiler can warn when a new family has no case.
    switch (family) {
    case GymFamily::roulements:
        return QStringLiteral("Roulements");
    case GymFamily::renversements:
        return QStringLiteral("Renversements");
    case GymFamily::rotations:
        return QStringLiteral("Rotations");
    case GymFamily::attitudes:
        return QStringLiteral("Attitudes 2\"");
    case GymFamily::force:
        return QStringLiteral("Mouvements de Force");
    case GymFamily::souplesse:
        return QStringLiteral("Mouvements de Souplesse");
    case GymFamily::choregraphie:
        return QStringLiteral("Chorégraphie");
    case GymFamily::autresGiratoires:
        return QStringLiteral("Autres (Giratoires)");
    }
    return {};
}

QString gymFamilyName(GymFamily family)
{
    switch (family) {
    case GymFamily::roulements:
        return QStringLiteral("roulements");
    case GymFamily::renversements:
        return QStringLiteral("renversements");
    case GymFamily::rotations:
        return QStringLiteral("rotations");
    case GymFamily::attitudes:
        return QStringLiteral("attitudes");
    case GymFamily::force:
        return QStringLiteral("force");
    case GymFamily::souplesse:
        return QStringLiteral("souplesse");
    // Spelled like the enumerator, without the accent that the label carries.
    case GymFamily::choregraphie:
        return QStringLiteral("choregraphie");
    case GymFamily::autresGiratoires:
        return QStringLiteral("autresGiratoires");
    }
    return {};
}

bool isOtherGymFamily(GymFamily family)
{
    return family == GymFamily::force || family == GymFamily::souplesse ||
           family == GymFamily::choregraphie || family == GymFamily::autresGiratoires;
}

QString gymGlobalExecutionLabel(GymGlobalExecution tier)
{
    switch (tier) {
    case GymGlobalExecution::parfaite:
        return QStringLiteral("Parfaite");
    case GymGlobalExecution::bonne:
        return QStringLiteral("Bonne");
    case GymGlobalExecution::moyenne:
        return QStringLiteral("Moyenne");
    case GymGlobalExecution::faible:
        return QStringLiteral("Faible");
    case GymGlobalExecution::tresFaible:
        return QStringLiteral("Très faible");
    }
    return {};
}

} // namespace zoz::gymnastics
