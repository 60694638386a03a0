#pragma once

#include "domain/classes/ScheduleRules.h"
#include "domain/school/Classroom.h"
#include "domain/school/ProfessorProfile.h"
#include "domain/school/ScheduleSlot.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::classes {

// One weekly slot of the school year with its class.
struct TimetableRow
{
    qint64 id = 0;
    qint64 classroomId = 0;
    QString day;
    QString start;
    QString end;
    std::optional<QString> className;
    std::optional<QString> level;
    std::optional<QString> color; // the class's color column

    static TimetableRow fromRow(const QVariantMap &row);
    // The row as the timetable checks read it.
    QVariantMap conflictRow() const;
    bool operator==(const TimetableRow &) const = default;
};

struct TimetableState
{
    std::optional<data::ProfessorProfile> profile;
    QList<TimetableRow> slots;
    bool isLoading = false;
    std::optional<QString> error;
};

// The nine texts of the profile form and its photo.
struct ProfileForm
{
    QString firstName, lastName, grade, echelle, establishment, direction, academie, email, phone;
    std::optional<QString> photoPath;
};

struct SlotEdit
{
    qint64 slotId = 0;
    qint64 classroomId = 0;
    QString className{};
    QString day{}, start{}, end{};
    QString colorHex{};
};

struct NewClassSlots
{
    std::optional<qint64> chosenClassroomId{};
    QString name{};
    QString level{};
    QString colorHex{};
    QList<data::ScheduleSlot> slots{};
};

// The professor's profile and the weekly timetable of the active school year. Its reads and
// writes run on the database worker of the hub it was given (the program's one by default);
// every successful write is reported to the mutation port.
class TimetableNotifier : public QObject
{
    Q_OBJECT
public:
    explicit TimetableNotifier(QObject *parent = nullptr, data::RepositoryHub *hub = nullptr,
                               app::LocalMutationPort *mutations = nullptr);

    const TimetableState &state() const { return m_state; }
    qint64 schoolYearId() const { return m_schoolYearId; }
    const QList<data::Classroom> &classrooms() const { return m_classrooms; }
    // The rows of one school day ("lundi " is Lundi), in list order.
    QList<TimetableRow> slotsOfDay(const QString &day) const;

    // The active school year, its classes, the profile and the year's slots.
    QFuture<void> loadData();
    // False with "Le nom et le prénom sont obligatoires." when a name is blank: nothing written.
    QFuture<bool> saveProfile(const ProfileForm &form);
    QFuture<bool> deleteSlot(qint64 slotId);

    // The checks read the active school year's slots only, as stored now.
    QFuture<ScheduleConflict> checkSlotEdit(const SlotEdit &edit);
    QFuture<ScheduleConflict> checkNewSlots(const NewClassSlots &request);
    // Recolours the class, then moves the slot; false when the slot was not updated.
    QFuture<bool> saveSlotEdit(const SlotEdit &edit);
    // Adds the slots to the chosen class, else to the year's class of that name (case ignored),
    // else to a new class; none when no class could be had.
    QFuture<std::optional<qint64>> saveNewClassSlots(const NewClassSlots &request);

Q_SIGNALS:
    void changed();

private:
    QFuture<void> reload();
    void setState(TimetableState state);
    void setLoading(bool loading);
    void failed(const QString &what, const std::exception &e);
    void notifyMutation();

    data::RepositoryHub *m_hub;
    app::LocalMutationPort *m_mutations;
    TimetableState m_state;
    qint64 m_schoolYearId = 0;
    QList<data::Classroom> m_classrooms;
};

} // namespace zoz::classes
