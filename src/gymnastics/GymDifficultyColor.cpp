/*
 * Maps each difficulty class to one fixed colour through a plain switch, with no shared state.
 */
#include "gymnastics/GymDifficultyColor.h"

namespace zoz::gymnastics {

QColor gymDifficultyColor(GymDifficulty difficulty)
{
    switch (difficulty) {
    case GymDifficulty::A:
        return QColor(0x16, 0xA3, 0x4A);
    case GymDifficulty::B:
        return QColor(0x25, 0x63, 0xEB);
    case GymDifficulty::C:
        return QColor(0x93, 0x33, 0xEA);
    case GymDifficulty::D:
        return QColor(0xEA, 0x58, 0x0C);
    case GymDifficulty::E:
        return QColor(0xDC, 0x26, 0x26);
    }
    // A value outside the enumerators gets the green of class A, so callers receive a valid
    // colour.
    return QColor(0x16, 0xA3, 0x4A);
}

} // namespace zoz::gymnastics
