#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace zoz::assessment {

struct SportCriteriaTemplate;
struct TemplateCriterion;

// Section budgets in points by school level (the level is normalised first). A team sport's two
// sections add up to the level's motor maximum; a level outside the six takes 6 for an
// individual section and 7 for a collective one.
double individualSportBudget(const QString &schoolLevel); // the one section of an athletics sport
double teamIndividualBudget(const QString &schoolLevel);  // individual section of a team sport
double collectiveSectionBudget(const QString &schoolLevel);

// The budget of one section ("individual" or "collective") of a sport at a level: an athletics
// sport (by its template, else by its name) has only its individual budget.
double criterionBudgetForLevel(const QString &type, const QString &schoolLevel, const QString &sportName);

// The maxima of count criteria sharing budget, in whole points where they divide well, else in
// half points; they add up to the budget.
QList<double> splitCriterionPoints(int count, double budget);

// v rounded to the nearest 0.5, or to the nearest 0.25 below 0.5 (halves away from zero).
double roundToHalfOrQuarter(double v);

// The points of count sub-criteria of a criterion worth max, lowest first: strictly increasing,
// the last one max. Multiples of 0.5, of 0.25 below 0.5, and finer halves below 0.25 only when
// a small maximum has more options than quarter points.
QList<double> subCriterionPointLadder(int count, double max);

// Criterion maps ("label", "type", "max_points", "sub_criteria" of "label", "points",
// "practice_level", "level_description") for a level: the individual criteria split over the
// individual budget, then, for a team sport, the collective ones over the collective budget.
QList<QVariantMap> buildDefaultCriteria(const QString &schoolLevel,
                                        const QList<TemplateCriterion> &collectiveCriteria,
                                        const QList<TemplateCriterion> &individualCriteria,
                                        const SportCriteriaTemplate &sportTemplate);

} // namespace zoz::assessment
