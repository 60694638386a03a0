#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zoz::assessment {

// One observable of a criterion and the practice level (1 to 4) it stands for; two options of
// one criterion may share a level.
struct TemplateOption
{
    QString label;
    int level = 1;
    QString note; // the generated sub-criterion's level description
};

struct TemplateCriterion
{
    QString label;
    QString type; // "individual" or "collective", the section it sits in
    QList<TemplateOption> options;
};

// The built-in criteria of one sport. Options carry no points: they are computed per level.
struct SportCriteriaTemplate
{
    QString name;
    bool isIndividualSport = false; // athletics: no collective section
    QList<TemplateCriterion> individualCriteria;
    QList<TemplateCriterion> collectiveCriteria;
};

// The twelve templates: eight athletics events, then four team sports. The order is the search
// order of templateForSport.
const QList<SportCriteriaTemplate> &sportCriteriaTemplates();

// The template of a sport name: the first template whose name equals, contains or is contained
// in the name (any case, trimmed), else a keyword of the name; none for endurance runs, floor
// gymnastics and every other sport.
std::optional<SportCriteriaTemplate> templateForSport(const QString &sportName);

} // namespace zoz::assessment
