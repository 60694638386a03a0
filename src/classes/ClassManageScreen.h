#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "classes/ClassesScreen.h"
#include "domain/school/StudentRecord.h"

#include <QFuture>
#include <QList>
#include <QPointer>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
class ConfirmDialog;
class LoadErrorView;
} // namespace zoz::app
namespace zoz::data {
struct ClassroomSummary;
}

namespace zoz::classes {

class ClassSettingsNotifier;

class ClassManageNotifier;
class StudentFormSheet;
class StudentPanel;
class TransferStudentDialog;

// "Gérer la Classe" at "/classes/:id/manage": the students of one class with search and filters,
// each with its actions (profile panel, exemption, transfer, edit, deletion), and the student
// form. Every write goes through the screen's notifier, which tells the sync.
class ClassManageScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    ClassManageScreen(const app::ShellContext &context, qint64 classroomId, ClassesServices services,
                      QWidget *parent = nullptr);

    ClassManageNotifier *notifier() const { return m_notifier; }
    QLineEdit *searchField() const { return m_search; }
    // "Tous", "Garçons", "Filles", "Dispensés", by id.
    app::ChoiceGroup *filterChips() const { return m_chips; }
    QPushButton *addButton() const { return m_add; }
    // "Import Excel"; null while no update hook is set.
    QPushButton *importButton() const { return m_import; }
    // One card per listed student (a ClickableCard named after the student).
    QList<QWidget *> studentCards() const { return m_cards; }
    QLabel *emptyLabel() const { return m_empty; }
    app::LoadErrorView *errorView() const { return m_errorView; }

    QFuture<void> loadData();
    // "Paramètres de la classe": the class's settings sheet once its settings are read.
    void openSettings();
    StudentFormSheet *openStudentForm(const std::optional<data::StudentRecord> &student = std::nullopt);
    StudentPanel *showStudentPanel(const data::StudentRecord &student);
    // Without a confirmation; the message tells the new state.
    QFuture<bool> toggleExemption(const data::StudentRecord &student);
    // The candidates are read first; completes when the dialog (or "Transfert impossible") is open.
    QFuture<void> openTransferDialog(const data::StudentRecord &student);
    // The student's medical record; the list reloads after a save when asked. False when no opener
    // is set.
    QFuture<bool> openMedicalRecord(const data::StudentRecord &student, bool reloadAfterSave = true);
    app::ConfirmDialog *confirmDeleteStudent(const data::StudentRecord &student);
    // The dialog open now, if any (tests).
    TransferStudentDialog *transferDialog() const;

private:
    QWidget *buildContent();
    void render();
    QWidget *studentCard(const data::StudentRecord &student);
    void confirmTransfer(const data::StudentRecord &student, const data::ClassroomSummary &target);
    void showMessage(const QString &text, const QColor &background = {});

    app::ShellContext m_context;
    ClassesServices m_services;
    ClassManageNotifier *m_notifier = nullptr;

    QStackedWidget *m_stack = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_import = nullptr;
    app::ChoiceGroup *m_chips = nullptr;
    QVBoxLayout *m_list = nullptr;
    QList<QWidget *> m_cards;
    QLabel *m_empty = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
    ClassSettingsNotifier *m_settings = nullptr;
    QPointer<TransferStudentDialog> m_transferDialog;
};

} // namespace zoz::classes
