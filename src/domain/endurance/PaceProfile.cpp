/*
 * Turns a run's lap times into speeds, a spread (CV) and a trend (IT), then names the pace from
 * the last two. Both figures are relative to the mean lap time, so slow and fast runs share the
 * same thresholds. The key is settled last and in turn selects the French label.
 */
#include "domain/endurance/PaceProfile.h"

#include "domain/endurance/GenreCourse.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>

namespace zoz::endurance {

QString paceProfileAnalysisLabel(const QString &key)
{
    if (key == u"metronome")
        return QStringLiteral("Métronome (Régularité excellente)");
    if (key == u"dents_de_scie")
        return QStringLiteral("Allure en dents de scie (Irrégulier)");
    if (key == u"defaillance")
        return QStringLiteral("Défaillance (Départ trop rapide)");
    if (key == u"maitrise")
        return QStringLiteral("Allure maîtrisée avec légères variations");
    if (key == u"negative_split")
        return QStringLiteral("Accélération continue (Negative split)");
    return {};
}

std::optional<PaceProfile> analyzePaceProfile(std::optional<double> distanceM, const QString &gender,
                                              std::optional<double> lapLengthM, const QList<double> &lapTimes)
{
    const qsizetype n = lapTimes.size();
    // Leaving here also keeps the mean from dividing by zero and the min and max below from
    // dereferencing an empty list's end.
    if (n == 0)
        return std::nullopt;
    const bool boy = genreCourseOf(gender) == GenreCourse::garcon;
    PaceProfile p;
    p.lapCount = int(n);
    p.distanceM = distanceM.value_or(boy ? 1000 : 600);
    p.lapLengthM = lapLengthM.value_or(p.distanceM / (boy ? 5 : 3));
    for (double t : lapTimes)
        p.totalTimeSec += t;
    const double mean = p.totalTimeSec / double(n);

    double squares = 0;
    for (double t : lapTimes)
        squares += (t - mean) * (t - mean);
    p.cvPercent = mean > 0 ? std::sqrt(squares / double(n)) / mean * 100 : 0;

    for (double t : lapTimes)
        p.lapSpeedsKmh.append(t > 0 ? platform::roundHalfAwayFromZero(p.lapLengthM / t * 3.6, 1) : 0);
    p.minSpeedKmh = *std::min_element(p.lapSpeedsKmh.cbegin(), p.lapSpeedsKmh.cend());
    p.maxSpeedKmh = *std::max_element(p.lapSpeedsKmh.cbegin(), p.lapSpeedsKmh.cend());
    p.meanSpeedKmh = p.totalTimeSec > 0 ? p.distanceM / p.totalTimeSec * 3.6 : 0;

    // With an odd count the middle lap belongs to neither half: laps of 60, 62, 64, 66 and 68 s
    // compare 61 with 67, giving 6 / 64 = 9.375 %. A single lap has no halves, so both means stay
    // equal and the trend is 0.
    const qsizetype half = n / 2;
    double firstMean = mean;
    double secondMean = mean;
    if (half >= 1) {
        double first = 0;
        double second = 0;
        for (qsizetype i = 0; i < half; ++i) {
            first += lapTimes[i];
            second += lapTimes[n - half + i];
        }
        firstMean = first / double(half);
        secondMean = second / double(half);
    }
    p.itPercent = mean > 0 ? (secondMean - firstMean) / mean * 100 : 0;

    // Spread is tested before trend, so a CV up to 4 wins whatever the IT. Laps of 60, 62, 64, 66
    // and 68 s have a CV near 4.42 and an IT of 9.375, hence "defaillance"; an IT of exactly 7 or
    // -7 is still "maitrise".
    if (p.cvPercent <= 4)
        p.key = QStringLiteral("metronome");
    else if (p.cvPercent > 12)
        p.key = QStringLiteral("dents_de_scie");
    else if (p.itPercent > 7)
        p.key = QStringLiteral("defaillance");
    else if (p.itPercent >= -7)
        p.key = QStringLiteral("maitrise");
    else
        p.key = QStringLiteral("negative_split");
    p.label = paceProfileAnalysisLabel(p.key);
    return p;
}

} // namespace zoz::endurance
