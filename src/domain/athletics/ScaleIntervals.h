#pragma once

#include <QList>
#include <QVariantMap>

namespace zoz::athletics {

// The score of a performance on a custom scale: the "score" of the first interval, in the given
// order, whose "min_value" and "max_value" (both inclusive, an absent one open) hold it,
// compared to the hundredth. 0 without intervals, for a performance not above 0, or when no
// interval holds it.
double scoreFromIntervals(const QList<QVariantMap> &intervals, double performance);

} // namespace zoz::athletics
