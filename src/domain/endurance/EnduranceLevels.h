#pragma once

#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/CourseDureeEval.h"
#include "domain/endurance/EnduranceRunAnalysis.h"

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
// The stops part of an endurance level: 4 without a stop, 2 for one, 1 for two or more.
int stopsLevel(qint64 stops);

// A student's endurance levels from his stored run: what every interpretation, statistic, group
// and export reads of a runner. Without a stored run nothing of a run is measured: every level is
// 0 but the time level of a performance stored elsewhere.
struct StoredRunLevels
{
    bool hasRun = false;
    // The run's time (above 0, the run neither abandoned nor disqualified), else its laps' sum,
    // else the performance stored beside it; none when nothing gives one.
    std::optional<double> timeSec;
    std::optional<qint64> stops;                  // the run's, none without one
    std::optional<EnduranceRunAnalysis> analysis; // from at least one lap time
    int timeLevel = 0;                            // enduranceTimeLevel: 1 for a run without a time
    int profileLevel = 0; // paceProfileLevel of the analysis, 1 for a run without laps
    int stopsLevel = 0;
    int level = 0;      // combinedEnduranceLevel of the three
    double mean = 0;    // 0.4 time + 0.4 profile + 0.2 stops, unrounded
    double process = 0; // the regularity and continuity part: (2 profile + stops) / 3

    bool operator==(const StoredRunLevels &) const = default;
};
// run may be null; the configuration analyses the laps for the gender; fallbackTimeSec is a time
// stored elsewhere for the student (his performance), read only when the run gives none.
StoredRunLevels storedRunLevels(const CourseDureeEval *run, const CourseDureeConfig &config,
                                const QString &gender, const QString &schoolLevel,
                                std::optional<double> fallbackTimeSec = std::nullopt);

} // namespace zoz::endurance
