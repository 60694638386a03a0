/*
 * Builds the frame around an evaluation screen's content and switches it between loading, error
 * and content. A derived screen hands its content to setPages first, then calls showPage for its
 * state and fills the content when that returns true. Saves go through askBeforeSave, and
 * showSaveOutcome tells how they ended. Show and resize events call back into the derived screen's
 * startShowcase and renderActions.
 */
#include "assessment/EvaluationScreen.h"

#include "app/theme/AppColors.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/ScreenPages.h"
#include "assessment/EvaluationSaveWarningDialog.h"
#include "assessment/EvaluationNotifier.h"
#include "assessment/EvaluationScreenParts.h"

#include <QStackedWidget>
#include <QTimer>

namespace zoz::assessment {

namespace {

// These are stack indexes, so they must follow the order of the addWidget calls in setPages.
enum Page { kLoadingPage = 0, kErrorPage = 1, kContentPage = 2 };

} // namespace

EvaluationScreen::EvaluationScreen(const QString &title, const app::ShellContext &context,
                                   const EvaluationAppBar::Texts &texts, QWidget *parent)
    : app::ScreenScaffold(title, parent)
    , m_context(context)
{
    setAccessibleName(title);
    setBackAction([this] { goBack(); });
    m_bar = new EvaluationAppBar(this, texts);
}

void EvaluationScreen::setPages(QWidget *content, const std::function<void()> &retry)
{
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(app::loadingStack(new QWidget));
    m_errorView = new app::LoadErrorView(m_stack);
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, retry);
    m_stack->addWidget(m_errorView);
    m_stack->addWidget(content);
    setBody(m_stack);
}

bool EvaluationScreen::showPage(bool loading, const std::optional<QString> &error)
{
    if (loading) {
        m_stack->setCurrentIndex(kLoadingPage);
        return false;
    }
    if (error) {
        m_errorView->setMessage(*error);
        m_stack->setCurrentIndex(kErrorPage);
        return false;
    }
    m_stack->setCurrentIndex(kContentPage);
    return true;
}

EvaluationSaveWarningDialog *EvaluationScreen::saveWarning() const
{
    return m_saveWarning;
}

void EvaluationScreen::askBeforeSave(
    bool canSave, const std::function<IncompleteEvaluationReport()> &check,
    const std::function<void(const std::optional<IncompleteEvaluationReport> &)> &save)
{
    // Null means the save ran at once or was refused, and an earlier pointer stays. The QPointer
    // empties itself when the dialog is deleted.
    if (EvaluationSaveWarningDialog *warning = confirmBeforeSave(this, canSave, check, save))
        m_saveWarning = warning;
}

bool EvaluationScreen::showSaveOutcome(EvaluationSaveOutcome outcome, const QString &saved,
                                       const QString &savedWithReport, const QString &failed)
{
    switch (outcome) {
    case EvaluationSaveOutcome::saved:
        showSnack(this, saved, std::chrono::seconds(4), app::colors::success);
        break;
    case EvaluationSaveOutcome::savedWithReport:
        showSnack(this, savedWithReport, std::chrono::seconds(4), app::colors::warning);
        break;
    case EvaluationSaveOutcome::failed:
        showSnack(this, failed, std::chrono::seconds(4), app::colors::error);
        break;
    case EvaluationSaveOutcome::refused:
        break;
    }
    return outcome == EvaluationSaveOutcome::saved || outcome == EvaluationSaveOutcome::savedWithReport;
}

void EvaluationScreen::showEvent(QShowEvent *event)
{
    app::ScreenScaffold::showEvent(event);
    // exchange returns the old flag, so only the first show gets past this line.
    if (std::exchange(m_showcaseScheduled, true))
        return;
    // The zero timer lets the show event finish first; with this as context, it is dropped if the
    // screen is destroyed.
    QTimer::singleShot(0, this, [this] { startShowcase(); });
}

void EvaluationScreen::resizeEvent(QResizeEvent *event)
{
    app::ScreenScaffold::resizeEvent(event);
    const bool compact = width() < 600;
    // Actions are rendered only when the 600 limit is crossed. m_compact starts false, so a first
    // width of 800 renders nothing here, while 599 does.
    if (compact != m_compact) {
        m_compact = compact;
        renderActions();
    }
}

} // namespace zoz::assessment
