#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "classes/MedicalRecordOpener.h"
#include "classes/ClassroomsNotifier.h"
#include "domain/marks/StudentCycleGrade.h"
#include "domain/school/Classroom.h"
#include "domain/school/StudentRecord.h"

#include <QFuture>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace zoz::app {
class AppRefreshBus;
class CardGrid;
class LoadErrorView;
struct GridRule;
class LocalMutationPort;
} // namespace zoz::app

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::classes {

class CreateClassDialog;
struct NewClassroom;

// What the classes list uses of the subsystems above it, handed in by the executable. A missing
// hook is skipped (its button is not shown).
struct ClassesServices
{
    app::LocalMutationPort *mutations = nullptr;
    // Import of several classes from one school workbook; done() reloads the list.
    std::function<void(QWidget *context, std::function<void()> done)> pickMultiClassMassarWorkbook = {};
    // The update of one class from its latest Massar list (the class while loaded); done()
    // reloads the students. While empty, the class-management screen hides "Import Excel".
    std::function<void(QWidget *context, qint64 classroomId, const std::optional<data::Classroom> &classroom,
                       std::function<void()> done)>
        startMassarDifferentialSync = {};
    std::function<QWidget *(const QString &placement, const app::ShellContext &shell, QWidget *parent)>
        storePromoBanner = {};
    // The Massar marks workbook of one class with its students; while empty, the class hub hides
    // its "Exporter les notes" card.
    std::function<void(QWidget *context, const data::Classroom &classroom,
                       const QList<data::StudentRecord> &students)>
        openMassarMarksFill = {};
    // The groups-and-bibs page of one class; while empty, the class-management screen hides its
    // "Groupes physiologiques & Dossards" button.
    std::function<void(QWidget *context, qint64 classroomId)> openGroupsAndBibs = {};
    // One student's mark out of 20 in one cycle for the student panel, run on the database
    // worker (the synthesis's computation); while empty, the panel shows no mark.
    std::function<std::optional<marks::StudentCycleGrade>(data::RepositoryHub &, qint64 classroomId,
                                                          qint64 cycleId, qint64 studentId)>
        studentCycleGrade = {};
    // A student's medical record; while empty, its entries are hidden.
    MedicalRecordOpener openMedicalRecord = {};
    // Where the notifiers read and what tells of a replaced database; the program's own when null.
    data::RepositoryHub *hub = nullptr;
    app::AppRefreshBus *bus = nullptr;
};

// "Mes classes" at "/classes": the classes of the active school year as cards, with search,
// count, the exempted students' badge and class creation.
class ClassesScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    ClassesScreen(const app::ShellContext &context, ClassesServices services, QWidget *parent = nullptr);

    // 4 columns of 155 from 900, 3 from 600, else 2 of ratio 1.1.
    static const QList<app::GridRule> &gridRules();

    ClassroomsNotifier *notifier() const { return m_notifier; }
    qint64 schoolYearId() const { return m_schoolYearId; }
    qint64 exemptedCount() const { return m_exemptedCount; }
    QLineEdit *searchField() const { return m_search; }
    app::CardGrid *grid() const { return m_grid; }
    QLabel *countLabel() const { return m_count; }
    QToolButton *exemptedBadge() const { return m_badge; }
    // Shown instead of the list when the classes could not be read.
    app::LoadErrorView *errorView() const { return m_errorView; }

    // School year, classes with their slots, exempted count. A list that could not be read shows
    // the notifier's error with "Réessayer"; other failures are logged only.
    QFuture<void> loadData();
    CreateClassDialog *openCreateClassDialog();
    // Creates the class the form describes, in the screen's school year; a failure shows a red
    // snack bar.
    QFuture<std::optional<data::Classroom>> onClassCreated(const NewClassroom &request);

Q_SIGNALS:
    // A new notifier holds the screen's state (at start and after each data revision).
    void notifierReplaced();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildContent();
    void onDataRestored();
    // The guided tour stands at its class-creation step.
    bool tourAtCreateClass() const;
    void render();
    void openExemptedList();

    app::ShellContext m_context;
    ClassesServices m_services;
    QPointer<ClassroomsNotifier> m_notifier;
    qint64 m_schoolYearId = 0;
    qint64 m_exemptedCount = 0;
    bool m_firstFrameDone = false;

    QStackedWidget *m_stack = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_count = nullptr;
    QToolButton *m_badge = nullptr;
    app::CardGrid *m_grid = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
};

} // namespace zoz::classes
