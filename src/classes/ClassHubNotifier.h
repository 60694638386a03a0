#pragma once

#include "domain/classes/HubRules.h"
#include "domain/school/ClassObservation.h"
#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"
#include "domain/school/ScheduleSlot.h"
#include "domain/school/StudentRecord.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <optional>
#include <set>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::classes {

struct ClassHubState
{
    std::optional<data::Classroom> classroom;
    QList<data::ScheduleSlot> weeklySlots;
    QList<data::Cycle> cycles;
    std::optional<data::Cycle> selectedCycle;
    QList<data::ClassObservation> evaluationAlerts;
    std::set<std::optional<qint64>> dismissedAlertCycles;
    QList<data::ClassObservation> homeworkReminders;
    std::set<std::optional<qint64>> dismissedHomeworkCycles;
    HeadCounts counts;
    bool isLoading = true;
    int view = int(HubView::menu);
    // Set when a load failed; the screen shows it instead of the hub while no class is known.
    std::optional<QString> loadError;
};

// The home page of one class: the class, its slots, its cycles with the selected one, its
// reminders and head counts. Reads run on the database worker of the hub it was given (the
// program's one by default).
class ClassHubNotifier : public QObject
{
    Q_OBJECT
public:
    ClassHubNotifier(qint64 classroomId, std::optional<qint64> initialCycleId, std::optional<int> initialView,
                     QObject *parent = nullptr, data::RepositoryHub *hub = nullptr);

    const ClassHubState &state() const { return m_state; }
    qint64 classroomId() const { return m_classroomId; }
    // "/classes/5".
    QString classRoute() const;

    // Reads everything again; a failure keeps what was shown and sets the load error.
    QFuture<void> load();

    void setView(int view);
    // Selects the cycle and shows its modules.
    void selectCycle(qint64 cycleId);
    void dismissAlerts(std::optional<qint64> cycleId);
    void dismissHomework(std::optional<qint64> cycleId);

    // The class's students for the Massar marks workbook; none before the class is loaded or
    // when they cannot be read (logged).
    QFuture<std::optional<QList<data::StudentRecord>>> massarStudents();

Q_SIGNALS:
    void changed();

private:
    void setState(ClassHubState state);

    qint64 m_classroomId;
    std::optional<qint64> m_initialCycleId;
    data::RepositoryHub *m_hub;
    ClassHubState m_state;
};

} // namespace zoz::classes
