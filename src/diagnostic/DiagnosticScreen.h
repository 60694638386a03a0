#pragma once

#include "assessment/EvaluationScreen.h"
#include "diagnostic/DiagnosticScreens.h"
#include "domain/school/GymRoutineEval.h"

#include <QFuture>
#include <QPointer>

#include <optional>

namespace zoz::assessment {
class TwoGroupsDialog;
}

namespace zoz::diagnostic {

class DiagnosticNotifier;
class DiagnosticTableModel;
class StudentDiagnosticDialog;

// "Test diagnostique" of one class in one cycle: the banner, the toolbar (groups, photos,
// order, gender) in the corner above the student names, and the grid of the visible students
// whose name column stays in place while the columns scroll sideways; both scroll together.
// A floor-gymnastics cycle gets the gym grid's columns, every other one the criteria grid.
class DiagnosticScreen : public assessment::EvaluationScreen
{
    Q_OBJECT
public:
    static constexpr int kNameColumnWidth = 265;
    static constexpr int kRowHeight = 52;

    DiagnosticScreen(const app::ShellContext &context, qint64 classroomId, std::optional<qint64> routeCycleId,
                     DiagnosticServices services, QWidget *parent = nullptr);

    DiagnosticNotifier *notifier() const;
    DiagnosticTableModel *model() const { return m_model; }
    QWidget *toolbar() const { return m_toolbar; }
    QLabel *groupsBadge() const { return m_groupsBadge; }
    assessment::TwoGroupsDialog *twoGroupPicker() const;

    void goBack() override;
    void openInterpretation();
    void applyTemporaryGroups();
    // The two-group picker; its answer shows the two groups, or every group, in group order.
    void openTwoGroupPicker();
    void resetGroupDisplay();
    // "Enregistrer tout": the completeness check, the warning when some present students are not
    // evaluated, then the save.
    void saveAll();
    // True once saved (an incomplete evaluation's report with it when given).
    QFuture<bool> performSave(const std::optional<assessment::IncompleteEvaluationReport> &report);

    // Picks or performances not saved are asked about before a route change leaves the screen;
    // "Enregistrer" saves with the incompleteness report when some are not evaluated.
    bool hasUnsavedEntries() const override;
    QFuture<bool> saveUnsavedEntries() override;
    // "Évaluer" of a name row.
    void openStudent(const data::StudentRecord &student);
    // The student's floor-gymnastics element sheet; each change is written at once.
    void openGymElementsSheet(const data::StudentRecord &student);
    // One element's level of a student written (none clears it); the future fails when the write
    // did not land, and the grid then shows the stored level again.
    QFuture<void> onGymElementChanged(qint64 studentId, const QString &elementId,
                                      std::optional<data::MasteryLevel> level);
    // The per-student dialog of a criteria grid; the one already open closes first.
    StudentDiagnosticDialog *openStudentDialog(const data::StudentRecord &student);
    StudentDiagnosticDialog *studentDialog() const;
    // A student's lap timing sheet ("diagnostic"); true once it saved, after which his run and
    // field are read again.
    bool openLapTiming(qint64 studentId);
    // The live wave of the class; true when it was saved (the screen then reloads).
    bool openWaveTiming();
    void showEnduranceGuide();
    void showExportOptions();
    // The targets of the one-time showcase, in order, as the wide app bar shows them.
    QList<app::TourTarget *> showcaseTargets() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildActions();
    void renderActions() override;
    QWidget *buildContent();
    QWidget *buildToolbar(QWidget *parent);
    void placeToolbar();
    QWidget *buildGroupFilterBar(QWidget *parent);
    void renderGroupFilterBar();
    void chooseGroupFilter(const QString &value);
    void render();
    void applyColumnWidths();
    void startShowcase() override;

    DiagnosticServices m_services;
    QPointer<DiagnosticNotifier> m_notifier;
    DiagnosticTableModel *m_model = nullptr;
    QWidget *m_toolbar = nullptr;
    QLabel *m_groupsBadge = nullptr;
    QPointer<StudentDiagnosticDialog> m_studentDialog;
    QPointer<assessment::TwoGroupsDialog> m_twoGroupPicker;
};

} // namespace zoz::diagnostic
