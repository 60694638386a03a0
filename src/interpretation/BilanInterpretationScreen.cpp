/*
 * Shows a class's interpretation table under an app bar and opens the dialogs that explain,
 * summarise or export it. The toolbar sends search, gender and sort changes to the notifier. The
 * notifier's changed signal leads back to render(), which refreshes titles, actions, toolbar and
 * table from the notifier's state. The screen keeps no copy of that state, so even the toolbar is
 * written back from it. Conditions on the same state decide which buttons show and which menu
 * entries exist, and several openers check them again before acting.
 */
#include "interpretation/BilanInterpretationScreen.h"

#include "app/router/AppRouter.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/StudentGridView.h"
#include "assessment/EvaluationScreenParts.h"
#include "endurance/LapTiming.h"
#include "gymnastics/GymBilanComparisonScreen.h"
#include "interpretation/BilanDialogs.h"
#include "interpretation/BilanInterpretationNotifier.h"
#include "interpretation/BilanTableModel.h"
#include "interpretation/BilanTableParts.h"
#include "interpretation/EndOfCycleCard.h"
#include "interpretation/InterpretationScreenFrame.h"
#include "interpretation/InterpretationToolbar.h"

#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>

namespace zoz::interpretation {

namespace {

const QString kGuideTip = QStringLiteral("Guides & Méthodes Course en Durée");
const QString kGymTip = QStringLiteral("Interprétation Gymnastique & Progression (OP Maroc)");
const QString kSummaryTip = QStringLiteral("Statistiques & Taux de Progression");
const QString kExportTip = QStringLiteral("Exporter (Excel / PDF)");
const QString kLegendTip = QStringLiteral("Légende & Abréviations");
const QString kMoreTip = QStringLiteral("Actions complémentaires");
constexpr int kWideBar = 600;

} // namespace

// Members are built in declaration order, so m_notifier must stay declared before m_model, which
// takes it as an argument. The body ends with reload() because that renders at once, and render()
// uses the buttons and m_bar set up before it.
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
    , m_frame(
          std::make_unique<InterpretationScreenFrame>(this, QColor(0x00, 0x57, 0xFF), [this] { reload(); }))
{
    // The route handed over as the alternative is the class's own page, for example /classes/12
    // for class 12.
    setBackAction([this] {
        assessment::goBackOr(m_context.router, QStringLiteral("/classes/") + QString::number(m_classroomId));
    });
    m_guide = m_frame->addButton(
        kGuideTip, app::AppIcon::timer, [this] { showEnduranceGuide(); }, true);
    m_gymBar = m_frame->addButton(kGymTip, app::AppIcon::gymnastics, [this] { openGymComparison(); });
    m_summary = m_frame->addButton(kSummaryTip, app::AppIcon::trophy, [this] { showProgressionSummary(); });
    m_export = m_frame->addButton(
        kExportTip, app::AppIcon::upload, [this] { showExportOptions(); }, true);
    m_legend = m_frame->addButton(kLegendTip, app::AppIcon::help, [this] { showLegend(); });
    m_frame->addMoreButton(kMoreTip);

    m_bar = new InterpretationToolbar(InterpretationToolbar::bilanLook());
    connect(m_bar, &InterpretationToolbar::searchChanged, m_notifier, &InterpretationNotifier::setSearchText);
    connect(m_bar, &InterpretationToolbar::genderChosen, m_notifier,
            &InterpretationNotifier::setGenderFilter);
    connect(m_bar, &InterpretationToolbar::sortChosen, m_notifier, &InterpretationNotifier::setSortKey);
    connect(m_bar, &InterpretationToolbar::directionToggled, m_notifier,
            &InterpretationNotifier::toggleAscending);
    m_frame->setTable(
        m_bar, m_model, nameColumnOf(m_model, InterpretationNameColumn::Look()),
        columnHeaderOf(m_model, &paintBilanColumn), QStringLiteral("Tableau d'interprétation du bilan"),
        QStringLiteral("background: #F1F5F9; color: #1E293B; font-weight: 700; padding-left: 8px; "
                       "border-right: 1px solid #CBD5E1; border-bottom: 1px solid #CBD5E1;"),
        [this](int row) { openEndOfCycleCard(row); });
    m_frame->corner()->setText(QStringLiteral("Élève\nN° · Nom & Prénom"));
    m_frame->corner()->setAccessibleName(QStringLiteral("Élève, N° · Nom & Prénom, Bilan"));

    // Connected before the first reload(), so a change signalled during that load is not missed.
    connect(m_notifier, &BilanInterpretationNotifier::changed, this, &BilanInterpretationScreen::render);
    reload();
}

// Defaulted here because m_frame is a unique_ptr to a type the header only forward-declares, and
// destroying it needs the full type.
BilanInterpretationScreen::~BilanInterpretationScreen() = default;

QToolButton *BilanInterpretationScreen::moreButton() const
{
    return m_frame->more();
}

app::StudentGridView *BilanInterpretationScreen::grid() const
{
    return m_frame->grid();
}

app::LoadErrorView *BilanInterpretationScreen::errorView() const
{
    return m_frame->errorView();
}

QLabel *BilanInterpretationScreen::emptyLabel() const
{
    return m_frame->emptyLabel();
}

// Starts the load and renders without waiting for m_loaded, so the state left by the call itself
// shows first. Later changes reach the screen through the changed signal.
void BilanInterpretationScreen::reload()
{
    m_loaded = m_notifier->load(m_classroomId, m_cycleId);
    render();
}

int BilanInterpretationScreen::namesColumnWidth() const
{
    return m_frame->namesWidth();
}

// The base class handles the resize first. The actions come next because crossing kWideBar moves
// entries between the bar and the menu, then the table is laid out for the new size.
void BilanInterpretationScreen::resizeEvent(QResizeEvent *event)
{
    app::ScreenScaffold::resizeEvent(event);
    renderActions();
    m_frame->layOutTable(m_model->columnWidths());
}

void BilanInterpretationScreen::render()
{
    const BilanInterpretationState &s = m_notifier->state();
    setTitle(QStringLiteral("Interprétation Bilan & Progression · ") + m_notifier->className());
    setSubtitle((s.cycle ? s.cycle->sportName : QStringLiteral("Activité EPS")) +
                QStringLiteral(" · Comparatif Test Diagnostique (TD) ➔ Test Bilan (TB)"));
    // Must run before the early return below, so that buttons left from a loaded cycle disappear
    // while loading, after an error or without a cycle.
    renderActions();
    if (m_frame->showStatePage(s.isLoading, s.error, m_notifier->noCycleMessage()))
        return;
    m_bar->showFilter(s.filter);
    m_frame->layOutTable(m_model->columnWidths());
    m_frame->showTable();
}

// Splits the actions between bar and menu by width. With an endurance cycle loaded, a 600 px
// screen shows the guide and legend buttons, while at 599 px they are hidden and the summary
// button stays.
void BilanInterpretationScreen::renderActions()
{
    const BilanInterpretationState &s = m_notifier->state();
    const bool ready = !s.isLoading && !s.error && s.cycle;
    const bool wide = width() >= kWideBar;
    const bool endurance = ready && m_notifier->isEndurance();
    const bool gym = ready && m_notifier->offersGymComparison();
    // The export service is optional; without it neither the button nor the "excel" entry appears.
    const bool exports = ready && bool(m_services.bilanExports);
    m_guide->setVisible(wide && endurance);
    m_gymBar->setVisible(wide && gym);
    m_summary->setVisible(ready);
    m_export->setVisible(wide && exports);
    m_legend->setVisible(wide && ready);
    m_frame->showMenu(
        wide, menuKeys(),
        [](const QString &key) {
            // The last label is the fallback. Among the keys from menuKeys() it applies to
            // "course" alone, so a new key needs its own branch here and in runMenuAction().
            return key == u"excel"    ? QStringLiteral("Exporter Excel")
                   : key == u"legend" ? QStringLiteral("Légende & Abréviations")
                   : key == u"gym"    ? QStringLiteral("Analyse Gym (OP Maroc)")
                                      : QStringLiteral("Guides Course en Durée");
        },
        [this](const QString &key) { runMenuAction(key); });
}

// Builds the entries in display order, whatever the width. An endurance cycle with exports and no
// gym comparison gives excel, legend, course. The empty list matches the cases where
// renderActions() is not ready.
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
    // The keys are computed afresh, so an entry chosen after the state has changed is ignored, as
    // is an unknown key. This also lets the final else stand for "course".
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

// The row is a position in the model's current rows, so it can point to another student after a
// filter or sort change. A position outside them opens nothing and returns null.
EndOfCycleCard *BilanInterpretationScreen::openEndOfCycleCard(int row)
{
    const QList<StudentProgression> &rows = m_model->rows();
    if (row < 0 || row >= rows.size())
        return nullptr;
    const BilanInterpretationState &s = m_notifier->state();
    return openStudentSheet<EndOfCycleCard>({rows.at(row), m_notifier->visibleStudents(), s.criteria,
                                             m_notifier->sportOrEps(), m_notifier->isAthletics(),
                                             s.bilanRuns},
                                            this);
}

// open() returns at once, so the caller gets the pointer while the dialog is on screen; exec()
// would block until it closed.
QDialog *BilanInterpretationScreen::showLegend()
{
    QDialog *d = makeLegendDialog(this);
    d->open();
    return d;
}

QDialog *BilanInterpretationScreen::showProgressionSummary()
{
    // Stays an empty function when the cycle offers no gym comparison, and is passed on as such.
    std::function<void()> gym;
    if (m_notifier->offersGymComparison())
        gym = [this] { openGymComparison(); };
    QDialog *d = makeSummaryDialog(m_notifier->summary(), gym, this);
    d->open();
    return d;
}

// The call needs its namespace: unqualified, the name would find this method instead of the free
// function.
void BilanInterpretationScreen::showEnduranceGuide()
{
    if (m_notifier->isEndurance())
        endurance::showEnduranceGuide(this, 0);
}

void BilanInterpretationScreen::showExportOptions()
{
    // Repeats the menu's conditions because this method is public and can be called in any state.
    if (!m_services.bilanExports || !m_notifier->state().cycle)
        return;
    const InterpretationExportActions actions = m_services.bilanExports(this, m_notifier->state());
    exportkit::ExportFormatDialog::show(this, actions.excel, actions.pdf, actions.options);
}

gymnastics::GymBilanComparisonScreen *BilanInterpretationScreen::openGymComparison()
{
    if (!m_notifier->offersGymComparison())
        return nullptr;
    // One comparison at a time: while m_comparison still points to a dialog, that one is returned
    // and no second is built.
    if (m_comparison)
        return gymComparison();
    auto *screen = new gymnastics::GymBilanComparisonScreen(m_notifier->gymInputs(), this);
    // Closing leads to deletion, which clears the QPointer, so a later call builds a new dialog
    // from the notifier's inputs at that moment.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    m_comparison = screen;
    screen->open();
    return screen;
}

// The downcast holds because openGymComparison() is where m_comparison is assigned, and it stores
// this type. With no comparison the result is null.
gymnastics::GymBilanComparisonScreen *BilanInterpretationScreen::gymComparison() const
{
    return static_cast<gymnastics::GymBilanComparisonScreen *>(m_comparison.data());
}

} // namespace zoz::interpretation
