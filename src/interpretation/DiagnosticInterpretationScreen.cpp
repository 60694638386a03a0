/*
 * Presents the diagnostic results as a searchable table and opens the dialogs around it. The
 * notifier owns the loaded state and the filter, the model feeds the grid, and the frame holds the
 * app bar and the pages. Toolbar input goes to the notifier, whose changed signal brings control
 * back to render(), which shows either a state page or the table. App bar buttons and menu entries
 * lead to the same handlers, and what is offered depends on width, sport, readiness and the
 * services supplied.
 */
#include "interpretation/DiagnosticInterpretationScreen.h"

#include "app/router/AppRouter.h"
#include "app/widgets/StudentGridView.h"
#include "assessment/EvaluationScreenParts.h"
#include "domain/cycles/CycleRules.h"
#include "domain/school/SchoolLevel.h"
#include "endurance/LapTiming.h"
#include "interpretation/DiagnosticDialogs.h"
#include "interpretation/DiagnosticInterpretationNotifier.h"
#include "interpretation/DiagnosticTableModel.h"
#include "interpretation/DiagnosticTableParts.h"
#include "interpretation/IndividualDiagnosticSheet.h"
#include "interpretation/InterpretationScreenFrame.h"
#include "interpretation/InterpretationToolbar.h"
#include "interpretation/NeedGroupDialog.h"

#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>

namespace zoz::interpretation {

namespace {

const QString kGymTip = QStringLiteral("Ateliers & Groupes de Besoin (OP Maroc)");
const QString kGuideTip = QStringLiteral("Profils & Guide de Course");
const QString kStatisticsTip = QStringLiteral("Statistiques & Points Forts/Faibles");
const QString kGroupsTip = QStringLiteral("Former des Groupes");
const QString kExportTip = QStringLiteral("Exporter (Excel / PDF)");
const QString kLegendTip = QStringLiteral("Légende");
const QString kMoreTip = QStringLiteral("Plus d'options");
// Compared with the screen's own width in renderActions(): at 599 the gym, guide, export and
// legend buttons are hidden, at 600 they may show.
constexpr int kWideBar = 600;

} // namespace

// Members are initialised in the order the class declares them, so m_services is already filled
// when the notifier takes its mutations. The services parameter has been moved from by then and
// must not be read. The notifier and the model are children of this widget and are deleted with
// it, while the frame is held by a unique_ptr.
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
    , m_frame(
          std::make_unique<InterpretationScreenFrame>(this, QColor(0x0E, 0x7C, 0x86), [this] { reload(); }))
{
    // The screen's own teal bar over its light background.
    setStyleSheet(QStringLiteral("QFrame[role=\"appbar\"] { background: #0E7C86; }"));
    // The route given is the class's own page: for class 42 it is "/classes/42".
    setBackAction([this] {
        assessment::goBackOr(m_context.router, QStringLiteral("/classes/") + QString::number(m_classroomId));
    });
    // The buttons are created once and kept for the life of the screen; renderActions() only
    // switches their visibility.
    m_gym = m_frame->addButton(
        kGymTip, app::AppIcon::gymnastics, [this] { openGymDashboard(); }, true);
    m_guide = m_frame->addButton(
        kGuideTip, app::AppIcon::timer, [this] { showEnduranceGuide(); }, true);
    m_statistics = m_frame->addButton(kStatisticsTip, app::AppIcon::trophy, [this] { showStatistics(); });
    m_groups = m_frame->addButton(kGroupsTip, app::AppIcon::group, [this] { showGroupModeDialog(); });
    m_export = m_frame->addButton(
        kExportTip, app::AppIcon::upload, [this] { showExportOptions(); }, true);
    m_legend = m_frame->addButton(kLegendTip, app::AppIcon::help, [this] { showLegend(); });
    m_frame->addMoreButton(kMoreTip);

    m_bar = new InterpretationToolbar(InterpretationToolbar::diagnosticLook());
    // These signals go straight to the notifier, without a handler on the screen. The resulting
    // filter returns to the bar through showFilter() in render(), so the notifier stays the one
    // source of the filter.
    connect(m_bar, &InterpretationToolbar::searchChanged, m_notifier, &InterpretationNotifier::setSearchText);
    connect(m_bar, &InterpretationToolbar::genderChosen, m_notifier,
            &InterpretationNotifier::setGenderFilter);
    connect(m_bar, &InterpretationToolbar::sortChosen, m_notifier, &InterpretationNotifier::setSortKey);
    connect(m_bar, &InterpretationToolbar::directionToggled, m_notifier,
            &InterpretationNotifier::toggleAscending);
    m_frame->setTable(m_bar, m_model, nameColumnOf(m_model, InterpretationNameColumn::diagnosticLook()),
                      columnHeaderOf(m_model, &paintDiagnosticColumn),
                      QStringLiteral("Tableau d'interprétation diagnostique"),
                      QStringLiteral("background: #F1F3F5; color: #212529; font-weight: 700; padding: 0 8px; "
                                     "border-right: 2px solid #343A40; border-bottom: 1px solid #EEEEEE;"),
                      [this](int row) { openIndividualSheet(row); });
    m_frame->grid()->setStyleSheet(QStringLiteral("background: white;"));

    connect(m_notifier, &DiagnosticInterpretationNotifier::changed, this,
            &DiagnosticInterpretationScreen::render);
    // This has to come last: render() uses the buttons, the toolbar and the frame's table, and
    // changed must be connected before the load can report anything.
    reload();
}

// Defined here because the header only forward-declares InterpretationScreenFrame, and unique_ptr
// needs the complete type to delete it.
DiagnosticInterpretationScreen::~DiagnosticInterpretationScreen() = default;

QToolButton *DiagnosticInterpretationScreen::moreButton() const
{
    return m_frame->more();
}

app::StudentGridView *DiagnosticInterpretationScreen::grid() const
{
    return m_frame->grid();
}

app::LoadErrorView *DiagnosticInterpretationScreen::errorView() const
{
    return m_frame->errorView();
}

QLabel *DiagnosticInterpretationScreen::emptyLabel() const
{
    return m_frame->emptyLabel();
}

// Keeps the future of the latest load for loaded(), then draws at once instead of waiting for
// changed, so the screen reflects the state load() leaves when it returns. The frame also receives
// this method as its callback.
void DiagnosticInterpretationScreen::reload()
{
    m_loaded = m_notifier->load();
    render();
}

int DiagnosticInterpretationScreen::namesColumnWidth() const
{
    return m_frame->namesWidth();
}

// A new width can move actions between bar and menu and alter the column layout, but not the data,
// so the title, the filter and the choice of page are left alone.
void DiagnosticInterpretationScreen::resizeEvent(QResizeEvent *event)
{
    app::ScreenScaffold::resizeEvent(event);
    renderActions();
    layOutTable();
}

void DiagnosticInterpretationScreen::layOutTable()
{
    // The corner cell labels the names column. The "Fiche" caption, pushed right by 24 spaces,
    // appears only from a width of 250; at 249 the text is just "Élève".
    QString corner = QStringLiteral("Élève");
    if (m_frame->namesWidth() >= 250)
        corner += QString(24, u' ') + QStringLiteral("Fiche");
    m_frame->corner()->setText(corner);
    m_frame->layOutTable(m_model->columnWidths());
}

void DiagnosticInterpretationScreen::render()
{
    const DiagnosticInterpretationState &s = m_notifier->state();
    setTitle(QStringLiteral("Interprétation Diagnostique · ") + m_notifier->className());
    setSubtitle((s.cycle ? s.cycle->sportName : QStringLiteral("Activité EPS")) +
                QStringLiteral(" · Échelle sur 4 Niveaux"));
    // Runs before the early return below, so the actions also follow the state while a loading,
    // error or no-cycle page is displayed.
    renderActions();
    if (m_frame->showStatePage(s.isLoading, s.error, m_notifier->noCycleMessage()))
        return;
    m_bar->showFilter(s.filter);
    layOutTable();
    m_frame->showTable();
}

bool DiagnosticInterpretationScreen::isGym() const
{
    return m_notifier->sportKind() == DiagnosticSportKind::gym;
}

void DiagnosticInterpretationScreen::renderActions()
{
    const bool ready = m_notifier->ready();
    // Statistics and groups stay in the bar at every width once the data is ready. The other four
    // also need a wide bar, and the export needs its service as well.
    const bool wide = width() >= kWideBar;
    m_gym->setVisible(wide && ready && isGym());
    m_guide->setVisible(wide && ready && m_notifier->isEndurance());
    m_statistics->setVisible(ready);
    m_groups->setVisible(ready);
    m_export->setVisible(wide && ready && bool(m_services.diagnosticExports));
    m_legend->setVisible(wide && ready);
    // The last label is the fallback for any key that is not matched, just as the final branch of
    // onMenuSelected() is. A new key therefore needs its own case in both places, or it would
    // appear and act as the endurance guide.
    m_frame->showMenu(
        wide, menuKeys(),
        [](const QString &key) {
            return key == u"excel"    ? QStringLiteral("Exporter Excel (.xlsx)")
                   : key == u"legend" ? QStringLiteral("Légende des Niveaux")
                   : key == u"gym"    ? QStringLiteral("Ateliers & Besoins (Gym)")
                                      : QStringLiteral("Guide & Profils Course");
        },
        [this](const QString &key) { onMenuSelected(key); });
}

// The list ignores the width; that is handed to showMenu() separately. A ready endurance cycle
// with an export service gives "excel", "legend", "cd_docs"; a gymnastics cycle without one gives
// "legend", "gym".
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
    // A key is checked against the entries valid now, so a choice made from a menu that has gone
    // stale, for example after a reload began, does nothing. It also leaves "cd_docs" as the only
    // key that can reach the last branch.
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

IndividualDiagnosticSheet *DiagnosticInterpretationScreen::openIndividualSheet(int row)
{
    // The index refers to the model's current rows, as filtered and sorted, and not to the order
    // of the class list. An empty table rejects every index. The sheet also receives all visible
    // rows along with the chosen one.
    const QList<StudentInterpretation> &rows = m_model->rows();
    if (row < 0 || row >= rows.size())
        return nullptr;
    const DiagnosticInterpretationState &s = m_notifier->state();
    return openStudentSheet<IndividualDiagnosticSheet>({rows.at(row), m_notifier->visibleInterpretations(),
                                                        s.criteria, m_notifier->sportOrEps(),
                                                        m_notifier->isAthletics(), s.enduranceEvals},
                                                       this);
}

// Unlike the other dialogs this needs no loaded data, only the kind of sport. open() returns
// immediately, so the caller gets the dialog while it is still on screen.
QDialog *DiagnosticInterpretationScreen::showLegend()
{
    QDialog *d = makeDiagnosticLegendDialog(isGym(), this);
    d->open();
    return d;
}

QDialog *DiagnosticInterpretationScreen::showStatistics()
{
    // The test looks at all interpretations, not the visible ones, so a search that hides every
    // student does not block the statistics.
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
    // The dialog works on the notifier itself, not on a copy of its state.
    auto *d = new NeedGroupDialog(m_notifier, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->open();
    return d;
}

void DiagnosticInterpretationScreen::showEnduranceGuide()
{
    // The namespace qualifier is essential: without it the name would resolve to this method.
    if (m_notifier->isEndurance())
        endurance::showEnduranceGuide(this, 0);
}

void DiagnosticInterpretationScreen::showExportOptions()
{
    if (!m_services.diagnosticExports || !m_notifier->ready())
        return;
    // The actions are built from the state at the moment of the click, so each opening uses the
    // data loaded by then.
    const InterpretationExportActions actions = m_services.diagnosticExports(this, m_notifier->state());
    exportkit::ExportFormatDialog::show(this, actions.excel, actions.pdf, actions.options);
}

GymDashboardInput DiagnosticInterpretationScreen::gymDashboardInput() const
{
    const DiagnosticInterpretationState &s = m_notifier->state();
    GymDashboardInput in;
    // Each field has a fallback for an absent class or cycle: the id from the route, 0 for the
    // cycle, and a generic label.
    in.classroomId = s.classroom ? s.classroom->id : m_classroomId;
    in.cycleId = s.cycle ? s.cycle->id : 0;
    in.className = m_notifier->className();
    in.level = s.level;
    in.cycleLabel = s.cycle ? cycles::formatCycleLabel(*s.cycle) : QStringLiteral("Gymnastique au sol");
    // Counts the state's student list, not the visible rows, so the filter has no effect. A
    // student whose gender is missing or normalises to neither value is left out of both counts,
    // and their sum can be below the class size.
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
    // Repeats the conditions of the button and the menu entry because the statistics dialog and
    // outside callers can also arrive here.
    if (!m_notifier->ready() || !isGym())
        return;
    openGymDiagnosticDashboard(this, gymDashboardInput(), m_services);
}

} // namespace zoz::interpretation
