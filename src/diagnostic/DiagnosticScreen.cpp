/*
 * Shows the diagnostic test of one class and cycle as a grid and turns presses into calls on the
 * notifier, which holds the data. A change in the notifier or in its level picks runs render(),
 * which redraws the app bar, banner, group button and filter bar from the state, while the grid
 * reads its own table model over the same notifier. Timing sheets block until they are closed, so
 * the code after them first checks that the screen still exists. Saving runs a completeness check,
 * then one call whose outcome picks the message shown.
 */
#include "diagnostic/DiagnosticScreen.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/tour/TourTarget.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/StudentGridView.h"
#include "assessment/AssessmentNameHeader.h"
#include "assessment/EvaluationSaveWarningDialog.h"
#include "assessment/EvaluationScreenParts.h"
#include "assessment/GroupFilterBar.h"
#include "assessment/TwoGroupsDialog.h"
#include "diagnostic/DiagnosticColumnHeader.h"
#include "diagnostic/DiagnosticEvalNotifier.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "diagnostic/DiagnosticTableModel.h"
#include "diagnostic/GroupFormationDialog.h"
#include "diagnostic/StudentDiagnosticDialog.h"
#include "domain/assessment/ScoreGrid.h"
#include "domain/assessment/SportClassifiers.h"
#include "endurance/LapTiming.h"
#include "endurance/WaveTiming.h"
#include "gymnastics/GymDiagnosticElementsDialog.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/async/Async.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace zoz::diagnostic {

namespace {

// These heights also set the height of the toolbar box, which lies over the grid's corner. Its
// margins and row spacing take 7 + 7 + 7 = 21 pixels, so the gym height of 72 leaves at most 51
// for the two button rows.
constexpr int kCriteriaHeaderHeight = 86;
constexpr int kGymHeaderHeight = 72;
const QColor kAccent{0x0E, 0x7C, 0x86};
// Stored in the preferences under this name: another key would show the tour again to users who
// have already seen it.
const QString kShowcaseSeenKey = QStringLiteral("has_seen_showcase_diagnostic");

// Handed as a factory to the sort and gender choices, so both rows get the same small segments.
QPushButton *segment(const QString &text, app::ChoiceGroup *group, QWidget *parent)
{
    return assessment::segmentButton(text, group, parent,
                                     QStringLiteral("padding: 2px 6px; border-radius: 7px; font-size: 11px;"),
                                     kAccent);
}

QToolButton *toolButton(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setStyleSheet(
        QStringLiteral("QToolButton { padding: 2px 6px; border-radius: 7px; border: 1px solid %1;"
                       " background: white; color: %2; font-weight: 700; font-size: 11px; }")
            .arg(app::colors::lineLight.name(), kAccent.name()));
    return button;
}

} // namespace

// The notifier's initialiser reads m_services.mutations, so m_services must stay declared before
// m_notifier in the class. The notifier is a child of the screen and dies with it.
DiagnosticScreen::DiagnosticScreen(const app::ShellContext &context, qint64 classroomId,
                                   std::optional<qint64> routeCycleId, DiagnosticServices services,
                                   QWidget *parent)
    : assessment::EvaluationScreen(QStringLiteral("Test diagnostique"), context,
                                   {QStringLiteral("Profils de Course & Critères"),
                                    QStringLiteral("📊 Interprétation"), QStringLiteral("Interprétation"),
                                    QStringLiteral("Interprétation")},
                                   parent)
    , m_services(std::move(services))
    , m_notifier(
          new DiagnosticNotifier(classroomId, routeCycleId, m_services.mutations, nullptr, nullptr, this))
{
    buildActions();
    // buildContent() hands the notifier to the table model, so the notifier has to exist by now.
    setPages(buildContent(), [this] { m_notifier->load(); });

    // Connected only after the pages are built, because render() writes to the banner, buttons and
    // filter bar that buildContent() creates.
    connect(m_notifier, &DiagnosticNotifier::changed, this, &DiagnosticScreen::render);
    // The picks live in an object with a signal of its own; without this connection a change of
    // its isSaving flag would not reach the page shown.
    connect(m_notifier->evals(), &DiagnosticEvalNotifier::changed, this, &DiagnosticScreen::render);
    // Draws the state as it is before the load has brought anything, so the bar and page do not
    // wait for the first signal.
    render();
    m_notifier->load();
}

DiagnosticNotifier *DiagnosticScreen::notifier() const
{
    return m_notifier;
}

// The box gets no place in a layout: it is a child of the grid, and placeToolbar() sets its
// geometry by hand. Its widgets keep no choice themselves; presses go to the notifier and render()
// shows the result.
QWidget *DiagnosticScreen::buildToolbar(QWidget *parent)
{
    auto *toolbar = new QWidget(parent);
    // The style sheet's # selector below matches this name, which keeps the grey background off
    // the buttons inside.
    toolbar->setObjectName(QStringLiteral("diagnosticToolbar"));
    toolbar->setAutoFillBackground(true);
    toolbar->setStyleSheet(QStringLiteral("#diagnosticToolbar { background: #F1F5F9; }"));
    auto *rows = new QVBoxLayout(toolbar);
    rows->setContentsMargins(7, 7, 7, 7);
    rows->setSpacing(7);

    auto *first = new QHBoxLayout;
    first->setSpacing(5);
    m_groupsButton = toolButton(QStringLiteral("👥 Grp"), toolbar);
    m_groupsButton->setAccessibleName(QStringLiteral("Former Groupes"));
    connect(m_groupsButton, &QToolButton::clicked, this, &DiagnosticScreen::applyTemporaryGroups);
    // A child of the button without a layout; render() moves it to the top right corner. The
    // radius of 8 is half the fixed 16 pixels, which makes it a circle.
    m_groupsBadge = new QLabel(m_groupsButton);
    m_groupsBadge->setAlignment(Qt::AlignCenter);
    m_groupsBadge->setFixedSize(16, 16);
    m_groupsBadge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 8px;"
                                                " font-size: 9px; font-weight: 800; }")
                                     .arg(app::colors::error.name()));
    m_groupsBadge->hide();
    first->addWidget(m_groupsButton);
    m_photos = toolButton(QStringLiteral("👤"), toolbar);
    connect(m_photos, &QToolButton::clicked, this, [this] { m_notifier->togglePhotos(); });
    first->addWidget(m_photos);
    m_sort = assessment::addSortChoice(first, toolbar, segment,
                                       [this](const QString &mode) { m_notifier->setSortMode(mode); });
    first->addStretch(1);
    rows->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(4);
    m_gender = assessment::addGenderChoice(
        second, toolbar, segment, [this](const QString &filter) { m_notifier->setGenderFilter(filter); });
    second->addStretch(1);
    rows->addLayout(second);
    // Takes the spare height, so both rows stay at the top whichever header height is in use.
    rows->addStretch(1);
    return toolbar;
}

// The order matters: the model comes before the headers that read it, the headers before the
// toolbar that is measured against them, and the first applyColumnWidths() last, when all of them
// exist.
QWidget *DiagnosticScreen::buildContent()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    m_banner = assessment::bannerLabel(kAccent, content);
    layout->addWidget(m_banner);
    m_notice = assessment::noticeLabel(content);
    layout->addWidget(m_notice);

    m_model = new DiagnosticTableModel(m_notifier, this);
    m_grid = new app::StudentGridView(content);
    m_grid->setModel(m_model);
    // The name column is the grid's own row header: it stays in place sideways and scrolls
    // with the rows, one vertical position for both.
    auto *names = new assessment::AssessmentNameHeader(m_model, m_model, m_grid);
    // Both headers must be in place before applyColumnWidths() and placeToolbar() run, since these
    // reach them through the grid and would otherwise size headers that are about to be replaced.
    m_grid->setVerticalHeader(names);
    m_grid->setHorizontalHeader(new DiagnosticColumnHeader(m_model, m_grid));
    m_grid->setAccessibleName(QStringLiteral("Grille du Test Diagnostique"));
    // Qt's corner button selects the whole table when pressed; that corner belongs to the toolbar
    // here.
    m_grid->setCornerButtonEnabled(false);
    assessment::setUpEvaluationGrid(m_grid, kNameColumnWidth, kRowHeight, kCriteriaHeaderHeight);
    // A reset can bring another set of columns, for instance when the loaded sport turns out to be
    // gymnastics, so widths and header height are read from the model again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DiagnosticScreen::applyColumnWidths);
    connect(m_grid, &app::StudentGridView::cellPressed, m_model, &DiagnosticTableModel::chooseCell);
    // Lets eventFilter() see the grid's resizes and layout requests, which can change the size of
    // the corner.
    m_grid->installEventFilter(this);
    // Shared by the pointer and the screen reader paths below. The row is checked against the
    // current list, so -1 or a row that is gone does nothing.
    const auto evaluate = [this](int row) {
        if (row >= 0 && row < m_model->students().size())
            openStudent(m_model->students().at(row));
    };
    connect(names, &assessment::AssessmentNameHeader::evaluateRequested, this, evaluate);
    // A screen reader presses the name's "Évaluer" through the row header.
    m_grid->setRowHeadersPressable(true);
    connect(m_grid, &app::StudentGridView::rowHeaderPressed, this, evaluate);
    // A run's cells open the runner's lap timing, pressed as any cell without typed entry.
    connect(m_grid, &app::StudentGridView::cellPressed, this, [this](const QModelIndex &index) {
        // The id is taken at the moment of the press, not the row: if the list is sorted or
        // filtered before the sheet opens, the row could stand for another student. A student
        // without an id is passed as 0.
        if (m_model->isRunCell(index) && index.row() < m_model->students().size())
            app::openLater(
                this, [this, id = m_model->students().at(index.row()).id.value_or(0)] { openLapTiming(id); });
    });
    // The toolbar box sits in the grid's corner, above the name column.
    m_toolbar = buildToolbar(m_grid);
    // The group filter needs the grid's width: a row of its own above the grid.
    layout->addWidget(buildGroupFilterBar(content));
    layout->addWidget(m_grid, 1);
    // The reset signal was connected after the model was set, so the first widths have to be
    // applied by hand.
    applyColumnWidths();
    return content;
}

// Covers the rectangle as wide as the name column and as high as the column header, moved in by
// the frame: with a frame of 1 pixel it starts at (1, 1). Run it again after anything that changes
// either size.
void DiagnosticScreen::placeToolbar()
{
    // The grid's event filter is installed before the toolbar is built, so an event may arrive
    // when there is nothing to place yet.
    if (!m_toolbar || !m_grid)
        return;
    const int frame = m_grid->frameWidth();
    m_toolbar->setGeometry(frame, frame, m_grid->verticalHeader()->width(),
                           m_grid->horizontalHeader()->height());
    // The headers are children of the grid too and could otherwise be painted over the box.
    m_toolbar->raise();
}

void DiagnosticScreen::applyColumnWidths()
{
    const QList<DiagnosticColumn> &columns = m_model->gridColumns();
    for (int c = 0; c < columns.size(); ++c)
        m_grid->horizontalHeader()->resizeSection(c, columns[c].width);
    // The toolbar takes its height from this header, hence the placeToolbar() call that follows.
    m_grid->horizontalHeader()->setFixedHeight(m_model->isGymGrid() ? kGymHeaderHeight
                                                                    : kCriteriaHeaderHeight);
    placeToolbar();
}

// The whole picture is drawn again from the state each time, so it may be called at any moment and
// repeatedly. Saving by either notifier counts as loading for the page shown.
void DiagnosticScreen::render()
{
    if (!m_notifier)
        return;
    const DiagnosticScreenState &s = m_notifier->state();
    // Runs before the page check, so that the save and live race buttons follow the state even
    // while loading or after an error.
    renderActions();
    // On false the content is not the page to fill, and its widgets keep their former texts until
    // a later render.
    if (!showPage(s.isLoading || m_notifier->evals()->state().isSaving || s.isSaving, s.error))
        return;
    m_banner->setText(assessment::bannerText(s.sportName(), s.classroom));
    assessment::showNotice(m_notice, m_notifier->noCycleMessage());

    const int groups = int(s.temporaryGroups.size());
    // The tooltip doubles as the accessible name set below: three groups read "Groupes (3)", none
    // reads "Former Groupes".
    m_groupsButton->setToolTip(groups ? QStringLiteral("Groupes (%1)").arg(groups)
                                      : QStringLiteral("Former Groupes"));
    m_groupsButton->setAccessibleName(m_groupsButton->toolTip());
    m_groupsButton->setEnabled(s.cycle.has_value());
    m_groupsBadge->setText(QString::number(groups));
    m_groupsBadge->setVisible(groups > 0);
    // Worked out on each render because the button's width may have changed: a button 50 pixels
    // wide puts the 16 pixel badge at x = 34.
    m_groupsBadge->move(m_groupsButton->width() - m_groupsBadge->width(), 0);
    m_photos->setText(s.display.showPhotos ? QStringLiteral("👤") : QStringLiteral("👥"));
    assessment::showDisplayChoices(m_photos, m_sort, m_gender, s.display);
    renderGroupFilterBar();
    placeToolbar();
}

assessment::TwoGroupsDialog *DiagnosticScreen::twoGroupPicker() const
{
    return m_twoGroupPicker;
}

QWidget *DiagnosticScreen::buildGroupFilterBar(QWidget *parent)
{
    m_groupBar = new assessment::GroupFilterBar(parent);
    connect(m_groupBar, &assessment::GroupFilterBar::filterChosen, this,
            &DiagnosticScreen::chooseGroupFilter);
    connect(m_groupBar, &assessment::GroupFilterBar::twoGroupsRequested, this,
            &DiagnosticScreen::openTwoGroupPicker);
    connect(m_groupBar, &assessment::GroupFilterBar::resetRequested, this,
            &DiagnosticScreen::resetGroupDisplay);
    m_groupBar->hide();
    return m_groupBar;
}

// The bar is filled only when groups exist; without them it is hidden and its old contents do not
// matter.
void DiagnosticScreen::renderGroupFilterBar()
{
    const DiagnosticScreenState &s = m_notifier->state();
    m_groupBar->setVisible(!s.temporaryGroups.isEmpty());
    if (!s.temporaryGroups.isEmpty())
        m_groupBar->setGroups(s.temporaryGroups, s.display.selectedGroupNames,
                              assessment::groupFilterValue(s.display),
                              s.display.sortMode == QLatin1String("group"));
}

// The notifier applies the value itself when it can. Its false answer means that the names have
// still to be picked, so the picker opens.
void DiagnosticScreen::chooseGroupFilter(const QString &value)
{
    if (m_notifier && !m_notifier->chooseGroupFilter(value))
        openTwoGroupPicker();
}

// The picker works on the screen through three hooks: apply passes the names on and reports
// whether it could, visibleCount gives the number of students now shown, and render redraws the
// screen.
void DiagnosticScreen::openTwoGroupPicker()
{
    if (!m_notifier)
        return;
    const DiagnosticScreenState &s = m_notifier->state();
    assessment::TwoGroupsHooks hooks;
    hooks.apply = [this](const QStringList &names) {
        if (!m_notifier)
            return false;
        m_notifier->applyTwoGroups(names);
        return true;
    };
    hooks.visibleCount = [this] { return int(m_notifier->visibleStudents().size()); };
    hooks.render = [this] { render(); };
    // A null answer means no dialog was opened, and the pointer then keeps what it had.
    if (assessment::TwoGroupsDialog *dialog =
            assessment::openTwoGroupsPicker(this, s.temporaryGroups, s.display, kAccent, hooks))
        m_twoGroupPicker = dialog;
}

void DiagnosticScreen::resetGroupDisplay()
{
    if (!m_notifier)
        return;
    m_notifier->resetDisplay();
    assessment::showSnack(this, QStringLiteral("Affichage réinitialisé : toute la classe"),
                          std::chrono::seconds(1));
}

// Wires the app bar's requests once; renderActions() decides which of them can be pressed. The
// live race goes through openLater because openWaveTiming() returns only when its sheet is closed,
// which would hold up the bar's signal.
void DiagnosticScreen::buildActions()
{
    connect(m_bar, &assessment::EvaluationAppBar::liveRaceRequested, this,
            [this] { app::openLater(this, [this] { openWaveTiming(); }); });
    connect(m_bar, &assessment::EvaluationAppBar::guideRequested, this,
            &DiagnosticScreen::showEnduranceGuide);
    connect(m_bar, &assessment::EvaluationAppBar::interpretationRequested, this,
            &DiagnosticScreen::openInterpretation);
    connect(m_bar, &assessment::EvaluationAppBar::exportRequested, this,
            &DiagnosticScreen::showExportOptions);
    connect(m_bar, &assessment::EvaluationAppBar::saveRequested, this, &DiagnosticScreen::saveAll);
}

// Saving needs a cycle, a finished load without error and no save under way. The export button
// appears only if the services brought a handler for it.
void DiagnosticScreen::renderActions()
{
    if (!m_notifier || !m_bar)
        return;
    const DiagnosticScreenState &s = m_notifier->state();
    assessment::EvaluationAppBar::Shown shown;
    shown.endurance = assessment::isEnduranceActivity(s.sportName());
    shown.compact = m_compact;
    shown.interpretation = m_services.hasInterpretation;
    shown.exports = bool(m_services.showExportOptions);
    shown.liveRaceEnabled = s.cycle.has_value();
    shown.saveEnabled = m_notifier->canSave() && !s.isSaving;
    m_bar->render(shown);
}

// Lists only buttons the bar may show. An endurance sport with interpretation gives two targets,
// live race first; another sport without interpretation gives an empty list, as does the compact
// layout.
QList<app::TourTarget *> DiagnosticScreen::showcaseTargets() const
{
    QList<app::TourTarget *> targets;
    if (m_compact || !m_notifier)
        return targets;
    if (assessment::isEnduranceActivity(m_notifier->state().sportName()))
        targets.append(m_bar->liveRaceTarget());
    if (m_services.hasInterpretation)
        targets.append(m_bar->interpretationTarget());
    return targets;
}

// The header sizes may settle only once the screen is shown, so the corner is measured again here.
void DiagnosticScreen::showEvent(QShowEvent *event)
{
    assessment::EvaluationScreen::showEvent(event);
    placeToolbar();
}

// Runs the guided tour at most once per stored preference, and only on a visible screen. An
// exception from the preferences or the tour is logged and goes no further, so it cannot stop the
// screen from working.
void DiagnosticScreen::startShowcase()
{
    if (!m_services.showcase || !isVisible())
        return;
    try {
        if (platform::Preferences::getBool(kShowcaseSeenKey))
            return;
        // Marked as seen before the tour starts, so a tour that throws is not tried again on the
        // next visit.
        platform::Preferences::setBool(kShowcaseSeenKey, true);
        if (isVisible())
            m_services.showcase(showcaseTargets());
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("DiagnosticScreen: Showcase error: ") +
                            QString::fromUtf8(e.what()));
    }
}

// Only watches the grid: the event always goes on to the base class and is never swallowed here.
bool DiagnosticScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            placeToolbar();
    }
    return assessment::EvaluationScreen::eventFilter(watched, event);
}

void DiagnosticScreen::goBack()
{
    assessment::goBackOr(m_context.router, m_notifier ? m_notifier->backLocation() : QString());
}

void DiagnosticScreen::openInterpretation()
{
    // The interpretation replaces this screen rather than stacking on it.
    if (m_context.router && m_notifier && m_services.hasInterpretation)
        m_context.router->go(m_notifier->interpretationLocation());
}

// Groups are formed for a cycle, so without one the press does nothing. The callback can come
// after the screen is gone, which is why it holds a guarded pointer rather than this.
void DiagnosticScreen::applyTemporaryGroups()
{
    if (!m_notifier || !m_notifier->state().cycle)
        return;
    QPointer<DiagnosticScreen> self(this);
    GroupFormationDialog::open(this, m_notifier->classroomId(), m_notifier->availableStudents(),
                               m_notifier->availableGroups(), kAccent,
                               [self](const QList<TemporaryGroup> &groups) {
                                   if (!self || !self->m_notifier)
                                       return;
                                   self->m_notifier->applyFormedGroups(groups);
                                   assessment::snackFormedGroups(self, groups.size(), kAccent);
                               });
}

// A press during a save is ignored, which keeps two saves from overlapping. The check and the save
// are passed as callbacks, so performSave() runs only once askBeforeSave() has let it, with the
// report to file or none.
void DiagnosticScreen::saveAll()
{
    if (!m_notifier || m_notifier->state().isSaving)
        return;
    askBeforeSave(
        m_notifier->canSave(), [this] { return m_notifier->checkBeforeSave(); },
        [this](const std::optional<assessment::IncompleteEvaluationReport> &report) { performSave(report); });
}

bool DiagnosticScreen::hasUnsavedEntries() const
{
    return m_notifier && m_notifier->hasUnsavedEntries();
}

// Saves without the question that saveAll() asks: an incomplete report is filed straight away.
// False at once means that nothing was started, for lack of a loaded cycle or because a save is
// already running.
QFuture<bool> DiagnosticScreen::saveUnsavedEntries()
{
    if (!m_notifier || !m_notifier->canSave() || m_notifier->state().isSaving)
        return platform::readyFuture(false);
    const assessment::IncompleteEvaluationReport report = m_notifier->checkBeforeSave();
    // A complete report is turned into none, so that no report is written when every student is
    // evaluated.
    return performSave(report.isComplete() ? std::nullopt : std::optional(report));
}

// The future carries the answer of showSaveOutcome(), which also picks one of the three messages.
// The continuation touches widgets, so it is bound to this screen's context.
QFuture<bool>
DiagnosticScreen::performSave(const std::optional<assessment::IncompleteEvaluationReport> &report)
{
    if (!m_notifier)
        return platform::readyFuture(false);
    return platform::onContext(m_notifier->saveAll(report), this)
        .then([this](assessment::EvaluationSaveOutcome outcome) {
            return showSaveOutcome(
                outcome, QStringLiteral("✅ Évaluations diagnostiques enregistrées avec succès !"),
                QStringLiteral(
                    "⚠️ Évaluations enregistrées (Rapport consigné dans Devoirs & Observations)"),
                QStringLiteral("❌ Erreur lors de l'enregistrement des données."));
        });
}

// Gymnastics is graded element by element and gets its own sheet; other sports share the student
// dialog. The student is captured by copy, because the reference points into a model list that may
// change before the sheet opens.
void DiagnosticScreen::openStudent(const data::StudentRecord &student)
{
    if (!m_notifier)
        return;
    if (assessment::isGymnasticsActivity(m_notifier->state().sportName())) {
        app::openLater(this, [this, student] { openGymElementsSheet(student); });
    } else {
        openStudentDialog(student);
    }
}

// The sheet starts from the stored levels, an empty map for a student who has none, and hands back
// each change as it is made. The future it receives tells it whether that change was written.
void DiagnosticScreen::openGymElementsSheet(const data::StudentRecord &student)
{
    if (!m_notifier || !m_notifier->state().cycle)
        return;
    const qint64 id = student.id.value_or(0);
    QPointer<DiagnosticScreen> self(this);
    gymnastics::GymDiagnosticElementsDialog sheet(
        student, m_notifier->state().gymLevels.value(id),
        [self, id](const QString &elementId, std::optional<data::MasteryLevel> level) {
            // A failed future, not a finished one, so that the sheet does not take the level as
            // written.
            if (!self)
                return platform::failedFuture("screen closed");
            return self->onGymElementChanged(id, elementId, level);
        },
        this);
    sheet.exec();
}

// Turns the notifier's true or false into a future that succeeds or fails, the form in which the
// sheet learns of the result.
QFuture<void> DiagnosticScreen::onGymElementChanged(qint64 studentId, const QString &elementId,
                                                    std::optional<data::MasteryLevel> level)
{
    if (!m_notifier)
        return platform::failedFuture("no diagnostic loaded");
    return platform::onContext(m_notifier->setGymLevel(studentId, elementId, level), this)
        .then([this](QFuture<bool> written) {
            if (written.result())
                return;
            assessment::showSnack(this, QStringLiteral("❌ Erreur lors de l'enregistrement des données."),
                                  std::chrono::seconds(4), app::colors::error);
            // Without this throw the returned future would finish normally and the sheet would
            // count a false answer as written.
            throw std::runtime_error("gym diagnostic level not written");
        });
}

StudentDiagnosticDialog *DiagnosticScreen::studentDialog() const
{
    return m_studentDialog;
}

// One student dialog at a time: the former one is closed first. open() does not block, so the
// caller gets the dialog while it is showing; it deletes itself on closing, so do not keep the raw
// pointer.
StudentDiagnosticDialog *DiagnosticScreen::openStudentDialog(const data::StudentRecord &student)
{
    if (!m_notifier)
        return nullptr;
    if (m_studentDialog)
        m_studentDialog->close();
    auto *dialog = new StudentDiagnosticDialog(m_notifier, student, {}, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Only endurance sports have a run to time, so only they get the handler that opens the lap
    // timing from the dialog.
    if (assessment::isEnduranceActivity(m_notifier->state().sportName()))
        dialog->setRunSheetHandler([this](const data::StudentRecord &s) { openLapTiming(s.id.value_or(0)); });
    m_studentDialog = dialog;
    dialog->open();
    return dialog;
}

// True means a run was saved, not that the grid shows it yet: reloadRun() is started and not
// waited for. Only this student's field needs refreshing, so the whole class is not loaded again.
bool DiagnosticScreen::openLapTiming(qint64 studentId)
{
    if (!m_notifier || !m_notifier->state().cycle)
        return false;
    const DiagnosticScreenState &s = m_notifier->state();
    endurance::LapTimingRequest request;
    request.cycleId = s.cycle->id;
    request.classroomId = m_notifier->classroomId();
    request.schoolLevel = s.level;
    request.evalType = QStringLiteral("diagnostic");
    QPointer<DiagnosticScreen> self(this);
    const bool saved =
        assessment::openLapTimingOf(this, request, s.students, studentId, m_services.mutations);
    // The sheet blocks while events go on, so the screen may have been destroyed meanwhile; self
    // must be tested before any member is touched.
    if (!saved || !self || !self->m_notifier)
        return false;
    m_notifier->reloadRun(studentId);
    return true;
}

// Times the whole class at once, hence the full list of students in the request and a complete
// load afterwards instead of one reloadRun().
bool DiagnosticScreen::openWaveTiming()
{
    if (!m_notifier || !m_notifier->state().cycle)
        return false;
    const DiagnosticScreenState &s = m_notifier->state();
    endurance::WaveTimingRequest request;
    request.cycleId = s.cycle->id;
    request.classroomId = m_notifier->classroomId();
    request.schoolLevel = s.level;
    request.evalType = QStringLiteral("diagnostic");
    request.students = s.students;
    QPointer<DiagnosticScreen> self(this);
    const bool saved = endurance::openWaveTiming(this, request, {m_services.mutations});
    if (!saved || !self || !self->m_notifier)
        return false;
    m_notifier->load();
    return true;
}

void DiagnosticScreen::showEnduranceGuide()
{
    endurance::showEnduranceGuide(this, 0);
}

// The handler is optional and needs a cycle; if either is missing, the request is dropped
// silently.
void DiagnosticScreen::showExportOptions()
{
    if (m_services.showExportOptions && m_notifier && m_notifier->state().cycle)
        m_services.showExportOptions(this, *m_notifier);
}

} // namespace zoz::diagnostic
