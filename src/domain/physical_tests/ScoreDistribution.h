#pragma once

#include "domain/physical_tests/PhysicalProfile.h"

#include <QList>

#include <array>

namespace zoz::physicaltests {

inline constexpr int kScoreSliceCount = 12;

// The slice 0 to 11 of a composite score: steps of 0.25 from 1.0, the score limited to 1.0..4.0
// first, so 4.0 falls in the last slice.
int scoreSliceIndex(double score);
// "1.00 - 1.25" for slice 0.
QString scoreSliceRangeText(int slice);

struct ScoreQuartiles
{
    double q1 = 0, q2 = 0, q3 = 0;
};
// The sorted scores at positions ⌊0.25 n⌋, ⌊0.5 n⌋ and ⌊0.75 n⌋, without interpolation; zeros
// for no score.
ScoreQuartiles scoreQuartiles(QList<double> scores);

struct CountAxis
{
    int maximum = 4;
    int step = 1;
};
// From 0 to max(largest + 1, 4), labelled every ⌈(largest + 1) / 4⌉ limited to 1..10.
CountAxis countAxis(int largestSlice);

// The profiles of each slice, in list order.
struct ScoreDistribution
{
    std::array<QList<PhysicalProfile>, kScoreSliceCount> slices;
    ScoreQuartiles quartiles;
    int largestSlice = 0;
};
ScoreDistribution scoreDistribution(const QList<PhysicalProfile> &profiles);

} // namespace zoz::physicaltests
