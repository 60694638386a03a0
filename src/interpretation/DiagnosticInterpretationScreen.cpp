#include "interpretation/DiagnosticInterpretationScreen.h"

#include "app/router/AppRouter.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/Spinner.h"
#include "app/widgets/StudentGridView.h"
#include "domain/cycles/CycleRules.h"
#include "domain/school/SchoolLevel.h"
#include "endurance/LapTiming.h"
#include "interpretation/BilanTableParts.h"
#include "interpretation/DiagnosticDialogs.h"
#include "interpretation/DiagnosticInterpretationNotifier.h"
#include "interpretation/DiagnosticTableModel.h"
#include "interpretation/DiagnosticTableParts.h"
#include "interpretation/DiagnosticToolbar.h"
#include "interpretation/IndividualDiagnosticSheet.h"
#include "interpretation/NeedGroupDialog.h"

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

const QString kGymTip = QStringLiteral("Ateliers & Groupes de Besoin (OP Maroc)");
const QString kGuideTip = QStringLiteral("Profils & Guide de Course");
const QString kStatisticsTip = QStringLiteral("Statistiques & Points Forts/Faibles");
const QString kGroupsTip = QStringLiteral("Former des Groupes");
const QString kExportTip = QStringLiteral("Exporter (Excel / PDF)");
const QString kLegendTip = QStringLiteral("Légende");
const QString kMoreTip = QStringLiteral("Plus d'options");
constexpr int kRowHeight = 48;
constexpr int kWideBar = 600;
constexpr int kWideTable = 500;

enum Page { loadingPage, errorPage, emptyPage, tablePage };

} // namespace

DiagnosticInterpretationScreen::DiagnosticInterpretationScreen(const app::ShellContext &context,
                                                               qint64 classroomId,
                                                               std::optional<qint64> cycleId,
                                                               InterpretationServices services,
                                                               QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Interprétation Diagnostique · Classe"), parent)
    , m_context(context)
    , m_classroomId(classroomId)
    , m_cycleId(cycleId)
    , m_services(std::move(services))
    , m_notifier(new DiagnosticInterpretationNotifier(classroomId, cycleId, m_services.mutations, this))
    , m_model(new DiagnosticTableModel(m_notifier, this))
{
    setMinimumWidth(360);
    // The screen's own teal bar over its light background.
    setStyleSheet(QStringLiteral("QFrame[role=\"appbar\"] { background: #0E7C86; }"));
    setBackAction([this] { goBack(); });
    m_gym = barButton(kGymTip, int(app::AppIcon::gymnastics));
    connect(m_gym, &QToolButton::clicked, this,
            [this] { app::openLater(this, [this] { openGymDashboard(); }); });
    m_guide = barButton(kGuideTip, int(app::AppIcon::timer));
    connect(m_guide, &QToolButton::clicked, this,
            [this] { app::openLater(this, [this] { showEnduranceGuide(); }); });
    m_statistics = barButton(kStatisticsTip, int(app::AppIcon::trophy));
    connect(m_statistics, &QToolButton::clicked, this, [this] { showStatistics(); });
    m_groups = barButton(kGroupsTip, int(app::AppIcon::group));
    connect(m_groups, &QToolButton::clicked, this, [this] { showGroupModeDialog(); });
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
    loadingLayout->addWidget(new app::Spinner(QColor(0x0E, 0x7C, 0x86), 36, loading), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_stack->addWidget(loading);

    m_errorView = new app::LoadErrorView(m_stack);
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, &DiagnosticInterpretationScreen::reload);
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
    m_bar = new DiagnosticToolbar(content);
    connect(m_bar, &DiagnosticToolbar::searchChanged, m_notifier,
            &DiagnosticInterpretationNotifier::setSearchText);
    connect(m_bar, &DiagnosticToolbar::genderChosen, m_notifier,
            &DiagnosticInterpretationNotifier::setGenderFilter);
    connect(m_bar, &DiagnosticToolbar::sortChosen, m_notifier, &DiagnosticInterpretationNotifier::setSortKey);
    connect(m_bar, &DiagnosticToolbar::directionToggled, m_notifier,
            &DiagnosticInterpretationNotifier::toggleAscending);
    layout->addWidget(m_bar);
    m_grid = new app::StudentGridView(content);
    m_grid->setModel(m_model);
    m_names = new DiagnosticNameColumn(m_model, m_grid);
    m_grid->setVerticalHeader(m_names);
    m_grid->setHorizontalHeader(new DiagnosticColumnHeaderView(m_model, m_grid));
    m_grid->setItemDelegate(new BilanCellDelegate(m_grid));
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->horizontalHeader()->setFixedHeight(DiagnosticColumnHeaderView::kHeight);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setShowGrid(false);
    m_grid->setWordWrap(false);
    m_grid->setStyleSheet(QStringLiteral("background: white;"));
    m_grid->setAccessibleName(QStringLiteral("Tableau d'interprétation diagnostique"));
    m_grid->setRowHeadersPressable(true);
    connect(m_grid, &app::StudentGridView::rowHeaderPressed, this,
            [this](int row) { app::openLater(this, [this, row] { openIndividualSheet(row); }); });
    connect(m_names, &QHeaderView::sectionClicked, this,
            [this](int row) { app::openLater(this, [this, row] { openIndividualSheet(row); }); });
    m_corner = new QLabel(m_grid);
    m_corner->setTextFormat(Qt::PlainText);
    m_corner->setStyleSheet(
        QStringLiteral("background: #F1F3F5; color: #212529; font-weight: 700; padding: 0 8px; "
                       "border-right: 2px solid #343A40; border-bottom: 1px solid #EEEEEE;"));
    layout->addWidget(m_grid, 1);
    m_stack->addWidget(content);
    setBody(m_stack);

    connect(m_notifier, &DiagnosticInterpretationNotifier::changed, this,
            &DiagnosticInterpretationScreen::render);
    reload();
}

QToolButton *DiagnosticInterpretationScreen::barButton(const QString &tip, int icon)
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

void DiagnosticInterpretationScreen::reload()
{
    m_loaded = m_notifier->load();
    render();
}

int DiagnosticInterpretationScreen::namesColumnWidth() const
{
    // The screen's own width: its children are laid out only after its resize event.
    return width() < kWideTable ? 190 : 250;
}

void DiagnosticInterpretationScreen::resizeEvent(QResizeEvent *event)
{
    app::ScreenScaffold::resizeEvent(event);
    renderActions();
    layOutTable();
}

void DiagnosticInterpretationScreen::layOutTable()
{
    const int names = namesColumnWidth();
    m_grid->verticalHeader()->setFixedWidth(names);
    m_names->setNarrow(names < 250);
    const QList<DiagnosticColumn> &columns = m_model->gridColumns();
    for (int c = 0; c < columns.size(); ++c)
        m_grid->horizontalHeader()->resizeSection(c, columns[c].width);
    QString corner = QStringLiteral("Élève");
    if (names >= 250)
        corner += QString(24, u' ') + QStringLiteral("Fiche");
    m_corner->setText(corner);
    m_corner->setGeometry(m_grid->frameWidth(), m_grid->frameWidth(), names,
                          DiagnosticColumnHeaderView::kHeight);
    m_corner->raise();
}

void DiagnosticInterpretationScreen::render()
{
    const DiagnosticInterpretationState &s = m_notifier->state();
    setTitle(QStringLiteral("Interprétation Diagnostique · ") + m_notifier->className());
    setSubtitle((s.cycle ? s.cycle->sportName : QStringLiteral("Activité EPS")) +
                QStringLiteral(" · Échelle sur 4 Niveaux"));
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

bool DiagnosticInterpretationScreen::isGym() const
{
    return m_notifier->sportKind() == DiagnosticSportKind::gym;
}

void DiagnosticInterpretationScreen::renderActions()
{
    const bool ready = m_notifier->ready();
    const bool wide = width() >= kWideBar;
    m_gym->setVisible(wide && ready && isGym());
    m_guide->setVisible(wide && ready && m_notifier->isEndurance());
    m_statistics->setVisible(ready);
    m_groups->setVisible(ready);
    m_export->setVisible(wide && ready && bool(m_services.diagnosticExports));
    m_legend->setVisible(wide && ready);
    m_menu->clear();
    const QStringList keys = menuKeys();
    m_more->setVisible(!wide && !keys.isEmpty());
    for (const QString &key : keys) {
        const QString text = key == u"excel"    ? QStringLiteral("Exporter Excel (.xlsx)")
                             : key == u"legend" ? QStringLiteral("Légende des Niveaux")
                             : key == u"gym"    ? QStringLiteral("Ateliers & Besoins (Gym)")
                                                : QStringLiteral("Guide & Profils Course");
        QAction *action = m_menu->addAction(QString(text).replace(u'&', QStringLiteral("&&")));
        connect(action, &QAction::triggered, this,
                [this, key] { app::openLater(this, [this, key] { onMenuSelected(key); }); });
    }
}

QStringList DiagnosticInterpretationScreen::menuKeys() const
{
    if (!m_notifier->ready())
        return {};
    QStringList keys;
    if (m_services.diagnosticExports)
        keys.append(QStringLiteral("excel"));
    keys.append(QStringLiteral("legend"));
    if (isGym())
        keys.append(QStringLiteral("gym"));
    if (m_notifier->isEndurance())
        keys.append(QStringLiteral("cd_docs"));
    return keys;
}

void DiagnosticInterpretationScreen::onMenuSelected(const QString &key)
{
    if (!menuKeys().contains(key))
        return;
    if (key == u"excel")
        showExportOptions();
    else if (key == u"legend")
        showLegend();
    else if (key == u"gym")
        openGymDashboard();
    else
        showEnduranceGuide();
}

void DiagnosticInterpretationScreen::goBack()
{
    if (!m_context.router)
        return;
    if (m_context.router->canPop())
        m_context.router->pop();
    else
        m_context.router->go(QStringLiteral("/classes/") + QString::number(m_classroomId));
}

IndividualDiagnosticSheet *DiagnosticInterpretationScreen::openIndividualSheet(int row)
{
    const QList<StudentInterpretation> &rows = m_model->rows();
    if (row < 0 || row >= rows.size())
        return nullptr;
    IndividualDiagnosticSheet::Inputs in;
    in.initialRow = rows.at(row);
    in.rows = m_notifier->visibleInterpretations();
    in.criteria = m_notifier->state().criteria;
    in.sportName = m_notifier->sportOrEps();
    in.isAthletics = m_notifier->isAthletics();
    in.enduranceResults = m_notifier->state().enduranceEvals;
    auto *sheet = new IndividualDiagnosticSheet(std::move(in), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

QDialog *DiagnosticInterpretationScreen::showLegend()
{
    QDialog *d = makeDiagnosticLegendDialog(isGym(), this);
    d->open();
    return d;
}

QDialog *DiagnosticInterpretationScreen::showStatistics()
{
    if (!m_notifier->ready() || m_notifier->state().interpretations.isEmpty())
        return nullptr;
    QDialog *d = isGym() ? makeGymStatisticsDialog(
                               m_notifier->gymStatistics(), [this] { openGymDashboard(); }, this)
                         : makeDiagnosticStatisticsDialog(m_notifier->statistics(), this);
    d->open();
    return d;
}

NeedGroupDialog *DiagnosticInterpretationScreen::showGroupModeDialog()
{
    if (!m_notifier->ready())
        return nullptr;
    auto *d = new NeedGroupDialog(m_notifier, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->open();
    return d;
}

void DiagnosticInterpretationScreen::showEnduranceGuide()
{
    if (m_notifier->isEndurance())
        endurance::showEnduranceGuide(this, 0);
}

void DiagnosticInterpretationScreen::showExportOptions()
{
    if (!m_services.diagnosticExports || !m_notifier->ready())
        return;
    const DiagnosticExportActions actions = m_services.diagnosticExports(this, m_notifier->state());
    exportkit::ExportFormatDialog::show(this, actions.excel, actions.pdf, actions.options);
}

GymDashboardInput DiagnosticInterpretationScreen::gymDashboardInput() const
{
    const DiagnosticInterpretationState &s = m_notifier->state();
    GymDashboardInput in;
    in.classroomId = s.classroom ? s.classroom->id : m_classroomId;
    in.cycleId = s.cycle ? s.cycle->id : 0;
    in.className = m_notifier->className();
    in.level = s.level;
    in.cycleLabel = s.cycle ? cycles::formatCycleLabel(*s.cycle) : QStringLiteral("Gymnastique au sol");
    for (const data::StudentRecord &st : s.students) {
        const std::optional<QString> gender = data::normalizeGender(st.gender.value_or(QString()));
        if (gender == QStringLiteral("M"))
            ++in.boyCount;
        else if (gender == QStringLiteral("F"))
            ++in.girlCount;
    }
    in.profiles = m_notifier->gymProfiles();
    return in;
}

void DiagnosticInterpretationScreen::openGymDashboard()
{
    if (!m_notifier->ready() || !isGym())
        return;
    openGymDiagnosticDashboard(this, gymDashboardInput(), m_services);
}

} // namespace zoz::interpretation
