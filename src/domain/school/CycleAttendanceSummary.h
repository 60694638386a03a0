#pragma once

#include <QString>

namespace zoz::data {

// One student's attendance counts in one cycle.
struct CycleAttendanceSummary
{
    qint64 cycleId = 0;
    qint64 cycleNumber = 1;
    QString sportName;  // "Cycle " + number when the cycle has none
    qint64 present = 0; // P
    qint64 absent = 0;  // A
    qint64 late = 0;    // R
    qint64 sick = 0;    // M
    qint64 noKit = 0;   // ST
    qint64 noBib = 0;   // SD
    qint64 warning = 0; // AV
    qint64 total = 0;   // every row, codes outside the seven included

    bool operator==(const CycleAttendanceSummary &) const = default;
};

} // namespace zoz::data
