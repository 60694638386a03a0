#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::endurance {

// One band of the regularity score: every lap-gap sum up to maxDiffSec earns score.
struct RegularityBand
{
    double maxDiffSec = 999;
    double score = 0.0;
    QString label;

    // "max_diff_sec" (999 when absent), "score" (0), "label" (""); throws on a non-number.
    static RegularityBand fromMap(const QVariantMap &map);
    QVariantMap toMap() const;

    bool operator==(const RegularityBand &) const = default;
};

// The endurance-run settings of a cycle, or of one school level inside it.
struct CourseDureeConfig
{
    qint64 cycleId = 0;
    qint64 lapsBoys = 5;
    qint64 lapsGirls = 3;
    qint64 distanceBoysM = 1000;
    qint64 distanceGirlsM = 600;
    double maxRegularityScore = 7; // R
    double maxStopsScore = 4;
    double stopPenaltyPerStop = 1;
    QList<RegularityBand> thresholdsBoys;
    QList<RegularityBand> thresholdsGirls;
    QString regularityMethod = QStringLiteral("manual_thresholds"); // or "auto_profiles"
    QMap<QString, double> profileScores;
    std::optional<qint64> targetLaps;
    std::optional<QDateTime> updatedAt;

    // The four bands scaled to R (exactly 7, 5.5, 4 and 2 for R = 7; R <= 0 counts as 7).
    static QList<RegularityBand> defaultRegularityBands(double maxScore);
    // "metronome" R, "maitrise" 0.75 R, "negative_split" 0.5 R, "defaillance" 0.25 R, "dents_de_scie" 0.5.
    static QMap<QString, double> defaultProfileScores(double maxScore);
    static QList<RegularityBand> fallbackBands(std::optional<double> maxScore = std::nullopt);
    static CourseDureeConfig defaultsForCycle(qint64 cycleId, double maxRegularityScore = 7);
    // R 4 for a level containing "2BAC", else 3; maximum stops score 3.
    static CourseDureeConfig defaultsForLevel(qint64 cycleId, const QString &schoolLevel);

    // What the editor may change; the cycle, distances, target laps and update time stay.
    struct Changes
    {
        std::optional<qint64> lapsBoys = std::nullopt;
        std::optional<qint64> lapsGirls = std::nullopt;
        std::optional<double> maxRegularityScore = std::nullopt;
        std::optional<double> maxStopsScore = std::nullopt;
        std::optional<double> stopPenaltyPerStop = std::nullopt;
        std::optional<QList<RegularityBand>> thresholdsBoys = std::nullopt;
        std::optional<QList<RegularityBand>> thresholdsGirls = std::nullopt;
        std::optional<QString> regularityMethod = std::nullopt;
        std::optional<QMap<QString, double>> profileScores = std::nullopt;
    };
    CourseDureeConfig copyWith(const Changes &changes) const;

    // Laps a runner enters: the target, else the laps of the gender (a girl by data::isGirl),
    // else fallbackLaps, else 5 for a boy and 4 for a girl; the first positive one wins.
    qint64 lapCountFor(const QString &gender, std::optional<qint64> fallbackLaps = std::nullopt) const;

    // Stored band list (JSON text); the default bands of the configured R when blank or
    // unreadable.
    static QList<RegularityBand> parseBands(const QString &json, double maxScore);
    // Stored pace-profile points (JSON text) over the defaults for R; "acceleration" stands in
    // for "negative_split"; the defaults whole when unreadable.
    static QMap<QString, double> parseProfileScores(const QString &json, double maxScore);

    // A row of course_duree_cycle_config or the decoded config_json of a level; throws when a
    // numeric key holds something else than a number.
    static CourseDureeConfig fromMap(const QVariantMap &map);
    // The row map; "target_laps" only when set, "updated_at" the config's date or now.
    QVariantMap toMap() const;

    bool operator==(const CourseDureeConfig &) const = default;
};

} // namespace zoz::endurance
