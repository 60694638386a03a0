#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "interpretation/GymDiagnosticDashboard.h"
#include "interpretation/InterpretationScreens.h"

#include <QFuture>

#include <memory>
#include <optional>

class QDialog;
class QLabel;
class QToolButton;

namespace zoz::app {
class LoadErrorView;
class StudentGridView;
} // namespace zoz::app

namespace zoz::interpretation {

class DiagnosticInterpretationNotifier;
class DiagnosticTableModel;
class IndividualDiagnosticSheet;
class InterpretationScreenFrame;
class InterpretationToolbar;
class NeedGroupDialog;

// "/classes/:id/diagnostic/interpretation": every student's diagnostic levels for the class's
// cycle, searched, filtered and sorted; the legend, the statistics, the need groups, each
// student's sheet, and for floor gymnastics the workshops dashboard, for a run the guide.
class DiagnosticInterpretationScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    DiagnosticInterpretationScreen(const app::ShellContext &context, qint64 classroomId,
                                   std::optional<qint64> cycleId, InterpretationServices services = {},
                                   QWidget *parent = nullptr);
    ~DiagnosticInterpretationScreen() override;

    DiagnosticInterpretationNotifier *notifier() const { return m_notifier; }
    DiagnosticTableModel *model() const { return m_model; }
    QFuture<void> loaded() const { return m_loaded; }

    // App bar: icon buttons from 600 wide; narrower the statistics, the groups and "Plus d'options".
    QToolButton *gymButton() const { return m_gym; }
    QToolButton *guideButton() const { return m_guide; }
    QToolButton *statisticsButton() const { return m_statistics; }
    QToolButton *groupsButton() const { return m_groups; }
    QToolButton *exportButton() const { return m_export; }
    QToolButton *legendButton() const { return m_legend; }
    QToolButton *moreButton() const;
    // The menu's entries shown now: "excel", "legend", "gym", "cd_docs".
    QStringList menuKeys() const;
    void onMenuSelected(const QString &key);

    InterpretationToolbar *toolbar() const { return m_bar; }
    app::StudentGridView *grid() const;
    app::LoadErrorView *errorView() const;
    QLabel *emptyLabel() const;
    int namesColumnWidth() const;

    // Each opens its dialog over the screen and returns it; it deletes itself when closed.
    IndividualDiagnosticSheet *openIndividualSheet(int row);
    QDialog *showLegend();
    // Nothing without a row.
    QDialog *showStatistics();
    NeedGroupDialog *showGroupModeDialog();
    void showEnduranceGuide();
    void showExportOptions();
    // The input the gym dashboard opens with.
    GymDashboardInput gymDashboardInput() const;
    void openGymDashboard();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void reload();
    void render();
    void renderActions();
    void layOutTable();
    bool isGym() const;

    app::ShellContext m_context;
    qint64 m_classroomId;
    std::optional<qint64> m_cycleId;
    InterpretationServices m_services;
    DiagnosticInterpretationNotifier *m_notifier;
    DiagnosticTableModel *m_model;
    QFuture<void> m_loaded;
    std::unique_ptr<InterpretationScreenFrame> m_frame;
    InterpretationToolbar *m_bar = nullptr;
    QToolButton *m_gym = nullptr;
    QToolButton *m_guide = nullptr;
    QToolButton *m_statistics = nullptr;
    QToolButton *m_groups = nullptr;
    QToolButton *m_export = nullptr;
    QToolButton *m_legend = nullptr;
};

} // namespace zoz::interpretation
