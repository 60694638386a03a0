#pragma once

#include "domain/classes/ScheduleRules.h"
#include "domain/school/Classroom.h"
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

struct ClassSettingsState
{
    std::optional<data::Classroom> classroom;
    bool isSaving = false;
    // Why the last action did not go through, in French.
    std::optional<QString> error;
};

// The settings of one class: its name, level and colour, its weekly slots, its deletion. Every
// save that lands is told to the sync through the mutation port.
class ClassSettingsNotifier : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { saved, refused, failed };

    ClassSettingsNotifier(qint64 classroomId, app::LocalMutationPort *mutations = nullptr,
                          QObject *parent = nullptr, data::RepositoryHub *hub = nullptr);

    const ClassSettingsState &state() const { return m_state; }
    qint64 classroomId() const { return m_classroomId; }

    QFuture<void> load();

    // Refused (error set, nothing written) for a blank name or one another class holds.
    QFuture<Outcome> saveClassEdits(const QString &name, const QString &level, const QString &colorHex);
    // The class with its students and everything that hangs on them.
    QFuture<bool> deleteClass();

    // The class's slots with the defaults of a missing value, or one Monday slot when it has none.
    QFuture<QList<data::ScheduleSlot>> loadWeeklySlots();
    // The slots against the other classes' timetable and each other; fails when the timetable
    // cannot be read.
    QFuture<ScheduleConflict> checkWeeklySlots(const QList<data::ScheduleSlot> &slots);
    // Replaces every slot of the class, in the active school year.
    QFuture<bool> saveWeeklySlots(const QList<data::ScheduleSlot> &slots);

Q_SIGNALS:
    void changed();
    void classSaved();
    void slotsSaved();
    void classDeleted();

private:
    void setState(ClassSettingsState state);
    void setError(const std::optional<QString> &error);

    qint64 m_classroomId;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    ClassSettingsState m_state;
};

} // namespace zoz::classes
