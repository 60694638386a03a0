#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "association/AssTeamsNotifier.h"
#include "domain/association/AssTeam.h"
#include "domain/school/StudentRecord.h"

#include <QFuture>
#include <QPointer>

#include <functional>

class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace zoz::app {
struct ConfirmOptions;
class LoadErrorView;
class LocalMutationPort;
} // namespace zoz::app
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::association {

class AssignMemberDialog;
class CreateTeamDialog;
class EditMemberDialog;
class TeamCard;
class TeamSheet;

struct AssociationServices
{
    app::LocalMutationPort *mutations = nullptr;
    // Where the notifier reads; the program's own when null.
    data::RepositoryHub *hub = nullptr;
};

// "Association Sportive (ASS)" at "/ass": the school's students and the association's teams of
// the active year, in two tabs, with the team sheet and the team and member dialogs. Dialogs open
// without blocking, so the call that opens one returns first.
class AssScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    AssScreen(const app::ShellContext &context, AssociationServices services, QWidget *parent = nullptr);

    AssTeamsNotifier *notifier() const { return m_notifier; }
    QTabBar *tabs() const { return m_tabs; }
    QStackedWidget *tabPages() const { return m_pages; }
    QList<TeamCard *> teamCards() const { return m_cards; }
    // The header row's and the teams tab's slots for the next parts of the screen.
    QWidget *headerRow() const { return m_header; }
    QWidget *filterBar() const { return m_filters; }

    QFuture<void> loadData();
    CreateTeamDialog *openCreateTeamDialog();
    // Refused with a message (and null) while there is no team or no student.
    AssignMemberDialog *openAssignDialog(const std::optional<AssTeam> &team,
                                         const std::optional<data::StudentRecord> &student = std::nullopt);
    EditMemberDialog *openEditDialog(const AssTeamMember &member);
    TeamSheet *openTeamSheet(const AssTeam &team);
    // Ask first; complete with whether the write was done.
    QFuture<bool> deleteTeam(const AssTeam &team);
    QFuture<bool> removeMember(const AssTeamMember &member);

private:
    QWidget *buildContent();
    QWidget *buildTeamsTab();
    void render();
    void renderTeams();
    void renderStudents();
    void showMessage(const QString &text);
    QFuture<bool> afterConfirmation(const app::ConfirmOptions &ask, std::function<QFuture<bool>()> write,
                                    const QString &doneMessage);

    app::ShellContext m_context;
    QPointer<AssTeamsNotifier> m_notifier;
    QStackedWidget *m_stack = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_filters = nullptr;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    QListWidget *m_students = nullptr;
    QStackedWidget *m_teamsPages = nullptr;
    QVBoxLayout *m_cardList = nullptr;
    QList<TeamCard *> m_cards;
};

} // namespace zoz::association
