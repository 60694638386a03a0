/*
 * Builds the settings of an endurance run, and converts them to and from a row map. The regularity
 * maximum R drives both score tables: the default bands and the default profile points are scaled
 * from it, and stored text that is blank or unreadable falls back to them. Reading a row therefore
 * settles R first and parses the band and profile texts afterwards. Writing turns those lists back
 * into compact JSON text under single keys, so a row stays flat.
 */
#include "domain/endurance/CourseDureeConfig.h"

#include "domain/endurance/EnduranceJson.h"
#include "domain/school/SchoolLevel.h"
#include "platform/Clock.h"
#include "platform/text/DecimalFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace zoz::endurance {

using namespace detail;

namespace {

// The keys parseProfileScores puts in its result whatever the stored text holds. They match the
// keys of defaultProfileScores; one listed here without a default there would read as 0 when not
// stored.
const char *const kProfileKeys[] = {"metronome", "maitrise", "negative_split", "defaillance",
                                    "dents_de_scie"};

// Keeps scaled points to two decimals: 5.5 points scaled to R = 4 are 3.142857, stored as 3.14.
double round2(double v)
{
    return platform::roundHalfAwayFromZero(v, 2);
}

QString compactJson(const QJsonDocument &doc)
{
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

} // namespace

RegularityBand RegularityBand::fromMap(const QVariantMap &map)
{
    RegularityBand b;
    // An absent limit becomes 999, which bandGapText prints as the open last band because it is
    // past 900.
    b.maxDiffSec = number(map, "max_diff_sec").value_or(999);
    b.score = number(map, "score").value_or(0.0);
    const QVariant label = map.value(QStringLiteral("label"));
    b.label = label.isNull() ? QString() : label.toString();
    return b;
}

QVariantMap RegularityBand::toMap() const
{
    return {{QStringLiteral("max_diff_sec"), maxDiffSec},
            {QStringLiteral("score"), score},
            {QStringLiteral("label"), label}};
}

// Only the points scale with R; the limits and the seconds quoted in the labels are fixed. For R =
// 4 the factor is 4/7, so the four scores become 4, 3.14, 2.29 and 1.14. The last limit, 999999,
// acts as an open end for sums above 16.
QList<RegularityBand> CourseDureeConfig::defaultRegularityBands(double maxScore)
{
    struct Band
    {
        double maxDiff;
        double base;
        const char *label;
    };
    static const Band bands[] = {{8, 7, "Très régulière (0 à 8s)"},
                                 {12, 5.5, "Régulière (9 à 12s)"},
                                 {16, 4, "Moyenne (13 à 16s)"},
                                 {999999, 2, "Irrégulière (17s et plus)"}};
    // At R = 7 the base points are taken as they are, without going through the multiplication and
    // rounding. The comparison has a tolerance because R is a double that may come from stored
    // data.
    const bool seven = std::abs(maxScore - 7) < 0.000001;
    // A zero or negative R gets factor 1, so the bands keep their 7-point scores instead of
    // dropping to zero or below.
    const double factor = maxScore > 0 ? maxScore / 7 : 1;
    QList<RegularityBand> out;
    for (const Band &b : bands)
        out.append({b.maxDiff, seven ? b.base : round2(factor * b.base), QString::fromUtf8(b.label)});
    return out;
}

// The last profile is worth 0.5 whatever R is, while the others are shares of it: R = 3 gives 3,
// 2.25, 1.5, 0.75 and 0.5.
QMap<QString, double> CourseDureeConfig::defaultProfileScores(double maxScore)
{
    return {{QStringLiteral("metronome"), maxScore},
            {QStringLiteral("maitrise"), round2(0.75 * maxScore)},
            {QStringLiteral("negative_split"), round2(0.5 * maxScore)},
            {QStringLiteral("defaillance"), round2(0.25 * maxScore)},
            {QStringLiteral("dents_de_scie"), 0.5}};
}

QList<RegularityBand> CourseDureeConfig::fallbackBands(std::optional<double> maxScore)
{
    return defaultRegularityBands(maxScore.value_or(7));
}

// Laps, distances, stops maximum and penalty keep the values of the member initialisers. The
// update time is the current clock time and takes part in operator==, so two configs built at
// different moments can compare unequal.
CourseDureeConfig CourseDureeConfig::defaultsForCycle(qint64 cycleId, double maxRegularityScore)
{
    CourseDureeConfig c;
    c.cycleId = cycleId;
    c.maxRegularityScore = maxRegularityScore;
    c.thresholdsBoys = defaultRegularityBands(maxRegularityScore);
    c.thresholdsGirls = defaultRegularityBands(maxRegularityScore);
    c.profileScores = defaultProfileScores(maxRegularityScore);
    c.updatedAt = platform::Clock::now();
    return c;
}

CourseDureeConfig CourseDureeConfig::defaultsForLevel(qint64 cycleId, const QString &schoolLevel)
{
    // Case and surrounding text do not matter: " 2bac sm " also gives 4. With the stops maximum of
    // 3 set below, the two scores add up to 7 for such a level and 6 for the others.
    const double r = schoolLevel.toUpper().trimmed().contains(QStringLiteral("2BAC")) ? 4 : 3;
    CourseDureeConfig c = defaultsForCycle(cycleId, r);
    // Set after defaultsForCycle, which leaves the stops maximum at its initial 4.
    c.maxStopsScore = 3;
    return c;
}

// Starts from a full copy, so fields that Changes lacks carry over. Each change stands alone: a
// new regularity maximum does not rescale the bands or profile points, which have to be passed
// along with it. An empty list that is set counts as a change and replaces the old one.
CourseDureeConfig CourseDureeConfig::copyWith(const Changes &changes) const
{
    CourseDureeConfig c = *this;
    c.lapsBoys = changes.lapsBoys.value_or(lapsBoys);
    c.lapsGirls = changes.lapsGirls.value_or(lapsGirls);
    c.maxRegularityScore = changes.maxRegularityScore.value_or(maxRegularityScore);
    c.maxStopsScore = changes.maxStopsScore.value_or(maxStopsScore);
    c.stopPenaltyPerStop = changes.stopPenaltyPerStop.value_or(stopPenaltyPerStop);
    c.thresholdsBoys = changes.thresholdsBoys.value_or(thresholdsBoys);
    c.thresholdsGirls = changes.thresholdsGirls.value_or(thresholdsGirls);
    c.regularityMethod = changes.regularityMethod.value_or(regularityMethod);
    c.profileScores = changes.profileScores.value_or(profileScores);
    return c;
}

qint64 CourseDureeConfig::lapCountFor(const QString &gender, std::optional<qint64> fallbackLaps) const
{
    // Zero or negative counts as not set here and in the steps below. With target 0, lapsGirls 0
    // and a fallback of 6, a girl runs 6 laps.
    if (targetLaps && *targetLaps > 0)
        return *targetLaps;
    const bool girl = data::isGirl(gender);
    const qint64 laps = girl ? lapsGirls : lapsBoys;
    if (laps > 0)
        return laps;
    if (fallbackLaps && *fallbackLaps > 0)
        return *fallbackLaps;
    return girl ? 4 : 5;
}

// The list is taken whole or not at all: one entry that is not an object discards the bands
// already read, since a partial scale would score runs wrongly.
QList<RegularityBand> CourseDureeConfig::parseBands(const QString &json, double maxScore)
{
    if (json.trimmed().isEmpty())
        return fallbackBands(maxScore);
    // RegularityBand::fromMap throws on a non-number; catching it here makes a bad band end in the
    // default bands rather than failing the whole row.
    try {
        const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
        if (!doc.isArray())
            return fallbackBands(maxScore);
        QList<RegularityBand> out;
        for (const QJsonValue &v : doc.array()) {
            if (!v.isObject())
                return fallbackBands(maxScore);
            out.append(RegularityBand::fromMap(v.toObject().toVariantMap()));
        }
        // A stored "[]" is valid and gives an empty list, not the defaults.
        return out;
    } catch (const std::exception &) {
        return fallbackBands(maxScore);
    }
}

// For R = 4, {"acceleration": 2} gives "negative_split" 2, the defaults 4, 3, 1 and 0.5 for the
// other known keys, and keeps "acceleration" 2 as an extra key.
QMap<QString, double> CourseDureeConfig::parseProfileScores(const QString &json, double maxScore)
{
    const QMap<QString, double> defaults = defaultProfileScores(maxScore);
    if (json.trimmed().isEmpty())
        return defaults;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject())
        return defaults;
    const QJsonObject stored = doc.object();
    QMap<QString, double> out;
    for (const char *k : kProfileKeys) {
        const QString key = QString::fromLatin1(k);
        QJsonValue v = stored.value(key);
        // The older key is consulted only when "negative_split" is missing or null, so a stored
        // "negative_split" wins.
        if ((v.isUndefined() || v.isNull()) && key == u"negative_split")
            v = stored.value(QStringLiteral("acceleration"));
        // A missing or null key takes its own default, but a known key holding text or another
        // type rejects the whole object.
        if (v.isUndefined() || v.isNull())
            out.insert(key, defaults.value(key));
        else if (v.isDouble())
            out.insert(key, v.toDouble());
        else
            return defaults;
    }
    // Numeric entries under other keys are kept so that toMap writes them back; other extra
    // entries are dropped without rejecting the rest.
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        if (!out.contains(it.key()) && it.value().isDouble())
            out.insert(it.key(), it.value().toDouble());
    }
    return out;
}

CourseDureeConfig CourseDureeConfig::fromMap(const QVariantMap &map)
{
    // Fractions are cut towards zero, not rounded: 5.9 laps read as 5.
    const auto integer = [&](const char *key, qint64 fallback) {
        const auto v = number(map, key);
        return v ? qint64(std::trunc(*v)) : fallback;
    };
    CourseDureeConfig c;
    c.cycleId = integer("cycle_id", 0);
    c.lapsBoys = integer("laps_boys", 5);
    c.lapsGirls = integer("laps_girls", 3);
    c.distanceBoysM = integer("distance_boys_m", 1000);
    c.distanceGirlsM = integer("distance_girls_m", 600);
    // Must be read before the band and profile texts below, whose fallbacks are scaled to it.
    c.maxRegularityScore = number(map, "max_regularity_score").value_or(7);
    c.maxStopsScore = number(map, "max_stops_score").value_or(4);
    c.stopPenaltyPerStop = number(map, "stop_penalty_per_stop").value_or(1);
    c.thresholdsBoys =
        parseBands(jsonText(map.value(QStringLiteral("thresholds_boys_json"))), c.maxRegularityScore);
    c.thresholdsGirls =
        parseBands(jsonText(map.value(QStringLiteral("thresholds_girls_json"))), c.maxRegularityScore);
    const QVariant method = map.value(QStringLiteral("regularity_method"));
    c.regularityMethod = method.isNull() ? QStringLiteral("manual_thresholds") : method.toString();
    c.profileScores =
        parseProfileScores(jsonText(map.value(QStringLiteral("profile_scores_json"))), c.maxRegularityScore);
    // Stays unset when the row has no target. A stored 0 is kept as it is, and lapCountFor then
    // passes over it.
    if (const auto target = number(map, "target_laps"))
        c.targetLaps = qint64(std::trunc(*target));
    c.updatedAt = dateTime(map.value(QStringLiteral("updated_at")));
    return c;
}

QVariantMap CourseDureeConfig::toMap() const
{
    // Each band list becomes one JSON text, the form parseBands reads back.
    const auto bands = [](const QList<RegularityBand> &list) {
        QJsonArray array;
        for (const RegularityBand &b : list)
            array.append(QJsonObject::fromVariantMap(b.toMap()));
        return compactJson(QJsonDocument(array));
    };
    QJsonObject profiles;
    for (auto it = profileScores.cbegin(); it != profileScores.cend(); ++it)
        profiles.insert(it.key(), it.value());
    QVariantMap m{{QStringLiteral("cycle_id"), cycleId},
                  {QStringLiteral("laps_boys"), lapsBoys},
                  {QStringLiteral("laps_girls"), lapsGirls},
                  {QStringLiteral("distance_boys_m"), distanceBoysM},
                  {QStringLiteral("distance_girls_m"), distanceGirlsM},
                  {QStringLiteral("max_regularity_score"), maxRegularityScore},
                  {QStringLiteral("max_stops_score"), maxStopsScore},
                  {QStringLiteral("stop_penalty_per_stop"), stopPenaltyPerStop},
                  {QStringLiteral("thresholds_boys_json"), bands(thresholdsBoys)},
                  {QStringLiteral("thresholds_girls_json"), bands(thresholdsGirls)},
                  {QStringLiteral("regularity_method"), regularityMethod},
                  {QStringLiteral("profile_scores_json"), compactJson(QJsonDocument(profiles))},
                  {QStringLiteral("updated_at"), isoText(updatedAt)}};
    if (targetLaps)
        m.insert(QStringLiteral("target_laps"), *targetLaps);
    return m;
}

} // namespace zoz::endurance
