/*
 * Sorts free-text sport names by looking for keywords in them. Each test lowercases the name and
 * then searches for substrings, so the listed words must be lowercase too, and accented and plain
 * spellings need separate entries. sportFamilyOf combines these tests with isAthleticsActivity to
 * settle on a single family.
 */
#include "domain/assessment/SportClassifiers.h"

#include <QStringView>

#include <initializer_list>

namespace zoz::assessment {

namespace {

bool containsAny(const QString &text, std::initializer_list<QStringView> words)
{
    for (QStringView word : words) {
        if (text.contains(word))
            return true;
    }
    return false;
}

} // namespace

bool isEnduranceActivity(const QString &sportName)
{
    if (sportName.trimmed().isEmpty())
        return false;
    return containsAny(sportName.toLower(), {u"demi-fond", u"durée", u"duree", u"1000m", u"600m"});
}

bool isGymnasticsActivity(const QString &sportName)
{
    return sportName.toLower().trimmed().contains(u"gym");
}

bool isAthleticsEventName(const QString &name)
{
    return containsAny(name.toLower(), {u"course", u"vitesse", u"haie", u"durée", u"hauteur", u"longueur",
                                        u"relais", u"poids", u"disque", u"javelot"});
}

bool isDiagnosticAthleticsSport(const QString &sportName)
{
    return containsAny(sportName.trimmed().toLower(),
                       {u"athlé", u"course", u"vitesse", u"demi-fond", u"fond", u"saut", u"lancer", u"haie",
                        u"relais", u"1000m", u"600m"});
}

SportFamily sportFamilyOf(const QString &sportName)
{
    if (isGymnasticsActivity(sportName))
        return SportFamily::gymnastics;
    // Checked before the endurance test, so a run name that isAthleticsActivity rejects stays with
    // the criteria, in line with ActivityKind::family.
    if (!isAthleticsActivity(sportName))
        return SportFamily::criteria;
    return isEnduranceActivity(sportName) ? SportFamily::endurance : SportFamily::athletics;
}

} // namespace zoz::assessment
