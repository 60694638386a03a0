/*
 * Keeps the students of one class in a single state value and runs the reads and writes on them
 * through the repository hub. Changes go through setState, which swaps the whole value and emits
 * changed(), so listeners find a complete state. A write that lands tells the mutation port,
 * reloads the class and only then finishes its future, so the caller resumes after the list has
 * been read again. Search and filters sit in the state beside the rows and are applied on demand
 * by visibleStudents(), which lets them survive a reload.
 */
#include "classes/ClassStudentsNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "data/RepositoryHub.h"
#include "data/repositories/StudentRepository.h"
#include "domain/classes/StudentFormRules.h"
#include "domain/classes/StudentOrder.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <algorithm>
#include <memory>

namespace zoz::classes {

namespace {

// Takes the place of a port nobody passed, so the writes can call notifyLocalMutation() without a
// null test.
app::NoLocalMutation g_noMutation;

// The text shown when a write fails; the cause itself goes to the log.
const QString kSaveFailed = QStringLiteral("Erreur lors de l'enregistrement");

} // namespace

// Neither pointer is owned here, so a hub or a port passed in must outlive the notifier.
ClassStudentsNotifier::ClassStudentsNotifier(QObject *parent, data::RepositoryHub *hub,
                                             app::LocalMutationPort *mutations)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
    , m_mutations(mutations ? mutations : &g_noMutation)
{}

// The new state is in place before the signal goes out, so a slot that calls state() reads the new
// values. The signal is sent even when nothing differs.
void ClassStudentsNotifier::setState(ClassStudentsState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

// Works on a copy so that the rows, the filters and the loading flag stay as they are.
void ClassStudentsNotifier::setError(const QString &error)
{
    ClassStudentsState s = m_state;
    s.error = error;
    setState(s);
}

// Filters and sorts a copy on each call; the rows in the state keep the number order loadStudents
// gave them.
QList<data::StudentRecord> ClassStudentsNotifier::visibleStudents() const
{
    QList<data::StudentRecord> out;
    for (const data::StudentRecord &s : m_state.students) {
        if (matchesStudentFilters(s, m_state.searchQuery, m_state.genderFilter, m_state.exemptedOnly))
            out.append(s);
    }
    // Stable, so students the list order holds equal stay in the number order of the load.
    std::stable_sort(out.begin(), out.end(), [](const data::StudentRecord &a, const data::StudentRecord &b) {
        return compareStudentsForList(a, b) < 0;
    });
    return out;
}

// Counts the whole class, whatever the search and filters hide.
int ClassStudentsNotifier::exemptedCount() const
{
    return int(std::count_if(m_state.students.begin(), m_state.students.end(),
                             [](const data::StudentRecord &s) { return s.isExempted; }));
}

// The old rows stay in the state while the load runs, and also when it fails, with the error
// beside them. A failure caught below does not reach the caller: the returned future still
// finishes normally, and state().error tells the difference.
QFuture<void> ClassStudentsNotifier::loadStudents(qint64 classroomId)
{
    ClassStudentsState s = m_state;
    s.isLoading = true;
    s.error.reset();
    setState(s);
    // The job captures only the id and sorts its own list, so it touches no member of the notifier
    // from the hub's worker.
    return platform::onContext(m_hub->run([classroomId](data::RepositoryHub &hub) {
               QList<data::StudentRecord> students =
                   hub.studentRepository()->getStudentsByClassroom(classroomId);
               std::stable_sort(students.begin(), students.end(),
                                [](const data::StudentRecord &a, const data::StudentRecord &b) {
                                    return compareStudentsByNumber(a, b) < 0;
                                });
               return students;
           }),
                               this)
        .then([this](QFuture<QList<data::StudentRecord>> f) {
            // Copied afresh, not taken from the state saved before the load: a search typed while
            // the read was running would otherwise be undone when it ends.
            ClassStudentsState next = m_state;
            next.isLoading = false;
            try {
                // The step receives the future and not its value, so result() rethrows a failed
                // read here, inside the try.
                next.students = f.result();
                next.error.reset();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("ClassStudentsNotifier.loadStudents error: ") +
                                    QString::fromUtf8(e.what()));
                next.error = QStringLiteral("Erreur lors du chargement des élèves.");
            }
            setState(next);
        });
}

// Nothing is read again: the query only changes what visibleStudents() returns. As with the other
// filters, the last error is cleared.
void ClassStudentsNotifier::setSearchQuery(const QString &query)
{
    ClassStudentsState s = m_state;
    s.searchQuery = query;
    s.error.reset();
    setState(s);
}

void ClassStudentsNotifier::setGenderFilter(const QString &filter)
{
    ClassStudentsState s = m_state;
    s.genderFilter = filter;
    s.error.reset();
    setState(s);
}

void ClassStudentsNotifier::setExemptedOnly(bool exemptedOnly)
{
    ClassStudentsState s = m_state;
    s.exemptedOnly = exemptedOnly;
    s.error.reset();
    setState(s);
}

// The shared path of the writes that answer with a bool. The future gives true when the write
// changed something, false when it changed nothing or threw; only the throw sets an error here.
// The name passed in is used for the log alone.
template <typename Work>
QFuture<bool> ClassStudentsNotifier::write(const char *what, qint64 reloadClassroomId, Work work)
{
    // QPromise can be moved but not copied, and both callbacks need it, so they share one through
    // the pointer.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> done = promise->future();
    const QString name = QString::fromLatin1(what);
    platform::whenDone(
        m_hub->run(std::move(work)), this,
        [this, promise, reloadClassroomId](bool changed) {
            if (!changed) {
                promise->addResult(false);
                promise->finish();
                return;
            }
            // Told before the reload, so the change is announced even if reading the list back
            // fails.
            m_mutations->notifyLocalMutation();
            // True means the write landed. A reload that fails afterwards leaves its error in the
            // state without turning the answer into false.
            platform::onContext(loadStudents(reloadClassroomId), this).then([promise] {
                promise->addResult(true);
                promise->finish();
            });
        },
        [this, promise, name](const std::exception_ptr &error) {
            const QString text = platform::errorText(error);
            platform::Log::line(QStringLiteral("ClassStudentsNotifier.") + name + QStringLiteral(" error: ") +
                                text);
            // Set before the promise finishes, so a caller that gets false can already read the
            // message.
            setError(kSaveFailed);
            promise->addResult(false);
            promise->finish();
        });
    return done;
}

// Has its own path beside write() because it answers with the stored row and raises the loading
// flag before the insert, not just for the reload.
QFuture<std::optional<data::StudentRecord>>
ClassStudentsNotifier::addStudent(const data::StudentRecord &student)
{
    // Checked before the loading flag goes up, so a refused form has only its message to set. A
    // missing gender is checked as an empty string.
    if (const std::optional<QString> refused = validateStudentInput(
            student.name, student.gender.value_or(QString()), student.heightCm, student.weightKg)) {
        setError(*refused);
        return platform::readyFuture(std::optional<data::StudentRecord>());
    }
    ClassStudentsState s = m_state;
    s.isLoading = true;
    s.error.reset();
    setState(s);

    auto promise = std::make_shared<QPromise<std::optional<data::StudentRecord>>>();
    promise->start();
    QFuture<std::optional<data::StudentRecord>> done = promise->future();
    const qint64 classroomId = student.classroomId.value_or(0);
    platform::whenDone(
        m_hub->run(
            [student](data::RepositoryHub &hub) { return hub.studentRepository()->insertStudent(student); }),
        this,
        [this, promise, student, classroomId](qint64 id) {
            // An id below 1 counts as a failed insert. No reload follows on this path, so the
            // loading flag has to be lowered here.
            if (id < 1) {
                platform::Log::line(QStringLiteral("ClassStudentsNotifier.addStudent error: no id"));
                ClassStudentsState next = m_state;
                next.isLoading = false;
                next.error = kSaveFailed;
                setState(next);
                promise->addResult(std::nullopt);
                promise->finish();
                return;
            }
            m_mutations->notifyLocalMutation();
            // The reload has refreshed the rows, so the caller gets the student as read back from
            // the database, not as typed.
            platform::onContext(loadStudents(classroomId), this).then([this, promise, student, id] {
                std::optional<data::StudentRecord> added;
                for (const data::StudentRecord &row : std::as_const(m_state.students)) {
                    if (row.id == id)
                        added = row;
                }
                // If the reload failed or the row is not in the list, the student still exists:
                // the submitted record is returned with its new id.
                if (!added) {
                    added = student;
                    added->id = id;
                }
                promise->addResult(added);
                promise->finish();
            });
        },
        [this, promise](const std::exception_ptr &error) {
            platform::Log::line(QStringLiteral("ClassStudentsNotifier.addStudent error: ") +
                                platform::errorText(error));
            ClassStudentsState next = m_state;
            next.isLoading = false;
            next.error = kSaveFailed;
            setState(next);
            promise->addResult(std::nullopt);
            promise->finish();
        });
    return done;
}

// Goes through the same check as addStudent; a refusal never reaches the hub.
QFuture<bool> ClassStudentsNotifier::updateStudent(const data::StudentRecord &student)
{
    if (const std::optional<QString> refused = validateStudentInput(
            student.name, student.gender.value_or(QString()), student.heightCm, student.weightKg)) {
        setError(*refused);
        return platform::readyFuture(false);
    }
    return write("updateStudent", student.classroomId.value_or(0), [student](data::RepositoryHub &hub) {
        return hub.studentRepository()->updateStudent(student);
    });
}

// The class id plays no part in the deletion; it only says which list to reload.
QFuture<bool> ClassStudentsNotifier::deleteStudent(qint64 studentId, qint64 classroomId)
{
    return write("deleteStudent", classroomId, [studentId](data::RepositoryHub &hub) {
        return hub.studentRepository()->deleteStudent(studentId);
    });
}

// Reloads the source class, not the target, because the list held here is that of the class the
// student leaves.
QFuture<bool> ClassStudentsNotifier::transferStudent(qint64 sourceClassroomId, qint64 studentId,
                                                     qint64 targetClassroomId)
{
    return write("transferStudent", sourceClassroomId,
                 [sourceClassroomId, studentId, targetClassroomId](data::RepositoryHub &hub) {
                     return hub.studentRepository()->transferStudent(sourceClassroomId, studentId,
                                                                     targetClassroomId);
                 });
}

QFuture<bool> ClassStudentsNotifier::setExempted(qint64 studentId, bool exempted, qint64 classroomId)
{
    return write("setExempted", classroomId, [studentId, exempted](data::RepositoryHub &hub) {
        return hub.studentRepository()->setExempted(studentId, exempted);
    });
}

} // namespace zoz::classes
