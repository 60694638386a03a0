#pragma once

#include <QString>

#include <optional>

namespace zoz::endurance {

// "mm:ss.t" (minutes not capped), "mm:ss" without tenths, "--:--" for none or a time not above
// 0. Seconds and tenths are cut from the decimal value, so 245.7 shows 04:05.7.
QString formatRunTime(std::optional<double> seconds, bool showTenths = true);

} // namespace zoz::endurance
