/*
 * Sorts sport and event names by the words they contain, to decide how a performance is typed,
 * measured and scored. Each classifier lower-cases the name and tests it against word lists, some
 * local and some shared through NameWords. A name can match several lists, so the order of the
 * tests is part of the result. The functions do not call one another; the only state is the last
 * answer that hasOfficialAthleticsScale keeps for each thread.
 */
#include "domain/athletics/AthleticsEventRules.h"

#include "domain/athletics/NameWords.h"

#include <optional>

namespace zoz::athletics {

using detail::containsAny;

namespace {

// Names are lower-cased before the test, so a word listed with a capital would not match. Accents
// are kept by lower-casing and must be listed as they are written.
constexpr std::array<QStringView, 11> kAthleticsWords = {u"athlé",  u"course", u"vitesse", u"demi-fond",
                                                         u"fond",   u"saut",   u"lancer",  u"haie",
                                                         u"relais", u"1000m",  u"600m"};
// Events the official scale leaves to a custom scale, even when another word matches.
constexpr std::array<QStringView, 5> kWithoutOfficialList = {u"haie", u"relais", u"javelot", u"disque",
                                                             u"marteau"};
// These complete the shared run words and count only once the excluded words have been ruled out.
constexpr std::array<QStringView, 5> kOfficialFieldWords = {u"vitesse", u"longueur", u"hauteur", u"triple",
                                                            u"poids"};
// Consulted only for names that hold no run or sprint word.
constexpr std::array<QStringView, 4> kCentimetreWords = {u"hauteur", u"poids", u"lancer", u"triple"};

struct MeasureType
{
    QStringView event; // lower-case
    QStringView type;
};

// Walked in order: the first event the name contains decides.
constexpr std::array<MeasureType, 13> kMeasureTypes = {{
    {u"course de vitesse", u"time"},
    {u"vitesse", u"time"},
    {u"course de relais", u"time"},
    {u"course de durée (1000m)", u"time"},
    {u"1000m", u"time"},
    {u"course en durée", u"time"},
    {u"saut en longueur", u"distance"},
    {u"saut en hauteur", u"height"},
    {u"triple saut", u"distance"},
    {u"lancer de poids", u"distance"},
    {u"lancer de javelot", u"distance"},
    {u"lancer de disque", u"distance"},
    {u"lancer de marteau", u"distance"},
}};

} // namespace

bool isAthleticsActivity(const QString &sportName)
{
    return !sportName.isNull() && containsAny(sportName.toLower().trimmed(), kAthleticsWords);
}

bool hasOfficialAthleticsScale(const QString &eventOrSport)
{
    // The last answer on this thread: a class's save asks it for every student.
    thread_local QString lastName;
    // One entry is enough for repeated calls with the same name. The answer depends on the name
    // and constant lists alone, so it cannot go stale; being per thread, it needs no lock.
    thread_local std::optional<bool> lastAnswer;
    // Before the first answer lastName is null, which equals an empty name in Qt. Testing
    // lastAnswer first prevents a false hit and a read of an empty optional.
    if (lastAnswer && lastName == eventOrSport)
        return *lastAnswer;
    bool answer = false;
    if (!eventOrSport.trimmed().isEmpty()) {
        const QString name = eventOrSport.toLower();
        // The exclusion wins: "Relais vitesse" holds an official word but gets false because of
        // "relais".
        answer = !containsAny(name, kWithoutOfficialList) &&
                 (containsAny(name, detail::kRunWords) || containsAny(name, kOfficialFieldWords));
    }
    lastName = eventOrSport;
    lastAnswer = answer;
    return answer;
}

// The first matching list decides, run words before sprint words before centimetre words; a name
// in none of them is in metres.
QString performanceUnitFor(const QString &eventOrSport)
{
    const QString name = eventOrSport.toLower();
    if (containsAny(name, detail::kRunWords))
        return QStringLiteral("min.sec");
    if (containsAny(name, detail::kSprintWords))
        return QStringLiteral("s");
    if (containsAny(name, kCentimetreWords))
        return QStringLiteral("cm");
    return QStringLiteral("m");
}

QString measureTypeForEvent(const QString &eventName)
{
    const QString name = eventName.toLower();
    // Entries are whole phrases: "Saut en hauteur" passes the running entries and stops at
    // "height". The array's declared size must equal its number of entries, since an unfilled
    // entry would have an empty event, which every name contains.
    for (const MeasureType &entry : kMeasureTypes) {
        if (name.contains(entry.event))
            return entry.type.toString();
    }
    return QStringLiteral("distance");
}

} // namespace zoz::athletics
