/*
 * Runs the marking of one class's summative test: it builds the toolbar and the student grid,
 * passes what the teacher does to a notifier, and opens the sheets that score or time a student.
 * The notifier holds the state. Its change signals, and those of its marks, lead to render(),
 * which redraws the toolbar, while the table model follows the same signals for the grid. Timing
 * sheets need a loaded cycle and make the notifier read again after a save; a gymnastics routine
 * goes straight to the notifier. Saving passes through a completeness check whose report travels
 * with the marks.
 */
#include "assessment/AssessmentScreen.h"

#include "app/tour/Showcase.h"
#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/StudentGridView.h"
#include "assessment/AssessmentColumnHeader.h"
#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/AssessmentNameHeader.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/AssessmentTableModel.h"
#include "assessment/EvaluationSaveWarningDialog.h"
#include "assessment/EvaluationScreenParts.h"
#include "assessment/SummativeScoringDialog.h"
#include "domain/assessment/SportClassifiers.h"
#include "assessment/GroupFilterBar.h"
#include "assessment/TwoGroupsDialog.h"
#include "endurance/LapTiming.h"
#include "endurance/WaveTiming.h"
#include "gymnastics/GymRoutineEvalScreen.h"

#include "platform/async/Async.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QMenu>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

namespace zoz::assessment {

namespace {

constexpr int kNameColumnWidth = 280;
constexpr int kRowHeight = 52;
constexpr int kHeaderHeight = 104;

// Fixes the padding and colour of a toolbar choice, leaving the three-argument form that the sort
// and gender rows take as their button builder.
QPushButton *segment(const QString &text, app::ChoiceGroup *group, QWidget *parent)
{
    return segmentButton(text, group, parent, QStringLiteral("padding: 4px 10px; border-radius: 8px;"),
                         app::colors::success);
}

} // namespace

// The services are moved into m_services first, so the notifier must read the mutation port from
// the member and not from the emptied parameter. This relies on m_services being declared before
// m_notifier in the class.
AssessmentScreen::AssessmentScreen(const app::ShellContext &context, qint64 classroomId,
                                   std::optional<qint64> routeCycleId, AssessmentServices services,
                                   QWidget *parent)
    : EvaluationScreen(QStringLiteral("Test Bilan"), context,
                       {QStringLiteral("Profils & Guide de Course"), QStringLiteral("Interprétation Bilan"),
                        QStringLiteral("Interprétation Bilan"), QStringLiteral("Interprétation Bilan")},
                       parent)
    , m_services(std::move(services))
    , m_notifier(
          new AssessmentNotifier(classroomId, routeCycleId, m_services.mutations, nullptr, nullptr, this))
{
    buildActions();
    // Building the content creates the table model, which connects itself to the notifier. The
    // notifier must therefore exist by now, and since Qt calls slots in connection order, the
    // grid's rows are rebuilt before render() runs on the same change.
    setPages(buildContent(), [this] { m_notifier->load(); });

    connect(m_notifier, &AssessmentNotifier::changed, this, &AssessmentScreen::render);
    connect(m_notifier->marks(), &AssessmentEvalNotifier::changed, this, &AssessmentScreen::render);
    // Draws the state as it is before any loading. The load comes after the connections so that
    // the changes it reports reach render().
    render();
    m_notifier->load();
}

AssessmentNotifier *AssessmentScreen::notifier() const
{
    return m_notifier;
}

TwoGroupsDialog *AssessmentScreen::twoGroupsDialog() const
{
    return m_twoGroupsDialog;
}

// The controls change nothing themselves: each press goes to the notifier or opens a dialog, and
// the new look comes back through render(). The pointers kept in members are the ones render()
// updates later.
QWidget *AssessmentScreen::buildToolbar()
{
    auto *toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("assessmentToolbar"));
    auto *rows = new QVBoxLayout(toolbar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);

    auto *first = new QHBoxLayout;
    m_groupsButton = new QToolButton(toolbar);
    m_groupsButton->setText(QStringLiteral("Grp"));
    m_groupsButton->setAccessibleName(QStringLiteral("Grp"));
    connect(m_groupsButton, &QToolButton::clicked, this, &AssessmentScreen::applyTemporaryGroups);
    first->addWidget(m_groupsButton);
    m_photos = new QToolButton(toolbar);
    m_photos->setText(QStringLiteral("Photos"));
    connect(m_photos, &QToolButton::clicked, this, [this] { m_notifier->togglePhotos(); });
    first->addWidget(m_photos);
    first->addSpacing(12);
    m_sort = addSortChoice(first, toolbar, segment,
                           [this](const QString &mode) { m_notifier->setSortMode(mode); });
    first->addSpacing(12);
    m_gender = addGenderChoice(first, toolbar, segment,
                               [this](const QString &filter) { m_notifier->setGenderFilter(filter); });
    first->addSpacing(12);
    m_groupBar = new GroupFilterBar(toolbar);
    connect(m_groupBar, &GroupFilterBar::filterChosen, this, &AssessmentScreen::chooseGroupFilter);
    connect(m_groupBar, &GroupFilterBar::twoGroupsRequested, this, &AssessmentScreen::showTwoGroups);
    connect(m_groupBar, &GroupFilterBar::resetRequested, this, [this] {
        m_notifier->resetDisplay();
        showSnack(this, QStringLiteral("Affichage réinitialisé : toute la classe"), std::chrono::seconds(1));
    });
    first->addWidget(m_groupBar);
    first->addStretch(1);
    rows->addLayout(first);
    return toolbar;
}

QWidget *AssessmentScreen::buildContent()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    m_banner = bannerLabel(app::colors::success, content);
    layout->addWidget(m_banner);
    m_notice = noticeLabel(content);
    layout->addWidget(m_notice);
    // The toolbar scrolls sideways in a narrow window instead of widening the screen.
    auto *toolbarScroll = new QScrollArea(content);
    // The scroll area takes ownership of the toolbar, which is why buildToolbar() can create it
    // without a parent.
    toolbarScroll->setWidget(buildToolbar());
    toolbarScroll->setWidgetResizable(true);
    toolbarScroll->setFrameShape(QFrame::NoFrame);
    toolbarScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    toolbarScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed once from the toolbar's size hint plus 14, so a hint of 36 gives 50.
    // With the vertical scroll bar off, a control added later that makes the toolbar taller has to
    // be there before this line.
    toolbarScroll->setFixedHeight(toolbarScroll->widget()->sizeHint().height() + 14);
    layout->addWidget(toolbarScroll);

    // The model comes before the grid because both headers are built on it, and it is parented to
    // the screen rather than to the content widget.
    m_model = new AssessmentTableModel(m_notifier, this);
    m_grid = new app::StudentGridView(content);
    m_grid->setModel(m_model);
    auto *names = new AssessmentNameHeader(m_model, m_model, m_grid);
    m_grid->setVerticalHeader(names);
    m_grid->setHorizontalHeader(new AssessmentColumnHeader(m_model, m_grid));
    m_grid->setAccessibleName(QStringLiteral("Grille du Test Bilan"));
    setUpEvaluationGrid(m_grid, kNameColumnWidth, kRowHeight, kHeaderHeight);
    m_grid->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A model reset makes the header lay out its sections anew, so the widths are applied again
    // each time the set of columns changes.
    connect(m_model, &QAbstractItemModel::modelReset, this, &AssessmentScreen::applyColumnWidths);
    // Three handlers share cellPressed: this one acts on sub-criterion cells, the next on routine
    // cells and the last on endurance cells. Their column kinds do not overlap, so a press is
    // acted on by one of them at most. A new kind of clickable column needs the same filter.
    connect(m_grid, &app::StudentGridView::cellPressed, m_model, &AssessmentTableModel::chooseCell);
    // A routine's "Évaluer" or "Modifier" cell opens its sheet.
    connect(m_grid, &app::StudentGridView::cellPressed, this, [this](const QModelIndex &index) {
        if (!index.isValid() || index.column() >= m_model->scoreColumns().size() ||
            index.row() >= m_model->students().size() ||
            m_model->scoreColumns().at(index.column()).kind != ScoreColumn::Kind::routine)
            return;
        // The shown text decides whether the press counts, so a routine cell with any other text
        // stays inert. If these labels change where the cell text is made, they must change here
        // too.
        const QString action = index.data().toString();
        if (action == u"Évaluer" || action == u"Modifier")
            openGymRoutineDialog(m_model->students().at(index.row()));
    });
    // The row is a position in the visible, filtered list and not a student id, so it is checked
    // against the current list before use. The name header and the grid's row header both end
    // here.
    const auto evaluate = [this](int row) {
        if (row >= 0 && row < m_model->students().size())
            openStudentScoring(m_model->students().at(row));
    };
    connect(names, &AssessmentNameHeader::evaluateRequested, this, evaluate);
    // A screen reader presses the name's "Évaluer" through the row header.
    m_grid->setRowHeadersPressable(true);
    connect(m_grid, &app::StudentGridView::rowHeaderPressed, this, evaluate);
    // A run's cells open its lap timing sheet, pressed as any cell without typed entry.
    connect(m_grid, &app::StudentGridView::cellPressed, this, [this](const QModelIndex &index) {
        if (!index.isValid() || index.column() >= m_model->scoreColumns().size() ||
            index.row() >= m_model->students().size())
            return;
        const ScoreColumn::Kind kind = m_model->scoreColumns().at(index.column()).kind;
        // The student's id is captured, not the row: the list may be sorted or filtered
        // differently when the delayed call runs. A student without an id is passed as 0.
        if (kind == ScoreColumn::Kind::stops || kind == ScoreColumn::Kind::lap ||
            kind == ScoreColumn::Kind::speed || kind == ScoreColumn::Kind::profile)
            app::openLater(
                this, [this, id = m_model->students().at(index.row()).id.value_or(0)] { openLapTiming(id); });
    });
    layout->addWidget(m_grid, 1);
    // The model already filled its columns in its constructor, before modelReset was connected, so
    // the first widths have to be set by hand.
    applyColumnWidths();
    return content;
}

void AssessmentScreen::applyColumnWidths()
{
    const QList<ScoreColumn> &columns = m_model->scoreColumns();
    for (int c = 0; c < columns.size(); ++c)
        m_grid->horizontalHeader()->resizeSection(c, columns[c].width);
}

// Runs on each change of the notifier or of its marks, and after a step in the two-groups dialog.
// It reads the state afresh each time and keeps nothing between calls, so calling it once too
// often does no harm.
void AssessmentScreen::render()
{
    if (!m_notifier)
        return;
    const AssessmentScreenState &s = m_notifier->state();
    // The app bar is updated before the page is chosen, because the early return below would
    // otherwise leave the save button in its old state during a load or after an error.
    renderActions();
    // Saving marks counts as busy just as loading does. When showPage() returns false the content
    // widgets keep their last values, and a later change brings them up to date.
    if (!showPage(s.isLoading || m_notifier->marks()->state().isSaving, s.error))
        return;
    m_banner->setText(bannerText(s.sportName(), s.classroom));
    showNotice(m_notice, m_notifier->noCycleMessage());

    // With three groups the button reads "Grp (3)" and its tooltip "Groupes (3)"; with none it
    // falls back to "Grp" and the invitation to form groups.
    const int groups = int(s.temporaryGroups.size());
    m_groupsButton->setText(groups ? QStringLiteral("Grp (%1)").arg(groups) : QStringLiteral("Grp"));
    m_groupsButton->setToolTip(groups ? QStringLiteral("Groupes (%1)").arg(groups)
                                      : QStringLiteral("Former Groupes"));
    // Both conditions are needed: a hook that can form groups and a loaded cycle. Either one
    // missing leaves the button disabled.
    m_groupsButton->setEnabled(bool(m_services.formGroups) && s.cycle.has_value());
    showDisplayChoices(m_photos, m_sort, m_gender, s.display);
    // The bar is filled only when there are groups to show; with none it is hidden and its old
    // contents stay unseen.
    m_groupBar->setVisible(groups > 0);
    if (groups > 0)
        m_groupBar->setGroups(s.temporaryGroups, s.display.selectedGroupNames, groupFilterValue(s.display),
                              s.display.sortMode == QLatin1String("group"));
}

// The notifier answers false when it does not take the value as a filter, and the teacher is then
// asked to pick two groups instead.
void AssessmentScreen::chooseGroupFilter(const QString &value)
{
    if (!m_notifier->chooseGroupFilter(value))
        showTwoGroups();
}

// The dialog works through hooks, so it needs no knowledge of the notifier: one applies the chosen
// names, one counts the students left visible, and one redraws this screen behind it. The apply
// hook answers false once the notifier is gone.
void AssessmentScreen::showTwoGroups()
{
    const AssessmentScreenState &s = m_notifier->state();
    TwoGroupsHooks hooks;
    hooks.apply = [this](const QStringList &names) {
        if (!m_notifier)
            return false;
        m_notifier->applyTwoGroups(names);
        return true;
    };
    hooks.visibleCount = [this] { return int(m_notifier->visibleStudents().size()); };
    hooks.render = [this] { render(); };
    // A null result leaves m_twoGroupsDialog as it was, so a dialog that is already open is not
    // forgotten.
    if (TwoGroupsDialog *dialog =
            openTwoGroupsPicker(this, s.temporaryGroups, s.display, app::colors::success, hooks))
        m_twoGroupsDialog = dialog;
}

void AssessmentScreen::applyTemporaryGroups()
{
    if (!m_services.formGroups || !m_notifier)
        return;
    // The request holds its own lists of students and groups, so the group formation does not
    // depend on the notifier's state staying unchanged.
    const GroupFormationRequest request{m_notifier->classroomId(), m_notifier->availableStudents(),
                                        m_notifier->availableGroups(), app::colors::success};
    // The confirmed groups may arrive long after this method has returned. The guarded pointer
    // lets the callback drop them if the screen was closed meanwhile; capturing "this" would leave
    // it dangling.
    QPointer<AssessmentScreen> self(this);
    m_services.formGroups(this, request, [self](const QList<diagnostic::TemporaryGroup> &groups) {
        if (!self || !self->m_notifier)
            return;
        self->m_notifier->applyFormedGroups(groups);
        snackFormedGroups(self, groups.size(), app::colors::success);
    });
}

void AssessmentScreen::buildActions()
{
    // openLiveRace() answers only when the timing has ended, so it is handed to openLater()
    // instead of being run inside the bar's signal.
    connect(m_bar, &EvaluationAppBar::liveRaceRequested, this,
            [this] { app::openLater(this, [this] { openLiveRace(); }); });
    connect(m_bar, &EvaluationAppBar::guideRequested, this, &AssessmentScreen::showEnduranceGuide);
    // The interpretation belongs to a cycle, so without a cycle id, or without a router, the press
    // does nothing.
    connect(m_bar, &EvaluationAppBar::interpretationRequested, this, [this] {
        if (m_context.router && m_notifier && m_notifier->cycleId())
            m_context.router->go(m_notifier->interpretationLocation());
    });
    connect(m_bar, &EvaluationAppBar::exportRequested, this, &AssessmentScreen::showExportOptions);
    connect(m_bar, &EvaluationAppBar::saveRequested, this, &AssessmentScreen::confirmAndSave);
}

// The bar gets a complete description each time, not single changes. Saving is enabled only when
// neither a load nor a save is running; for example, a reload after a live race disables it until
// the load ends.
void AssessmentScreen::renderActions()
{
    if (!m_notifier || !m_bar)
        return;
    const AssessmentScreenState &s = m_notifier->state();
    EvaluationAppBar::Shown shown;
    shown.endurance = isEnduranceActivity(s.sportName());
    shown.compact = m_compact;
    shown.exports = bool(m_services.showExportOptions);
    shown.saveEnabled = !s.isSaving && !s.isLoading;
    m_bar->render(shown);
}

void AssessmentScreen::startShowcase()
{
    if (!m_services.showcase || !isVisible())
        return;
    // The targets are chosen inside the callback, from the sport and layout at the time it is
    // called. An endurance sport gives the live race and then the interpretation, another sport
    // the interpretation alone, and the compact layout an empty list.
    app::startShowcaseOnce(
        this, QStringLiteral("has_seen_showcase_assessment"),
        [this] {
            QList<app::TourTarget *> targets;
            if (m_compact || !m_notifier)
                return targets;
            if (isEnduranceActivity(m_notifier->state().sportName()))
                targets.append(liveRaceTarget());
            targets.append(interpretationTarget());
            return targets;
        },
        QStringLiteral("AssessmentScreen: Showcase error: "), m_services.showcase);
}

SummativeScoringDialog *AssessmentScreen::scoringDialog() const
{
    return m_scoringDialog;
}

// A second press during a save is ignored. The check and the save are passed as callbacks, so
// askBeforeSave() decides whether they run; the report it hands on is empty when nothing is
// missing from the evaluation.
void AssessmentScreen::confirmAndSave()
{
    if (!m_notifier || m_notifier->state().isSaving)
        return;
    askBeforeSave(
        m_notifier->canSave(), [this] { return m_notifier->checkBeforeSave(); },
        [this](const std::optional<IncompleteEvaluationReport> &report) { saveSummativeMarks(report); });
}

bool AssessmentScreen::hasUnsavedEntries() const
{
    return m_notifier && m_notifier->hasUnsavedEntries();
}

// Unlike confirmAndSave(), this shows no warning, because the teacher has already answered the
// leave question. When saving is not possible or one is already running, it gives a finished false
// at once.
QFuture<bool> AssessmentScreen::saveUnsavedEntries()
{
    if (!m_notifier || !m_notifier->canSave() || m_notifier->state().isSaving)
        return platform::readyFuture(false);
    const IncompleteEvaluationReport report = m_notifier->checkBeforeSave();
    // A complete evaluation is saved without a report; an incomplete one is saved all the same,
    // with its report attached.
    return saveSummativeMarks(report.isComplete() ? std::nullopt : std::optional(report));
}

QFuture<bool> AssessmentScreen::saveSummativeMarks(const std::optional<IncompleteEvaluationReport> &report)
{
    if (!m_notifier)
        return platform::readyFuture(false);
    // The continuation uses this screen to show its message, hence the screen is given as the
    // context. The three texts stand for a full save, a save with a report and a failure, and
    // showSaveOutcome() turns the outcome into the returned bool.
    return platform::onContext(m_notifier->saveSummativeMarks(report), this)
        .then([this](EvaluationSaveOutcome outcome) {
            return showSaveOutcome(
                outcome, QStringLiteral("✅ Notes sommatives enregistrées avec succès !"),
                QStringLiteral(
                    "⚠️ Notes enregistrées (Rapport d'incomplétude consigné dans le journal)"),
                QStringLiteral("❌ Erreur lors de l'enregistrement des notes."));
        });
}

void AssessmentScreen::openStudentScoring(const data::StudentRecord &student)
{
    if (!m_notifier)
        return;
    if (isGymnasticsActivity(m_notifier->state().sportName()))
        openGymRoutineDialog(student);
    else
        openScoringDialog(student);
}

SummativeScoringDialog *AssessmentScreen::openScoringDialog(const data::StudentRecord &student)
{
    if (!m_notifier)
        return nullptr;
    // One scoring dialog at a time. The old one deletes itself on close and m_scoringDialog is set
    // to the new one below, so the member never has to track two.
    if (m_scoringDialog)
        m_scoringDialog->close();
    auto *dialog = new SummativeScoringDialog(m_notifier, student, {}, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Only endurance sports get the link from the scoring dialog to the lap timing sheet.
    if (isEnduranceActivity(m_notifier->state().sportName()))
        dialog->setRunSheetHandler([this](const data::StudentRecord &s) { openLapTiming(s.id.value_or(0)); });
    m_scoringDialog = dialog;
    // open() returns at once and does not wait for the dialog, so the caller gets a dialog that is
    // still in use. With WA_DeleteOnClose set, the pointer must not be kept unguarded.
    dialog->open();
    return dialog;
}

std::optional<qint64> AssessmentScreen::lapCycleId() const
{
    return m_notifier ? m_notifier->cycleId() : std::nullopt;
}

// A student without an id is turned away, since the stored routines are looked up by that id. As
// with the scoring dialog, an earlier sheet is closed first.
gymnastics::GymRoutineEvalScreen *AssessmentScreen::openGymRoutineDialog(const data::StudentRecord &student)
{
    if (!m_notifier || !student.id)
        return nullptr;
    if (m_gymDialog)
        m_gymDialog->close();
    const AssessmentScreenState &s = m_notifier->state();
    gymnastics::GymRoutineRequest request;
    request.student = student;
    request.level = s.level;
    // Without a loaded cycle the sheet refuses to save.
    request.cycleId = lapCycleId().value_or(0);
    // A routine already in the state is copied into the request, so the sheet continues from it;
    // otherwise the sheet starts without one.
    if (const auto stored = s.gymEvals.constFind(*student.id); stored != s.gymEvals.cend())
        request.existing = *stored;
    // The sheet's callback guards the notifier itself and does not go through the screen, so a
    // routine stored after the notifier is gone is simply not passed on.
    QPointer<AssessmentNotifier> notifier(m_notifier);
    auto *dialog = new gymnastics::GymRoutineEvalScreen(
        request,
        [notifier](const data::GymRoutineEval &routine) {
            if (notifier)
                notifier->setGymRoutine(routine);
        },
        {m_services.mutations}, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_gymDialog = dialog;
    dialog->open();
    return dialog;
}

gymnastics::GymRoutineEvalScreen *AssessmentScreen::gymRoutineDialog() const
{
    return m_gymDialog;
}

bool AssessmentScreen::openLiveRace()
{
    if (!m_notifier || !m_notifier->state().cycle)
        return false;
    const AssessmentScreenState &s = m_notifier->state();
    endurance::WaveTimingRequest request;
    request.cycleId = s.cycle->id;
    request.classroomId = m_notifier->classroomId();
    request.schoolLevel = s.level;
    request.evalType = QStringLiteral("bilan");
    // Takes the state's full student list and not visibleStudents(), so a gender or group filter
    // does not shorten the wave.
    request.students = s.students;
    QPointer<AssessmentScreen> self(this);
    const bool saved = endurance::openWaveTiming(this, request, {m_services.mutations});
    // The call above lasts as long as the timing does, and the screen may be deleted in the
    // meantime. The guard is tested before any member is touched, and its place in the condition
    // matters.
    if (!saved || !self || !self->m_notifier)
        return false;
    m_notifier->load();
    return true;
}

void AssessmentScreen::showEnduranceGuide()
{
    endurance::showEnduranceGuide(this, 0);
}

void AssessmentScreen::showExportOptions()
{
    if (m_services.showExportOptions && m_notifier)
        m_services.showExportOptions(this, *m_notifier);
}

void AssessmentScreen::goBack()
{
    // Without a notifier there is no known location to return to, so an empty one is passed.
    goBackOr(m_context.router, m_notifier ? m_notifier->backLocation() : QString());
}

// Works like openLiveRace() for a single student, but a save is followed by reading the endurance
// runs alone, not by a full load.
bool AssessmentScreen::openLapTiming(qint64 studentId)
{
    if (!m_notifier || !m_notifier->state().cycle)
        return false;
    const AssessmentScreenState &s = m_notifier->state();
    endurance::LapTimingRequest request;
    request.cycleId = s.cycle->id;
    request.classroomId = m_notifier->classroomId();
    request.schoolLevel = s.level;
    request.evalType = QStringLiteral("bilan");
    QPointer<AssessmentScreen> self(this);
    const bool saved = openLapTimingOf(this, request, s.students, studentId, m_services.mutations);
    if (!saved || !self || !self->m_notifier)
        return false;
    m_notifier->reloadEnduranceRuns();
    return true;
}

} // namespace zoz::assessment
