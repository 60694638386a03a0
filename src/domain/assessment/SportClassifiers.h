#pragma once

// The sport-name classifiers that decide how a cycle is assessed. Every screen asks these (and
// the athletics ones re-exported here) rather than keeping a keyword list of its own.
#include "domain/assessment/SportCriteriaTemplates.h"
#include "domain/athletics/AthleticsEventRules.h"
#include "domain/endurance/EnduranceMotorScale.h"

#include <QString>

namespace zoz::assessment {

using athletics::hasOfficialAthleticsScale;
using athletics::isAthleticsActivity;
// The criteria an endurance run scores itself, which its grids leave out and the clean-up removes.
using endurance::isRunScoredCriterion;

// An endurance run ("demi-fond", "Course en durée", "1000m", "600m"), in any case; false for an
// empty or blank name. "fond" alone is not one.
bool isEnduranceActivity(const QString &sportName);
// Floor gymnastics: the name contains "gym", any case.
bool isGymnasticsActivity(const QString &sportName);
// A name of an athletics event (every name with "course", endurance runs included).
bool isAthleticsEventName(const QString &name);
// The diagnostic test's athletics family: the name, trimmed and in any case, holds "athlé",
// "course", "vitesse", "demi-fond", "fond", "saut", "lancer", "haie", "relais", "1000m" or
// "600m". Decides the performance column, the save of the performances and the export.
bool isDiagnosticAthleticsSport(const QString &sportName);

// The one family of a cycle's sport, which decides how its marks are computed and how its
// sheets and grids are laid out: gymnastics first, then an endurance run (an athletics name that
// is also a run), then any other athletics event, else a sport assessed by criteria.
enum class SportFamily { gymnastics, endurance, athletics, criteria };
SportFamily sportFamilyOf(const QString &sportName);

} // namespace zoz::assessment
