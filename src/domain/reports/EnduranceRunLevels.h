#pragma once

#include <QtGlobal>

namespace zoz::reports {

// The levels 1 to 4 of an endurance run in the reports and sheets.
// Speed: 13.5, 11.5 and 9.5 km/h open levels 4, 3, 2.
int enduranceSpeedLevel(double kmh);
// Regularity of a lap gap: at most 2.5 s is 4, 5 s is 3, 8 s is 2, else 1.
int enduranceRegularityLevel(double gapSeconds);
// Stops: none is 4, one 3, two 2, more 1.
int enduranceStopsLevel(qint64 stops);

} // namespace zoz::reports
