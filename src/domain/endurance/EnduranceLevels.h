#pragma once

#include <QString>

#include <optional>

namespace zoz::endurance {

// Practice level 1 to 4 (4 the best) of a total time against the fast and slow bounds of the
// gender and school level; none or a time not above 0 is 1.
int enduranceTimeLevel(const QString &gender, const QString &schoolLevel, std::optional<double> totalTimeSec);
// 4 for "metronome" and "maitrise", 3 for "negative_split" and "acceleration", 2 for
// "defaillance", 1 otherwise; the key is compared exactly.
int paceProfileLevel(const QString &profileKey);
// 0.4 time + 0.4 profile + 0.2 stops, rounded half away from zero, within 1 and 4.
int combinedEnduranceLevel(int timeLevel, int profileLevel, int stopsLevel);

} // namespace zoz::endurance
