#pragma once

#include "domain/endurance/CourseDureeConfig.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::endurance {

// The analysis of one run: regularity by the lap-gap bands and by the pace profile, and speeds.
struct EnduranceRunAnalysis
{
    double stdDevSec = 0;        // sample standard deviation of the laps, two decimals
    double regularityGapSec = 0; // sum of the gaps between consecutive laps, two decimals
    double bandScore = 0;
    QString bandLabel;          // the band, why nothing was computed, or the entries' message
    double regularityScore = 0; // by the configured method
    double totalTimeSec = 0;
    QList<double> lapTimes;
    QList<double> lapGaps;
    QList<double> cumulativeTimes;
    bool isComputable = false;
    double cvPercent = 0;
    double itPercent = 0;
    QString profileLabel;
    QString profileKey = QStringLiteral("none");
    double meanSpeedKmh = 0;
    QList<double> lapSpeedsKmh;
    double minSpeedKmh = 0;
    double maxSpeedKmh = 0;

    // No run: "Non évalué", key "none", every number 0.
    static EnduranceRunAnalysis empty();

    bool operator==(const EnduranceRunAnalysis &) const = default;
};

struct EnduranceRunOptions
{
    std::optional<double> distanceM;
    QString gender = QStringLiteral("M");
    std::optional<double> lapLengthM;
    std::optional<double> totalTimeSec;                             // the laps' sum when none
    QString regularityMethod = QStringLiteral("manual_thresholds"); // or "auto_profiles"
    std::optional<QMap<QString, double>> profileScores;             // the defaults for R when none
};

// Lap times in seconds against the regularity bands and the maximum regularity points R.
EnduranceRunAnalysis analyzeEnduranceRun(const QList<double> &lapTimes, const QList<RegularityBand> &bands,
                                         double maxRegularityScore, const EnduranceRunOptions &options = {});

// The stored run analysed with the configuration's bands, R, method and profile points for the
// runner's gender (a girl when the text starts with "F", any case), measured on the gender's
// distance over its number of laps.
EnduranceRunAnalysis enduranceResultFor(const CourseDureeConfig &config, const QList<double> &lapTimes,
                                        std::optional<double> totalTimeSec, const QString &gender);

} // namespace zoz::endurance
