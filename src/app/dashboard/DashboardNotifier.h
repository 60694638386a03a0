#pragma once

#include "app/dashboard/DashboardRules.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::app {

class AppRefreshBus;

namespace dashboard {

// Everything the home screen shows, as loaded from the database, with the search and filters.
struct DashboardState
{
    StudentFilter filter;
    QList<data::Classroom> activeClassrooms; // active school year, not archived, by name
    QList<data::StudentRecord> allStudents;  // every student, by name
    QHash<qint64, QList<data::ScheduleSlot>> slotsByClassroom;
    QHash<qint64, int> studentCountByClassroom;
    QHash<qint64, int> boyCountByClassroom;
    QHash<qint64, int> girlCountByClassroom;
    QHash<qint64, QString> sportByClassroom; // sport of the class's last cycle
    int studentTotal = 0;                    // every student with a class, any year
    std::optional<data::ProfessorProfile> professorProfile;
    bool isLoading = true;
};

// The home screen's state: loads at once and again whenever the whole database changed.
class DashboardNotifier : public QObject
{
    Q_OBJECT
public:
    // Without a bus, listens to the application's one; without a hub, reads the program's
    // database.
    explicit DashboardNotifier(AppRefreshBus *bus = nullptr, data::RepositoryHub *hub = nullptr,
                               QObject *parent = nullptr);

    const DashboardState &state() const { return m_state; }

    // Replaces every data field; a failure keeps the last loaded values (logged only).
    QFuture<void> loadDashboardData();
    // The whole database changed.
    void onDataChanged() { loadDashboardData(); }

    void setSearchQuery(const QString &query);
    void setLevelFilter(const std::optional<QString> &level);
    void setGenderFilter(const std::optional<QString> &gender);
    // Level and gender back to all.
    void resetFilters();
    // Search text, level and gender cleared together.
    void clearSearchAndFilters();

    QHash<qint64, data::Classroom> classroomsById() const;
    QList<data::Classroom> todayClassrooms(const QString &todayName) const;
    std::optional<data::ScheduleSlot> todaySlotOf(qint64 classroomId, const QString &day) const;
    bool isSearchActive() const { return m_state.filter.isActive(); }
    // The students that pass the search, in name order; empty while no search is active.
    QList<data::StudentRecord> searchResults() const;

Q_SIGNALS:
    void changed();

private:
    void setState(DashboardState state);
    void setFilter(const StudentFilter &filter);

    data::RepositoryHub *m_hub;
    DashboardState m_state;
};

} // namespace dashboard
} // namespace zoz::app
