#pragma once

#include "domain/gymnastics/GymElement.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoz::gymnastics {

// One required-element chip: "3 x A (1.00 pt) = 3.00 pts".
struct GymRequiredChip
{
    GymDifficulty difficulty = GymDifficulty::A;
    QString text;
};

// A box of the composition card: its title and its rule.
struct GymRuleBox
{
    QString title;
    QString text;
};

// One fault of the analytic execution with its deduction.
struct GymFaultBox
{
    QString label;
    QString deduction;
};

// Every text of the official programme's grid at a level, each figure from the level's tables.
struct GymProgrammeSheet
{
    QString title;
    QString subtitle;
    QString difficultyPill;
    QList<GymRequiredChip> chips;
    QString compositionPill;
    GymRuleBox families;
    GymRuleBox flowOrSeries; // the flow in lower secondary, the series bonus in upper secondary
    QString executionPill;
    QString executionLine;
    QList<GymFaultBox> faults;
    QString motorPoints;
    QString knowledgePoints;
    QString behaviourPoints;
};

GymProgrammeSheet gymProgrammeSheet(const QString &sportName, const QString &schoolLevel);

// "🤸 Programme Gymnique Officiel OP " and the programme of the level.
QString gymProgrammeName(const QString &schoolLevel);

// An element is listed when it belongs to the family (any family without one) and the query,
// ignoring case, is found in its short label or its name; an empty query finds every element.
bool gymCatalogueLists(const GymElement &element, const QString &query, std::optional<GymFamily> family);
// The listed elements in catalogue order.
QList<const GymElement *> gymCatalogueMatches(const QString &query, std::optional<GymFamily> family);

} // namespace zoz::gymnastics
