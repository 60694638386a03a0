#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "classes/TimetableNotifier.h"

#include <QFuture>
#include <QPointer>

#include <optional>

class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::platform {
class FileDialogs;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::classes {

class AddClassSlotsSheet;
class SlotEditorSheet;

// "Profil & Tableau de Service" at "/professor": the teacher's profile for report headers, and
// the weekly timetable of the active school year, one card per school day. "?tab=1" opens the
// timetable.
class ProfessorProfileScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    ProfessorProfileScreen(const app::ShellContext &context, int initialTab,
                           data::RepositoryHub *hub = nullptr, app::LocalMutationPort *mutations = nullptr,
                           QWidget *parent = nullptr);

    TimetableNotifier *notifier() const { return m_notifier; }
    QTabWidget *tabs() const { return m_tabs; }
    // In form order: Prénom, Nom, Grade, Échelle, Établissement, Direction, Académie, Email, Téléphone.
    const QList<QLineEdit *> &fields() const { return m_fields; }
    std::optional<QString> photoPath() const { return m_photoPath; }
    QString avatarText() const;

    QFuture<void> loadData();
    QFuture<bool> submitProfile();
    void pickPhoto();
    void removePhoto();
    QFuture<bool> deleteSlot(qint64 slotId);
    SlotEditorSheet *openSlotEditor(const TimetableRow &row);
    AddClassSlotsSheet *openAddSheet();
    QFuture<bool> saveSlotEdit(const SlotEdit &edit);
    QFuture<bool> saveNewClassSlots(const NewClassSlots &request);

private:
    QWidget *buildProfileTab();
    QWidget *buildTimetableTab();
    void render();
    void renderTimetable();
    void fillForm();
    void renderAvatar();
    void openPhotoSheet();

    app::ShellContext m_context;
    QPointer<TimetableNotifier> m_notifier;
    platform::FileDialogs *m_files = nullptr;
    std::optional<QString> m_photoPath;
    QStackedWidget *m_stack = nullptr;
    QTabWidget *m_tabs = nullptr;
    QToolButton *m_avatar = nullptr;
    QList<QLineEdit *> m_fields;
    QVBoxLayout *m_days = nullptr;
    QPointer<QWidget> m_openSheet;
};

} // namespace zoz::classes
