#pragma once

#include <QList>
#include <QString>

namespace zoz::gymnastics {

// One row of the grading rules: a title, its rule and its points.
struct GymRuleRow
{
    QString title;
    QString description;
    QString points;
};

// Every text of the grading rules at a level, each figure from the level's tables: the rows of
// the motor mark add up to its pill, those of the rest of the 20 points to theirs.
struct GymGradingRulesSheet
{
    QString title;
    QString subtitle;
    QString motorPill;
    QList<GymRuleRow> motorRows;
    QString otherPill;
    QList<GymRuleRow> otherRows;
};

GymGradingRulesSheet gymGradingRulesSheet(const QString &schoolLevel);

} // namespace zoz::gymnastics
