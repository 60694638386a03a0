#pragma once

#include "domain/school/GymRoutineEval.h"

#include <QString>

#include <optional>

namespace zoz::gymnastics {

using data::GymExecutionMode;
using data::MasteryLevel;

// Difficulty classes, easiest first: grading compares them by this order.
enum class GymDifficulty { A, B, C, D, E };

enum class GymFamily {
    roulements,
    renversements,
    rotations,
    attitudes,
    force,
    souplesse,
    choregraphie,
    autresGiratoires,
};

// Execution tiers of the global mode, best first.
enum class GymGlobalExecution { parfaite, bonne, moyenne, faible, tresFaible };

inline constexpr GymDifficulty kGymDifficulties[] = {GymDifficulty::A, GymDifficulty::B, GymDifficulty::C,
                                                     GymDifficulty::D, GymDifficulty::E};
inline constexpr GymFamily kGymFamilies[] = {
    GymFamily::roulements, GymFamily::renversements, GymFamily::rotations,    GymFamily::attitudes,
    GymFamily::force,      GymFamily::souplesse,     GymFamily::choregraphie, GymFamily::autresGiratoires,
};

// "A" to "E".
QString gymDifficultyLetter(GymDifficulty difficulty);
// The class of an upper- or lower-case letter "A" to "E"; nothing for any other text.
std::optional<GymDifficulty> gymDifficultyFromLetter(const QString &letter);

QString gymFamilyLabel(GymFamily family);
// The bare value name ("roulements", "autresGiratoires").
QString gymFamilyName(GymFamily family);
// The four families shown together as "Autres" where views show five groups.
bool isOtherGymFamily(GymFamily family);

QString gymGlobalExecutionLabel(GymGlobalExecution tier);

} // namespace zoz::gymnastics
