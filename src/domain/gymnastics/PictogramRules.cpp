/*
 * Chooses a stick figure and a stock icon for an element by looking for known fragments in its
 * key. Each public function lowers the key itself and goes through its own list with containsAny.
 * The lists and their order differ, so a new fragment has to be considered in all three.
 */
#include "domain/gymnastics/PictogramRules.h"

#include <initializer_list>

namespace zoz::gymnastics {

namespace {

// The comparison is case-sensitive and only the key is lowered, so the texts must be written in
// lower case.
bool containsAny(const QString &lowered, std::initializer_list<const char16_t *> texts)
{
    for (const char16_t *text : texts) {
        if (lowered.contains(QStringView(text)))
            return true;
    }
    return false;
}

} // namespace

GymFigure pictogramFigure(const QString &key)
{
    const QString k = key.toLower();
    if (containsAny(k, {u"rav", u"rar"}))
        return GymFigure::roll;
    if (containsAny(k, {u"atr"}))
        return GymFigure::handstand;
    if (containsAny(k, {u"roue", u"rondade"}))
        return GymFigure::cartwheel;
    if (containsAny(k, {u"pont"}))
        return GymFigure::bridge;
    if (containsAny(k, {u"chandelle"}))
        return GymFigure::shoulderStand;
    if (containsAny(k, {u"planche"}))
        return GymFigure::scale;
    // Tested before "saut", so "saut_ecart" is drawn as a split, while pictogramFallbackIcon tests
    // "saut" first and gives it the gymnastics icon.
    if (containsAny(k, {u"grand_ecart", u"ecart"}))
        return GymFigure::split;
    if (containsAny(k, {u"equerre"}))
        return GymFigure::lSit;
    if (containsAny(k, {u"salto", u"saut"}))
        return GymFigure::jump;
    return GymFigure::none;
}

bool hasPictogramDrawing(const QString &key)
{
    // Bare "ecart" is not listed: "ecart_lateral" gets the split figure but returns false here,
    // "grand_ecart" returns true.
    return containsAny(key.toLower(), {u"rav", u"rar", u"atr", u"roue", u"pont", u"chandelle", u"planche",
                                       u"saut", u"salto", u"grand_ecart", u"equerre"});
}

GymFallbackIcon pictogramFallbackIcon(const QString &key)
{
    const QString k = key.toLower();
    if (containsAny(k, {u"rav", u"rar"}))
        return GymFallbackIcon::replay;
    // "trepied" has an icon only; pictogramFigure has no row for it.
    if (containsAny(k, {u"atr", u"trepied"}))
        return GymFallbackIcon::accessibility;
    if (containsAny(k, {u"roue", u"rondade"}))
        return GymFallbackIcon::sync;
    if (containsAny(k, {u"pont", u"souplesse"}))
        return GymFallbackIcon::naturePeople;
    if (containsAny(k, {u"planche", u"chandelle", u"fente"}))
        return GymFallbackIcon::selfImprovement;
    if (containsAny(k, {u"saut", u"salto"}))
        return GymFallbackIcon::gymnastics;
    if (containsAny(k, {u"ecart", u"ecrasement"}))
        return GymFallbackIcon::legroom;
    if (containsAny(k, {u"equerre"}))
        return GymFallbackIcon::fitnessCenter;
    return GymFallbackIcon::gymnastics;
}

} // namespace zoz::gymnastics
