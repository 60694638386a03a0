/*
 * Picks the cycle to open for a class by trying the route's cycle first, then the year's list. A
 * result with neither cycle nor error means that nothing fits.
 */
#include "domain/cycles/CycleResolution.h"

namespace zoz::cycles {

namespace {

// An absent, zero or negative class id marks a shared cycle.
std::optional<qint64> ownerOf(const data::Cycle &cycle)
{
    return cycle.classroomId && *cycle.classroomId > 0 ? cycle.classroomId : std::nullopt;
}

} // namespace

CycleResolution resolveClassCycle(qint64 classroomId, std::optional<qint64> activeYearId,
                                  const std::optional<data::Cycle> &routeCycle,
                                  const QList<data::Cycle> &yearCycles)
{
    const auto ofThisYear = [&activeYearId](const data::Cycle &c) {
        // Without an active year nothing matches, so only a route cycle owned by the class can be
        // opened.
        return activeYearId && c.schoolYearId == *activeYearId;
    };
    if (routeCycle) {
        if (const std::optional<qint64> owner = ownerOf(*routeCycle)) {
            // The class's own route cycle is accepted whatever its year.
            if (*owner == classroomId)
                return {routeCycle, std::nullopt};
            return {std::nullopt, QString::fromUtf16(kOtherClassCycle)};
        }
        if (ofThisYear(*routeCycle))
            return {routeCycle, std::nullopt};
    }
    // Two passes are needed so that an own cycle late in the list still wins over a shared one
    // before it.
    for (const data::Cycle &c : yearCycles) {
        if (ownerOf(c) == classroomId && ofThisYear(c))
            return {c, std::nullopt};
    }
    for (const data::Cycle &c : yearCycles) {
        if (!ownerOf(c) && ofThisYear(c))
            return {c, std::nullopt};
    }
    return {};
}

} // namespace zoz::cycles
