/*
 * Loads what is needed to show the sessions of a class: the class, the cycle to use, its sessions
 * and their attendance counts. The work inside the hub's run fills a fresh state and does not
 * touch the notifier's own; the continuation then publishes that state or an error. Loading can
 * also write, since missing sessions among the first twelve are created on the way. Listeners get
 * a changed signal at the start and another at the end.
 */
#include "cycles/CycleSessionsNotifier.h"

#include "cycles/CyclesQueries.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/SchoolYearRepository.h"
#include "data/repositories/SessionRepository.h"
#include "data/sql/Database.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QSet>

#include <stdexcept>

namespace zoz::cycles {

CycleSessionsNotifier::CycleSessionsNotifier(data::RepositoryHub *hub, QObject *parent)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

void CycleSessionsNotifier::setState(CycleSessionsState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

QFuture<void> CycleSessionsNotifier::load(qint64 classroomId, std::optional<qint64> routeCycleId)
{
    CycleSessionsState loading = m_state;
    loading.isLoading = true;
    loading.error.reset();
    setState(loading);
    return platform::onContext(m_hub->run([classroomId, routeCycleId](data::RepositoryHub &hub) {
               CycleSessionsState out;
               out.classroom = hub.classroomRepository()->getClassroomById(classroomId);
               // The opening words of this message are tested in the error branch below, so the
               // two must be changed together.
               if (!out.classroom)
                   throw std::runtime_error(QString(QStringLiteral("Classe #") +
                                                    QString::number(classroomId) +
                                                    QStringLiteral(" introuvable"))
                                                .toStdString());
               auto &db = *hub.databaseHelper().database();
               if (routeCycleId) {
                   const auto c = hub.cycleRepository()->getCycleById(*routeCycleId);
                   // The cycle from the route counts only if it belongs to this class or to no
                   // class. Otherwise the search goes on with the class's own first cycle, then a
                   // shared one.
                   if (c && (!c->classroomId || *c->classroomId == classroomId))
                       out.cycle = c;
               }
               if (!out.cycle)
                   out.cycle = firstClassCycle(db, classroomId);
               if (!out.cycle) {
                   const auto year = hub.schoolYearRepository()->getActiveSchoolYear();
                   // Without an active school year the shared cycle is looked up under year id 1.
                   out.cycle = firstSharedCycle(db, year ? year->id : 1);
               }
               // Having no cycle is not an error: the state carries the class alone, with no
               // sessions or counts.
               if (!out.cycle)
                   return out;
               auto sessions = hub.sessionRepository();
               out.sessions = sessions->getSessionsByCycle(out.cycle->id);
               QSet<int> numbers;
               for (const data::Session &s : std::as_const(out.sessions))
                   numbers.insert(s.sessionNumber);
               bool created = false;
               // Fills the gaps by number and not by count: with sessions 1, 2 and 4 present, it
               // creates 3 and 5 to 12.
               for (int n = 1; n <= 12; ++n) {
                   if (!numbers.contains(n))
                       created = sessions->createSession(out.cycle->id, n) > 0 || created;
               }
               // The list was read before the inserts, so it is read again to include the new rows
               // and their ids.
               if (created || out.sessions.size() < 12)
                   out.sessions = sessions->getSessionsByCycle(out.cycle->id);
               for (const data::Session &s : std::as_const(out.sessions)) {
                   const auto counts = sessionAttendanceCounts(db, s.id, out.cycle->id, classroomId);
                   // A session without counts gets no key, so readers must expect missing ids.
                   if (!counts.isEmpty())
                       out.counts.insert(s.id, counts);
               }
               return out;
           }),
                               this)
        .then([this](QFuture<CycleSessionsState> done) {
            try {
                // result rethrows an exception stored in the future, which is how a failure inside
                // the run reaches the catch below.
                CycleSessionsState next = done.result();
                next.isLoading = false;
                setState(next);
            } catch (const std::exception &e) {
                const QString what = QString::fromUtf8(e.what());
                platform::Log::line(QStringLiteral("CycleSessionsNotifier.load error: ") + what);
                // A failure keeps the class, sessions and counts shown before, whereas a success
                // replaces the whole state.
                CycleSessionsState failed = m_state;
                failed.isLoading = false;
                // The missing class is the teacher's to read; other failures stay in the log.
                failed.error = what.startsWith(QLatin1String("Classe #"))
                                   ? what
                                   : QStringLiteral("Erreur lors du chargement des séances.");
                setState(failed);
            }
        });
}

} // namespace zoz::cycles
