/*
 * Formats times and turns marks, counts and distances into the figures printed on the sheets. Both
 * time formats share minutesSeconds, and the ratio rules read a maximum of 0 or less as a ratio of
 * 0, which gives the lowest level.
 */
#include "domain/reports/SheetFormats.h"

#include "platform/text/DecimalFormat.h"

#include <cmath>

namespace zoz::reports {

namespace {

QString twoDigits(qint64 value)
{
    // Pads only; 125 minutes keep their three digits.
    return QString::number(value).rightJustified(2, u'0');
}

QString minutesSeconds(qint64 whole)
{
    return twoDigits(whole / 60) + u':' + twoDigits(whole % 60);
}

} // namespace

QString formatSeconds(std::optional<double> seconds)
{
    // The negated test also turns a value that is not a number into a dash.
    if (!seconds || !(*seconds > 0))
        return QStringLiteral("-");
    return minutesSeconds(qint64(std::floor(*seconds)));
}

QString formatSecondsMmSs(double seconds)
{
    if (!(seconds > 0))
        return QStringLiteral("-");
    qint64 whole = qint64(std::floor(seconds));
    const double fraction = seconds - double(whole);
    // Fractions up to 0.05 are dropped, so 75.04 prints as "01:15".
    if (fraction > 0.05) {
        const qint64 tenth = qint64(platform::roundHalfAwayFromZero(fraction * 10, 0));
        if (tenth < 10)
            return minutesSeconds(whole) + u'.' + QString::number(tenth);
        // A fraction rounded to ten tenths carries into the seconds before minutes are split off,
        // so 59.97 never prints as "00:60".
        ++whole;
    }
    return minutesSeconds(whole);
}

std::array<int, 4> levelPercentages(const std::array<int, 4> &counts)
{
    const int total = counts[0] + counts[1] + counts[2] + counts[3];
    std::array<int, 4> out{0, 0, 0, 0};
    if (total <= 0)
        return out;
    for (size_t i = 0; i < 4; ++i)
        out[i] = int(std::lround(double(counts[i]) / double(total) * 100.0));
    // Counts 1, 1, 1, 0 give 33, 33, 33, 0.
    return out;
}

int synthesisMotorLevel(double mark, double maximum)
{
    const double r = maximum > 0 ? mark / maximum : 0.0;
    if (r >= 0.8)
        return 4;
    if (r >= 0.6)
        return 3;
    return r >= 0.4 ? 2 : 1;
}

int gridMotorLevel(double mark, double maximum)
{
    // Not interchangeable with synthesisMotorLevel: 12 out of 20 is 2.4 here, so level 2, but
    // level 3 there.
    const double r = maximum > 0 ? mark / maximum * 4 : 0.0;
    if (r < 1.75)
        return 1;
    if (r < 2.75)
        return 2;
    return r < 3.5 ? 3 : 4;
}

QString gymMasteryDegree(double motorScore, double maximum)
{
    const double q = maximum > 0 ? motorScore / maximum : 0.0;
    if (q >= 0.75)
        return QStringLiteral("N4 (Confirmé)");
    if (q >= 0.5)
        return QStringLiteral("N3 (Bon)");
    if (q >= 0.25)
        return QStringLiteral("N2 (Moyen)");
    return QStringLiteral("N1 (Faible)");
}

double meanSpeedKmh(double distanceMetres, double seconds)
{
    // The factor 3.6 turns metres per second into km/h: 3000 m in 900 s give 12.
    return seconds > 0 ? distanceMetres / seconds * 3.6 : 0.0;
}

} // namespace zoz::reports
