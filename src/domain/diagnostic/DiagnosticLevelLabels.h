#pragma once

#include "domain/endurance/EnduranceLevels.h"

#include <QString>

namespace zoz::diagnostic {

// The grid's label of a profile: "Débutant", "Intermédiaire", "Avancé / Confirmé", and
// "Non Évalué" for "unassessed" or anything else.
QString profileLabel(const QString &profile);
// The label's colour as 0xAARRGGBB: "Niveau N" by the interpretation colours (1 red #FF6B6B,
// 2 orange #FFA94D, 3 blue #4DABF7, 4 green #51CF66, any other grey #757575); the three profile
// labels red, orange and blue; anything else grey.
quint32 levelLabelColor(const QString &label);
using endurance::stopsLevel;

} // namespace zoz::diagnostic
