/*
 * Holds the edits of the stops dialog, the maximum score S and the deduction P, between opening
 * and saving. open() reads both from the configuration and fixes the ceiling from R, which the
 * dialog never changes. The step methods move S and P within bounds, while reset() takes S from
 * the split without testing the ceiling. refusal() therefore checks the whole sum, and
 * savedConfig() does not repeat that check.
 */
#include "domain/endurance/StopsDialogValues.h"

#include <algorithm>

namespace zoz::endurance {

double stopsNote(double maxStops, double penalty, int stopCount)
{
    // With S 3 and P 0.5, four stops leave 1 point; seven would give -0.5 and are held at 0. The
    // outer min keeps a negative count from lifting the note above S.
    return std::min(maxStops, std::max(0.0, maxStops - stopCount * penalty));
}

StopsDialogValues StopsDialogValues::open(const CourseDureeConfig &config, const QString &schoolLevel,
                                          double supplementary)
{
    StopsDialogValues v;
    v.config = config;
    v.schoolLevel = schoolLevel;
    v.stops = config.maxStopsScore;
    v.penalty = config.stopPenaltyPerStop;
    v.split = enduranceMotorSplitForLevel(schoolLevel);
    v.motorMax = enduranceMotorMaxForLevel(schoolLevel);
    v.supplementary = supplementary;
    // v.regularity() reads v.config, so the configuration must be set first. With M 6, R 3 and X 0
    // the ceiling is 3.
    v.ceiling = std::min(v.motorMax, std::max(0.5, v.motorMax - v.regularity() - supplementary));
    return v;
}

EnduranceStatusTexts StopsDialogValues::status() const
{
    return enduranceStatusTexts(regularity(), stops, supplementary, motorMax,
                                QStringLiteral("CONFORME (ÉGAL)"));
}

QString StopsDialogValues::ceilingLine() const
{
    return QStringLiteral("Plafond disponible : ") + oneDecimal(ceiling) + QStringLiteral(" pts (") +
           oneDecimal(motorMax) + QStringLiteral(" - ") + oneDecimal(regularity()) +
           QStringLiteral(" régul.") +
           (supplementary > 0 ? QStringLiteral(" - ") + oneDecimal(supplementary) + QStringLiteral(" supp.")
                              : QString()) +
           u')';
}

void StopsDialogValues::decreaseStops()
{
    // Bounded by M and not by the ceiling, so an S that opened too high comes down gradually: 4
    // under a ceiling of 3 goes to 3.5.
    if (canDecreaseStops())
        stops = std::min(motorMax, std::max(0.5, stops - 0.5));
}

void StopsDialogValues::increaseStops()
{
    // The last step may be shorter than half a point: 2.75 under a ceiling of 3 stops at 3.
    if (canIncreaseStops())
        stops = std::min(ceiling, std::max(0.5, stops + 0.5));
}

void StopsDialogValues::decreasePenalty()
{
    if (canDecreasePenalty())
        penalty = std::min(5.0, std::max(0.25, penalty - 0.25));
}

void StopsDialogValues::increasePenalty()
{
    if (canIncreasePenalty())
        penalty = std::min(5.0, std::max(0.25, penalty + 0.25));
}

double StopsDialogValues::noteFor(int stopCount) const
{
    return stopsNote(stops, penalty, stopCount);
}

void StopsDialogValues::reset()
{
    stops = split.stops;
    penalty = 1.0;
}

std::optional<QString> StopsDialogValues::refusal() const
{
    if (!enduranceSumExceeds(regularity(), stops, supplementary, motorMax))
        return std::nullopt;
    return enduranceExcessMessage(regularity() + stops + supplementary, motorMax, schoolLevel);
}

CourseDureeConfig StopsDialogValues::savedConfig() const
{
    return config.copyWith({.maxStopsScore = stops, .stopPenaltyPerStop = penalty});
}

} // namespace zoz::endurance
