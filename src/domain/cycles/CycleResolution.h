#pragma once

#include "domain/school/Cycle.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoz::cycles {

// A route cycle that belongs to another class is never shown under the route's class.
inline constexpr const char16_t *kOtherClassCycle = u"Ce cycle appartient à une autre classe.";

struct CycleResolution
{
    std::optional<data::Cycle> cycle; // none: the screen's own "no cycle" state, or the error
    std::optional<QString> error;
};

// The cycle a class's screen opens. The route's cycle when it is the class's own or a shared one
// (no class) of the active year; a route cycle of another class is refused. Without one (or with
// a shared one of another year), the class's own cycle of the active year, else a shared one of
// it, in yearCycles' order; never another class's cycle, never another year's.
CycleResolution resolveClassCycle(qint64 classroomId, std::optional<qint64> activeYearId,
                                  const std::optional<data::Cycle> &routeCycle,
                                  const QList<data::Cycle> &yearCycles);

} // namespace zoz::cycles
