#pragma once

#include "domain/endurance/EnduranceRunAnalysis.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoz::endurance {

struct CourseDureeConfig;

// One typed passage time: "45" (1 to 59 s) or "m:ss" (minutes 0 to 60) -> whole seconds above 0.
std::optional<int> parseLapTime(const QString &text);

// The short message under lap field `index` (from 0), or none: a missing lap before a filled
// one, the format, the range, then a time not after the nearest filled field before it.
std::optional<QString> lapFieldError(const QStringList &texts, int index);

// Cumulative passage times -> lap durations, two decimals.
QList<double> lapTimesFromCumulative(const QList<double> &cumulative);

// The entries of a lap timing sheet checked in order and analysed.
struct LapEntryCheck
{
    std::optional<QString> message; // none when the entries are valid
    QList<double> cumulativeTimes;  // the parsed passage times, seconds
    EnduranceRunAnalysis analysis;
};
// `lapFieldCount` is the number of fields shown (the lap length is the distance over it).
LapEntryCheck checkLapEntries(const QStringList &texts, const CourseDureeConfig &config,
                              const QString &gender, int lapFieldCount);

} // namespace zoz::endurance
