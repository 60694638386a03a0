/*
 * Sorts profiles by composite score into slices for a histogram and derives the quartiles and the
 * scale of the count axis. scoreDistribution fills the slices through scoreSliceIndex and passes
 * the same scores to scoreQuartiles; its largestSlice is a fitting input for countAxis.
 */
#include "domain/physical_tests/ScoreDistribution.h"

#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>

namespace zoz::physicaltests {

int scoreSliceIndex(double score)
{
    // NaN and infinities go to the first slice, since NaN would pass through clamp and has no
    // defined conversion to int.
    const double a = std::isfinite(score) ? std::clamp(score, 1.0, 4.0) : 1.0;
    // A little slack so a score on a slice bound typed as 2.0 or 1.75 is not pushed below it.
    const int i = int(std::floor((a - 1.0) / 0.25 + 1e-9));
    // A score of 4.0 computes to 12, one past the end, and is brought back to 11.
    return std::clamp(i, 0, kScoreSliceCount - 1);
}

QString scoreSliceRangeText(int slice)
{
    return platform::formatFixed(1.0 + 0.25 * slice, 2) + QStringLiteral(" - ") +
           platform::formatFixed(1.25 + 0.25 * slice, 2);
}

ScoreQuartiles scoreQuartiles(QList<double> scores)
{
    if (scores.isEmpty())
        return {};
    // Sorts its own copy, as the list is passed by value. For 1, 2, 3, 4 the positions are 1, 2
    // and 3, giving quartiles 2, 3 and 4.
    std::sort(scores.begin(), scores.end());
    const qsizetype n = scores.size();
    const auto at = [&](double share) {
        const qsizetype i = std::clamp<qsizetype>(qsizetype(std::floor(share * double(n))), 0, n - 1);
        return scores.at(i);
    };
    return {at(0.25), at(0.5), at(0.75)};
}

CountAxis countAxis(int largestSlice)
{
    // One above the largest count leaves room over the tallest bar. Adding 3 before the integer
    // division rounds up: a largest slice of 9 gives top 10 and step 13 / 4 = 3.
    const int top = largestSlice + 1;
    return {std::max(top, 4), std::clamp((top + 3) / 4, 1, 10)};
}

ScoreDistribution scoreDistribution(const QList<PhysicalProfile> &profiles)
{
    ScoreDistribution out;
    QList<double> scores;
    scores.reserve(profiles.size());
    for (const PhysicalProfile &p : profiles) {
        out.slices[size_t(scoreSliceIndex(p.compositeScore))].append(p);
        scores.append(p.compositeScore);
    }
    for (const auto &slice : out.slices)
        out.largestSlice = std::max(out.largestSlice, int(slice.size()));
    out.quartiles = scoreQuartiles(scores);
    return out;
}

} // namespace zoz::physicaltests
