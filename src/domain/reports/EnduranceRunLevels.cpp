/*
 * Grades speed, lap gap and stops of a run as levels 1 to 4, testing the best level first, with
 * inclusive limits.
 */
#include "domain/reports/EnduranceRunLevels.h"

namespace zoz::reports {

int enduranceSpeedLevel(double kmh)
{
    return kmh >= 13.5 ? 4 : kmh >= 11.5 ? 3 : kmh >= 9.5 ? 2 : 1;
}

int enduranceRegularityLevel(double gapSeconds)
{
    return gapSeconds <= 2.5 ? 4 : gapSeconds <= 5 ? 3 : gapSeconds <= 8 ? 2 : 1;
}

int enduranceStopsLevel(qint64 stops)
{
    return stops == 0 ? 4 : stops == 1 ? 3 : stops == 2 ? 2 : 1;
}

} // namespace zoz::reports
