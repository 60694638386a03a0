#pragma once

#include "app/router/ShellContext.h"
#include "app/router/UnsavedEntries.h"
#include "app/widgets/ScreenScaffold.h"
#include "assessment/EvaluationAppBar.h"
#include "assessment/AssessmentScreens.h"
#include "domain/assessment/IncompleteEvaluationReport.h"

#include <QFuture>
#include <QPointer>

#include <optional>

class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace zoz::app {
class ChoiceGroup;
class LoadErrorView;
class StudentGridView;
class TourTarget;
} // namespace zoz::app

namespace zoz::gymnastics {
class GymRoutineEvalScreen;
}

namespace zoz::assessment {

class AssessmentNotifier;
class AssessmentTableModel;
class EvaluationSaveWarningDialog;
class GroupFilterBar;
class SummativeScoringDialog;
class TwoGroupsDialog;

// "Test Bilan" of one class in one cycle: the banner, the toolbar (groups, photos, order,
// gender, group filter) and the grid of the visible students, whose name column stays in place
// while the score part scrolls sideways. Levels or performances not saved are asked about
// before a route change leaves the screen.
class AssessmentScreen : public app::ScreenScaffold, public app::UnsavedEntries
{
    Q_OBJECT
public:
    AssessmentScreen(const app::ShellContext &context, qint64 classroomId, std::optional<qint64> routeCycleId,
                     AssessmentServices services, QWidget *parent = nullptr);

    AssessmentNotifier *notifier() const;
    AssessmentTableModel *model() const { return m_model; }
    app::StudentGridView *grid() const { return m_grid; }
    QLabel *banner() const { return m_banner; }
    QLabel *notice() const { return m_notice; }
    QToolButton *groupsButton() const { return m_groupsButton; }
    QToolButton *photosButton() const { return m_photos; }
    app::ChoiceGroup *sortChoice() const { return m_sort; }
    app::ChoiceGroup *genderChoice() const { return m_gender; }
    GroupFilterBar *groupFilterBar() const { return m_groupBar; }
    app::LoadErrorView *errorView() const { return m_errorView; }
    // The two-group dialog while it is open.
    TwoGroupsDialog *twoGroupsDialog() const;

    void goBack();
    void showTwoGroups();
    void applyTemporaryGroups();

    // "Enregistrer tout": the completeness check, the warning when some present students are not
    // evaluated, then the save.
    void confirmAndSave();
    // True once saved (an incomplete evaluation's report with it when given).
    QFuture<bool> saveSummativeMarks(const std::optional<IncompleteEvaluationReport> &report);

    bool hasUnsavedEntries() const override;
    // The leave question's "Enregistrer": the save, with the incompleteness report when some
    // present students are not evaluated.
    QFuture<bool> saveUnsavedEntries() override;
    // The "Évaluer" action of a name row: the routine dialog in gymnastics, else the scoring dialog.
    void openStudentScoring(const data::StudentRecord &student);
    SummativeScoringDialog *openScoringDialog(const data::StudentRecord &student);
    // The routine sheet of a floor-gymnastics cycle; the routine it stores joins the screen's.
    gymnastics::GymRoutineEvalScreen *openGymRoutineDialog(const data::StudentRecord &student);
    gymnastics::GymRoutineEvalScreen *gymRoutineDialog() const;
    // A student's lap timing sheet ("bilan"); true once it saved, after which the runs are
    // read again.
    bool openLapTiming(qint64 studentId);
    // The live wave of the class; true when it was saved (the screen then reloads).
    bool openLiveRace();
    void showEnduranceGuide();
    void showExportOptions();

    QToolButton *saveAllButton() const { return m_bar->saveAll(); }
    QToolButton *moreButton() const { return m_bar->more(); }
    QToolButton *interpretationButton() const { return m_bar->interpretation(); }
    QToolButton *liveRaceButton() const { return m_bar->liveRace(); }
    QToolButton *guideButton() const { return m_bar->guide(); }
    QToolButton *exportButton() const { return m_bar->exportButton(); }
    // The tour targets of the live race and interpretation actions.
    app::TourTarget *liveRaceTarget() const { return m_bar->liveRaceTarget(); }
    app::TourTarget *interpretationTarget() const { return m_bar->interpretationTarget(); }
    SummativeScoringDialog *scoringDialog() const;
    EvaluationSaveWarningDialog *saveWarning() const;
    // The wide app bar at 600 logical pixels or more, the compact one below.
    bool isCompact() const { return m_compact; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The one-time walk-through over "Course en direct" (endurance runs) and "Interprétation Bilan".
    void startShowcase();
    void buildActions();
    void renderActions();
    std::optional<qint64> lapCycleId() const;
    QWidget *buildContent();
    QWidget *buildToolbar();
    void render();
    void applyColumnWidths();
    void chooseGroupFilter(const QString &value);

    app::ShellContext m_context;
    AssessmentServices m_services;
    bool m_showcaseScheduled = false;
    QPointer<AssessmentNotifier> m_notifier;
    AssessmentTableModel *m_model = nullptr;

    QStackedWidget *m_stack = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
    QLabel *m_banner = nullptr;
    QLabel *m_notice = nullptr;
    QToolButton *m_groupsButton = nullptr;
    QToolButton *m_photos = nullptr;
    app::ChoiceGroup *m_sort = nullptr;
    app::ChoiceGroup *m_gender = nullptr;
    GroupFilterBar *m_groupBar = nullptr;
    app::StudentGridView *m_grid = nullptr;
    QPointer<TwoGroupsDialog> m_twoGroupsDialog;
    QPointer<SummativeScoringDialog> m_scoringDialog;
    QPointer<gymnastics::GymRoutineEvalScreen> m_gymDialog;
    QPointer<EvaluationSaveWarningDialog> m_saveWarning;
    EvaluationAppBar *m_bar = nullptr;
    bool m_compact = false;
};

} // namespace zoz::assessment
