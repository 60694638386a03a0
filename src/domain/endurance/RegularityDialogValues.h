#pragma once

#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/EnduranceMotorScale.h"

#include <optional>

namespace zoz::endurance {

// The regularity dialog's working values for one level: laps, the maximum regularity score R
// within its ceiling CR, the method, the band lists of both genders and the pace-profile points.
// S and X stay as they were when the dialog opened.
struct RegularityDialogValues
{
    CourseDureeConfig config; // as the endurance section shows it; S is read from it
    QString schoolLevel;
    int lapsBoys = 5;
    int lapsGirls = 3;
    double regularity = 3; // R
    QString method;
    QMap<QString, double> profileScores;
    QList<RegularityBand> bandsBoys;
    QList<RegularityBand> bandsGirls;
    EnduranceSplit split;
    double motorMax = 8;      // M
    double supplementary = 0; // X
    double ceiling = 0.5;     // CR = min(M, max(0.5, M - S - X))
    int bandTab = 0;          // 0 boys, 1 girls

    static RegularityDialogValues open(const CourseDureeConfig &config, const QString &schoolLevel,
                                       double supplementary);

    double stops() const { return config.maxStopsScore; }
    EnduranceStatusTexts status() const;
    // "Plafond disponible : 4.0 pts (8.0 - 4.0 arrêts)"
    QString ceilingLine() const;
    bool isProfileMethod() const { return method == QLatin1String("auto_profiles"); }

    int laps(bool girls) const { return girls ? lapsGirls : lapsBoys; }
    bool canDecreaseLaps(bool girls) const { return laps(girls) >= 2; }
    bool canIncreaseLaps(bool girls) const { return laps(girls) <= 29; }
    void stepLaps(bool girls, int delta);
    // A typed count: nearest whole number, halves upwards, within 1 … 30.
    void setLaps(bool girls, double typed);

    bool canDecreaseRegularity() const { return regularity > 0.5; }
    bool canIncreaseRegularity() const { return regularity < ceiling; }
    void decreaseRegularity();
    void increaseRegularity();

    QList<RegularityBand> &bands(int tab) { return tab == 1 ? bandsGirls : bandsBoys; }
    const QList<RegularityBand> &bands(int tab) const { return tab == 1 ? bandsGirls : bandsBoys; }
    // The last band of a list, open-ended from 900 s, has no gap control.
    bool hasGapControl(int tab, int index) const;
    bool canDecreaseGap(int tab, int index) const { return bands(tab).at(index).maxDiffSec > 1; }
    bool canIncreaseGap(int tab, int index) const { return bands(tab).at(index).maxDiffSec < 60; }
    void stepGap(int tab, int index, int direction);
    void setGap(int tab, int index, double gap);
    // A band's points as shown: within 0 … R.
    double shownBandPoints(int tab, int index) const;
    bool canDecreaseBandPoints(int tab, int index) const { return shownBandPoints(tab, index) > 0; }
    bool canIncreaseBandPoints(int tab, int index) const;
    void stepBandPoints(int tab, int index, int direction);
    void setBandPoints(int tab, int index, double points);
    bool canDeleteBand(int tab, int index) const;
    void deleteBand(int tab, int index);
    void addBand(int tab);

    // A profile's points as shown: within 0 … R, 0 when missing.
    double shownProfilePoints(const QString &key) const;
    bool canDecreaseProfile(const QString &key) const { return shownProfilePoints(key) > 0; }
    bool canIncreaseProfile(const QString &key) const;
    void stepProfile(const QString &key, int direction);
    void setProfile(const QString &key, double points);

    // R back to the split's regularity, with its default profile points and bands; the laps,
    // the method and the band tab stay.
    void resetToSplit();

    // The excess message when R + S + X exceeds M; none when the save may go ahead.
    std::optional<QString> refusal() const;
    // Bands in order of gap and within 0 … R; profile points within 0 … R on two decimals.
    CourseDureeConfig savedConfig() const;
};

// "Écart <= 12.0s"
QString bandGapLabel(double gap);

} // namespace zoz::endurance
