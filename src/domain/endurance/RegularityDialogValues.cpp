/*
 * Holds the edits of the regularity dialog between opening and saving. open() copies the
 * configuration into working values and fixes the ceiling; the step and set methods then change
 * those values within their bounds, and savedConfig() builds a new configuration from them. Band
 * and profile points may stay stored above R after R is lowered: they are limited when shown,
 * stepped or saved, not when R changes. refusal() is a separate test of the whole sum, which
 * savedConfig() does not make itself.
 */
#include "domain/endurance/RegularityDialogValues.h"

#include "domain/endurance/BoundedNumber.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>

namespace zoz::endurance {

namespace {

// A last band whose gap reaches this many seconds is treated as open-ended: it gets no gap
// control, and addBand() does not derive a new gap from it.
constexpr double kOpenEndedGap = 900;

double withinR(double points, double r)
{
    // std::clamp needs its upper bound not below the lower one, so a negative r is raised to 0
    // first.
    return std::clamp(points, 0.0, std::max(0.0, r));
}

} // namespace

QString bandGapLabel(double gap)
{
    return QStringLiteral("Écart <= ") + oneDecimal(gap) + u's';
}

RegularityDialogValues RegularityDialogValues::open(const CourseDureeConfig &config,
                                                    const QString &schoolLevel, double supplementary)
{
    RegularityDialogValues v;
    v.config = config;
    v.schoolLevel = schoolLevel;
    v.lapsBoys = int(config.lapsBoys);
    v.lapsGirls = int(config.lapsGirls);
    v.regularity = config.maxRegularityScore;
    v.method = config.regularityMethod;
    const QMap<QString, double> defaults = CourseDureeConfig::defaultProfileScores(v.regularity);
    v.profileScores = config.profileScores.isEmpty() ? defaults : config.profileScores;
    const QString negative = QStringLiteral("negative_split");
    const QString acceleration = QStringLiteral("acceleration");
    // Stored points under "acceleration" are carried over to "negative_split". This must come
    // before the defaults are filled in, or the default would already occupy the key and the
    // stored points would be passed over.
    if (v.profileScores.contains(acceleration) && !v.profileScores.contains(negative))
        v.profileScores.insert(negative, v.profileScores.value(acceleration));
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        if (!v.profileScores.contains(it.key()))
            v.profileScores.insert(it.key(), it.value());
    }
    v.bandsBoys = config.thresholdsBoys;
    v.bandsGirls = config.thresholdsGirls;
    v.split = enduranceMotorSplitForLevel(schoolLevel);
    v.motorMax = enduranceMotorMaxForLevel(schoolLevel);
    v.supplementary = supplementary;
    // v.stops() reads v.config, so the configuration has to be set before this line. With M 8, S 4
    // and X 1 the ceiling is 3; with S 5 and X 3 nothing is left and it is held at 0.5.
    v.ceiling = std::min(v.motorMax, std::max(0.5, v.motorMax - v.stops() - supplementary));
    return v;
}

EnduranceStatusTexts RegularityDialogValues::status() const
{
    return enduranceStatusTexts(regularity, stops(), supplementary, motorMax);
}

QString RegularityDialogValues::ceilingLine() const
{
    return QStringLiteral("Plafond disponible : ") + oneDecimal(ceiling) + QStringLiteral(" pts (") +
           oneDecimal(motorMax) + QStringLiteral(" - ") + oneDecimal(stops()) + QStringLiteral(" arrêts") +
           (supplementary > 0 ? QStringLiteral(" - ") + oneDecimal(supplementary) + QStringLiteral(" supp.")
                              : QString()) +
           u')';
}

void RegularityDialogValues::stepLaps(bool girls, int delta)
{
    int &laps = girls ? lapsGirls : lapsBoys;
    // The clamp matters for larger deltas and for loaded counts out of range: 35 laps stepped by
    // -1 give 30, not 34.
    if ((delta < 0 && laps >= 2) || (delta > 0 && laps <= 29))
        laps = std::clamp(laps + delta, 1, 30);
}

void RegularityDialogValues::setLaps(bool girls, double typed)
{
    (girls ? lapsGirls : lapsBoys) = std::clamp(roundLaps(typed), 1, 30);
}

void RegularityDialogValues::decreaseRegularity()
{
    // The upper bound is M rather than the ceiling, so an R that opened above the ceiling comes
    // down by half points: 5 under a ceiling of 4 goes to 4.5, not straight to 4.
    if (canDecreaseRegularity())
        regularity = std::clamp(regularity - 0.5, 0.5, motorMax);
}

void RegularityDialogValues::increaseRegularity()
{
    if (canIncreaseRegularity())
        regularity = std::clamp(regularity + 0.5, 0.5, ceiling);
}

bool RegularityDialogValues::hasGapControl(int tab, int index) const
{
    const QList<RegularityBand> &list = bands(tab);
    // Both conditions are needed: a last band with a shorter gap can still be edited. The index
    // must lie within the list, since at() does not accept one outside it.
    return !(index == list.size() - 1 && list.at(index).maxDiffSec >= kOpenEndedGap);
}

void RegularityDialogValues::stepGap(int tab, int index, int direction)
{
    if ((direction < 0 && !canDecreaseGap(tab, index)) || (direction > 0 && !canIncreaseGap(tab, index)))
        return;
    RegularityBand &band = bands(tab)[index];
    band.maxDiffSec = std::clamp(band.maxDiffSec + 0.5 * direction, 0.5, 60.0);
    // The label contains the gap, so it has to be rebuilt with every change of maxDiffSec.
    band.label = bandGapLabel(band.maxDiffSec);
}

void RegularityDialogValues::setGap(int tab, int index, double gap)
{
    RegularityBand &band = bands(tab)[index];
    band.maxDiffSec = std::clamp(gap, 0.5, 120.0);
    band.label = bandGapLabel(band.maxDiffSec);
}

double RegularityDialogValues::shownBandPoints(int tab, int index) const
{
    // The stored score is left alone: a band of 4 points shows 3 while R is 3, and 4 again if R
    // goes back up to 4 before any edit of the band.
    return withinR(bands(tab).at(index).score, regularity);
}

bool RegularityDialogValues::canIncreaseBandPoints(int tab, int index) const
{
    return shownBandPoints(tab, index) < regularity;
}

void RegularityDialogValues::stepBandPoints(int tab, int index, int direction)
{
    if ((direction < 0 && !canDecreaseBandPoints(tab, index)) ||
        (direction > 0 && !canIncreaseBandPoints(tab, index)))
        return;
    RegularityBand &band = bands(tab)[index];
    // The step starts from the shown points, not the stored ones. With 4 stored and R at 3, a step
    // down gives 2.75; starting from 4 would give 3.75, limited to 3, and the button would seem
    // dead.
    band.score = withinR(shownBandPoints(tab, index) + 0.25 * direction, regularity);
}

void RegularityDialogValues::setBandPoints(int tab, int index, double points)
{
    bands(tab)[index].score = withinR(points, regularity);
}

bool RegularityDialogValues::canDeleteBand(int tab, int index) const
{
    const QList<RegularityBand> &list = bands(tab);
    // At least two bands remain after a deletion, and the last one is never removed.
    return index != list.size() - 1 && list.size() >= 3;
}

void RegularityDialogValues::deleteBand(int tab, int index)
{
    if (canDeleteBand(tab, index))
        bands(tab).removeAt(index);
}

void RegularityDialogValues::addBand(int tab)
{
    QList<RegularityBand> &list = bands(tab);
    // A new band is placed just before the last one, which keeps its place at the end: gaps of 5
    // and 900 become 5, 10 and 900. After a last gap of 12 the new one is 15 and sits before it
    // until savedConfig() sorts the list. In an empty or single-band list it goes first.
    const double gap =
        list.isEmpty() || list.last().maxDiffSec >= kOpenEndedGap ? 10.0 : list.last().maxDiffSec + 3;
    const RegularityBand band{gap, 1.0, bandGapLabel(gap)};
    list.insert(list.size() < 2 ? 0 : list.size() - 1, band);
}

double RegularityDialogValues::shownProfilePoints(const QString &key) const
{
    return withinR(profileScores.value(key, 0.0), regularity);
}

bool RegularityDialogValues::canIncreaseProfile(const QString &key) const
{
    return shownProfilePoints(key) < regularity;
}

void RegularityDialogValues::stepProfile(const QString &key, int direction)
{
    if ((direction < 0 && !canDecreaseProfile(key)) || (direction > 0 && !canIncreaseProfile(key)))
        return;
    profileScores.insert(key, withinR(shownProfilePoints(key) + 0.25 * direction, regularity));
}

void RegularityDialogValues::setProfile(const QString &key, double points)
{
    profileScores.insert(key, withinR(points, regularity));
}

void RegularityDialogValues::resetToSplit()
{
    // R comes first because the default points and bands are computed from it. The ceiling is not
    // recomputed.
    regularity = split.regularity;
    profileScores = CourseDureeConfig::defaultProfileScores(regularity);
    bandsBoys = CourseDureeConfig::defaultRegularityBands(regularity);
    bandsGirls = bandsBoys;
}

std::optional<QString> RegularityDialogValues::refusal() const
{
    // Staying under the ceiling is not enough, because the ceiling never falls below 0.5 when M is
    // at least that: with M 8, S 5 and X 3, an R of 0.5 brings the sum to 8.5.
    if (!enduranceSumExceeds(regularity, stops(), supplementary, motorMax))
        return std::nullopt;
    return enduranceExcessMessage(regularity + stops() + supplementary, motorMax, schoolLevel);
}

CourseDureeConfig RegularityDialogValues::savedConfig() const
{
    // The list is taken by value, so saving leaves the dialog's own bands unsorted and unlimited.
    // The stable sort keeps bands of equal gap in their present order.
    const auto settled = [this](QList<RegularityBand> list) {
        std::stable_sort(list.begin(), list.end(), [](const RegularityBand &a, const RegularityBand &b) {
            return a.maxDiffSec < b.maxDiffSec;
        });
        // A band left above a lowered R would score more than R.
        for (RegularityBand &band : list)
            band.score = withinR(band.score, regularity);
        return list;
    };
    QMap<QString, double> profiles = profileScores;
    for (auto it = profiles.begin(); it != profiles.end(); ++it)
        it.value() = platform::roundHalfAwayFromZero(withinR(it.value(), regularity), 2);
    return config.copyWith({.lapsBoys = lapsBoys,
                            .lapsGirls = lapsGirls,
                            .maxRegularityScore = regularity,
                            .thresholdsBoys = settled(bandsBoys),
                            .thresholdsGirls = settled(bandsGirls),
                            .regularityMethod = method,
                            .profileScores = profiles});
}

} // namespace zoz::endurance
