#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "association/AssTeamsNotifier.h"
#include "domain/association/AssTeam.h"
#include "domain/massar/StudentFileParser.h"
#include "domain/school/StudentRecord.h"

#include <QFuture>
#include <QPointer>

#include <functional>

class QLabel;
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
namespace zoz::platform {
class FileDialogs;
class Launcher;
} // namespace zoz::platform

namespace zoz::association {

class AssFilterBar;
class AssTalentDetectionModal;
class AssignMemberDialog;
class CreateTeamDialog;
class EditMemberDialog;
class ExportChoiceSheet;
class ImportPreviewDialog;
class ManualAddDialog;
class StudentCard;
class StudentDetailsSheet;
class TeamCard;
class TeamSheet;
struct AssExportOutcome;
struct AssImportResult;
struct StudentsExportInput;
struct TeamExportInput;

struct AssociationServices
{
    app::LocalMutationPort *mutations = nullptr;
    // Where the notifier reads; the program's own when null.
    data::RepositoryHub *hub = nullptr;
    // The system's when null.
    platform::Launcher *launcher = nullptr;
    platform::FileDialogs *fileDialogs = nullptr;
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
    QWidget *headerRow() const { return m_header; }
    AssFilterBar *filterBar() const { return m_filters; }
    // The cards made so far (a page at a time as the list scrolls).
    QList<StudentCard *> studentCards() const { return m_studentCards; }
    // The students the filters keep, in load order.
    QList<data::StudentRecord> filteredStudents() const;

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

    StudentDetailsSheet *showStudentDetailsSheet(const data::StudentRecord &student,
                                                 const std::optional<AssTeamMember> &membership,
                                                 const std::optional<AssTeam> &team);
    // Null with a message when the filters keep nobody.
    ExportChoiceSheet *showStudentsExportSheet();
    ExportChoiceSheet *showTeamExportSheet(const QList<AssTeamMember> &members, const AssTeam &team);
    // Each writes its file into the association's export folder, then tells the outcome in a
    // snack bar; a PDF written is then shared (on a desktop: its folder shown).
    AssExportOutcome exportTeamExcel(const QList<AssTeamMember> &members, const AssTeam &team);
    AssExportOutcome exportTeamPdf(const QList<AssTeamMember> &members, const AssTeam &team);
    AssExportOutcome exportStudentsExcel();
    AssExportOutcome exportStudentsPdf();

    AssTalentDetectionModal *openTalentDetection();
    ManualAddDialog *showManualAddDialog();
    // Picks a list (xlsx, xls, csv), reads it off the UI thread (the import button tells it),
    // then opens its preview; null when nothing is shown.
    QFuture<ImportPreviewDialog *> importStudentsFile();
    ImportPreviewDialog *showImportPreviewDialog(const QString &fileName,
                                                 const massar::StudentListRead &read);
    QFuture<std::optional<AssImportResult>> confirmImport(const QList<massar::StudentListRow> &rows,
                                                          std::optional<qint64> classId);
    // The import's summary from its counts.
    static QString importMessage(const AssImportResult &result);

private:
    void setReadingFile(bool reading);
    QWidget *buildContent();
    QWidget *buildHeader();
    QWidget *buildStudentsTab();
    TeamExportInput teamInput(const QList<AssTeamMember> &members, const AssTeam &team) const;
    StudentsExportInput studentsInput() const;
    void tell(const AssExportOutcome &outcome, bool share);
    QWidget *buildTeamsTab();
    void render();
    void renderTeams();
    void renderStudents();
    void appendStudentCards();
    void showMessage(const QString &text);
    void showToned(const QString &text, const QColor &color, int ms = 4000);
    QFuture<bool> afterConfirmation(const app::ConfirmOptions &ask, std::function<QFuture<bool>()> write,
                                    const QString &doneMessage);

    app::ShellContext m_context;
    data::RepositoryHub *m_hub;
    platform::Launcher *m_launcher;
    platform::FileDialogs *m_fileDialogs;
    QPointer<AssTeamsNotifier> m_notifier;
    QStackedWidget *m_stack = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
    QWidget *m_header = nullptr;
    AssFilterBar *m_filters = nullptr;
    QLabel *m_studentCount = nullptr;
    QPushButton *m_importButton = nullptr;
    bool m_readingFile = false;
    QLabel *m_teamCount = nullptr;
    QStackedWidget *m_studentPages = nullptr;
    QVBoxLayout *m_studentList = nullptr;
    QList<StudentCard *> m_studentCards;
    // What the filters keep; cards are made a page at a time as the list is scrolled.
    QList<data::StudentRecord> m_kept;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    QStackedWidget *m_teamsPages = nullptr;
    QVBoxLayout *m_cardList = nullptr;
    QList<TeamCard *> m_cards;
};

} // namespace zoz::association
