/*
 * Holds the state of one class's home page and signals when it changes. load() does its reading in
 * one job on the hub's worker, carries the results over in a plain struct and merges them into the
 * state back in the notifier's context. The setters copy the state, change it and pass it to
 * setState, which stores it and emits changed(). massarStudents() stands apart: it reads a list
 * for its caller and leaves the state alone.
 */
#include "classes/ClassHubNotifier.h"

#include "classes/ClassQueries.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/SchoolYearRepository.h"
#include "data/repositories/StudentRepository.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::classes {

namespace {

// Carries the results from the worker to the continuation, so the job itself never touches
// m_state.
struct Loaded
{
    std::optional<data::Classroom> classroom;
    QList<data::ScheduleSlot> slots;
    QList<data::Cycle> cycles;
    QList<data::ClassObservation> observations;
    HeadCounts counts;
};

} // namespace

ClassHubNotifier::ClassHubNotifier(qint64 classroomId, std::optional<qint64> initialCycleId,
                                   std::optional<int> initialView, QObject *parent, data::RepositoryHub *hub)
    : QObject(parent)
    , m_classroomId(classroomId)
    , m_initialCycleId(initialCycleId)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{
    m_state.view = initialHubView(initialView, initialCycleId);
}

QString ClassHubNotifier::classRoute() const
{
    return QStringLiteral("/classes/") + QString::number(m_classroomId);
}

void ClassHubNotifier::setState(ClassHubState state)
{
    // The state is stored before the signal, so a slot that calls state() sees the new one.
    m_state = std::move(state);
    Q_EMIT changed();
}

QFuture<void> ClassHubNotifier::load()
{
    // Starts from the current state, so a reload keeps the old content while the loading flag is
    // up.
    ClassHubState s = m_state;
    s.isLoading = true;
    setState(s);
    const qint64 id = m_classroomId;
    QFuture<Loaded> work = m_hub->run([id](data::RepositoryHub &hub) {
        Loaded out;
        const auto classrooms = hub.classroomRepository();
        out.classroom = classrooms->getClassroomById(id);
        out.slots = classrooms->getClassroomSchedule(id);
        const std::optional<data::SchoolYear> year = hub.schoolYearRepository()->getActiveSchoolYear();
        // Without an active school year the cycles are read for year id 1.
        out.cycles = hubCycles(*hub.databaseHelper().database(), id, year ? year->id : 1);
        out.counts = headCounts(classGenders(*hub.databaseHelper().database(), id));
        out.observations = classrooms->getClassObservations(id);
        return out;
    });
    // Taking the future instead of its value lets result() rethrow the worker's exception inside
    // the try block.
    return platform::onContext(work, this).then([this, id](QFuture<Loaded> f) {
        // Copied when the answer arrives, not when the load began, so a view change or dismissal
        // made meanwhile is kept.
        ClassHubState next = m_state;
        next.isLoading = false;
        Loaded loaded;
        try {
            loaded = f.result();
        } catch (const std::exception &e) {
            // What was shown stays; the screen tells of the failure.
            platform::Log::line(QStringLiteral("Error loading class hub data: ") +
                                QString::fromUtf8(e.what()));
            next.loadError = QStringLiteral("Impossible de charger les données de la classe.");
            setState(next);
            return;
        }
        if (loaded.classroom) {
            next.classroom = loaded.classroom;
        } else {
            // A class that is not found does not count as a failure: id 5 gives "Classe #5" with
            // level TC.
            data::Classroom placeholder;
            placeholder.id = id;
            placeholder.name = QStringLiteral("Classe #") + QString::number(id);
            placeholder.level = QStringLiteral("TC");
            next.classroom = placeholder;
        }
        next.weeklySlots = loaded.slots;
        next.cycles = loaded.cycles;
        next.selectedCycle = chooseHubCycle(
            loaded.cycles, m_state.selectedCycle ? std::optional(m_state.selectedCycle->id) : std::nullopt,
            m_initialCycleId);
        // The copy still holds the previous reminders; without clearing, each reload would add
        // them again.
        next.evaluationAlerts.clear();
        next.homeworkReminders.clear();
        for (const data::ClassObservation &o : std::as_const(loaded.observations)) {
            // The two tests are independent, so an observation that meets both goes into both
            // lists.
            if (o.isIncompleteEvaluationAlert())
                next.evaluationAlerts.append(o);
            if (o.isHomework())
                next.homeworkReminders.append(o);
        }
        next.counts = loaded.counts;
        next.loadError.reset();
        setState(next);
    });
}

void ClassHubNotifier::setView(int view)
{
    ClassHubState s = m_state;
    s.view = view;
    setState(s);
}

void ClassHubNotifier::selectCycle(qint64 cycleId)
{
    ClassHubState s = m_state;
    // An id that is not in the list changes nothing and emits nothing.
    for (const data::Cycle &c : std::as_const(s.cycles)) {
        if (c.id == cycleId) {
            s.selectedCycle = c;
            s.view = int(HubView::modules);
            setState(s);
            return;
        }
    }
}

void ClassHubNotifier::dismissAlerts(std::optional<qint64> cycleId)
{
    ClassHubState s = m_state;
    // An empty optional is a key of its own, for reminders without a cycle. load() does not clear
    // the set, so a dismissal lasts as long as this notifier.
    s.dismissedAlertCycles.insert(cycleId);
    setState(s);
}

void ClassHubNotifier::dismissHomework(std::optional<qint64> cycleId)
{
    ClassHubState s = m_state;
    s.dismissedHomeworkCycles.insert(cycleId);
    setState(s);
}

QFuture<std::optional<QList<data::StudentRecord>>> ClassHubNotifier::massarStudents()
{
    using Answer = std::optional<QList<data::StudentRecord>>;
    if (!m_state.classroom)
        return platform::readyFuture(Answer());
    const qint64 id = m_state.classroom->id;
    return platform::onContext(m_hub->run([id](data::RepositoryHub &hub) {
               QList<data::StudentRecord> students = hub.studentRepository()->getStudentsByClassroom(id);
               // Fills gaps in the list handed out, without writing to the database: a missing
               // gender becomes "M".
               for (data::StudentRecord &s : students) {
                   if (!s.classroomId)
                       s.classroomId = id;
                   if (!s.gender)
                       s.gender = QStringLiteral("M");
               }
               return students;
           }),
                               this)
        .then([](QFuture<QList<data::StudentRecord>> f) {
            // A class without students answers with an empty list; only a failure answers with
            // none.
            try {
                return Answer(f.result());
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Erreur ouverture dialogue Massar: ") +
                                    QString::fromUtf8(e.what()));
            }
            return Answer();
        });
}

} // namespace zoz::classes
