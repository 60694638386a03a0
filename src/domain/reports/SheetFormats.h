#pragma once

#include <QString>

#include <array>
#include <optional>

namespace zoz::reports {

// Minutes and seconds of a time, fractions dropped: 95.7 -> "01:35", 3725 -> "62:05"; "-" for
// a missing, zero or negative time.
QString formatSeconds(std::optional<double> seconds);
// Minutes and seconds with the tenth when there is one: 75.5 -> "01:15.5", 75.97 -> "01:16",
// 59.97 -> "01:00"; "-" for zero or less.
QString formatSecondsMmSs(double seconds);

// Each level's share of the total as a whole percentage, halves away from zero; not corrected
// to add up to 100. All zero when the total is 0.
std::array<int, 4> levelPercentages(const std::array<int, 4> &counts);

// The level (1 to 4) of a motor mark on the class synthesis: from 0.8, 0.6 and 0.4 of the
// maximum.
int synthesisMotorLevel(double mark, double maximum);
// The level (1 to 4) of a motor mark on the grids: mark / maximum x 4 below 1.75, 2.75, 3.5.
int gridMotorLevel(double mark, double maximum);
// "N4 (Confirmé)", "N3 (Bon)", "N2 (Moyen)" or "N1 (Faible)" from 0.75, 0.5 and 0.25 of the
// maximum.
QString gymMasteryDegree(double motorScore, double maximum);

// The mean speed in km/h of a run of that distance.
double meanSpeedKmh(double distanceMetres, double seconds);

} // namespace zoz::reports
