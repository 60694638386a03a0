/*
 * Grades an endurance run from 1 to 4 on time, pace profile and stops, and blends the three into
 * one level. storedRunLevels ties the steps together: it analyses the laps, chooses which time
 * counts, then passes the separate levels to the combination. Nothing is kept between calls, so
 * the result depends on the arguments alone.
 */
#include "domain/endurance/EnduranceLevels.h"

#include "domain/endurance/GenreCourse.h"
#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>

namespace zoz::endurance {

namespace {

struct TimeBounds
{
    double boysFast, boysSlow, girlsFast, girlsSlow;
};

TimeBounds enduranceTimeBounds(const QString &schoolLevel)
{
    // A level that cannot be normalized becomes empty text and, like every level not named below,
    // ends on the slowest bounds.
    const QString level = data::normalizeLevel(schoolLevel).value_or(QString());
    if (level == u"2BAC")
        return {160, 315, 115, 205};
    if (level == u"1BAC")
        return {165, 325, 120, 215};
    if (level == u"TC")
        return {175, 335, 125, 225};
    return {185, 350, 135, 240};
}

} // namespace

int enduranceTimeLevel(const QString &gender, const QString &schoolLevel, std::optional<double> totalTimeSec)
{
    // The negated comparison also catches NaN, which a plain "<= 0" would let through.
    if (!totalTimeSec || !(*totalTimeSec > 0))
        return 1;
    const TimeBounds b = enduranceTimeBounds(schoolLevel);
    const bool boy = genreCourseOf(gender) == GenreCourse::garcon;
    const double fast = boy ? b.boysFast : b.girlsFast;
    const double width = (boy ? b.boysSlow : b.girlsSlow) - fast;
    const double t = *totalTimeSec;
    // The limits cut the span from fast to slow into quarters. For a 2BAC boy, fast is 160 and the
    // width 155, so the limits are 198.75, 237.5 and 276.25: 200 s gives 3, 280 s gives 1.
    if (t <= fast + 0.25 * width)
        return 4;
    if (t <= fast + 0.5 * width)
        return 3;
    if (t <= fast + 0.75 * width)
        return 2;
    return 1;
}

int paceProfileLevel(const QString &profileKey)
{
    if (profileKey == u"metronome" || profileKey == u"maitrise")
        return 4;
    if (profileKey == u"negative_split" || profileKey == u"acceleration")
        return 3;
    if (profileKey == u"defaillance")
        return 2;
    return 1;
}

int combinedEnduranceLevel(int timeLevel, int profileLevel, int stopsLevel)
{
    const double weighted = 0.4 * timeLevel + 0.4 * profileLevel + 0.2 * stopsLevel;
    // The weights add up to 1, so levels within 1 and 4 stay there and the clamp only acts on
    // other input. Levels 4, 3 and 4 give 1.6 + 1.2 + 0.8 = 3.6, hence 4.
    return std::clamp(int(platform::roundHalfAwayFromZero(weighted, 0)), 1, 4);
}

int stopsLevel(qint64 stops)
{
    if (stops <= 0)
        return 4;
    return stops == 1 ? 2 : 1;
}

StoredRunLevels storedRunLevels(const CourseDureeEval *run, const CourseDureeConfig &config,
                                const QString &gender, const QString &schoolLevel,
                                std::optional<double> fallbackTimeSec)
{
    StoredRunLevels out;
    if (run && !run->lapTimes.isEmpty())
        out.analysis = enduranceResultFor(config, run->lapTimes, run->totalTimeSeconds, gender);
    // An abandoned or disqualified run has no time, whatever else is stored.
    const bool abandoned = run && (run->isDnf() || run->isDisqualified());
    if (run && run->countsAsTime())
        out.timeSec = run->totalTimeSeconds;
    else if (!abandoned && out.analysis && out.analysis->totalTimeSec > 0)
        out.timeSec = out.analysis->totalTimeSec;
    else if (!abandoned && fallbackTimeSec && *fallbackTimeSec > 0)
        out.timeSec = fallbackTimeSec;
    if (!run) {
        // Only a performance stored elsewhere: its time level, nothing of a run.
        if (out.timeSec)
            out.timeLevel = enduranceTimeLevel(gender, schoolLevel, out.timeSec);
        return out;
    }
    out.hasRun = true;
    out.stops = run->stopsCount;
    out.timeLevel = enduranceTimeLevel(gender, schoolLevel, out.timeSec);
    out.profileLevel = out.analysis ? paceProfileLevel(out.analysis->profileKey) : 1;
    out.stopsLevel = stopsLevel(run->stopsCount);
    out.level = combinedEnduranceLevel(out.timeLevel, out.profileLevel, out.stopsLevel);
    out.mean = 0.4 * out.timeLevel + 0.4 * out.profileLevel + 0.2 * out.stopsLevel;
    // The 0.4 and 0.2 weights of profile and stops, rescaled to leave time out: profile 3 with
    // stops 4 gives (6 + 4) / 3, about 3.33.
    out.process = (2.0 * out.profileLevel + out.stopsLevel) / 3.0;
    return out;
}

} // namespace zoz::endurance
