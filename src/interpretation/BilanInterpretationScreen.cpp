#include "interpretation/BilanInterpretationScreen.h"

#include "app/router/AppRouter.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/Spinner.h"
#include "app/widgets/StudentGridView.h"
#include "endurance/LapTiming.h"
#include "gymnastics/GymBilanComparisonScreen.h"
#include "interpretation/BilanDialogs.h"
#include "interpretation/BilanInterpretationNotifier.h"
#include "interpretation/BilanSearchBar.h"
#include "interpretation/BilanTableModel.h"
#include "interpretation/BilanTableParts.h"
#include "interpretation/EndOfCycleCard.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::interpretation {

namespace {

const QString kGuideTip = QStringLiteral("Guides & Méthodes Course en Durée");
const QString kGymTip = QStringLiteral("Interprétation Gymnastique & Progression (OP Maroc)");
const QString kSummaryTip = QStringLiteral("Statistiques & Taux de Progression");
const QString kExportTip = QStringLiteral("Exporter (Excel / PDF)");
const QString kLegendTip = QStringLiteral("Légende & Abréviations");
const QString kMoreTip = QStringLiteral("Actions complémentaires");
constexpr int kRowHeight = 48;
constexpr int kWideBar = 600;
constexpr int kWideTable = 500;

enum Page { loadingPage, errorPage, emptyPage, tablePage };

} // namespace

BilanInterpretationScreen::BilanInterpretationScreen(const app::ShellContext &context, qint64 classroomId,
                                                     std::optional<qint64> cycleId,
                                                     InterpretationServices services, QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Interprétation Bilan & Progression · Classe"), parent)
    , m_context(context)
    , m_classroomId(classroomId)
    , m_cycleId(cycleId)
    , m_services(std::move(services))
    , m_notifier(new BilanInterpretationNotifier(this))
    , m_model(new BilanTableModel(m_notifier, this))
{
    // The wide bar's buttons would otherwise hold the window wider than the compact layout needs;
    // the resize event switches to the menu before they are squeezed.
    setMinimumWidth(360);
    setBackAction([this] { goBack(); });
    m_guide = barButton(kGuideTip, int(app::AppIcon::timer));
    connect(m_guide, &QToolButton::clicked, this,
            [this] { app::openLater(this, [this] { showEnduranceGuide(); }); });
    m_gymBar = barButton(kGymTip, int(app::AppIcon::gymnastics));
    connect(m_gymBar, &QToolButton::clicked, this, [this] { openGymComparison(); });
    m_summary = barButton(kSummaryTip, int(app::AppIcon::trophy));
    connect(m_summary, &QToolButton::clicked, this, [this] { showProgressionSummary(); });
    m_export = barButton(kExportTip, int(app::AppIcon::upload));
    connect(m_export, &QToolButton::clicked, this,
            [this] { app::openLater(this, [this] { showExportOptions(); }); });
    m_legend = barButton(kLegendTip, int(app::AppIcon::help));
    connect(m_legend, &QToolButton::clicked, this, [this] { showLegend(); });
    m_more = new QToolButton(this);
    m_more->setText(QStringLiteral("⋮"));
    m_more->setToolTip(kMoreTip);
    m_more->setAccessibleName(kMoreTip);
    m_more->setAutoRaise(true);
    m_more->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 20px; font-weight: 700; }"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_more);
    m_more->setMenu(m_menu);
    addAction(m_more);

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

    m_empty = new QLabel(m_stack);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: #546E7A; font-size: 14px; padding: 24px;"));
    m_stack->addWidget(m_empty);

    auto *content = new QWidget(m_stack);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new BilanSearchBar(content);
    connect(m_bar, &BilanSearchBar::searchChanged, m_notifier, &BilanInterpretationNotifier::setSearchText);
    connect(m_bar, &BilanSearchBar::genderChosen, m_notifier, &BilanInterpretationNotifier::setGenderFilter);
    connect(m_bar, &BilanSearchBar::sortChosen, m_notifier, &BilanInterpretationNotifier::setSortKey);
    connect(m_bar, &BilanSearchBar::directionToggled, m_notifier,
            &BilanInterpretationNotifier::toggleAscending);
    layout->addWidget(m_bar);
    m_grid = new app::StudentGridView(content);
    m_grid->setModel(m_model);
    m_names = new BilanNameHeader(m_model, m_grid);
    m_grid->setVerticalHeader(m_names);
    m_grid->setHorizontalHeader(new BilanColumnHeader(m_model, m_grid));
    m_grid->setItemDelegate(new BilanCellDelegate(m_grid));
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->horizontalHeader()->setFixedHeight(BilanColumnHeader::kHeight);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setShowGrid(false);
    m_grid->setWordWrap(false);
    m_grid->setAccessibleName(QStringLiteral("Tableau d'interprétation du bilan"));
    m_grid->setRowHeadersPressable(true);
    connect(m_grid, &app::StudentGridView::rowHeaderPressed, this,
            [this](int row) { app::openLater(this, [this, row] { openEndOfCycleCard(row); }); });
    connect(m_names, &QHeaderView::sectionClicked, this,
            [this](int row) { app::openLater(this, [this, row] { openEndOfCycleCard(row); }); });
    m_corner = new QLabel(m_grid);
    m_corner->setTextFormat(Qt::PlainText);
    m_corner->setStyleSheet(
        QStringLiteral("background: #F1F5F9; color: #1E293B; font-weight: 700; padding-left: 8px; "
                       "border-right: 1px solid #CBD5E1; border-bottom: 1px solid #CBD5E1;"));
    m_corner->setText(QStringLiteral("Élève\nN° · Nom & Prénom"));
    m_corner->setAccessibleName(QStringLiteral("Élève, N° · Nom & Prénom, Bilan"));
    layout->addWidget(m_grid, 1);
    m_stack->addWidget(content);
    setBody(m_stack);

    connect(m_notifier, &BilanInterpretationNotifier::changed, this, &BilanInterpretationScreen::render);
    reload();
}

QToolButton *BilanInterpretationScreen::barButton(const QString &tip, int icon)
{
    auto *b = new QToolButton(this);
    b->setIcon(app::appIcon(app::AppIcon(icon), Qt::white));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->hide();
    addAction(b);
    return b;
}

void BilanInterpretationScreen::reload()
{
    m_loaded = m_notifier->load(m_classroomId, m_cycleId);
    render();
}

int BilanInterpretationScreen::namesColumnWidth() const
{
    // The screen's own width: its children are laid out only after its resize event.
    return width() < kWideTable ? 190 : 250;
}

void BilanInterpretationScreen::resizeEvent(QResizeEvent *event)
{
    app::ScreenScaffold::resizeEvent(event);
    renderActions();
    layOutTable();
}

void BilanInterpretationScreen::layOutTable()
{
    const int names = namesColumnWidth();
    m_grid->verticalHeader()->setFixedWidth(names);
    m_names->setNarrow(names < 250);
    const QList<BilanColumn> &columns = m_model->gridColumns();
    for (int c = 0; c < columns.size(); ++c)
        m_grid->horizontalHeader()->resizeSection(c, columns[c].width);
    m_corner->setGeometry(m_grid->frameWidth(), m_grid->frameWidth(), names, BilanColumnHeader::kHeight);
    m_corner->raise();
}

void BilanInterpretationScreen::render()
{
    const BilanInterpretationState &s = m_notifier->state();
    setTitle(QStringLiteral("Interprétation Bilan & Progression · ") + m_notifier->className());
    setSubtitle((s.cycle ? s.cycle->sportName : QStringLiteral("Activité EPS")) +
                QStringLiteral(" · Comparatif Test Diagnostique (TD) ➔ Test Bilan (TB)"));
    renderActions();
    if (s.isLoading) {
        m_stack->setCurrentIndex(loadingPage);
        return;
    }
    if (s.error) {
        m_errorView->setMessage(*s.error);
        m_stack->setCurrentIndex(errorPage);
        return;
    }
    if (const std::optional<QString> message = m_notifier->noCycleMessage()) {
        m_empty->setText(*message);
        m_stack->setCurrentIndex(emptyPage);
        return;
    }
    m_bar->showFilter(s.filter);
    layOutTable();
    m_stack->setCurrentIndex(tablePage);
}

void BilanInterpretationScreen::renderActions()
{
    const BilanInterpretationState &s = m_notifier->state();
    const bool ready = !s.isLoading && !s.error && s.cycle;
    const bool wide = width() >= kWideBar;
    const bool endurance = ready && m_notifier->isEndurance();
    const bool gym = ready && m_notifier->offersGymComparison();
    const bool exports = ready && bool(m_services.bilanExports);
    m_guide->setVisible(wide && endurance);
    m_gymBar->setVisible(wide && gym);
    m_summary->setVisible(ready);
    m_export->setVisible(wide && exports);
    m_legend->setVisible(wide && ready);
    m_menu->clear();
    const QStringList keys = menuKeys();
    m_more->setVisible(!wide && !keys.isEmpty());
    for (const QString &key : keys) {
        const QString text = key == u"excel"    ? QStringLiteral("Exporter Excel")
                             : key == u"legend" ? QStringLiteral("Légende & Abréviations")
                             : key == u"gym"    ? QStringLiteral("Analyse Gym (OP Maroc)")
                                                : QStringLiteral("Guides Course en Durée");
        QAction *action = m_menu->addAction(QString(text).replace(u'&', QStringLiteral("&&")));
        connect(action, &QAction::triggered, this,
                [this, key] { app::openLater(this, [this, key] { runMenuAction(key); }); });
    }
}

QStringList BilanInterpretationScreen::menuKeys() const
{
    const BilanInterpretationState &s = m_notifier->state();
    if (s.isLoading || s.error || !s.cycle)
        return {};
    QStringList keys;
    if (m_services.bilanExports)
        keys.append(QStringLiteral("excel"));
    keys.append(QStringLiteral("legend"));
    if (m_notifier->offersGymComparison())
        keys.append(QStringLiteral("gym"));
    if (m_notifier->isEndurance())
        keys.append(QStringLiteral("course"));
    return keys;
}

void BilanInterpretationScreen::runMenuAction(const QString &key)
{
    if (!menuKeys().contains(key))
        return;
    if (key == u"excel")
        showExportOptions();
    else if (key == u"legend")
        showLegend();
    else if (key == u"gym")
        openGymComparison();
    else
        showEnduranceGuide();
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

EndOfCycleCard *BilanInterpretationScreen::openEndOfCycleCard(int row)
{
    const QList<StudentProgression> &rows = m_model->rows();
    if (row < 0 || row >= rows.size())
        return nullptr;
    EndOfCycleCard::Inputs in;
    in.initialProgression = rows.at(row);
    in.progressions = m_notifier->visibleStudents();
    in.criteria = m_notifier->state().criteria;
    in.sportName = m_notifier->sportOrEps();
    in.isAthletics = m_notifier->isAthletics();
    in.enduranceResults = m_notifier->state().bilanRuns;
    auto *card = new EndOfCycleCard(std::move(in), this);
    card->setAttribute(Qt::WA_DeleteOnClose);
    card->open();
    return card;
}

QDialog *BilanInterpretationScreen::showLegend()
{
    QDialog *d = makeLegendDialog(this);
    d->open();
    return d;
}

QDialog *BilanInterpretationScreen::showProgressionSummary()
{
    std::function<void()> gym;
    if (m_notifier->offersGymComparison())
        gym = [this] { openGymComparison(); };
    QDialog *d = makeSummaryDialog(m_notifier->summary(), gym, this);
    d->open();
    return d;
}

void BilanInterpretationScreen::showEnduranceGuide()
{
    if (m_notifier->isEndurance())
        endurance::showEnduranceGuide(this, 0);
}

void BilanInterpretationScreen::showExportOptions()
{
    if (!m_services.bilanExports || !m_notifier->state().cycle)
        return;
    const BilanExportActions actions = m_services.bilanExports(this, m_notifier->state());
    exportkit::ExportFormatDialog::show(this, actions.excel, actions.pdf, actions.options);
}

gymnastics::GymBilanComparisonScreen *BilanInterpretationScreen::openGymComparison()
{
    if (!m_notifier->offersGymComparison())
        return nullptr;
    if (m_comparison)
        return gymComparison();
    auto *screen = new gymnastics::GymBilanComparisonScreen(m_notifier->gymInputs(), this);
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
