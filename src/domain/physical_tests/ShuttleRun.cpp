/*
 * Turns a shuttle-run result into a speed, reading small values as completed stages and larger
 * ones as the speed itself; 10 stages give 13 km/h.
 */
#include "domain/physical_tests/ShuttleRun.h"

namespace zoz::physicaltests {

std::optional<double> shuttleVmaForCompletedStages(double stages)
{
    if (!(stages > 0))
        return std::nullopt;
    return 8.0 + 0.5 * stages;
}

} // namespace zoz::physicaltests

namespace zoz::physicaltests {

std::optional<double> shuttleResultVma(double value)
{
    if (!(value > 0))
        return std::nullopt;
    // Exactly 25 still counts as stages and gives 20.5 km/h.
    if (value > 25)
        return value;
    return shuttleVmaForCompletedStages(value);
}

} // namespace zoz::physicaltests
