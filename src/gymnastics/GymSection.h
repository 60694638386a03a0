#pragma once

#include "domain/school/GymRoutineEval.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::gymnastics {

class GymModeTile;

// What the section hands over to the screen that shows it.
struct GymSectionActions
{
    std::function<void(data::GymExecutionMode)> chooseMode = {};
    std::function<void()> openProgramme = {};
    std::function<void()> openGradingRules = {};
};

// The floor-gymnastics block of a level sheet: the execution mode of the cycle as two tiles, and
// the buttons of the official programme and of the grading rules. Holds no state: it is made
// again with the sheet, from the mode the screen holds.
class GymSection : public QWidget
{
    Q_OBJECT
public:
    GymSection(const QString &schoolLevel, data::GymExecutionMode mode, GymSectionActions actions,
               QWidget *parent = nullptr);

    // Tile 0 the analytic mode, tile 1 the global mode.
    app::ChoiceGroup *modeGroup() const { return m_modes; }
    GymModeTile *tile(data::GymExecutionMode mode) const;
    QPushButton *programmeButton() const { return m_programme; }
    QPushButton *gradingRulesButton() const { return m_rules; }

private:
    QWidget *modeCard(const QString &schoolLevel, data::GymExecutionMode mode);

    GymSectionActions m_actions;
    app::ChoiceGroup *m_modes = nullptr;
    QPushButton *m_programme = nullptr;
    QPushButton *m_rules = nullptr;
};

} // namespace zoz::gymnastics
