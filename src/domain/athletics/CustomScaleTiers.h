#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::athletics {

// The three texts of one tier row of the custom scale editor.
struct TierTexts
{
    QString min;
    QString max;
    QString points;

    bool operator==(const TierTexts &) const = default;
};

// Tier rows read for a save: the tier maps ("min_value", "max_value" null for an open bound,
// "score") and the scale's maximum, or the French reason the save is refused.
struct TierReading
{
    QList<QVariantMap> tiers;
    double maxScore = 5.0;
    std::optional<QString> error;
};

// Blank rows are skipped; "," reads as "."; a bound with ":" is minutes and seconds in the stored
// minutes.seconds form; an empty bound is open, one that cannot be read (or "nan", "inf") refuses
// the save naming its row; points that cannot be read count 0, while points typed as a negative,
// infinite or NaN number refuse the save naming their row. The maximum is the greatest points,
// else 5.
TierReading readTierTexts(const QList<TierTexts> &rows);

// The texts of stored tiers (10 is written "10.0", an absent value is empty).
TierTexts tierTextsOf(const QVariantMap &tier);

// "s" for a time, "m" for a distance or a height, else "pts".
QString unitLabel(const QString &measureType);

// The fields of the automatic tiers dialog, with the defaults of a time or of another measure.
struct AutoTierFields
{
    QString performanceMin;
    QString performanceMax;
    QString pointsMin = QStringLiteral("1.0");
    QString pointsMax = QStringLiteral("5.0");
    QString count = QStringLiteral("5");
    bool reverse = false;

    static AutoTierFields defaultsFor(const QString &measureType);
};

// The most tiers the automatic dialog makes: a scale is read by eye, and every row is a widget.
inline constexpr int kMaxTierCount = 50;

// Regular tiers between the two performances, adjacent rows sharing their bound, the points
// rising (or falling when reversed); none when the count is below 2 or the range is empty, and
// none with the French refusal when the count passes kMaxTierCount.
std::optional<QList<TierTexts>> generateTiers(const AutoTierFields &fields, QString *refusal = nullptr);

} // namespace zoz::athletics
