#include "association/AssScreen.h"

#include "app/sidebar/AppSidebar.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "association/AssTeamsNotifier.h"
#include "association/AssWidgets.h"
#include "association/AssignMemberDialog.h"
#include "association/CreateTeamDialog.h"
#include "association/EditMemberDialog.h"
#include "association/TeamCard.h"
#include "association/TeamSheet.h"
#include "platform/async/Async.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace zoz::association {

namespace {

constexpr int kLoadingPage = 0;
constexpr int kContentPage = 1;
constexpr int kErrorPage = 2;

} // namespace

AssScreen::AssScreen(const app::ShellContext &context, AssociationServices services, QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Association Sportive (ASS)"), parent)
    , m_context(context)
{
    setAccessibleName(QStringLiteral("Association Sportive (ASS)"));
    setDrawer([context] { return new app::AppSidebar(context, QStringLiteral("/ass")); });
    m_notifier = new AssTeamsNotifier(this, services.hub, services.mutations);
    connect(m_notifier, &AssTeamsNotifier::changed, this, &AssScreen::render);

    m_stack = app::loadingStack(buildContent());
    m_errorView = new app::LoadErrorView;
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, [this] { loadData(); });
    m_stack->addWidget(m_errorView);
    setBody(m_stack);
    render();
    loadData();
}

QFuture<void> AssScreen::loadData()
{
    return m_notifier->loadData();
}

QWidget *AssScreen::buildContent()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);

    m_header = new QWidget(page);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->addStretch(1);
    auto *create = new QPushButton(QStringLiteral("Créer équipe"), m_header);
    create->setIcon(app::appIcon(app::AppIcon::add, Qt::white));
    create->setAccessibleName(create->text());
    connect(create, &QPushButton::clicked, this, [this] { openCreateTeamDialog(); });
    header->addWidget(create);
    layout->addWidget(m_header);

    m_tabs = new QTabBar(page);
    m_tabs->setAccessibleName(QStringLiteral("Onglets de l'association"));
    m_tabs->setExpanding(true);
    m_tabs->addTab(QStringLiteral("Élèves (0)"));
    m_tabs->addTab(QStringLiteral("Équipes (0)"));
    layout->addWidget(m_tabs);

    // The students' filters come here, under the tabs and above both of them.
    m_filters = new QWidget(page);
    m_filters->setAccessibleName(QStringLiteral("Filtres des élèves"));
    new QVBoxLayout(m_filters);
    m_filters->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_filters);

    m_pages = new QStackedWidget(page);
    m_students = new QListWidget;
    m_students->setAccessibleName(QStringLiteral("Élèves"));
    m_students->setSelectionMode(QAbstractItemView::NoSelection);
    m_pages->addWidget(m_students);
    m_pages->addWidget(buildTeamsTab());
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    layout->addWidget(m_pages, 1);
    return page;
}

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

void AssScreen::render()
{
    const AssState &s = m_notifier->state();
    if (s.isLoading) {
        m_stack->setCurrentIndex(kLoadingPage);
        return;
    }
    if (const auto error = m_notifier->loadError();
        error && m_notifier->directory().students.isEmpty() && s.teams.isEmpty()) {
        m_errorView->setMessage(*error);
        m_stack->setCurrentIndex(kErrorPage);
        return;
    }
    m_tabs->setTabText(0, QStringLiteral("Élèves (") +
                              QString::number(m_notifier->directory().students.size()) + u')');
    m_tabs->setTabText(1, QStringLiteral("Équipes (") + QString::number(s.teams.size()) + u')');
    renderStudents();
    renderTeams();
    m_stack->setCurrentIndex(kContentPage);
}

void AssScreen::renderStudents()
{
    m_students->clear();
    const AssDirectory &d = m_notifier->directory();
    const auto memberships = m_notifier->membershipsByStudent();
    QHash<qint64, QString> teamNames;
    for (const AssTeam &t : m_notifier->state().teams)
        teamNames.insert(t.id, t.name);
    for (const data::StudentRecord &s : d.students) {
        QString line = AssignMemberDialog::studentEntry(s, d.classNames);
        QStringList teams;
        for (const AssTeamMember &m : memberships.value(s.id.value_or(0)))
            teams.append(teamNames.value(m.teamId));
        if (!teams.isEmpty())
            line += QStringLiteral(" · ⚽ ") + teams.join(QStringLiteral(", "));
        m_students->addItem(line);
    }
}

void AssScreen::renderTeams()
{
    while (QLayoutItem *item = m_cardList->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_cards.clear();
    const QList<AssTeam> &teams = m_notifier->state().teams;
    m_teamsPages->setCurrentIndex(teams.isEmpty() ? 0 : 1);
    QWidget *list = m_cardList->parentWidget();
    for (const AssTeam &team : teams) {
        auto *card = new TeamCard(team, list);
        connect(card, &TeamCard::clicked, this, [this, team] { openTeamSheet(team); });
        connect(card, &TeamCard::addPlayerRequested, this, [this, team] { openAssignDialog(team); });
        connect(card, &TeamCard::deleteRequested, this, [this, team] { deleteTeam(team); });
        m_cardList->addWidget(card);
        m_cards.append(card);
    }
    m_cardList->addStretch(1);
}

void AssScreen::showMessage(const QString &text)
{
    app::SnackBar::show(this, text);
}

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

AssignMemberDialog *AssScreen::openAssignDialog(const std::optional<AssTeam> &team,
                                                const std::optional<data::StudentRecord> &student)
{
    const AssState &s = m_notifier->state();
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

TeamSheet *AssScreen::openTeamSheet(const AssTeam &team)
{
    TeamSheet *sheet = TeamSheet::open(this, m_notifier, team);
    connect(sheet, &TeamSheet::addPlayerRequested, this, [this](const AssTeam &t) { openAssignDialog(t); });
    connect(sheet, &TeamSheet::editRequested, this, &AssScreen::openEditDialog);
    connect(sheet, &TeamSheet::removeRequested, this, &AssScreen::removeMember);
    return sheet;
}

QFuture<bool> AssScreen::deleteTeam(const AssTeam &team)
{
    app::ConfirmOptions ask;
    ask.title = QStringLiteral("Supprimer l'équipe");
    ask.message = QStringLiteral("Supprimer l'équipe ") + team.name + QStringLiteral(" et ses ") +
                  QString::number(team.memberCount) + QStringLiteral(" membres ?");
    ask.confirmLabel = QStringLiteral("Supprimer");
    ask.destructive = true;
    const qint64 id = team.id;
    return afterConfirmation(
        ask, [this, id] { return m_notifier->deleteTeam(id, m_notifier->schoolYearId()); },
        QStringLiteral("Équipe ASS supprimée."));
}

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

QFuture<bool> AssScreen::afterConfirmation(const app::ConfirmOptions &ask,
                                           std::function<QFuture<bool>()> write, const QString &doneMessage)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> out = promise->future();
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

} // namespace zoz::association
