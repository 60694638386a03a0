#pragma once

#include <QString>

#include <optional>

namespace zoz::endurance {

// "mm:ss" of a run time in seconds, with ".t" (tenths, cut) when asked; "--:--" without a time
// above 0.
QString formatRunTime(std::optional<double> seconds, bool withTenths = true);

} // namespace zoz::endurance
