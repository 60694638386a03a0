#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zoz::endurance {

// How the pace of a run evolved: coefficient of variation (CV) and trend index (IT) of the laps.
struct PaceProfile
{
    int lapCount = 0;
    double distanceM = 0;
    double lapLengthM = 0;
    double totalTimeSec = 0;
    double meanSpeedKmh = 0;    // distance over total time
    QList<double> lapSpeedsKmh; // one decimal; 0 for a lap not above 0
    double minSpeedKmh = 0;
    double maxSpeedKmh = 0;
    double cvPercent = 0; // population standard deviation over the mean
    double itPercent = 0; // second half mean minus first half mean, over the mean; > 0 slowed down
    QString label;
    QString key; // "metronome", "maitrise", "negative_split", "defaillance", "dents_de_scie"

    bool operator==(const PaceProfile &) const = default;
};

// The French label of a profile key; empty for an unknown key.
QString paceProfileAnalysisLabel(const QString &key);

// None without laps. The distance defaults to 1000 m for a boy and 600 m for a girl, the lap
// length to a fifth (boy) or a third (girl) of it.
std::optional<PaceProfile> analyzePaceProfile(std::optional<double> distanceM, const QString &gender,
                                              std::optional<double> lapLengthM,
                                              const QList<double> &lapTimes);

} // namespace zoz::endurance
