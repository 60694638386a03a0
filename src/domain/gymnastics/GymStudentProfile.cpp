/*
 * Draws a student's mastery levels from the rated elements. Each level getter hands levelOf a
 * filter; levelOf averages the ratings that pass and masteryLevelForMean turns the mean into a
 * level. Results are kept in mutable fields and never cleared, which holds because the masteries
 * do not change after construction. As const getters write those fields, threads sharing one
 * profile need a lock.
 */
#include "domain/gymnastics/GymStudentProfile.h"

#include <QStringList>

namespace zoz::gymnastics {

GymStudentProfile::GymStudentProfile(QString studentId, QString name, QString gender,
                                     QList<GymElementMastery> masteries)
    : m_studentId(std::move(studentId))
    , m_name(std::move(name))
    , m_gender(std::move(gender))
    , m_masteries(std::move(masteries))
{}

GymStudentProfile GymStudentProfile::fromRatings(qint64 studentId, const QString &name, const QString &gender,
                                                 const GymRatings &ratings)
{
    QList<GymElementMastery> masteries;
    for (auto it = ratings.cbegin(); it != ratings.cend(); ++it) {
        // The element is copied into the profile, so later reads no longer go through the
        // catalogue.
        if (const GymElement *element = resolveGymElement(it.key()))
            masteries.append({*element, it.value()});
    }
    return {QString::number(studentId), name, gender, std::move(masteries)};
}

MasteryLevel masteryLevelForMean(double mean)
{
    // Ratings 1, 1, 2 average 1.33 and give N1; 1, 2, 2 average 1.67 and give N2.
    if (mean < 1.6)
        return MasteryLevel::N1;
    if (mean > 2.4)
        return MasteryLevel::N3;
    return MasteryLevel::N2;
}

template <typename Keep> std::optional<MasteryLevel> GymStudentProfile::levelOf(Keep keep) const
{
    double sum = 0.0;
    int count = 0;
    for (const GymElementMastery &mastery : m_masteries) {
        if (!keep(mastery.element))
            continue;
        // Moves the enumerators, counted from 0, onto the 1 to 3 scale of the thresholds;
        // reordering them would shift the levels.
        sum += int(mastery.level) + 1;
        ++count;
    }
    // Avoids dividing by zero and keeps "nothing rated" apart from a low level.
    if (count == 0)
        return std::nullopt;
    return masteryLevelForMean(sum / count);
}

MasteryLevel GymStudentProfile::overallLevel() const
{
    if (!m_overall)
        m_overall = levelOf([](const GymElement &) { return true; }).value_or(MasteryLevel::N1);
    return *m_overall;
}

std::optional<MasteryLevel> GymStudentProfile::levelForFamily(GymFamily family) const
{
    // The presence of the key, not its value, shows that the level was computed: "no rated
    // element" is a result worth keeping too.
    const auto known = m_byFamily.constFind(family);
    if (known != m_byFamily.cend())
        return *known;
    const std::optional<MasteryLevel> level =
        levelOf([family](const GymElement &element) { return element.family == family; });
    m_byFamily.insert(family, level);
    return level;
}

std::optional<MasteryLevel> GymStudentProfile::levelForDifficulty(GymDifficulty difficulty) const
{
    const auto known = m_byDifficulty.constFind(difficulty);
    if (known != m_byDifficulty.cend())
        return *known;
    const std::optional<MasteryLevel> level =
        levelOf([difficulty](const GymElement &element) { return element.difficulty == difficulty; });
    m_byDifficulty.insert(difficulty, level);
    return level;
}

std::optional<MasteryLevel> GymStudentProfile::otherFamiliesLevel() const
{
    // An empty m_other can be a finished result, hence the separate flag; without it an unrated
    // student would be computed again at each call.
    if (!m_otherComputed) {
        m_other = levelOf([](const GymElement &element) { return isOtherGymFamily(element.family); });
        m_otherComputed = true;
    }
    return m_other;
}

QString GymStudentProfile::difficultySummary() const
{
    if (m_masteries.isEmpty())
        return QStringLiteral("-");
    QMap<GymDifficulty, int> counts; // ordered A to E
    // A class gets an entry only when it is met, so unrated classes leave no "0B" in the text.
    for (const GymElementMastery &mastery : m_masteries)
        ++counts[mastery.element.difficulty];
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts << QString::number(it.value()) + gymDifficultyLetter(it.key());
    return parts.join(u' ');
}

} // namespace zoz::gymnastics
