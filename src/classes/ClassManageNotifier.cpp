/*
 * Reads one class and its medical records on the hub, then its students through a child notifier,
 * and publishes the outcome as one state. Each replacement of that state emits changed, which
 * views listen to. load() comes first in use: the title, the medical record lookup and the
 * transfer candidates read the state it fills. The two list reads leave that state alone and hand
 * their results back through their own futures.
 */
#include "classes/ClassManageNotifier.h"

#include "classes/ClassQueries.h"
#include "classes/ClassStudentsNotifier.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/AttendanceRepository.h"
#include "data/repositories/ClassroomLookupRepository.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/MedicalRecordRepository.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <stdexcept>

namespace zoz::classes {

namespace {

// Carries both reads of the job back in one value. The records stay empty when the class was not
// found.
struct Loaded
{
    std::optional<data::Classroom> classroom;
    QMap<qint64, health::StudentMedicalRecord> records;
};

} // namespace

// Members are initialised in declaration order, so m_hub must stay declared before m_students,
// which receives the already resolved pointer.
ClassManageNotifier::ClassManageNotifier(qint64 classroomId, QObject *parent, data::RepositoryHub *hub,
                                         app::LocalMutationPort *mutations, CycleGradeFunction cycleGrade)
    : QObject(parent)
    , m_classroomId(classroomId)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
    , m_cycleGrade(std::move(cycleGrade))
    , m_students(new ClassStudentsNotifier(this, m_hub, mutations))
{}

// The state is stored before the signal goes out, so a slot that calls state() reads the new one.
void ClassManageNotifier::setState(ClassManageState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

QString ClassManageNotifier::title() const
{
    if (!m_state.classroom)
        return QStringLiteral("Gérer la Classe");
    return QStringLiteral("Gérer · ") + m_state.classroom->name;
}

// Counts the loaded students, whatever search or filter is set, and does not look at the numbers
// they hold: 27 students give "28", an empty class gives "1".
QString ClassManageNotifier::nextNumero() const
{
    return QString::number(m_students->state().students.size() + 1);
}

std::optional<health::StudentMedicalRecord> ClassManageNotifier::medicalRecord(qint64 studentId) const
{
    const auto it = m_state.medicalRecords.constFind(studentId);
    if (it == m_state.medicalRecords.cend())
        return std::nullopt;
    return *it;
}

// The returned future finishes normally on failure too; a caller learns of the failure from
// loadError. The class and records of an earlier load stay in the state while the new one runs.
QFuture<void> ClassManageNotifier::load()
{
    ClassManageState s = m_state;
    s.isLoading = true;
    setState(s);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    const qint64 id = m_classroomId;
    // Shared end of the three failure paths. It keeps the class and records already held, and it
    // must finish the promise or a caller waiting on load() would wait for good.
    const auto fail = [this, promise](const QString &logged, const QString &shown) {
        platform::Log::line(QStringLiteral("Error loading class students: ") + logged);
        ClassManageState next = m_state;
        next.isLoading = false;
        next.loadError = shown;
        setState(next);
        promise->finish();
    };
    platform::whenDone(
        m_hub->run([id](data::RepositoryHub &hub) {
            Loaded out;
            out.classroom = hub.classroomRepository()->getClassroomById(id);
            if (out.classroom)
                out.records = hub.medicalRecordRepository()->getMedicalRecordsForClassroom(id);
            return out;
        }),
        this,
        [this, promise, id, fail](Loaded loaded) {
            // An absent class is an ordinary result of the job, not an exception, so it has to be
            // caught here.
            if (!loaded.classroom) {
                fail(QStringLiteral("class ") + QString::number(id) + QStringLiteral(" not read"),
                     QStringLiteral("Cette classe est introuvable."));
                return;
            }
            // The students come second, so the class and its records are published once the
            // student read has ended. That read reports failure through its own state, hence the
            // check of error.
            platform::onContext(m_students->loadStudents(id), this).then([this, promise, loaded, fail] {
                if (m_students->state().error) {
                    fail(QStringLiteral("students not read"),
                         QStringLiteral("Impossible de charger les élèves."));
                    return;
                }
                ClassManageState next = m_state;
                next.isLoading = false;
                next.loadError.reset();
                next.classroom = loaded.classroom;
                next.medicalRecords = loaded.records;
                setState(next);
                promise->finish();
            });
        },
        [fail](const std::exception_ptr &error) {
            fail(platform::errorText(error), QStringLiteral("Impossible de charger la classe."));
        });
    return done;
}

QFuture<QList<data::ClassroomSummary>> ClassManageNotifier::transferCandidates()
{
    // Level and id are copied here so that the job does not touch m_state from the worker.
    const QString level = m_state.classroom ? m_state.classroom->level : QString();
    const qint64 id = m_classroomId;
    return m_hub->run([level, id](data::RepositoryHub &hub) {
        QList<data::ClassroomSummary> out;
        // A student moves to a class of this school year only.
        const qint64 year = hub.databaseHelper().getActiveSchoolYearId();
        for (const data::ClassroomSummary &c :
             hub.classroomLookupRepository()->getActiveClassroomsOfYear(year)) {
            // From class 7 of level A, the list 7/A, 8/A, 9/B leaves just class 8.
            if (c.level == level && c.id != id)
                out.append(c);
        }
        return out;
    });
}

QFuture<QList<StudentCycleCard>> ClassManageNotifier::studentCycles(qint64 studentId)
{
    const qint64 id = m_classroomId;
    const CycleGradeFunction cycleGrade = m_cycleGrade;
    return m_hub->run([id, studentId, cycleGrade](data::RepositoryHub &hub) {
        QList<StudentCycleCard> out;
        const auto attendance = hub.attendanceRepository();
        for (const data::CycleAttendanceSummary &summary :
             attendance->getStudentAttendanceSummaries(id, studentId)) {
            StudentCycleCard card{summary, std::nullopt};
            // A mark that cannot be read is left out; the counts still show.
            try {
                // The try covers the mark alone: a failed attendance read still fails the whole
                // future.
                if (cycleGrade)
                    card.grade = cycleGrade(hub, id, summary.cycleId, studentId);
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("ClassManageNotifier.studentCycles error: ") +
                                    QString::fromUtf8(e.what()));
            }
            out.append(card);
        }
        return out;
    });
}

} // namespace zoz::classes
