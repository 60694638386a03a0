#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "interpretation/InterpretationScreens.h"

#include <QDialog>
#include <QFuture>
#include <QPointer>

#include <memory>
#include <optional>

class QLabel;
class QToolButton;

namespace zoz::app {
class LoadErrorView;
class StudentGridView;
} // namespace zoz::app

namespace zoz::gymnastics {
class GymBilanComparisonScreen;
}

namespace zoz::interpretation {

class BilanInterpretationNotifier;
class BilanTableModel;
class EndOfCycleCard;
class InterpretationScreenFrame;
class InterpretationToolbar;

// "/classes/:id/assessment/interpretation": every student's diagnostic (TD) levels beside his
// summative (TB) ones for the class's cycle, with the progression; the search, gender and sort
// bar; the legend, the class summary, the end-of-cycle card and, for a floor-gymnastics cycle,
// the diagnostic-to-bilan comparison.
class BilanInterpretationScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    BilanInterpretationScreen(const app::ShellContext &context, qint64 classroomId,
                              std::optional<qint64> cycleId, InterpretationServices services = {},
                              QWidget *parent = nullptr);
    ~BilanInterpretationScreen() override;

    BilanInterpretationNotifier *notifier() const { return m_notifier; }
    BilanTableModel *model() const { return m_model; }
    QFuture<void> loaded() const { return m_loaded; }

    // App bar: icon buttons from 600 wide, else the summary and the "Actions complémentaires" menu.
    QToolButton *guideButton() const { return m_guide; }
    QToolButton *gymBarButton() const { return m_gymBar; }
    QToolButton *summaryButton() const { return m_summary; }
    QToolButton *exportButton() const { return m_export; }
    QToolButton *legendButton() const { return m_legend; }
    QToolButton *moreButton() const;
    // The menu's entries shown now, by key: "excel", "legend", "gym", "course".
    QStringList menuKeys() const;
    void runMenuAction(const QString &key);

    InterpretationToolbar *searchBar() const { return m_bar; }
    app::StudentGridView *grid() const;
    app::LoadErrorView *errorView() const;
    QLabel *emptyLabel() const;
    int namesColumnWidth() const;

    // Each opens its dialog over the screen and returns it; it deletes itself when closed.
    EndOfCycleCard *openEndOfCycleCard(int row);
    QDialog *showLegend();
    QDialog *showProgressionSummary();
    gymnastics::GymBilanComparisonScreen *openGymComparison();
    gymnastics::GymBilanComparisonScreen *gymComparison() const;
    void showEnduranceGuide();
    void showExportOptions();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void reload();
    void render();
    void renderActions();

    app::ShellContext m_context;
    qint64 m_classroomId;
    std::optional<qint64> m_cycleId;
    InterpretationServices m_services;
    BilanInterpretationNotifier *m_notifier;
    BilanTableModel *m_model;
    QFuture<void> m_loaded;
    std::unique_ptr<InterpretationScreenFrame> m_frame;
    InterpretationToolbar *m_bar = nullptr;
    QToolButton *m_guide = nullptr;
    QToolButton *m_gymBar = nullptr;
    QToolButton *m_summary = nullptr;
    QToolButton *m_export = nullptr;
    QToolButton *m_legend = nullptr;
    QPointer<QDialog> m_comparison; // the comparison screen while it is open
};

} // namespace zoz::interpretation
