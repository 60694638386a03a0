/*
 * Loads a student's attendance summaries through the repository hub and publishes them as a state
 * object. Each load emits changed() twice: once before loadAttendance returns, with isLoading set,
 * and again when the query ends. Listeners must therefore connect before calling it.
 */
#include "classes/StudentProfileNotifier.h"

#include "data/RepositoryHub.h"
#include "data/repositories/AttendanceRepository.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::classes {

StudentProfileNotifier::StudentProfileNotifier(QObject *parent, data::RepositoryHub *hub)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

QFuture<void> StudentProfileNotifier::loadAttendance(qint64 classroomId, qint64 studentId)
{
    m_state.isLoading = true;
    Q_EMIT changed();
    return platform::onContext(m_hub->run([classroomId, studentId](data::RepositoryHub &hub) {
               return hub.attendanceRepository()->getStudentAttendanceSummaries(classroomId, studentId);
           }),
                               this)
        .then([this](QFuture<QList<data::CycleAttendanceSummary>> f) {
            // A fresh state has isLoading false, so the load ends even when result() rethrows the
            // query's exception; the list then stays empty.
            StudentProfileState next;
            try {
                next.attendance = f.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error getting student attendance summaries: ") +
                                    QString::fromUtf8(e.what()));
            }
            m_state = next;
            Q_EMIT changed();
        });
}

} // namespace zoz::classes
