/*
 * Turns a typed performance into athletic points. The text is read as a number, brought to
 * minutes.seconds for endurance runs, and scored on the official scale or else on a custom scale
 * picked by gender and level. A result of 0 can therefore also mean that nothing could be read or
 * that no scale fits.
 */
#include "domain/assessment/AthleticsScoring.h"

#include "domain/assessment/SportClassifiers.h"
#include "domain/athletics/OfficialAthleticsScale.h"
#include "domain/athletics/RunTime.h"
#include "domain/athletics/ScaleIntervals.h"
#include "domain/school/SchoolLevel.h"

namespace zoz::assessment {

namespace {

QString genderLetter(const QString &gender)
{
    return data::isGirl(gender) ? QStringLiteral("F") : QStringLiteral("M");
}

} // namespace

std::optional<double> performanceValueFor(const QString &text, const QString &sportName)
{
    std::optional<double> value = athletics::readPerformance(text);
    // Below 60 the value is taken as minutes.seconds already, so 3.45 stays 3.45 while 225 becomes
    // 3.45.
    if (value && *value >= 60 && isEnduranceActivity(sportName))
        value = athletics::secondsToMinSec(*value);
    return value;
}

QString unreadablePerformanceText(const QString &typed)
{
    return QStringLiteral("« ") + typed.trimmed() + QStringLiteral(" » n'est pas une performance lisible");
}

std::optional<QVariantMap> customScaleFor(const QList<QVariantMap> &customScales, const QString &gender,
                                          const QString &level)
{
    // Both sides go through genderLetter, so different spellings of a gender can still match.
    const QString wanted = genderLetter(gender);
    std::optional<QVariantMap> sameGender;
    for (const QVariantMap &scale : customScales) {
        if (genderLetter(scale.value(QStringLiteral("gender")).toString()) != wanted)
            continue;
        if (scale.value(QStringLiteral("level")).toString() == level)
            return scale;
        // Remembers only the first scale of the gender; the loop goes on because an exact level
        // may come later.
        if (!sameGender)
            sameGender = scale;
    }
    return sameGender;
}

double athleticsScoreOf(const QString &performanceText, const QString &sportName, const QString &gender,
                        const QString &level, const QList<QVariantMap> &customScales)
{
    // The default name must be set before the text is read: it contains "durée", which makes
    // performanceValueFor convert seconds.
    const QString sport =
        sportName.isEmpty() ? QStringLiteral("Course en durée (1000m G / 600m F)") : sportName;
    const std::optional<double> value = performanceValueFor(performanceText, sport);
    if (!value)
        return 0.0;
    // A sport with an official scale never reaches the custom ones.
    if (athletics::hasOfficialAthleticsScale(sport))
        return athletics::OfficialAthleticsScale::scoreFor(sport, genderLetter(gender), level, *value);
    const std::optional<QVariantMap> scale = customScaleFor(customScales, gender, level);
    if (!scale)
        return 0.0;
    QList<QVariantMap> intervals;
    for (const QVariant &v : scale->value(QStringLiteral("intervals")).toList())
        intervals.append(v.toMap());
    return athletics::scoreFromIntervals(intervals, *value);
}

} // namespace zoz::assessment
