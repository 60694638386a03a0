/*
 * Holds the roll call of one session, with a state code, penalty and note per pupil, loaded from
 * the database, changed in memory and written back in one go. loadContext finds the class, session
 * and cycle; loadSessionAttendance then fills m_state and the level's deductions, which setStatus
 * uses to price a code. What setStatus and markAllPresent change is not stored until
 * saveAttendance. Database work goes through the hub on copies of what it needs, and m_state is
 * replaced as a whole through setState. loadRegister lays the marks on screen over the stored ones
 * for an export.
 */
#include "cycles/AttendanceNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "cycles/CyclesQueries.h"
#include "cycles/RegisterAttendance.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/AttendanceRepository.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/PenaltyConfigRepository.h"
#include "data/repositories/SchoolYearRepository.h"
#include "data/repositories/SessionRepository.h"
#include "data/repositories/StudentRepository.h"
#include "data/sql/Database.h"
#include "domain/cycles/DeductionScale.h"
#include "domain/marks/BehaviourMax.h"
#include "domain/school/SchoolYearRules.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <stdexcept>

namespace zoz::cycles {

namespace {

const QString kSaveError = QStringLiteral("Erreur lors de l'enregistrement");

// What the worker brings back in one trip: the level's deductions by state code and the session's
// stored records.
struct LoadedRollCall
{
    LevelDeductions levelPenalties;
    QList<data::AttendanceRecord> records;
};

// WrongSession is kept apart from Failed for the log only; the user sees the same error text for
// both.
enum class SaveOutcome { Saved, Failed, WrongSession };

bool belongsToClass(const std::optional<data::Cycle> &cycle, qint64 classroomId)
{
    // A cycle without a class is shared and suits any class, while a missing cycle suits none. For
    // class 7, a cycle of class 7 or of no class passes and one of class 8 does not.
    return cycle && (!cycle->classroomId || *cycle->classroomId == classroomId);
}

} // namespace

int AttendanceState::countOf(const QString &code) const
{
    // Codes are compared exactly. loadSessionAttendance leaves exempted pupils out of states, so
    // they are not counted; with P, A, P the count for "P" is 2.
    int n = 0;
    for (const QString &c : states) {
        if (c == code)
            ++n;
    }
    return n;
}

// A null hub or cache means the program's shared one. A null mutation port stays null, so it must
// be tested before use, as saveAttendance does.
AttendanceNotifier::AttendanceNotifier(app::LocalMutationPort *mutations, data::RepositoryHub *hub,
                                       PenaltyScaleCache *cache, QObject *parent)
    : QObject(parent)
    , m_mutations(mutations)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
    , m_cache(cache ? cache : &PenaltyScaleCache::instance())
{}

void AttendanceNotifier::setState(AttendanceState state)
{
    // The state is in place before changed() goes out, so a listener that calls back reads the new
    // one.
    m_state = std::move(state);
    Q_EMIT changed();
}

QFuture<RollCallContext> AttendanceNotifier::loadContext(qint64 classroomId, qint64 sessionId,
                                                         std::optional<qint64> routeCycleId)
{
    return m_hub->run([classroomId, sessionId, routeCycleId](data::RepositoryHub &hub) {
        const auto classroom = hub.classroomRepository()->getClassroomById(classroomId);
        // Only a missing class is an error here; the session and the cycle may be absent from the
        // result.
        if (!classroom)
            throw std::runtime_error(QString(QStringLiteral("Classe #") + QString::number(classroomId) +
                                             QStringLiteral(" introuvable"))
                                         .toStdString());
        RollCallContext out;
        out.classroom = *classroom;
        out.session = hub.sessionRepository()->getSessionById(sessionId);
        auto cycles = hub.cycleRepository();
        auto &db = *hub.databaseHelper().database();
        // The first fitting cycle wins, as later calls change nothing once out.cycle is set. The
        // order of the calls below is thus the order of preference: route, session, the class's
        // own first cycle, then a shared one.
        const auto accept = [&](std::optional<data::Cycle> c) {
            if (!out.cycle && belongsToClass(c, classroomId))
                out.cycle = c;
        };
        // A route cycle of another class is passed over without an error: with route cycle 4 of
        // class 8 and a session in cycle 5 of class 7, class 7 gets cycle 5.
        if (routeCycleId)
            accept(cycles->getCycleById(*routeCycleId));
        if (out.session)
            accept(cycles->getCycleById(out.session->cycleId));
        if (!out.cycle) {
            if (const auto own = firstClassCycle(db, classroomId))
                accept(cycles->getCycleById(own->id));
        }
        if (!out.cycle) {
            const auto year = hub.schoolYearRepository()->getActiveSchoolYear();
            if (const auto shared = firstSharedCycle(db, year ? year->id : 1))
                accept(cycles->getCycleById(shared->id));
        }
        // 0 means that neither a cycle nor a session was found; loadRegister then looks the cycle
        // up by session id.
        out.rollCallCycleId = out.cycle ? out.cycle->id : out.session ? out.session->cycleId : 0;
        // Renumbers the class 1 to n and lists it in that order.
        out.students = hub.studentRepository()->getStudentsByClassroom(classroomId);
        return out;
    });
}

QFuture<void> AttendanceNotifier::loadSessionAttendance(qint64 classroomId, const QString &level,
                                                        qint64 cycleId, qint64 sessionId,
                                                        const QList<RosterStudent> &students)
{
    // Starts from the current state, so earlier marks stay in place while the load runs and if it
    // fails.
    AttendanceState loading = m_state;
    loading.isLoading = true;
    loading.error.reset();
    setState(loading);
    return platform::onContext(m_hub->run([level, sessionId](data::RepositoryHub &hub) {
               LoadedRollCall out;
               for (const data::PenaltyConfig &row :
                    hub.penaltyConfigRepository()->getPenaltiesByLevel(level))
                   out.levelPenalties.insert(row.stateCode, row.deductionValue);
               out.records = hub.attendanceRepository()->getSessionAttendance(sessionId);
               return out;
           }),
                               this)
        .then([this, classroomId, level, cycleId, sessionId, students](QFuture<LoadedRollCall> done) {
            try {
                const LoadedRollCall loaded = done.result();
                // Replaced even when empty, so a level without stored deductions doesn't go on
                // using those of the level before. The cache is updated only when there are rows.
                m_levelPenalties = loaded.levelPenalties;
                if (!m_levelPenalties.isEmpty())
                    m_cache->setLevel(level, m_levelPenalties);
                AttendanceState next;
                next.sessionId = sessionId;
                next.cycleId = cycleId;
                next.classroomId = classroomId;
                next.level = level;
                // Everyone taking part starts as present with no penalty. Stored records then
                // replace these defaults, so a pupil without a record is shown as "P".
                for (const RosterStudent &s : students) {
                    if (s.isExempted)
                        continue;
                    next.states.insert(s.id, QStringLiteral("P"));
                    next.penalties.insert(s.id, 0.0);
                    next.notes.insert(s.id, QString());
                }
                for (const data::AttendanceRecord &r : loaded.records) {
                    // Records of pupils who are now exempt or no longer in the list are skipped;
                    // without this they would come back into the roll call.
                    if (!next.states.contains(r.studentId))
                        continue;
                    next.states.insert(r.studentId,
                                       r.stateCode.isEmpty() ? QStringLiteral("P") : r.stateCode);
                    // The penalty is taken as recorded and not worked out again, so a later change
                    // of the scale doesn't alter marks already given.
                    next.penalties.insert(r.studentId, r.penaltyApplied);
                    next.notes.insert(r.studentId, r.notes.value_or(QString()));
                }
                setState(next);
            } catch (const std::exception &e) {
                const QString what = QString::fromUtf8(e.what());
                platform::Log::line(QStringLiteral("AttendanceNotifier.loadSessionAttendance error: ") +
                                    what);
                AttendanceState failed = m_state;
                failed.isLoading = false;
                failed.error = QStringLiteral("Erreur de chargement: ") + what;
                setState(failed);
            }
        });
}

void AttendanceNotifier::setStatus(qint64 studentId, const QString &code)
{
    QString chosen = code;
    const QString current = m_state.states.value(studentId, QStringLiteral("P"));
    // Choosing the code a pupil already has takes it back to "P": "A" and then "A" again gives
    // "P".
    if (current == chosen && chosen != QLatin1String("P"))
        chosen = QStringLiteral("P");
    // An empty scale is passed as nullopt, so that "nothing stored for this level" differs from a
    // real scale.
    const std::optional<LevelDeductions> saved =
        m_levelPenalties.isEmpty() ? std::nullopt : std::optional(m_levelPenalties);
    const double deduction =
        attendancePenaltyFor(chosen, m_state.level.value_or(QStringLiteral("TC")), saved, *m_cache);
    // Code and penalty go into one new state, so listeners don't see a new code with the old
    // penalty.
    AttendanceState next = m_state;
    next.states.insert(studentId, chosen);
    next.penalties.insert(studentId, deduction);
    next.error.reset();
    setState(next);
}

void AttendanceNotifier::markAllPresent()
{
    AttendanceState next = m_state;
    // The loop walks states and inserts into penalties, a separate container, so the iterator
    // stays valid. Notes are left as they are.
    for (auto it = next.states.begin(); it != next.states.end(); ++it) {
        it.value() = QStringLiteral("P");
        next.penalties.insert(it.key(), 0.0);
    }
    next.error.reset();
    setState(next);
}

QFuture<bool> AttendanceNotifier::saveAttendance()
{
    // A successful load sets these ids, so a save before one is refused without touching the
    // database.
    if (!m_state.sessionId || !m_state.cycleId || !m_state.classroomId) {
        AttendanceState refused = m_state;
        refused.error = QStringLiteral("Session non initialisée");
        setState(refused);
        return QtFuture::makeReadyFuture(false);
    }
    AttendanceState saving = m_state;
    saving.isLoading = true;
    saving.error.reset();
    setState(saving);

    // Copied here because the lambda below runs on the worker, while m_state belongs to this
    // object's own thread.
    const qint64 sessionId = *m_state.sessionId;
    const qint64 cycleId = *m_state.cycleId;
    const qint64 classroomId = *m_state.classroomId;
    const auto notes = m_state.notes;
    const auto penalties = m_state.penalties;
    const auto states = m_state.states;
    return platform::onContext(m_hub->run([=](data::RepositoryHub &hub) {
               // One task on the worker: nothing runs between the check and the write.
               const auto session = hub.sessionRepository()->getSessionById(sessionId);
               // The session must still exist in this cycle and the cycle must suit the class;
               // otherwise marks could be written to a session that has been moved or deleted
               // since loading.
               if (!session || session->cycleId != cycleId ||
                   !belongsToClass(hub.cycleRepository()->getCycleById(cycleId), classroomId))
                   return SaveOutcome::WrongSession;
               return hub.attendanceRepository()->saveSessionAttendance(sessionId, notes, penalties, states)
                          ? SaveOutcome::Saved
                          : SaveOutcome::Failed;
           }),
                               this)
        .then([this, sessionId, cycleId](QFuture<SaveOutcome> done) {
            // Built from the state as it is now, not from the one before the save, so marks
            // changed meanwhile are not undone on screen.
            AttendanceState next = m_state;
            next.isLoading = false;
            SaveOutcome outcome = SaveOutcome::Failed;
            try {
                // outcome starts as Failed, so an exception ends in the same error text as a
                // failed write.
                outcome = done.result();
            } catch (...) {
                platform::Log::line(QStringLiteral("AttendanceNotifier.saveAttendance error: ") +
                                    platform::errorText(std::current_exception()));
            }
            if (outcome == SaveOutcome::WrongSession)
                platform::Log::line(
                    QStringLiteral("AttendanceNotifier.saveAttendance error: session %1 is not "
                                   "of cycle %2 of the class")
                        .arg(sessionId)
                        .arg(cycleId));
            const bool ok = outcome == SaveOutcome::Saved;
            if (ok)
                next.error.reset();
            else
                next.error = kSaveError;
            setState(next);
            if (ok && m_mutations)
                m_mutations->notifyLocalMutation();
            return ok;
        });
}

QFuture<RegisterExport> AttendanceNotifier::loadRegister(const RollCallContext &context, qint64 sessionId)
{
    RegisterExport base;
    AttendanceRegisterData &data = base.data;
    const QString name = context.classroom.name.trimmed();
    // A class with id 12 and a blank name appears as "Classe 12".
    data.className =
        name.isEmpty() ? QStringLiteral("Classe ") + QString::number(context.classroom.id) : name;
    data.level = context.classroom.level.isEmpty() ? QStringLiteral("TC") : context.classroom.level;
    const QString sport = context.cycle ? context.cycle->sportName.trimmed() : QString();
    data.sportName = sport.isEmpty() ? QStringLiteral("EPS Général") : sport;
    for (const data::StudentRecord &s : context.students) {
        RegisterStudent student;
        student.id = s.id.value_or(0);
        student.name = s.name;
        student.numero = s.numero.value_or(QString()).trimmed();
        student.massarCode = s.massarCode.value_or(QString());
        student.gender = s.gender.value_or(QString()).trimmed();
        student.isExempted = s.isExempted;
        data.students.append(student);
    }
    const qint64 classroomId = context.classroom.id;
    const qint64 routeCycleId = context.rollCallCycleId;
    const int sessionNumber = context.session ? context.session->sessionNumber : 1;
    // A snapshot of the marks, unsaved ones included, taken before the work moves to the worker.
    const QMap<qint64, QString> onScreen = m_state.states;
    const PenaltyScaleCache cache = *m_cache; // a copy: the work runs on the database worker
    return m_hub->run([base, classroomId, routeCycleId, sessionId, sessionNumber, onScreen,
                       cache](data::RepositoryHub &hub) mutable {
        // reg refers to the lambda's own copy of base, which is why the lambda is mutable; that
        // copy is returned once filled.
        AttendanceRegisterData &reg = base.data;
        auto &db = *hub.databaseHelper().database();
        const qint64 cycleId = routeCycleId > 0 ? routeCycleId : sessionCycleId(db, sessionId);
        readRegisterAttendance(hub, cycleId, classroomId, cache, reg);
        // With no sessions read, the register still gets one column: this session, dated today.
        if (reg.sessions.isEmpty())
            reg.sessions.append({sessionId, sessionNumber, QDate::currentDate().toString(Qt::ISODate)});
        // This must follow the reading of stored marks so that the screen wins: a stored "P"
        // changed to "A" but not yet saved is exported as "A".
        for (auto it = onScreen.cbegin(); it != onScreen.cend(); ++it)
            reg.states[it.key()].insert(sessionId, it.value());
        base.header = exportkit::readReportHeaderInfo(db, data::currentSchoolYearLabel());
        return base;
    });
}

} // namespace zoz::cycles
