#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "export_kit/ExportResult.h"
#include "live_tests/LiveTests.h"

#include <QFuture>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class BottomSheet;
class ChoiceGroup;
} // namespace zoz::app

namespace zoz::livetests {

class GroupColorDialog;
class PhysicalGroupsAnalysisTab;
class PhysicalGroupsNotifier;
class QualityWeightsDialog;

// "Groupes & Analyse" at "/classes/:id/physical-groups": the class divided into working groups
// from the physical profiles (mode, criterion, count, colours, weights), saved as the class's
// custom groups, with the analysis tab and the exports.
class PhysicalGroupsScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    PhysicalGroupsScreen(const app::ShellContext &context, qint64 classroomId, LiveTestsServices services,
                         QWidget *parent = nullptr);

    PhysicalGroupsNotifier *notifier() const { return m_notifier; }
    QTabWidget *tabs() const { return m_tabs; }
    app::ChoiceGroup *modeChoice() const { return m_mode; }
    QComboBox *criterionBox() const { return m_criterion; }
    QComboBox *countBox() const { return m_count; }
    QLabel *emptyLabel() const { return m_empty; }
    // One card per group, in list order.
    QList<QWidget *> groupCards() const { return m_cards; }
    PhysicalGroupsAnalysisTab *analysisTab() const { return m_analysis; }

    GroupColorDialog *showColorPicker(int position, const QString &groupName);
    QualityWeightsDialog *showWeightsDialog();
    // The sheet, or null with the "Aucun groupe" message.
    app::BottomSheet *showExportDialog();
    // Asks, then saves; completes with whether it saved.
    QFuture<bool> saveGroups();

    QFuture<exportkit::ExportResult> exportGroupsExcel();
    QFuture<exportkit::ExportResult> exportGroupsPdf();
    QFuture<exportkit::ExportResult> exportClassReport();
    QFuture<exportkit::ExportResult> exportAllClassesReport();

private:
    QWidget *buildGroupsTab();
    QWidget *groupCard(int position);
    void render();
    void renderCount();
    QFuture<exportkit::ExportResult> exportAnalyticReport(bool allClasses);
    void exportFailed(const QString &prefix, const QString &detail);

    app::ShellContext m_context;
    LiveTestsServices m_services;
    PhysicalGroupsNotifier *m_notifier;
    QStackedWidget *m_stack = nullptr;
    QTabWidget *m_tabs = nullptr;
    app::ChoiceGroup *m_mode = nullptr;
    QComboBox *m_criterion = nullptr;
    QComboBox *m_count = nullptr;
    QVBoxLayout *m_cardList = nullptr;
    QList<QWidget *> m_cards;
    QLabel *m_empty = nullptr;
    PhysicalGroupsAnalysisTab *m_analysis = nullptr;
    bool m_rendering = false;
};

} // namespace zoz::livetests
