#pragma once

#include "app/router/ShellContext.h"
#include "app/router/UnsavedEntries.h"
#include "app/widgets/ScreenScaffold.h"
#include "assessment/EvaluationAppBar.h"
#include "domain/assessment/IncompleteEvaluationReport.h"

#include <QPointer>

#include <functional>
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

namespace zoz::assessment {

class EvaluationSaveWarningDialog;
class GroupFilterBar;
enum class EvaluationSaveOutcome;

// The frame of the screens that evaluate one class in one cycle: the app bar, the loading, error
// and content pages, the banner, the toolbar's groups, photos, order and gender controls, the
// group filter, the grid, the compact bar below 600 logical pixels, the one-time showcase and the
// save's warning. Each screen builds its content and renders its notifier's state.
class EvaluationScreen : public app::ScreenScaffold, public app::UnsavedEntries
{
    Q_OBJECT
public:
    app::StudentGridView *grid() const { return m_grid; }
    QLabel *banner() const { return m_banner; }
    QLabel *notice() const { return m_notice; }
    QToolButton *groupsButton() const { return m_groupsButton; }
    QToolButton *photosButton() const { return m_photos; }
    app::ChoiceGroup *sortChoice() const { return m_sort; }
    app::ChoiceGroup *genderChoice() const { return m_gender; }
    GroupFilterBar *groupFilterBar() const { return m_groupBar; }
    app::LoadErrorView *errorView() const { return m_errorView; }
    EvaluationSaveWarningDialog *saveWarning() const;

    QToolButton *saveAllButton() const { return m_bar->saveAll(); }
    QToolButton *moreButton() const { return m_bar->more(); }
    QMenu *moreMenu() const { return m_bar->moreMenu(); }
    QToolButton *interpretationButton() const { return m_bar->interpretation(); }
    QToolButton *liveRaceButton() const { return m_bar->liveRace(); }
    QToolButton *guideButton() const { return m_bar->guide(); }
    QToolButton *exportButton() const { return m_bar->exportButton(); }
    // The tour targets of the live race and interpretation actions.
    app::TourTarget *liveRaceTarget() const { return m_bar->liveRaceTarget(); }
    app::TourTarget *interpretationTarget() const { return m_bar->interpretationTarget(); }
    // The wide app bar at 600 logical pixels or more, the compact one below.
    bool isCompact() const { return m_compact; }

    virtual void goBack() = 0;

protected:
    EvaluationScreen(const QString &title, const app::ShellContext &context,
                     const EvaluationAppBar::Texts &texts, QWidget *parent);

    // The loading, error and content pages as the screen's body; "Réessayer" calls retry.
    void setPages(QWidget *content, const std::function<void()> &retry);
    // The page of the state; true when it is the content.
    bool showPage(bool loading, const std::optional<QString> &error);
    // "Enregistrer tout" through the completeness check; its warning is kept while shown.
    void askBeforeSave(bool canSave, const std::function<IncompleteEvaluationReport()> &check,
                       const std::function<void(const std::optional<IncompleteEvaluationReport> &)> &save);

    // The snack that says how "Enregistrer tout" ended; true when it wrote.
    bool showSaveOutcome(EvaluationSaveOutcome outcome, const QString &saved, const QString &savedWithReport,
                         const QString &failed);

    virtual void renderActions() = 0;
    virtual void startShowcase() = 0;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

    app::ShellContext m_context;
    EvaluationAppBar *m_bar;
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
    bool m_compact = false;

private:
    QPointer<EvaluationSaveWarningDialog> m_saveWarning;
    bool m_showcaseScheduled = false;
};

} // namespace zoz::assessment
