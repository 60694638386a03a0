#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "cycles/CyclesNotifier.h"
#include "cycles/CyclesScreens.h"
#include "domain/school/GymRoutineEval.h"

#include <QPointer>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
}
namespace zoz::athletics {
class CustomScaleEditor;
}
namespace zoz::gymnastics {
class GymGradingRulesDialog;
class GymProgrammeDialog;
} // namespace zoz::gymnastics
namespace zoz::assessment {
class CriteriaEditor;
class CycleEvaluationSettingsNotifier;
struct CriteriaEditorInputs;
} // namespace zoz::assessment

namespace zoz::endurance {
class EnduranceSection;
}

namespace zoz::cycles {

class EvaluationGridDialog;
class LevelConfigurationSheet;
class LevelLegendsDialog;
class NewCycleDialog;

// "Gestion des Cycles d'Apprentissage" at "/cycles": the cycles of the active school year by
// semester, their creation and deletion, and one cycle opened for configuration per level.
class CyclesScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    CyclesScreen(const app::ShellContext &context, CyclesServices services, QWidget *parent = nullptr);

    CyclesNotifier *notifier() const { return m_notifier; }
    assessment::CycleEvaluationSettingsNotifier *settings() const { return m_settings; }
    qint64 schoolYearId() const { return m_schoolYearId; }
    const std::optional<data::Cycle> &configuredCycle() const { return m_configured; }
    const QString &schoolLevel() const { return m_schoolLevel; }
    app::ChoiceGroup *levelGroup() const { return m_levels; }

    QFuture<void> loadData();
    NewCycleDialog *openNewCycleDialog();
    QFuture<bool> confirmDeleteCycle(const data::Cycle &cycle);
    void openCycleConfiguration(const data::Cycle &cycle);
    void closeConfiguration();
    void chooseLevel(const QString &level);
    // "Légendes des 4 Niveaux" of the configured cycle at the chosen level; nothing without one.
    LevelLegendsDialog *showLevelLegends();
    // The custom scale editor of the configured cycle at the chosen level; nothing without one.
    athletics::CustomScaleEditor *configureAthleticsScale();
    athletics::CustomScaleEditor *openCustomScaleEditor(const data::Cycle &cycle);
    // The read-only grid of the configured cycle's criteria at the chosen level.
    EvaluationGridDialog *showEvaluationGrid();
    LevelConfigurationSheet *configurationSheet() const { return m_sheet; }
    endurance::EnduranceSection *enduranceSection() const { return m_endurance; }
    // "Critères & Notations" of the configured cycle at the chosen level, in place of the level
    // view; done once the editor is shown. An endurance run first loses the criteria its own
    // configuration scores.
    QFuture<void> openCriteriaEditor();
    void closeCriteriaEditor();
    assessment::CriteriaEditor *criteriaEditor() const { return m_editor; }

    // The execution mode of the configured floor-gymnastics cycle: shown at once, then stored;
    // when the write fails, a red message and the stored mode again.
    QFuture<void> chooseGymExecutionMode(data::GymExecutionMode mode);
    data::GymExecutionMode gymExecutionMode() const { return m_gymMode; }
    gymnastics::GymProgrammeDialog *showGymProgramme();
    gymnastics::GymGradingRulesDialog *showGymGradingRules();

private:
    QWidget *buildConfiguration();
    // The guided tour's banner while it stands at configureCriteria.
    void showTourBanner();
    void render();
    void renderList();
    void renderSheet();
    QWidget *buildEnduranceSection(QWidget *parent);
    void loadLevelCriteria();
    void showCriteriaEditor(const assessment::CriteriaEditorInputs &inputs);
    template <typename Dialog> Dialog *runDialog(Dialog *dialog);
    QWidget *cycleCard(const data::Cycle &cycle, QWidget *parent);
    void submitNewCycle(NewCycleDialog *dialog, int cycleNumber, int semester, const QString &sport,
                        const QString &type);

    app::ShellContext m_context;
    CyclesServices m_services;
    QPointer<CyclesNotifier> m_notifier;
    assessment::CycleEvaluationSettingsNotifier *m_settings;
    qint64 m_schoolYearId = 1;
    bool m_loading = true;
    std::optional<data::Cycle> m_configured;
    QString m_schoolLevel = QStringLiteral("1AC");
    data::GymExecutionMode m_gymMode = data::GymExecutionMode::Analytic;
    data::GymExecutionMode m_storedGymMode = data::GymExecutionMode::Analytic;
    int m_gymChoices = 0;

    QStackedWidget *m_stack = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    app::ChoiceGroup *m_levels = nullptr;
    QLabel *m_configTitle = nullptr;
    QLabel *m_configBadge = nullptr;
    QLabel *m_configFamily = nullptr;
    QVBoxLayout *m_sheetHost = nullptr;
    LevelConfigurationSheet *m_sheet = nullptr;
    endurance::EnduranceSection *m_endurance = nullptr; // in m_sheet
    // What m_sheet was drawn for.
    std::optional<data::Cycle> m_sheetCycle;
    QString m_sheetLevel;
    data::GymExecutionMode m_sheetGymMode = data::GymExecutionMode::Analytic;
    bool m_criteriaView = false;
    assessment::CriteriaEditor *m_editor = nullptr; // a page of m_stack while shown
    QList<QWidget *> m_listActions;
    QList<QWidget *> m_configActions;
};

} // namespace zoz::cycles
