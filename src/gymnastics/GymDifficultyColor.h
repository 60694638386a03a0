#pragma once

#include "domain/gymnastics/GymVocabulary.h"

#include <QColor>

namespace zoz::gymnastics {

// The fixed colour of a difficulty class wherever elements or classes are drawn: A green, B blue,
// C purple, D orange, E red.
QColor gymDifficultyColor(GymDifficulty difficulty);

} // namespace zoz::gymnastics
