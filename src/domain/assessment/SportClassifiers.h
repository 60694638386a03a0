#pragma once

// The sport-name classifiers that decide how a cycle is assessed. Every screen asks these (and
// the athletics ones re-exported here) rather than keeping a keyword list of its own.
#include "domain/assessment/SportCriteriaTemplates.h"
#include "domain/athletics/AthleticsEventRules.h"

#include <QString>

namespace zoz::assessment {

using athletics::hasOfficialAthleticsScale;
using athletics::isAthleticsActivity;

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

// The criteria an endurance run scores itself (regularity, stops), by the whole trimmed label in
// any case: the ones the program once wrote as defaults.
bool isDefaultEnduranceCriterionLabel(const QString &label);
// The criteria an endurance result already scores, which its grids leave out: labels that speak
// of control, organisation, regularity or stops.
bool isEnduranceManagedCriterion(const QString &label);

} // namespace zoz::assessment
