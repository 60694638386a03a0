#pragma once

#include "domain/school/Cycle.h"
#include "domain/school/GymRoutineEval.h"
#include "gymnastics/GymSection.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zoz::cycles {

// The actions the sheet hands over to the cycles screen.
struct LevelConfigurationActions
{
    std::function<void()> showLegends;
    std::function<void()> showEvaluationGrid;
    std::function<void()> showCriteria = {};
    std::function<void()> configureScale = {};
    gymnastics::GymSectionActions gym = {};
    std::function<QWidget *(QWidget *parent)> enduranceSection = {};
};

// One line of the maxima card.
struct MaximumRow
{
    QString label;
    QString value;
    QColor color;
};

// The maxima card's lines for a cycle at a level: the routine's components for floor
// gymnastics, else the two parts of the motor mark; with the card's badge text.
QList<MaximumRow> levelMaximumRows(const data::Cycle &cycle, const QString &schoolLevel,
                                   data::GymExecutionMode gymMode);
QString levelMaximumBadge(const data::Cycle &cycle, const QString &schoolLevel);

// The body of a cycle's configuration below the level chips: the maxima card of the chosen level
// and the actions that configure its evaluation. Made again whenever the level changes.
class LevelConfigurationSheet : public QWidget
{
    Q_OBJECT
public:
    LevelConfigurationSheet(const data::Cycle &cycle, const QString &schoolLevel,
                            data::GymExecutionMode gymMode, LevelConfigurationActions actions,
                            QWidget *parent = nullptr);

private:
    QWidget *maximaCard(const data::Cycle &cycle, const QString &schoolLevel, data::GymExecutionMode gymMode);
};

} // namespace zoz::cycles
