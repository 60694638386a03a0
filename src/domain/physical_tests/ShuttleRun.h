#pragma once

#include <optional>

namespace zoz::physicaltests {

// The program's shuttle-run recording runs stage n at 8 + 0.5 × n km/h; a run of completed
// stages reaches the speed of its last one. None for no completed stage.
std::optional<double> shuttleVmaForCompletedStages(double stages);

} // namespace zoz::physicaltests

namespace zoz::physicaltests {

// The VMA of a shuttle-run result: a stage count up to 25, a speed in km/h above. None for a
// result that is not above 0.
std::optional<double> shuttleResultVma(double value);

} // namespace zoz::physicaltests
