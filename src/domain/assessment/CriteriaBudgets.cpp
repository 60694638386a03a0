/*
 * Builds the default criteria of a sport with their points. The school level and the kind of sport
 * give a section's budget, splitCriterionPoints shares it among the criteria, and
 * subCriterionPointLadder spreads each share over that criterion's options. Fixed splits cover
 * common cases, and general rules on a grid of half and quarter points cover the others. The
 * result is a list of maps with the keys that readCriterionRows reads.
 */
#include "domain/assessment/CriteriaBudgets.h"

#include "domain/assessment/SportClassifiers.h"
#include "domain/assessment/SportCriteriaTemplates.h"
#include "domain/school/SchoolLevel.h"

#include <QHash>

#include <cmath>

namespace zoz::assessment {

namespace {

bool near(double a, double b)
{
    return std::abs(a - b) < 0.01;
}

// Half away from zero, on the value as written: products such as 1.25 x 2 land on .5 exactly.
double roundWhole(double v)
{
    // The nudge carries a value that arithmetic left just under a half over it: 2.4999999999
    // becomes 3, not 2.
    return std::round(v + (v < 0 ? -1e-9 : 1e-9));
}

// The fallback serves both a level that cannot be normalised and one the table does not list.
double budgetFrom(const QHash<QString, double> &table, const QString &level, double fallback)
{
    const std::optional<QString> code = data::normalizeLevel(level);
    return code ? table.value(*code, fallback) : fallback;
}

QVariantMap criterionMap(const TemplateCriterion &c, const QString &type, double share)
{
    // The ladder has one value per option and rises to the full share, so the template must list
    // its options from weakest to strongest.
    const QList<double> points = subCriterionPointLadder(int(c.options.size()), share);
    QVariantList subs;
    for (qsizetype i = 0; i < c.options.size(); ++i) {
        const TemplateOption &o = c.options.at(i);
        subs.append(QVariantMap{{QStringLiteral("label"), o.label},
                                {QStringLiteral("points"), points.value(i)},
                                {QStringLiteral("practice_level"), o.level},
                                {QStringLiteral("level_description"), o.note}});
    }
    return {{QStringLiteral("label"), c.label},
            {QStringLiteral("type"), type},
            {QStringLiteral("max_points"), share},
            {QStringLiteral("sub_criteria"), subs}};
}

void appendSection(QList<QVariantMap> &out, const QList<TemplateCriterion> &criteria, const QString &type,
                   const QString &level, const QString &sportName)
{
    if (criteria.isEmpty())
        return;
    // The budget belongs to the whole section, so adding a criterion lowers the shares of the
    // others instead of raising the total.
    const QList<double> shares =
        splitCriterionPoints(int(criteria.size()), criterionBudgetForLevel(type, level, sportName));
    for (qsizetype j = 0; j < criteria.size(); ++j)
        out.append(criterionMap(criteria.at(j), type, shares.value(j)));
}

// The Part's ladder for three or four options, before the ladder is made to rise.
QList<double> fixedOrGeneralLadder(int count, double max)
{
    if (count == 3) {
        if (near(max, 3))
            return {1, 2, 3};
        if (near(max, 2))
            return {0.5, 1, 2};
        if (near(max, 1.5))
            return {0.5, 1, 1.5};
        if (near(max, 1))
            return {0.25, 0.5, 1};
        // For a maximum of 4 this gives 1.32 and 2.64, rounded to 1.5 and 2.5, then 4.
        return {roundToHalfOrQuarter(0.33 * max), roundToHalfOrQuarter(0.66 * max), max};
    }
    if (count == 4) {
        if (near(max, 2))
            return {0.5, 1, 1.5, 2};
        if (near(max, 3))
            return {1, 1.5, 2, 3};
        if (near(max, 1.5))
            return {0.25, 0.75, 1, 1.5};
        if (near(max, 1))
            return {0.25, 0.5, 0.75, 1};
    }
    // Equal steps, each rounded: five options with a maximum of 3 give 0.5, 1, 2, 2.5, 3. The
    // maximum is added unrounded, so the best option is worth exactly the share.
    QList<double> out;
    for (int j = 1; j < count; ++j)
        out.append(roundToHalfOrQuarter(double(j) / count * max));
    out.append(max);
    return out;
}

// The next value below v on the points grid.
double stepBelow(double v)
{
    // Goes down by a half while at least 0.5 remains, else by a quarter while at least 0.25
    // remains, else halves: 1 gives 0.5, 0.75 gives 0.5, 0.5 gives 0.25 and 0.25 gives 0.125. A
    // positive value thus stays above 0.
    if (v - 0.5 >= 0.5 - 1e-9)
        return v - 0.5;
    if (v - 0.25 >= 0.25 - 1e-9)
        return v - 0.25;
    return v / 2;
}

} // namespace

double individualSportBudget(const QString &schoolLevel)
{
    static const QHash<QString, double> table{{QStringLiteral("1AC"), 8},  {QStringLiteral("2AC"), 7},
                                              {QStringLiteral("3AC"), 6},  {QStringLiteral("TC"), 6},
                                              {QStringLiteral("1BAC"), 6}, {QStringLiteral("2BAC"), 7}};
    return budgetFrom(table, schoolLevel, 6);
}

double teamIndividualBudget(const QString &schoolLevel)
{
    static const QHash<QString, double> table{{QStringLiteral("1AC"), 6},  {QStringLiteral("2AC"), 6},
                                              {QStringLiteral("3AC"), 6},  {QStringLiteral("TC"), 6},
                                              {QStringLiteral("1BAC"), 6}, {QStringLiteral("2BAC"), 7}};
    return budgetFrom(table, schoolLevel, 6);
}

// An unknown level gets 7 here, against 6 in the two individual tables.
double collectiveSectionBudget(const QString &schoolLevel)
{
    static const QHash<QString, double> table{{QStringLiteral("1AC"), 8},  {QStringLiteral("2AC"), 7},
                                              {QStringLiteral("3AC"), 6},  {QStringLiteral("TC"), 6},
                                              {QStringLiteral("1BAC"), 7}, {QStringLiteral("2BAC"), 7}};
    return budgetFrom(table, schoolLevel, 7);
}

// The sport is looked at before the type: in an individual sport any type gets the individual
// budget. The template decides when there is one, the event name otherwise.
double criterionBudgetForLevel(const QString &type, const QString &schoolLevel, const QString &sportName)
{
    const std::optional<SportCriteriaTemplate> t = templateForSport(sportName);
    const bool individualSport = t ? t->isIndividualSport : isAthleticsEventName(sportName);
    if (individualSport)
        return individualSportBudget(schoolLevel);
    if (type != QLatin1String("individual"))
        return collectiveSectionBudget(schoolLevel);
    return teamIndividualBudget(schoolLevel);
}

QList<double> splitCriterionPoints(int count, double budget)
{
    if (count < 1)
        return {};
    if (count == 1)
        return {budget};
    // The fixed splits put the larger shares first. Counts not listed, such as two criteria for 8,
    // go on to the general rule, which gives 4 and 4.
    if (near(budget, 7)) {
        if (count == 3)
            return {3, 2, 2};
        if (count == 4)
            return {2, 2, 1.5, 1.5};
        if (count == 2)
            return {4, 3};
    }
    if (near(budget, 6)) {
        if (count == 3)
            return {2, 2, 2};
        if (count == 4)
            return {1.5, 1.5, 1.5, 1.5};
        if (count == 2)
            return {3, 3};
    }
    if (near(budget, 8)) {
        if (count == 3)
            return {3, 3, 2};
        if (count == 4)
            return {2, 2, 2, 2};
    }
    // Counting in half points keeps the division in whole numbers; the remainder is handed out one
    // half at a time.
    const qint64 halves = qint64(roundWhole(budget * 2));
    const qint64 halfBase = halves / count;
    const qint64 halfRest = ((halves % count) + count) % count;
    QList<double> out;
    const bool whole = budget == std::floor(budget) && budget >= count;
    const qint64 wholeBudget = qint64(budget);
    // Whole points are used when one point is left over or the halves divide evenly: 6 among five
    // gives 2, 1, 1, 1, 1, and 10 among four gives 3, 3, 2, 2.
    if (whole && (wholeBudget % count == 1 || halfRest == 0)) {
        for (int i = 0; i < count; ++i)
            out.append(double(wholeBudget / count + (i < wholeBudget % count ? 1 : 0)));
        return out;
    }
    // Otherwise the first criteria get an extra half: 7 among five is 14 halves, so 2 each and 4
    // left, giving 1.5 four times and then 1.
    for (int i = 0; i < count; ++i)
        out.append(halfBase * 0.5 + (i < halfRest ? 0.5 : 0.0));
    return out;
}

double roundToHalfOrQuarter(double v)
{
    if (v >= 0.5)
        return roundWhole(v * 2) / 2;
    return roundWhole(v * 4) / 4;
}

QList<double> subCriterionPointLadder(int count, double max)
{
    if (count < 1)
        return {};
    if (count == 1)
        return {max};
    QList<double> out;
    if (count == 2)
        out = {max >= 3 ? 1.5 : max >= 2 ? 1.0 : 0.5, max};
    else
        out = fixedOrGeneralLadder(count, max);
    // The Part's ladder can give two options the same points (0.5, 0.5 for a maximum of 0.5):
    // each option is worth less than the next one.
    for (int i = count - 2; i >= 0; --i) {
        // Going down from the top leaves the maximum alone and compares each option with an
        // already corrected neighbour. Three options for 0.5 start as 0.25, 0.25, 0.5 and end as
        // 0.125, 0.25, 0.5.
        if (out[i] >= out[i + 1] - 1e-9)
            out[i] = stepBelow(out[i + 1]);
    }
    return out;
}

// Individual criteria come first. For an individual sport the collective ones passed in are
// ignored. The budget is looked up by the template's name, so that name must be one the sport
// lookup recognises.
QList<QVariantMap> buildDefaultCriteria(const QString &schoolLevel,
                                        const QList<TemplateCriterion> &collectiveCriteria,
                                        const QList<TemplateCriterion> &individualCriteria,
                                        const SportCriteriaTemplate &sportTemplate)
{
    QList<QVariantMap> out;
    appendSection(out, individualCriteria, QStringLiteral("individual"), schoolLevel, sportTemplate.name);
    if (!sportTemplate.isIndividualSport)
        appendSection(out, collectiveCriteria, QStringLiteral("collective"), schoolLevel, sportTemplate.name);
    return out;
}

} // namespace zoz::assessment
