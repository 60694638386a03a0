/*
 * Runs the association screen: it draws the students and teams held by AssTeamsNotifier and opens
 * the dialogs that change them. Each change signal from the notifier leads to render(), which
 * picks the loading, error or content page and refreshes counts, filters, student cards and team
 * cards. Filter changes take the shorter way to renderStudents(). Dialogs get the notifier and
 * write through it, so the screen keeps no copy of the data beyond m_kept, the filtered students
 * behind the visible cards. Exports and imports report through snack bars, and an import file is
 * parsed on a worker thread.
 */
#include "association/AssScreen.h"

#include "app/sidebar/AppSidebar.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/Labels.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "association/AssExports.h"
#include "association/AssFilterBar.h"
#include "association/AssTalentDetectionModal.h"
#include "association/AssTeamsNotifier.h"
#include "association/AssWidgets.h"
#include "association/AssignMemberDialog.h"
#include "association/CreateTeamDialog.h"
#include "association/EditMemberDialog.h"
#include "association/ExportChoiceSheet.h"
#include "association/ImportPreviewDialog.h"
#include "association/ManualAddDialog.h"
#include "association/StudentCard.h"
#include "association/StudentDetailsSheet.h"
#include "association/TeamCard.h"
#include "association/TeamSheet.h"
#include "domain/massar/StudentFileParser.h"
#include "domain/association/ExportRules.h"
#include "domain/association/StudentFilters.h"
#include "export_kit/ExportFileActions.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Launcher.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace zoz::association {

namespace {

// These must match the order in which the constructor fills m_stack: loading and content come from
// loadingStack(), and the error view is added after them.
constexpr int kLoadingPage = 0;
constexpr int kContentPage = 1;
constexpr int kErrorPage = 2;

} // namespace

AssScreen::AssScreen(const app::ShellContext &context, AssociationServices services, QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Association Sportive (ASS)"), parent)
    , m_context(context)
    , m_hub(services.hub)
    , m_launcher(services.launcher ? services.launcher : &platform::Launcher::instance())
    , m_fileDialogs(services.fileDialogs ? services.fileDialogs : &platform::FileDialogs::instance())
{
    setAccessibleName(QStringLiteral("Association Sportive (ASS)"));
    // The sidebar is made by a callback, which therefore keeps its own copy of the context instead
    // of a reference to the parameter.
    setDrawer([context] { return new app::AppSidebar(context, QStringLiteral("/ass")); });
    // Must exist before the first render() and loadData(), which both use it.
    m_notifier = new AssTeamsNotifier(this, services.hub, services.mutations);
    connect(m_notifier, &AssTeamsNotifier::changed, this, &AssScreen::render);

    m_stack = app::loadingStack(buildContent());
    m_errorView = new app::LoadErrorView;
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, [this] { loadData(); });
    m_stack->addWidget(m_errorView);
    setBody(m_stack);
    // Draws the notifier's state once before loading starts, since changed() has not been emitted
    // for it yet.
    render();
    loadData();
}

// Used for the first load and for the error view's retry. The page follows from the notifier's
// changed signal and not from the returned future, which merely tells a caller when loading has
// ended.
QFuture<void> AssScreen::loadData()
{
    return m_notifier->loadData();
}

QWidget *AssScreen::buildContent()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);
    m_header = buildHeader();
    layout->addWidget(m_header);

    m_tabs = new QTabBar(page);
    m_tabs->setAccessibleName(QStringLiteral("Onglets de l'association"));
    m_tabs->setExpanding(true);
    // Students first, teams second: the tab index drives m_pages directly, so both must be filled
    // in the same order. render() also writes the counts by these positions.
    m_tabs->addTab(QStringLiteral("Élèves (0)"));
    m_tabs->addTab(QStringLiteral("Équipes (0)"));
    layout->addWidget(m_tabs);

    // Above both tabs; it filters the students tab only.
    m_filters = new AssFilterBar(page);
    connect(m_filters, &AssFilterBar::filtersChanged, this, &AssScreen::renderStudents);
    connect(m_filters, &AssFilterBar::exportRequested, this, [this] { showStudentsExportSheet(); });
    layout->addWidget(m_filters);

    m_pages = new QStackedWidget(page);
    m_pages->addWidget(buildStudentsTab());
    m_pages->addWidget(buildTeamsTab());
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    layout->addWidget(m_pages, 1);
    return page;
}

// The two count labels are kept as fields for render(), and the import button for
// setReadingFile(), which relabels and disables it while a file is read.
QWidget *AssScreen::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    const QString chip = QStringLiteral(
        "background: #F1F5F9; color: #0F172A; border-radius: 10px; padding: 4px 10px; font-weight: 700;");
    m_studentCount = plainLabel(QStringLiteral("👥 0 élèves"), header, chip);
    m_teamCount = plainLabel(QStringLiteral("🏆 0 équipes"), header, chip);
    m_studentCount->setWordWrap(false);
    m_teamCount->setWordWrap(false);
    row->addWidget(m_studentCount);
    row->addWidget(m_teamCount);
    row->addStretch(1);
    // Each call also appends the button to the row, so the order of the calls is the order on
    // screen.
    auto button = [header, row](const QString &text, app::AppIcon icon, const QString &background) {
        auto *b = new QPushButton(text, header);
        b->setIcon(app::appIcon(icon, Qt::white));
        b->setAccessibleName(text);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }").arg(background));
        row->addWidget(b);
        return b;
    };
    QPushButton *import = button(QStringLiteral("Importer"), app::AppIcon::upload, QStringLiteral("#16A34A"));
    m_importButton = import;
    connect(import, &QPushButton::clicked, this,
            [this] { app::openLater(this, [this] { importStudentsFile(); }); });
    QPushButton *create =
        button(QStringLiteral("Créer équipe"), app::AppIcon::add, QStringLiteral("#2563EB"));
    connect(create, &QPushButton::clicked, this, [this] { openCreateTeamDialog(); });
    QPushButton *elite = button(QStringLiteral("✨ Élite"), app::AppIcon::rocket, QStringLiteral("#1E293B"));
    // Replaces the white icon set by the helper with an amber one for this button only.
    elite->setIcon(app::appIcon(app::AppIcon::rocket, QColor(0xF5, 0x9E, 0x0B)));
    connect(elite, &QPushButton::clicked, this, [this] { openTalentDetection(); });
    auto *manual = new QToolButton(header);
    manual->setIcon(app::appIcon(app::AppIcon::person, app::colors::accent));
    manual->setIconSize(QSize(22, 22));
    manual->setToolTip(QStringLiteral("Ajout manuel d'un élève"));
    manual->setAccessibleName(manual->toolTip());
    connect(manual, &QToolButton::clicked, this, [this] { showManualAddDialog(); });
    row->addWidget(manual);
    return header;
}

// Page 0 is the scrolling list and page 1 the empty notice. The teams tab uses the opposite order,
// which matters to whoever sets the index.
QWidget *AssScreen::buildStudentsTab()
{
    m_studentPages = new QStackedWidget;
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    list->setAccessibleName(QStringLiteral("Élèves"));
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, scroll](int value) {
        // Loads the next cards 400 pixels before the end, so the list grows before the reader
        // reaches its bottom.
        if (value >= scroll->verticalScrollBar()->maximum() - 400)
            appendStudentCards();
    });
    m_studentList = new QVBoxLayout(list);
    m_studentList->setSpacing(8);
    scroll->setWidget(list);
    m_studentPages->addWidget(scroll);

    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto *people = new QLabel(empty);
    people->setPixmap(app::iconPixmap(app::AppIcon::group, app::colors::hint, 56, devicePixelRatioF()));
    people->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(people);
    for (const auto &[text, style] : {std::pair{QStringLiteral("Aucun élève correspondant trouvé"),
                                                QStringLiteral("font-size: 16px; font-weight: 700;")},
                                      std::pair{QStringLiteral("Ajustez vos filtres ou importez des élèves."),
                                                QStringLiteral("color: #475569;")}}) {
        QLabel *l = plainLabel(text, empty, style);
        l->setAlignment(Qt::AlignCenter);
        emptyLayout->addWidget(l);
    }
    emptyLayout->addStretch(2);
    m_studentPages->addWidget(empty);
    return m_studentPages;
}

// Page 0 is the empty notice with its create button and page 1 the list, the reverse of the
// students tab.
QWidget *AssScreen::buildTeamsTab()
{
    m_teamsPages = new QStackedWidget;

    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto *trophy = new QLabel(empty);
    trophy->setPixmap(app::iconPixmap(app::AppIcon::trophy, app::colors::hint, 64, devicePixelRatioF()));
    trophy->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(trophy);
    QLabel *none = plainLabel(QStringLiteral("Aucune équipe ASS créée"), empty,
                              QStringLiteral("font-size: 16px; font-weight: 700; color: #475569;"));
    none->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(none);
    auto *first = new QPushButton(QStringLiteral("Créer la première équipe"), empty);
    first->setAccessibleName(first->text());
    connect(first, &QPushButton::clicked, this, [this] { openCreateTeamDialog(); });
    emptyLayout->addWidget(first, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(2);
    m_teamsPages->addWidget(empty);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    m_cardList = new QVBoxLayout(list);
    m_cardList->setSpacing(10);
    scroll->setWidget(list);
    m_teamsPages->addWidget(scroll);
    return m_teamsPages;
}

// Safe to repeat: it derives everything from the notifier's current state. While loading it stops
// at the first test, so labels and cards keep their former content behind the loading page.
void AssScreen::render()
{
    const AssState &s = m_notifier->state();
    if (s.isLoading) {
        m_stack->setCurrentIndex(kLoadingPage);
        return;
    }
    // The error page is shown only when there is nothing else to show. If students or teams from
    // an earlier load are still held, the content stays on screen despite the error.
    if (const auto error = m_notifier->loadError();
        error && m_notifier->directory().students.isEmpty() && s.teams.isEmpty()) {
        m_errorView->setMessage(*error);
        m_stack->setCurrentIndex(kErrorPage);
        return;
    }
    m_tabs->setTabText(0, QStringLiteral("Élèves (") +
                              QString::number(m_notifier->directory().students.size()) + u')');
    m_tabs->setTabText(1, QStringLiteral("Équipes (") + QString::number(s.teams.size()) + u')');
    const QList<data::StudentRecord> &students = m_notifier->directory().students;
    m_studentCount->setText(QStringLiteral("👥 ") + QString::number(students.size()) +
                            QStringLiteral(" élèves"));
    m_teamCount->setText(QStringLiteral("🏆 ") + QString::number(s.teams.size()) + QStringLiteral(" équipes"));
    // Comes before renderStudents() because it can drop a class filter whose class is gone. It
    // emits filtersChanged() in that case alone, so the explicit call below is still needed for
    // the usual one.
    m_filters->setCounts(students, m_notifier->directory().classNames,
                         int(m_notifier->membershipsByStudent().size()));
    renderStudents();
    renderTeams();
    m_stack->setCurrentIndex(kContentPage);
}

// Works on the loaded students in their order. The cards and the students export both use it, so a
// file holds the students the filters keep, including those whose cards have not been created yet.
QList<data::StudentRecord> AssScreen::filteredStudents() const
{
    const auto memberships = m_notifier->membershipsByStudent();
    // Only the ids matter here: matchesFilters() needs to know whether a student is in a team, not
    // which one.
    QSet<qint64> inTeams;
    for (auto it = memberships.constBegin(); it != memberships.constEnd(); ++it)
        inTeams.insert(it.key());
    QList<data::StudentRecord> out;
    for (const data::StudentRecord &s : m_notifier->directory().students) {
        if (matchesFilters(s, m_filters->filters(), inTeams))
            out.append(s);
    }
    return out;
}

namespace {

// The membership shown for a student: the last of his in the loaded order.
std::optional<AssTeamMember> shownMembership(const QHash<qint64, QList<AssTeamMember>> &memberships,
                                             qint64 id)
{
    const QList<AssTeamMember> list = memberships.value(id);
    return list.isEmpty() ? std::nullopt : std::optional<AssTeamMember>(list.last());
}

// Returns nothing both without a membership and when its team is not in the list, so a card can
// have a membership but no team.
std::optional<AssTeam> teamOf(const QList<AssTeam> &teams, const std::optional<AssTeamMember> &m)
{
    if (m) {
        for (const AssTeam &t : teams) {
            if (t.id == m->teamId)
                return t;
        }
    }
    return std::nullopt;
}

} // namespace

void AssScreen::renderStudents()
{
    // Filters can change during a load. The cards are then left alone, since render() builds them
    // again once loading ends.
    if (m_notifier->state().isLoading)
        return;
    // The layout and m_studentCards are emptied together, because the size of that list tells
    // appendStudentCards() where to go on.
    app::clearLayout(m_studentList);
    m_studentCards.clear();
    m_kept = filteredStudents();
    m_studentPages->setCurrentIndex(m_kept.isEmpty() ? 1 : 0);
    // The closing stretch must be in place first: appendStudentCards() inserts each card just
    // before the last layout item.
    m_studentList->addStretch(1);
    appendStudentCards();
}

// Creates the next 60 cards at most, which keeps a long list quick to open. The number of cards
// already made is the starting point: with 150 students kept, successive calls reach 60, 120 and
// 150, and the next one returns at once. It reads m_kept rather than filtering again, so one list
// is paged from start to end.
void AssScreen::appendStudentCards()
{
    constexpr int kPage = 60;
    const qsizetype from = m_studentCards.size();
    if (from >= m_kept.size())
        return;
    const auto memberships = m_notifier->membershipsByStudent();
    const QList<AssTeam> &teams = m_notifier->state().teams;
    const QMap<qint64, QString> &names = m_notifier->directory().classNames;
    QWidget *list = m_studentList->parentWidget();
    for (qsizetype i = from; i < std::min<qsizetype>(from + kPage, m_kept.size()); ++i) {
        const data::StudentRecord &s = m_kept.at(i);
        const std::optional<AssTeamMember> m = shownMembership(memberships, s.id.value_or(0));
        const std::optional<AssTeam> team = teamOf(teams, m);
        auto *card = new StudentCard(s, names, m, team, list);
        connect(card, &StudentCard::clicked, this,
                [this, s, m, team] { showStudentDetailsSheet(s, m, team); });
        // No team is given, so the dialog starts on the first one.
        connect(card, &StudentCard::assignRequested, this, [this, s] { openAssignDialog(std::nullopt, s); });
        // Connected only for a student who has a membership, as the handler dereferences it.
        if (m)
            connect(card, &StudentCard::editRequested, this, [this, m] { openEditDialog(*m); });
        // Before the closing stretch.
        m_studentList->insertWidget(m_studentList->count() - 1, card);
        m_studentCards.append(card);
    }
}

void AssScreen::renderTeams()
{
    while (QLayoutItem *item = m_cardList->takeAt(0)) {
        // deleteLater() instead of delete, because the rebuild may be reached from a signal of the
        // very card being removed. The layout item itself no longer belongs to the layout and is
        // deleted at once.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_cards.clear();
    const QList<AssTeam> &teams = m_notifier->state().teams;
    m_teamsPages->setCurrentIndex(teams.isEmpty() ? 0 : 1);
    QWidget *list = m_cardList->parentWidget();
    for (const AssTeam &team : teams) {
        // The handlers below copy the team, so a card acts on the team it shows even after the
        // notifier's list has been replaced.
        auto *card = new TeamCard(team, list);
        connect(card, &TeamCard::clicked, this, [this, team] { openTeamSheet(team); });
        connect(card, &TeamCard::addPlayerRequested, this, [this, team] { openAssignDialog(team); });
        connect(card, &TeamCard::deleteRequested, this, [this, team] { deleteTeam(team); });
        m_cardList->addWidget(card);
        m_cards.append(card);
    }
    // Added after the cards to push them to the top. The loop above removes it on the next call
    // along with the rest.
    m_cardList->addStretch(1);
}

void AssScreen::showMessage(const QString &text)
{
    app::SnackBar::show(this, text);
}

void AssScreen::showToned(const QString &text, const QColor &color, int ms)
{
    app::SnackOptions options;
    options.background = color;
    options.duration = std::chrono::milliseconds(ms);
    app::SnackBar::show(this, text, options);
}

// Returns the open dialog without waiting for it. Like the other dialogs here it deletes itself on
// closing, so a caller must not keep the pointer beyond that.
CreateTeamDialog *AssScreen::openCreateTeamDialog()
{
    auto *dialog = new CreateTeamDialog(m_notifier, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &CreateTeamDialog::created, this, [this](const AssTeam &team) {
        showMessage(QStringLiteral("✅ Équipe ") + team.name + QStringLiteral(" créée avec succès !"));
    });
    dialog->open();
    return dialog;
}

// Either argument may be missing: without a team the first one is proposed, and without a student
// the dialog receives none. Returns nullptr after a message when there is no team or no student to
// work with.
AssignMemberDialog *AssScreen::openAssignDialog(const std::optional<AssTeam> &team,
                                                const std::optional<data::StudentRecord> &student)
{
    const AssState &s = m_notifier->state();
    // Must stay ahead of the dialog even when a team is passed: value_or() evaluates teams.first()
    // in any case, and first() needs a list that is not empty.
    if (s.teams.isEmpty()) {
        showMessage(QStringLiteral("Veuillez créer une équipe ASS avant d'affecter des membres."));
        return nullptr;
    }
    if (m_notifier->directory().students.isEmpty()) {
        showMessage(QStringLiteral("Aucun élève trouvé dans la base de données."));
        return nullptr;
    }
    auto *dialog = new AssignMemberDialog(m_notifier, team.value_or(s.teams.first()), student, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &AssignMemberDialog::assigned, this, &AssScreen::showMessage);
    dialog->open();
    return dialog;
}

EditMemberDialog *AssScreen::openEditDialog(const AssTeamMember &member)
{
    auto *dialog = new EditMemberDialog(m_notifier, member, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &EditMemberDialog::saved, this, &AssScreen::showMessage);
    dialog->open();
    return dialog;
}

// The sheet only asks; the screen acts. Its requests to add, edit, remove, export or show details
// end in the same methods that the cards use.
TeamSheet *AssScreen::openTeamSheet(const AssTeam &team)
{
    TeamSheet *sheet = TeamSheet::open(this, m_notifier, team);
    connect(sheet, &TeamSheet::addPlayerRequested, this, [this](const AssTeam &t) { openAssignDialog(t); });
    connect(sheet, &TeamSheet::editRequested, this, &AssScreen::openEditDialog);
    connect(sheet, &TeamSheet::removeRequested, this, &AssScreen::removeMember);
    // The signal gives the team first and the members second, while showTeamExportSheet() takes
    // them the other way round, hence the lambda.
    connect(
        sheet, &TeamSheet::exportRequested, this,
        [this](const AssTeam &t, const QList<AssTeamMember> &members) { showTeamExportSheet(members, t); });
    connect(sheet, &TeamSheet::detailsRequested, this, [this](const AssTeamMember &m, const AssTeam &t) {
        // The membership carries its own student, but the details sheet needs a full record, so it
        // is resolved against the loaded students.
        data::StudentRecord student = memberStudent(m.studentId, m.student, m_notifier->directory().students);
        showStudentDetailsSheet(student, m, t);
    });
    return sheet;
}

// The future gives true only when the teacher agreed and the notifier reported the deletion done.
// The count in the question comes from the team as passed in.
QFuture<bool> AssScreen::deleteTeam(const AssTeam &team)
{
    app::ConfirmOptions ask;
    ask.title = QStringLiteral("Supprimer l'équipe");
    ask.message = QStringLiteral("Supprimer l'équipe ") + team.name + QStringLiteral(" et ses ") +
                  QString::number(team.memberCount) + QStringLiteral(" membres ?");
    ask.confirmLabel = QStringLiteral("Supprimer");
    ask.destructive = true;
    // Only the id is kept for the write. The school year is read when the teacher confirms, not
    // when the question opens.
    const qint64 id = team.id;
    return afterConfirmation(
        ask, [this, id] { return m_notifier->deleteTeam(id, m_notifier->schoolYearId()); },
        QStringLiteral("Équipe ASS supprimée."));
}

// Works like deleteTeam(), with the membership's id and not the student's: the player leaves the
// team, and the student record is not what is named for removal.
QFuture<bool> AssScreen::removeMember(const AssTeamMember &member)
{
    app::ConfirmOptions ask;
    ask.title = QStringLiteral("Retirer de l'équipe");
    ask.message = QStringLiteral("Retirer ") + member.student.name + QStringLiteral(" de l'équipe ?");
    ask.confirmLabel = QStringLiteral("Retirer");
    ask.destructive = true;
    const qint64 id = member.id;
    return afterConfirmation(
        ask, [this, id] { return m_notifier->removeMember(id, m_notifier->schoolYearId()); },
        QStringLiteral("Joueur retiré de l'équipe."));
}

// Joins question and write into one future. Declining gives false without calling write; agreeing
// calls it and passes its result on. doneMessage appears only after a true result, so a refused or
// failed write ends in false with no message from here.
QFuture<bool> AssScreen::afterConfirmation(const app::ConfirmOptions &ask,
                                           std::function<QFuture<bool>()> write, const QString &doneMessage)
{
    // Shared because several callbacks hold it and a QPromise can only be moved. It also has to
    // outlive this function, which returns before the teacher has answered.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> out = promise->future();
    // Each path through the callbacks calls this once: on declining, after the write, or from one
    // of the two failure handlers. A path without it would leave the caller's future unfinished.
    auto finish = [promise](bool value) {
        promise->addResult(value);
        promise->finish();
    };
    auto failed = [finish](const std::exception_ptr &) { finish(false); };
    platform::whenDone(
        app::ConfirmDialog::ask(window(), ask), this,
        [this, write, doneMessage, finish, failed](bool confirmed) {
            if (!confirmed) {
                finish(false);
                return;
            }
            platform::whenDone(
                write(), this,
                [this, doneMessage, finish](bool done) {
                    if (done)
                        showMessage(doneMessage);
                    finish(done);
                },
                failed);
        },
        failed);
    return out;
}

// Shows one student with the membership and team passed in, without looking them up again. The
// sheet's requests go to the assign, edit and remove methods of this screen.
StudentDetailsSheet *AssScreen::showStudentDetailsSheet(const data::StudentRecord &student,
                                                        const std::optional<AssTeamMember> &membership,
                                                        const std::optional<AssTeam> &team)
{
    StudentDetailsSheet *sheet =
        StudentDetailsSheet::open(this, student, m_notifier->directory().classNames, membership, team);
    connect(sheet, &StudentDetailsSheet::assignRequested, this,
            [this](const data::StudentRecord &s) { openAssignDialog(std::nullopt, s); });
    connect(sheet, &StudentDetailsSheet::editRequested, this, &AssScreen::openEditDialog);
    connect(sheet, &StudentDetailsSheet::removeRequested, this, &AssScreen::removeMember);
    return sheet;
}

ExportChoiceSheet *AssScreen::showStudentsExportSheet()
{
    // Filtered here for the empty check and the count in the title only. The export filters again
    // when it runs, so it follows the filters and data of that moment.
    const QList<data::StudentRecord> kept = filteredStudents();
    if (kept.isEmpty()) {
        showMessage(QStringLiteral("Aucun élève à exporter avec les filtres actuels."));
        return nullptr;
    }
    ExportChoiceSheet *sheet = ExportChoiceSheet::open(
        this, QStringLiteral("Exporter les élèves ASS (") + QString::number(kept.size()) + u')',
        QStringLiteral("Choisissez le format d'exportation avec toutes les colonnes détaillées :"),
        {{QStringLiteral("Exporter en PDF"),
          QStringLiteral("Document officiel paysager prêt à imprimer et partager")},
         {QStringLiteral("Exporter en Excel (.xlsx)"),
          QStringLiteral("Tableau Excel complet avec coordonnées, biométrie et statut ASS")}});
    connect(sheet, &ExportChoiceSheet::chosen, this, [this](int index) {
        // The index is the position in the list of choices above: 0 is PDF, 1 is Excel. Reordering
        // the choices means changing this test, and the one in showTeamExportSheet() works the
        // same way.
        const bool pdf = index == 0;
        showToned(pdf ? QStringLiteral("Génération du document PDF en cours...")
                      : QStringLiteral("Génération du fichier Excel en cours..."),
                  app::colors::inkMuted, 2000);
        // The message is drawn before the document is built.
        app::openLater(this, [this, pdf] {
            if (pdf)
                exportStudentsPdf();
            else
                exportStudentsExcel();
        });
    });
    return sheet;
}

ExportChoiceSheet *AssScreen::showTeamExportSheet(const QList<AssTeamMember> &members, const AssTeam &team)
{
    ExportChoiceSheet *sheet = ExportChoiceSheet::open(
        this, QStringLiteral("🏆 Exporter l'équipe : ") + team.name,
        QStringLiteral("Discipline : ") + team.sport + QStringLiteral(" · ") +
            QString::number(members.size()) + QStringLiteral(" joueur(s)"),
        {{QStringLiteral("Feuille d'équipe en PDF"),
          QStringLiteral("Roster officiel avec postes, maillots, capitaines et contacts")},
         {QStringLiteral("Feuille d'équipe en Excel (.xlsx)"),
          QStringLiteral("Format Excel éditable avec colonnes joueurs, parents et biométrie")}});
    // Members and team are copied into the handler, so the file holds the team as it was when the
    // sheet opened, unlike the students export.
    connect(sheet, &ExportChoiceSheet::chosen, this, [this, members, team](int index) {
        if (index == 0)
            exportTeamPdf(members, team);
        else
            exportTeamExcel(members, team);
    });
    return sheet;
}

// All loaded students are handed over, not just the members, because the builders resolve each
// member's record from that list.
TeamExportInput AssScreen::teamInput(const QList<AssTeamMember> &members, const AssTeam &team) const
{
    TeamExportInput in;
    in.team = team;
    in.members = members;
    in.students = m_notifier->directory().students;
    in.classNames = m_notifier->directory().classNames;
    in.date = platform::Clock::today();
    return in;
}

// Gathers what the builders need to print a student's team without asking the notifier: one
// membership for each student and the teams by id.
StudentsExportInput AssScreen::studentsInput() const
{
    StudentsExportInput in;
    in.students = filteredStudents();
    const auto memberships = m_notifier->membershipsByStudent();
    for (auto it = memberships.constBegin(); it != memberships.constEnd(); ++it) {
        if (!it->isEmpty())
            in.membershipByStudent.insert(it.key(), it->last());
    }
    for (const AssTeam &t : m_notifier->state().teams)
        in.teamById.insert(t.id, t);
    in.classNames = m_notifier->directory().classNames;
    // Only these two filters are passed on by name, as they are printed under the PDF's title.
    // Search, class and team status act through the filtered list alone.
    in.genderFilter = m_filters->filters().genderFilter;
    in.categoryFilter = m_filters->filters().categoryFilter;
    in.date = platform::Clock::today();
    return in;
}

// Shows the outcome in green or red for as long as it asks. Sharing happens only after a
// successful export, since the path is empty otherwise. The PDF exports ask for it and the Excel
// ones do not.
void AssScreen::tell(const AssExportOutcome &outcome, bool share)
{
    showToned(outcome.message, outcome.ok ? app::colors::success : app::colors::error,
              int(outcome.duration.count()));
    if (outcome.ok && share)
        exportkit::shareExportedFile(*m_launcher, outcome.path, QFileInfo(outcome.path).fileName());
}

AssExportOutcome AssScreen::exportTeamExcel(const QList<AssTeamMember> &members, const AssTeam &team)
{
    // The association:: prefix is needed: inside the class the plain name would find this member
    // function and not the free one. The other three exports need it too.
    const AssExportOutcome out = association::exportTeamExcel(teamInput(members, team));
    tell(out, false);
    return out;
}

AssExportOutcome AssScreen::exportTeamPdf(const QList<AssTeamMember> &members, const AssTeam &team)
{
    const AssExportOutcome out = association::exportTeamPdf(teamInput(members, team));
    tell(out, true);
    return out;
}

AssExportOutcome AssScreen::exportStudentsExcel()
{
    const AssExportOutcome out = association::exportStudentsExcel(studentsInput());
    tell(out, false);
    return out;
}

AssExportOutcome AssScreen::exportStudentsPdf()
{
    const AssExportOutcome out = association::exportStudentsPdf(studentsInput());
    tell(out, true);
    return out;
}

// The modal reports a pick through the callback it is given. The team may be missing, in which
// case openAssignDialog() starts on the first one.
AssTalentDetectionModal *AssScreen::openTalentDetection()
{
    auto *modal = new AssTalentDetectionModal(
        m_notifier->schoolYearId(), m_notifier,
        [this](const data::StudentRecord &student, const std::optional<AssTeam> &team) {
            openAssignDialog(team, student);
        },
        m_hub, this);
    modal->setAttribute(Qt::WA_DeleteOnClose);
    modal->open();
    return modal;
}

ManualAddDialog *AssScreen::showManualAddDialog()
{
    auto *dialog = new ManualAddDialog(m_notifier, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ManualAddDialog::saved, this,
            [this](const QString &text) { showToned(text, app::colors::success); });
    connect(dialog, &ManualAddDialog::failed, this,
            [this](const QString &text) { showToned(text, app::colors::error); });
    dialog->open();
    return dialog;
}

// Ends in the open preview dialog, or in nullptr when nothing was picked, the file could not be
// read or it held no valid student. Nothing is stored at this stage; that waits for the preview to
// be confirmed.
QFuture<ImportPreviewDialog *> AssScreen::importStudentsFile()
{
    platform::FilePickRequest request;
    request.title = QStringLiteral("Importer des élèves ASS");
    request.extensions = {QStringLiteral("xlsx"), QStringLiteral("xls"), QStringLiteral("csv")};
    const std::optional<platform::PickedFile> picked = m_fileDialogs->pickFile(window(), request);
    // m_readingFile is tested after the picker closes, so a file picked while another is still
    // being read is dropped without a message.
    if (!picked || m_readingFile)
        return platform::readyFuture<ImportPreviewDialog *>(nullptr);
    if (!picked->error.isEmpty()) {
        platform::Log::line(QStringLiteral("Error importing Excel in ASS: ") + picked->error);
        showToned(QStringLiteral("Erreur lors de l'importation : ") + picked->error, app::colors::error);
        return platform::readyFuture<ImportPreviewDialog *>(nullptr);
    }
    setReadingFile(true);
    // A large or hostile list is read off the UI thread; the button shows the reading meanwhile.
    QFuture<massar::StudentListRead> read = QtConcurrent::run([file = *picked]() mutable {
        // Content is read here only when the picker delivered a path without it, which keeps the
        // disk access off the UI thread as well.
        if (file.content.isEmpty() && file.error.isEmpty() && !file.path.isEmpty())
            platform::FileDialogs::readContent(file);
        if (!file.error.isEmpty()) {
            platform::Log::line(QStringLiteral("Error importing Excel in ASS: ") + file.error);
            massar::StudentListRead unread;
            unread.error = QStringLiteral("❌ Le fichier n'a pas pu être ouvert.");
            return unread;
        }
        return massar::StudentFileParser::read(file.content, file.name);
    });
    return platform::onContext(read, this)
        .then([this, name = picked->name](QFuture<massar::StudentListRead> done) -> ImportPreviewDialog * {
            // Comes first so the button is usable again whichever way the rest goes.
            setReadingFile(false);
            massar::StudentListRead list;
            try {
                list = done.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error importing Excel in ASS: ") +
                                    QString::fromUtf8(e.what()));
                list.error = QStringLiteral("❌ La liste des élèves n'a pas pu être lue.");
            }
            // Decided by the rows and not by the error: a read that delivered rows goes on to the
            // preview, which receives the whole result.
            if (list.rows.isEmpty()) {
                // The reader's refusal carries its own mark.
                showToned(list.error.value_or(QStringLiteral(
                              "⚠️ Aucun élève valide trouvé dans le fichier sélectionné.")),
                          app::colors::warning);
                return nullptr;
            }
            return showImportPreviewDialog(name, list);
        });
}

// The flag blocks a second import and the button shows why. The accessible name changes with the
// text so that screen readers announce the same state.
void AssScreen::setReadingFile(bool reading)
{
    m_readingFile = reading;
    if (!m_importButton)
        return;
    const QString text = reading ? QStringLiteral("Lecture du fichier…") : QStringLiteral("Importer");
    m_importButton->setText(text);
    m_importButton->setAccessibleName(text);
    m_importButton->setEnabled(!reading);
}

// The dialog gets the class names so that a class can be chosen for the import. Its confirmation
// carries the rows to store and that class, which may be missing.
ImportPreviewDialog *AssScreen::showImportPreviewDialog(const QString &fileName,
                                                        const massar::StudentListRead &read)
{
    auto *dialog =
        new ImportPreviewDialog(m_notifier, fileName, read, m_notifier->directory().classNames, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ImportPreviewDialog::confirmed, this,
            [this](const QList<massar::StudentListRow> &rows, std::optional<qint64> classId) {
                confirmImport(rows, classId);
            });
    dialog->open();
    return dialog;
}

// Three wordings: 3 created and 2 updated name both numbers, 3 created and 0 updated name the new
// students only, and 0 created and 5 updated fall through to the last text.
QString AssScreen::importMessage(const AssImportResult &r)
{
    const QString c = QString::number(r.created);
    const QString u = QString::number(r.updated);
    if (r.created >= 1 && r.updated >= 1)
        return QStringLiteral("✅ Import réussi : ") + c + QStringLiteral(" nouvel(s) élève(s) ajouté(s), ") +
               u + QStringLiteral(" existant(s) mis à jour sans doublon !");
    if (r.created >= 1)
        return QStringLiteral("✅ Import réussi : ") + c +
               QStringLiteral(" nouvel(s) élève(s) ajouté(s) dans l'ASS !");
    return QStringLiteral("✅ Import réussi : ") + u +
           QStringLiteral(" élève(s) existant(s) mis à jour (aucun doublon créé) !");
}

// Turns the confirmed rows into student records and hands them to the notifier in one call. An
// empty result means that the import failed and gives the red message; otherwise importMessage()
// words the counts. The same result is passed on to the caller.
QFuture<std::optional<AssImportResult>> AssScreen::confirmImport(const QList<massar::StudentListRow> &rows,
                                                                 std::optional<qint64> classId)
{
    QList<data::StudentRecord> records;
    // The chosen class goes into each record as well as into the import call below, so both always
    // name the same one.
    for (const massar::StudentListRow &r : rows)
        records.append(importedStudentRecord(r, classId));
    QFuture<std::optional<AssImportResult>> done = m_notifier->importStudents(records, classId);
    return platform::onContext(done, this).then([this](QFuture<std::optional<AssImportResult>> f) {
        const std::optional<AssImportResult> r = f.result();
        if (r)
            showToned(importMessage(*r), app::colors::success);
        else
            showToned(QStringLiteral("Erreur lors de l'importation : aucun élève n'a été enregistré."),
                      app::colors::error);
        return r;
    });
}

} // namespace zoz::association
