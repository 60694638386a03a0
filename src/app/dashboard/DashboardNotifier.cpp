/*
 * Holds the dashboard's state and the filter over its students, and tells the views when either
 * changes. Each change copies the current state, alters the copy and passes it to setState(),
 * which stores it and emits one signal, so a listener never sees a half-built state. Loading reads
 * everything through the repository hub in one run, then works out the per-class lists and counts
 * in a continuation on this object. Search results and today's classes are not stored but computed
 * from the state on each call.
 */
#include "app/dashboard/DashboardNotifier.h"

#include "app/bus/AppRefreshBus.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "domain/school/Cycle.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/ProfessorRepository.h"
#include "data/repositories/StudentRepository.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::app::dashboard {

namespace {

// Carries the results of one load from the hub's run to the continuation, so the run itself never
// touches the notifier's state.
struct Loaded
{
    QList<data::Classroom> classrooms;
    QList<data::StudentRecord> students;
    QList<data::ScheduleSlot> slots;
    QList<data::Cycle> cycles;
    std::optional<data::ProfessorProfile> profile;
};

} // namespace

DashboardNotifier::DashboardNotifier(AppRefreshBus *bus, data::RepositoryHub *hub, QObject *parent)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{
    connect(bus ? bus : &AppRefreshBus::instance(), &AppRefreshBus::revisionChanged, this,
            &DashboardNotifier::onDataChanged);
}

// Emits on every call, even when the new state equals the old one.
void DashboardNotifier::setState(DashboardState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

// Announces the loading state first, with the previous data still in it, so views can keep showing
// that until the new data arrives. The returned future also ends normally when the load fails.
QFuture<void> DashboardNotifier::loadDashboardData()
{
    DashboardState loading = m_state;
    loading.isLoading = true;
    setState(loading);
    return platform::onContext(m_hub->run([](data::RepositoryHub &hub) {
               Loaded out;
               const qint64 year = hub.databaseHelper().getActiveSchoolYearId();
               auto classrooms = hub.classroomRepository();
               out.classrooms = classrooms->getClassroomsBySchoolYear(year);
               out.students = hub.studentRepository()->getAllStudentsWithAnthropometry();
               out.slots = classrooms->getAllSchedules();
               out.cycles = hub.cycleRepository()->getAllCycles();
               out.profile = hub.professorRepository()->getProfessorProfile();
               return out;
           }),
                               this)
        .then([this](QFuture<Loaded> f) {
            // Copied when the load ends, not when it began, so a filter chosen in the meantime is
            // kept.
            DashboardState next = m_state;
            next.isLoading = false;
            try {
                // Read before any field is changed: if the load failed, this throws and the old
                // data stays, with only the loading flag taken down.
                const Loaded loaded = f.result();
                next.activeClassrooms = loaded.classrooms;
                next.allStudents = loaded.students;
                next.professorProfile = loaded.profile;
                next.slotsByClassroom.clear();
                for (const data::ScheduleSlot &slot : loaded.slots) {
                    if (slot.classroomId)
                        next.slotsByClassroom[*slot.classroomId].append(slot);
                }
                // The copy still holds the counts of the previous load, so they are cleared first;
                // otherwise each reload would add to them.
                next.studentCountByClassroom.clear();
                next.boyCountByClassroom.clear();
                next.girlCountByClassroom.clear();
                next.studentTotal = 0;
                for (const data::StudentRecord &s : loaded.students) {
                    // A student without a class stays in the full list but is left out of the
                    // counts: of three students, one of them without a class, the total is 2.
                    if (!s.classroomId)
                        continue;
                    ++next.studentCountByClassroom[*s.classroomId];
                    ++next.studentTotal;
                    // A gender that is neither counts in the class total only, so boys and girls
                    // may add up to less: 6 boys, 5 girls and one other give 12 students.
                    if (isBoyGender(s.gender))
                        ++next.boyCountByClassroom[*s.classroomId];
                    else if (isGirlGender(s.gender))
                        ++next.girlCountByClassroom[*s.classroomId];
                }
                next.sportByClassroom.clear();
                for (const data::Cycle &c : loaded.cycles) { // by semester then number: the last one wins
                    if (c.classroomId)
                        next.sportByClassroom.insert(*c.classroomId, c.sportName);
                }
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error loading dashboard data: ") +
                                    QString::fromUtf8(e.what()));
            }
            setState(next);
        });
}

void DashboardNotifier::setFilter(const StudentFilter &filter)
{
    DashboardState next = m_state;
    next.filter = filter;
    setState(next);
}

// Like the two setters below, it copies the filter and replaces one field, so search text, level
// and gender can be changed independently.
void DashboardNotifier::setSearchQuery(const QString &query)
{
    StudentFilter f = m_state.filter;
    f.query = query;
    setFilter(f);
}

void DashboardNotifier::setLevelFilter(const std::optional<QString> &level)
{
    StudentFilter f = m_state.filter;
    f.level = level;
    setFilter(f);
}

void DashboardNotifier::setGenderFilter(const std::optional<QString> &gender)
{
    StudentFilter f = m_state.filter;
    f.gender = gender;
    setFilter(f);
}

// Keeps the search text, unlike clearSearchAndFilters(), which drops that too.
void DashboardNotifier::resetFilters()
{
    StudentFilter f = m_state.filter;
    f.level.reset();
    f.gender.reset();
    setFilter(f);
}

void DashboardNotifier::clearSearchAndFilters()
{
    setFilter({});
}

QHash<qint64, data::Classroom> DashboardNotifier::classroomsById() const
{
    QHash<qint64, data::Classroom> out;
    for (const data::Classroom &c : m_state.activeClassrooms)
        out.insert(c.id, c);
    return out;
}

QList<data::Classroom> DashboardNotifier::todayClassrooms(const QString &todayName) const
{
    return dashboard::todayClassrooms(m_state.activeClassrooms, m_state.slotsByClassroom, todayName);
}

std::optional<data::ScheduleSlot> DashboardNotifier::todaySlotOf(qint64 classroomId, const QString &day) const
{
    // A class without slots gives an empty list here, not an error.
    return dashboard::todaySlotOf(m_state.slotsByClassroom.value(classroomId), day);
}

QList<data::StudentRecord> DashboardNotifier::searchResults() const
{
    if (!isSearchActive())
        return {};
    // Built once per call, so that each student's class is looked up by id instead of searching
    // the list again for every student.
    const QHash<qint64, data::Classroom> byId = classroomsById();
    QList<data::StudentRecord> out;
    for (const data::StudentRecord &s : m_state.allStudents) {
        if (filterStudents(s, byId, m_state.filter))
            out.append(s);
    }
    return out;
}

} // namespace zoz::app::dashboard
