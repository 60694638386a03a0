#include "interpretation/BilanInterpretationScreen.h"

#include "app/router/AppRouter.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/Labels.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/Spinner.h"
#include "gymnastics/GymBilanComparisonScreen.h"
#include "interpretation/BilanInterpretationNotifier.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::interpretation {

namespace {

const QString kGymAction = QStringLiteral("Interprétation Gymnastique & Progression (OP Maroc)");

} // namespace

BilanInterpretationScreen::BilanInterpretationScreen(const app::ShellContext &context, qint64 classroomId,
                                                     std::optional<qint64> cycleId, QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Interprétation Bilan & Progression · Classe"), parent)
    , m_context(context)
    , m_classroomId(classroomId)
    , m_cycleId(cycleId)
    , m_notifier(new BilanInterpretationNotifier(this))
{
    setBackAction([this] { goBack(); });
    m_gymBar = new QToolButton(this);
    m_gymBar->setIcon(app::appIcon(app::AppIcon::gymnastics, Qt::white));
    m_gymBar->setIconSize(QSize(24, 24));
    m_gymBar->setToolTip(kGymAction);
    m_gymBar->setAccessibleName(kGymAction);
    m_gymBar->setAutoRaise(true);
    m_gymBar->setCursor(Qt::PointingHandCursor);
    m_gymBar->hide();
    addAction(m_gymBar);
    connect(m_gymBar, &QToolButton::clicked, this, [this] { openGymComparison(); });

    m_stack = new QStackedWidget(this);
    auto *loading = new QWidget(m_stack);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new app::Spinner(QColor(0x00, 0x57, 0xFF), 36, loading), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_stack->addWidget(loading);

    m_errorView = new app::LoadErrorView(m_stack);
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, &BilanInterpretationScreen::reload);
    m_stack->addWidget(m_errorView);

    auto *content = new QWidget(m_stack);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    // "&&": a single "&" would be read as a shortcut mark and hidden.
    m_gymEntry = new QPushButton(app::appIcon(app::AppIcon::gymnastics, QColor(0x00, 0x79, 0x6B)),
                                 QString(kGymAction).replace(u'&', QStringLiteral("&&")), content);
    m_gymEntry->setAccessibleName(kGymAction);
    m_gymEntry->setCursor(Qt::PointingHandCursor);
    m_gymEntry->setIconSize(QSize(28, 28));
    m_gymEntry->setMinimumHeight(64);
    m_gymEntry->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 10px 16px; background: white; "
                       "border: 1.5px solid #00796B; border-radius: 14px; color: #00796B; "
                       "font-weight: 700; font-size: 14px; }"));
    connect(m_gymEntry, &QPushButton::clicked, this, [this] { openGymComparison(); });
    layout->addWidget(m_gymEntry);
    m_note = app::plainLabel(QString(), QStringLiteral("color: #546E7A; font-size: 13px;"), content);
    layout->addWidget(m_note);
    layout->addStretch(1);
    m_stack->addWidget(content);
    setBody(m_stack);

    connect(m_notifier, &BilanInterpretationNotifier::changed, this, &BilanInterpretationScreen::render);
    reload();
}

void BilanInterpretationScreen::reload()
{
    m_loaded = m_notifier->load(m_classroomId, m_cycleId);
    render();
}

void BilanInterpretationScreen::render()
{
    const BilanInterpretationState &s = m_notifier->state();
    setTitle(QStringLiteral("Interprétation Bilan & Progression · ") + m_notifier->className());
    const QString sport = m_notifier->sportName();
    setSubtitle((sport.isEmpty() ? QStringLiteral("EPS") : sport) +
                QStringLiteral(" · Comparatif Test Diagnostique (TD) ➔ Test Bilan (TB)"));
    if (s.isLoading) {
        m_stack->setCurrentIndex(0);
        m_gymBar->hide();
        return;
    }
    if (s.error) {
        m_errorView->setMessage(*s.error);
        m_stack->setCurrentIndex(1);
        m_gymBar->hide();
        return;
    }
    const bool gym = m_notifier->offersGymComparison();
    m_gymBar->setVisible(gym);
    m_gymEntry->setVisible(gym);
    if (gym)
        m_note->setText(
            QStringLiteral("Comparez le test diagnostique et l'enchaînement noté au bilan, élève par "
                           "élève."));
    else if (!s.cycle)
        m_note->setText(QStringLiteral("Choisissez un cycle depuis l'écran d'évaluation sommative."));
    else
        m_note->setText(QStringLiteral("Aucune interprétation n'est encore proposée pour cette activité."));
    m_stack->setCurrentIndex(2);
}

void BilanInterpretationScreen::goBack()
{
    if (!m_context.router)
        return;
    if (m_context.router->canPop())
        m_context.router->pop();
    else
        m_context.router->go(QStringLiteral("/classes/") + QString::number(m_classroomId));
}

gymnastics::GymBilanComparisonScreen *BilanInterpretationScreen::openGymComparison()
{
    if (!m_notifier->offersGymComparison())
        return nullptr;
    if (m_comparison)
        return gymComparison();
    auto *screen = new gymnastics::GymBilanComparisonScreen(m_notifier->state().gymInputs, this);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    m_comparison = screen;
    screen->open();
    return screen;
}

gymnastics::GymBilanComparisonScreen *BilanInterpretationScreen::gymComparison() const
{
    return static_cast<gymnastics::GymBilanComparisonScreen *>(m_comparison.data());
}

} // namespace zoz::interpretation
