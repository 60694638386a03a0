#include "domain/athletics/OfficialAthleticsScale.h"

#include "domain/school/SchoolLevel.h"

#include "domain/athletics/NameWords.h"
#include "domain/athletics/PerformanceKeys.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <vector>

namespace zoz::athletics {

namespace {

using detail::containsAny;

bool isRun(const QString &eventKey)
{
    return eventKey == u"1000m" || eventKey == u"600m";
}

bool smallerIsBetter(const QString &eventKey)
{
    return isRun(eventKey) || eventKey == u"Vitesse";
}

// One list ready for lookups: its rows ordered worst first by a key that grows with the
// quality of the performance, so the row a performance reaches is a binary search away.
struct IndexedList
{
    QString level;
    QString gender;
    QString event;
    bool run = false;
    std::vector<std::pair<qint64, double>> rows; // (key, points), worst first
};

qint64 qualityKey(double performance, bool run, bool smallerBetter)
{
    const qint64 k = run ? detail::runCentiseconds(performance) : detail::hundredths(performance);
    return smallerBetter ? -k : k;
}

const std::vector<IndexedList> &indexedTable()
{
    static const std::vector<IndexedList> index = [] {
        std::vector<IndexedList> lists;
        for (const OfficialAthleticsScale::List &list : OfficialAthleticsScale::table()) {
            IndexedList entry;
            entry.level = QString::fromLatin1(list.level);
            entry.gender = QString::fromLatin1(list.gender);
            entry.event = QString::fromLatin1(list.event);
            entry.run = isRun(entry.event);
            const bool smaller = smallerIsBetter(entry.event);
            for (const OfficialAthleticsScale::Row &row : list.rows)
                entry.rows.emplace_back(qualityKey(row.performance, entry.run, smaller), row.points);
            std::sort(entry.rows.begin(), entry.rows.end());
            lists.push_back(std::move(entry));
        }
        return lists;
    }();
    return index;
}

// The list an event, gender and level are scored on, or null.
const IndexedList *findList(const QString &eventOrSport, const QString &gender, const QString &level)
{
    const QString genderKey = OfficialAthleticsScale::genderKey(gender);
    const QString levelKey = OfficialAthleticsScale::levelKey(level);
    const QString eventKey = OfficialAthleticsScale::eventKey(eventOrSport, genderKey);
    if (eventKey.isEmpty())
        return nullptr;
    for (const IndexedList &list : indexedTable()) {
        if (list.level == levelKey && list.gender == genderKey && list.event == eventKey)
            return &list;
    }
    return nullptr;
}

// The last lists found on this thread: a class is scored on one event and level, for two genders.
const IndexedList *listFor(const QString &eventOrSport, const QString &gender, const QString &level)
{
    struct Found
    {
        bool used = false;
        QString event;
        QString gender;
        QString level;
        const IndexedList *list = nullptr;
    };
    thread_local std::array<Found, 4> recent;
    thread_local size_t next = 0;
    for (const Found &f : recent) {
        if (f.used && f.event == eventOrSport && f.gender == gender && f.level == level)
            return f.list;
    }
    Found &slot = recent[next];
    next = (next + 1) % recent.size();
    slot = {true, eventOrSport, gender, level, findList(eventOrSport, gender, level)};
    return slot.list;
}

} // namespace

double OfficialAthleticsScale::scoreFor(const QString &eventOrSport, const QString &gender,
                                        const QString &level, double performance)
{
    if (!(performance > 0))
        return 0;
    const IndexedList *list = listFor(eventOrSport, gender, level);
    if (!list)
        return 0;
    const qint64 key = qualityKey(performance, list->run, smallerIsBetter(list->event));
    // The first row at least as good as the performance; the best row's points beyond it.
    const auto it =
        std::lower_bound(list->rows.begin(), list->rows.end(), key,
                         [](const std::pair<qint64, double> &row, qint64 k) { return row.first < k; });
    return it == list->rows.end() ? list->rows.back().second : it->second;
}

QString OfficialAthleticsScale::genderKey(const QString &gender)
{
    return data::isGirl(gender) ? QStringLiteral("F") : QStringLiteral("M");
}

QString OfficialAthleticsScale::levelKey(const QString &level)
{
    return data::levelOrTc(level);
}

QString OfficialAthleticsScale::eventKey(const QString &eventOrSport, const QString &genderKey)
{
    const QString name = eventOrSport.toLower();
    // The run is the gender's own distance, whatever distance the name gives.
    if (containsAny(name, detail::kRunWords))
        return genderKey == u"F" ? QStringLiteral("600m") : QStringLiteral("1000m");
    if (containsAny(name, detail::kSprintWords))
        return QStringLiteral("Vitesse");
    if (name.contains(u"longueur"))
        return QStringLiteral("Saut en longueur");
    if (name.contains(u"hauteur"))
        return QStringLiteral("Saut en hauteur");
    if (name.contains(u"triple"))
        return QStringLiteral("Triple saut");
    // Every throw is scored on the shot-put list.
    if (name.contains(u"poids") || name.contains(u"lancer"))
        return QStringLiteral("Lancer de poids");
    return {};
}

std::span<const OfficialAthleticsScale::Row>
OfficialAthleticsScale::rows(const QString &level, const QString &genderKey, const QString &eventKey)
{
    for (const List &list : table()) {
        if (level == QLatin1StringView(list.level) && genderKey == QLatin1StringView(list.gender) &&
            eventKey == QLatin1StringView(list.event))
            return list.rows;
    }
    return {};
}

} // namespace zoz::athletics
