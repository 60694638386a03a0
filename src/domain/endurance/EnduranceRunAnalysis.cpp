/*
 * Turns a list of lap times into gaps, speeds, a pace profile and regularity points.
 * enduranceResultFor picks the distance, bands and scoring options for the runner's gender and
 * hands them to analyzeEnduranceRun. There, unusable laps are filtered out first; a run with such
 * laps or with fewer than three leaves early with speeds and a message but no score. Otherwise the
 * gap sum selects a band, and the points come from that band or from the pace profile, depending
 * on the configured method.
 */
#include "domain/endurance/EnduranceRunAnalysis.h"

#include "domain/endurance/PaceProfile.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>

namespace zoz::endurance {

namespace {

double round2(double v)
{
    return platform::roundHalfAwayFromZero(v, 2);
}

QString boundText(double bound)
{
    // A whole bound prints without decimals: 15 gives "15", 7.5 gives "7.5".
    return bound == std::floor(bound) ? QString::number(qint64(bound)) : platform::formatFixed(bound, 1);
}

// The band the gap sum falls into (bounds inclusive), else the band of the largest bound.
std::pair<double, QString> matchBand(const QList<RegularityBand> &bands, double gapSum)
{
    if (bands.isEmpty())
        return {0.0, QString()};
    QList<RegularityBand> sorted = bands;
    // The bands may be configured in any order. A stable sort keeps bands with equal bounds in
    // their configured order, so the first one listed wins.
    std::stable_sort(sorted.begin(), sorted.end(), [](const RegularityBand &a, const RegularityBand &b) {
        return a.maxDiffSec < b.maxDiffSec;
    });
    for (const RegularityBand &b : sorted) {
        // The tiny margin keeps a sum equal to the bound inside its band despite binary rounding.
        // With bounds 5 and 10, a gap sum of 5 takes the first band and 5.01 the second.
        if (b.maxDiffSec + 0.000001 >= gapSum) {
            // From 900 s up the label stands alone, without its limit.
            const QString label = b.maxDiffSec >= 900
                                      ? b.label
                                      : b.label + QStringLiteral(" (<= ") + boundText(b.maxDiffSec) + u"s)";
            return {b.score, label};
        }
    }
    // Taking the last element would pick the last of several equal bounds; this search returns the
    // first, as the loop above does.
    const auto widest = std::find_if(sorted.cbegin(), sorted.cend(), [&](const RegularityBand &b) {
        return b.maxDiffSec == sorted.last().maxDiffSec;
    });
    return {widest->score, widest->label};
}

double profilePoints(const QMap<QString, double> &table, const QString &key, double maxScore)
{
    std::optional<double> v;
    // A table without "negative_split" lends it the points of "acceleration"; any other missing
    // key scores 0.
    if (table.contains(key))
        v = table.value(key);
    else if (key == u"negative_split" && table.contains(QStringLiteral("acceleration")))
        v = table.value(QStringLiteral("acceleration"));
    return std::max(0.0, std::min(v.value_or(0.0), maxScore));
}

} // namespace

EnduranceRunAnalysis EnduranceRunAnalysis::empty()
{
    EnduranceRunAnalysis a;
    a.bandLabel = QStringLiteral("Non évalué");
    a.profileLabel = QStringLiteral("Non évalué");
    return a;
}

EnduranceRunAnalysis analyzeEnduranceRun(const QList<double> &lapTimes, const QList<RegularityBand> &bands,
                                         double maxRegularityScore, const EnduranceRunOptions &options)
{
    QList<double> laps;
    for (double t : lapTimes) {
        if (std::isfinite(t) && t > 0)
            laps.append(t);
    }
    // Dropping a lap joins two laps that were not consecutive, so one unusable entry is enough to
    // refuse the score.
    const bool invalid = laps.size() != lapTimes.size();
    const qsizetype n = laps.size();

    EnduranceRunAnalysis a = EnduranceRunAnalysis::empty();
    double sum = 0;
    for (double t : laps) {
        // The running sum itself stays unrounded, so rounding errors do not build up from lap to
        // lap.
        sum += t;
        a.cumulativeTimes.append(round2(sum));
    }
    // A given total replaces the sum even when the laps add up to something else.
    a.totalTimeSec = options.totalTimeSec.value_or(sum);
    a.lapTimes = laps;
    double gapSum = 0;
    for (qsizetype i = 1; i < n; ++i) {
        const double gap = std::abs(laps[i] - laps[i - 1]);
        gapSum += gap;
        a.lapGaps.append(round2(gap));
    }

    // Three laps are the least that give two gaps to compare.
    if (invalid || n < 3) {
        const double lapLength = options.lapLengthM.value_or(200);
        if (invalid)
            a.bandLabel = QStringLiteral("Données invalides");
        else if (n >= 1)
            a.bandLabel = QStringLiteral("Moins de 3 temps de passage (régularité non calculable)");
        else
            a.bandLabel = QStringLiteral("Aucun tour saisi");
        // Metres per second times 3.6 gives km/h: 200 m in 60 s is 12.0.
        for (double t : laps)
            a.lapSpeedsKmh.append(platform::roundHalfAwayFromZero(lapLength / t * 3.6, 1));
        a.meanSpeedKmh = sum > 0 ? lapLength * double(n) / sum * 3.6 : 0;
        return a;
    }

    // The result is dereferenced unchecked, so this call must stay after the early return, which
    // guarantees at least three finite laps above 0.
    const std::optional<PaceProfile> profile =
        analyzePaceProfile(options.distanceM, options.gender, options.lapLengthM, laps);
    a.cvPercent = profile->cvPercent;
    a.itPercent = profile->itPercent;
    a.meanSpeedKmh = profile->meanSpeedKmh;
    a.minSpeedKmh = profile->minSpeedKmh;
    a.maxSpeedKmh = profile->maxSpeedKmh;
    a.lapSpeedsKmh = profile->lapSpeedsKmh;
    a.profileLabel = profile->label;
    a.profileKey = profile->key;

    // Laps of 60, 62 and 59 s have gaps of 2 and 3 s, so the sum is 5.
    a.regularityGapSec = round2(gapSum);
    const double mean = sum / double(n);
    double squares = 0;
    for (double t : laps)
        squares += (t - mean) * (t - mean);
    // Dividing by n - 1 is defined here because n is at least 3. Laps of 60, 62 and 59 s give
    // 1.53.
    a.stdDevSec = round2(std::sqrt(squares / double(n - 1)));

    // The band is looked up under both methods, so its label and score are filled even when the
    // profile decides the points.
    const auto [score, label] = matchBand(bands, a.regularityGapSec);
    a.bandScore = std::max(0.0, score);
    a.bandLabel = label;
    if (options.regularityMethod == u"auto_profiles") {
        const QMap<QString, double> table =
            options.profileScores.value_or(CourseDureeConfig::defaultProfileScores(maxRegularityScore));
        a.regularityScore = profilePoints(table, a.profileKey, maxRegularityScore);
    } else {
        a.regularityScore = a.bandScore;
    }
    a.isComputable = true;
    return a;
}

EnduranceRunAnalysis enduranceResultFor(const CourseDureeConfig &config, const QList<double> &lapTimes,
                                        std::optional<double> totalTimeSec, const QString &gender)
{
    const bool girl = gender.trimmed().toUpper().startsWith(u'F');
    const QString key = girl ? QStringLiteral("F") : QStringLiteral("M");
    const double distance = double(girl ? config.distanceGirlsM : config.distanceBoysM);
    const qint64 laps =
        config.lapCountFor(key, lapTimes.isEmpty() ? std::nullopt : std::optional<qint64>(lapTimes.size()));
    EnduranceRunOptions options;
    options.gender = key;
    // Without a distance above 0 both lengths stay unset, and an unscored run then falls back to
    // laps of 200 m.
    if (distance > 0) {
        options.distanceM = distance;
        options.lapLengthM = distance / double(laps);
    }
    options.totalTimeSec = totalTimeSec;
    options.regularityMethod = config.regularityMethod;
    options.profileScores = config.profileScores;
    return analyzeEnduranceRun(lapTimes, girl ? config.thresholdsGirls : config.thresholdsBoys,
                               config.maxRegularityScore, options);
}

} // namespace zoz::endurance
