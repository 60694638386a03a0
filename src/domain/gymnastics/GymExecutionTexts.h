#pragma once

#include "domain/gymnastics/GymVocabulary.h"

#include <QString>

namespace zoz::gymnastics {

// The texts that describe how execution is marked at a level. Every figure is the level's own:
// the base is gymExecutionScoreMax, the tiers and deductions come from the execution rules.

// At least one decimal, two when the second one counts: 2 → "2.0", 2.25 → "2.25".
QString gymShortDecimal(double value);

// The five tiers with their points at the level: "Parfaite (2.0), Bonne (1.5), …" with
// parentheses, "Parfaite 2.0, Bonne 1.5, …" without.
QString gymTierScale(const QString &schoolLevel, bool parenthesised);
// The four faults with their deductions: "P (-0.1), M (-0.2), G (-0.3), C (-0.5)".
QString gymFaultScale();

// "Mode d'évaluation de l'Exécution (E / 2 pts)".
QString gymExecutionCardTitle(const QString &schoolLevel);
QString gymExecutionModeTitle(GymExecutionMode mode);
QString gymExecutionModeText(GymExecutionMode mode, const QString &schoolLevel);
// The message shown once a mode was stored.
QString gymExecutionModeConfirmation(GymExecutionMode mode, const QString &schoolLevel);

} // namespace zoz::gymnastics
