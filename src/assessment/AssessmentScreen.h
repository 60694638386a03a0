#pragma once

#include "assessment/AssessmentScreens.h"
#include "assessment/EvaluationScreen.h"

#include <QFuture>
#include <QPointer>

#include <optional>

namespace zoz::gymnastics {
class GymRoutineEvalScreen;
}

namespace zoz::assessment {

class AssessmentNotifier;
class AssessmentTableModel;
class SummativeScoringDialog;
class TwoGroupsDialog;

// "Test Bilan" of one class in one cycle: the banner, the toolbar (groups, photos, order,
// gender, group filter) and the grid of the visible students, whose name column stays in place
// while the score part scrolls sideways. Levels or performances not saved are asked about
// before a route change leaves the screen.
class AssessmentScreen : public EvaluationScreen
{
    Q_OBJECT
public:
    AssessmentScreen(const app::ShellContext &context, qint64 classroomId, std::optional<qint64> routeCycleId,
                     AssessmentServices services, QWidget *parent = nullptr);

    AssessmentNotifier *notifier() const;
    AssessmentTableModel *model() const { return m_model; }
    // The two-group dialog while it is open.
    TwoGroupsDialog *twoGroupsDialog() const;

    void goBack() override;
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

    SummativeScoringDialog *scoringDialog() const;

private:
    // The one-time walk-through over "Course en direct" (endurance runs) and "Interprétation Bilan".
    void startShowcase() override;
    void buildActions();
    void renderActions() override;
    std::optional<qint64> lapCycleId() const;
    QWidget *buildContent();
    QWidget *buildToolbar();
    void render();
    void applyColumnWidths();
    void chooseGroupFilter(const QString &value);

    AssessmentServices m_services;
    QPointer<AssessmentNotifier> m_notifier;
    AssessmentTableModel *m_model = nullptr;
    QPointer<TwoGroupsDialog> m_twoGroupsDialog;
    QPointer<SummativeScoringDialog> m_scoringDialog;
    QPointer<gymnastics::GymRoutineEvalScreen> m_gymDialog;
};

} // namespace zoz::assessment
