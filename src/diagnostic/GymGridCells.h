#pragma once

#include "domain/gymnastics/GymStudentProfile.h"

#include <QColor>
#include <QString>

#include <optional>

namespace zoz::diagnostic {

// The look of one level of the floor-gymnastics grid.
struct GymLevelChip
{
    QString text;
    QColor ink;
    QColor fill;
    std::optional<QColor> border; // none for the overall chip
};

// A difficulty or family cell: "N1" to "N3", "—" without a level.
GymLevelChip gymLevelCell(std::optional<gymnastics::MasteryLevel> level);
// The "Degré de Maîtrise" cell: "Débutant (N1)" … "Maîtrisé (N3)", "Non Évalué" without a level.
GymLevelChip overallGymLevelCell(std::optional<gymnastics::MasteryLevel> level);

// What a column of the gym grid shows for a profile: a difficulty ("Diff A"…), a family
// ("Roulement"…, "Autres") or, for an empty sub-header, the overall level. A student without any
// rated element has no overall level.
std::optional<gymnastics::MasteryLevel> gymDifficultyLevel(const gymnastics::GymStudentProfile &profile,
                                                           const QString &subHeader);
std::optional<gymnastics::MasteryLevel> gymFamilyLevel(const gymnastics::GymStudentProfile &profile,
                                                       const QString &label);
std::optional<gymnastics::MasteryLevel> gymOverallLevel(const gymnastics::GymStudentProfile &profile);

} // namespace zoz::diagnostic
