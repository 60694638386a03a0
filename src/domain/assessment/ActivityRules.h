#pragma once

#include <QString>

namespace zoz::assessment {

// An endurance run ("demi-fond", "Course en durée", "1000m", "600m"), in any case; false for an
// empty name.
bool isEnduranceActivity(const QString &sportName);

} // namespace zoz::assessment
