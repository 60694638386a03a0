#pragma once

#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/EnduranceMotorScale.h"

#include <optional>

namespace zoz::endurance {

// The stops dialog's working values: the maximum stops score S and the deduction per stop P of
// one level, within the ceiling C that R and the supplementary points leave of M.
struct StopsDialogValues
{
    CourseDureeConfig config; // as the endurance section shows it; R is read from it
    QString schoolLevel;
    double stops = 3;   // S
    double penalty = 1; // P
    EnduranceSplit split;
    double motorMax = 8;      // M
    double supplementary = 0; // X
    double ceiling = 0.5;     // C = min(M, max(0.5, M - R - X)), fixed while the dialog is open

    static StopsDialogValues open(const CourseDureeConfig &config, const QString &schoolLevel,
                                  double supplementary);

    double regularity() const { return config.maxRegularityScore; }
    EnduranceStatusTexts status() const;
    // "Plafond disponible : 3.0 pts (6.0 - 3.0 régul.)"
    QString ceilingLine() const;

    bool canDecreaseStops() const { return stops > 0.5; }
    bool canIncreaseStops() const { return stops < ceiling; }
    void decreaseStops();
    void increaseStops();
    bool canDecreasePenalty() const { return penalty > 0.25; }
    bool canIncreasePenalty() const { return penalty < 5; }
    void decreasePenalty();
    void increasePenalty();

    // The note for n stops: min(S, max(0, S - n × P)).
    double noteFor(int stopCount) const;
    // S back to the split's stops and P to 1.0; nothing is saved.
    void reset();

    // The excess message when R + S + X exceeds M; none when the save may go ahead.
    std::optional<QString> refusal() const;
    CourseDureeConfig savedConfig() const;
};

// The note of n stops under S and P.
double stopsNote(double maxStops, double penalty, int stopCount);

} // namespace zoz::endurance
