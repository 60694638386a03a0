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
    if (!totalTimeSec || !(*totalTimeSec > 0))
        return 1;
    const TimeBounds b = enduranceTimeBounds(schoolLevel);
    const bool boy = genreCourseOf(gender) == GenreCourse::garcon;
    const double fast = boy ? b.boysFast : b.girlsFast;
    const double width = (boy ? b.boysSlow : b.girlsSlow) - fast;
    const double t = *totalTimeSec;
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
    return std::clamp(int(platform::roundHalfAwayFromZero(weighted, 0)), 1, 4);
}

} // namespace zoz::endurance
