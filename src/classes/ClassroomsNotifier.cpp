/*
 * Keeps the state of a class list and runs the reads and the creation behind it. Each change
 * copies the state, edits the copy and stores it through setState, which then tells the listeners.
 * Database work runs as jobs on the hub; for loads and creations the result comes back to this
 * object through platform::onContext before the state is touched. A successful creation ends with
 * a reload of its school year, so the list and its slots are read back from the database rather
 * than patched in memory.
 */
#include "classes/ClassroomsNotifier.h"

#include "classes/ClassColorPalette.h"
#include "classes/ClassQueries.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/StudentRepository.h"
#include "data/sql/Database.h"
#include "domain/classes/ClassNameRule.h"
#include "domain/classes/NewClassroom.h"
#include "domain/school/SchoolLevel.h"
#include "domain/school/StudentRecord.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <stdexcept>

namespace zoz::classes {

namespace {

// One load's results, gathered on the worker and handed over together, so the job itself does not
// touch m_state.
struct Loaded
{
    qint64 schoolYearId = 0;
    QList<data::Classroom> classrooms;
    QHash<qint64, QList<data::ScheduleSlot>> slots;
};

// Gives an empty text when the job succeeded, otherwise the message of its exception, which
// waitForFinished() rethrows. The future is already finished when the continuation passes it here,
// so the call does not block.
QString errorText(QFuture<void> &f)
{
    try {
        f.waitForFinished();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erreur inconnue");
    }
    return {};
}

} // namespace

// A null hub means the program's own. The hub is borrowed, so it must outlive the notifier.
ClassroomsNotifier::ClassroomsNotifier(QObject *parent, data::RepositoryHub *hub)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

bool ClassroomsNotifier::isValidLevel(const QString &level)
{
    return data::normalizeLevel(level).has_value();
}

void ClassroomsNotifier::setState(ClassroomsState state)
{
    // The state is stored before the signal, so a slot that calls state() sees the new values. The
    // signal goes out even when nothing differs.
    m_state = std::move(state);
    Q_EMIT changed();
}

QFuture<void> ClassroomsNotifier::loadClassrooms(qint64 schoolYearId)
{
    // Drops the year from the result. A failed read shows in state().loadError, because load()
    // catches the exception instead of passing it on.
    return load(schoolYearId).then([](qint64) {});
}

QFuture<qint64> ClassroomsNotifier::loadActiveClassrooms()
{
    return load(std::nullopt);
}

QFuture<qint64> ClassroomsNotifier::load(std::optional<qint64> schoolYearId)
{
    // Clears the last error but leaves loadError, which stays until a load succeeds.
    ClassroomsState s = m_state;
    s.isLoading = true;
    s.error.reset();
    setState(s);
    return platform::onContext(m_hub->run([schoolYearId](data::RepositoryHub &hub) {
               Loaded out;
               // Without a given year, the active one is looked up in the same job as its classes,
               // so the caller gets back the year the list belongs to.
               out.schoolYearId = schoolYearId ? *schoolYearId : hub.databaseHelper().getActiveSchoolYearId();
               const auto repo = hub.classroomRepository();
               // The repository logs why; an empty list would read as a year without classes.
               std::optional<QList<data::Classroom>> classrooms =
                   repo->findClassroomsBySchoolYear(out.schoolYearId);
               // Thrown to reach the failure branch of the continuation below, which keeps the
               // previous lists.
               if (!classrooms)
                   throw std::runtime_error("classroom list not read");
               out.classrooms = std::move(*classrooms);
               // Runs one schedule query per class, so the cost grows with the list. Each class
               // gets an entry, even one whose schedule is empty.
               for (const data::Classroom &c : std::as_const(out.classrooms))
                   out.slots.insert(c.id, repo->getClassroomSchedule(c.id));
               return out;
           }),
                               this)
        .then([this](QFuture<Loaded> f) {
            // Copied again rather than reusing the state from before the job: the search text or
            // the selection may have changed meanwhile.
            ClassroomsState next = m_state;
            next.isLoading = false;
            try {
                Loaded loaded = f.result();
                next.classrooms = loaded.classrooms;
                next.slotsByClassroom = loaded.slots;
                next.error.reset();
                next.loadError.reset();
                setState(next);
                return loaded.schoolYearId;
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("ClassroomsNotifier.loadClassrooms error: ") +
                                    QString::fromUtf8(e.what()));
            }
            // The previous lists stay, behind the error.
            next.error = next.loadError = QStringLiteral("Impossible de charger vos classes.");
            setState(next);
            // Zero tells the caller that no year was loaded.
            return qint64(0);
        });
}

QFuture<std::optional<data::Classroom>>
ClassroomsNotifier::createClassroomWithStudents(const NewClassroom &request)
{
    const QString name = request.name.trimmed();
    // Records the reason and gives an empty result at once, before any database job is started.
    auto refuse = [this](const QString &error) {
        ClassroomsState s = m_state;
        s.error = error;
        setState(s);
        return platform::readyFuture(std::optional<data::Classroom>());
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("Le nom de la classe ne peut pas être vide"));
    if (!isValidLevel(request.level))
        return refuse(QStringLiteral("Niveau invalide: ") + request.level +
                      QStringLiteral(". Niveaux acceptés: ") +
                      data::schoolLevels().join(QStringLiteral(", ")));
    // The level is stored in one form: " 1ac " becomes "1AC".
    const QString level = request.level.trimmed().toUpper();

    ClassroomsState s = m_state;
    s.isLoading = true;
    s.error.reset();
    setState(s);

    const NewClassroom req = request;
    // The job returns nothing, so its two results travel in shared values that the worker writes
    // and the continuation reads once the job has ended.
    auto created = std::make_shared<qint64>(0);
    auto nameTaken = std::make_shared<bool>(false);
    return platform::onContext(m_hub->run([req, name, level, created, nameTaken](data::RepositoryHub &hub) {
               auto db = hub.databaseHelper().database();
               auto classrooms = hub.classroomRepository();
               auto students = hub.studentRepository();
               db->transaction([&](data::Database &tx) {
                   // Checked inside the transaction that inserts the class, whatever the form
                   // found earlier. A taken name is an expected outcome, so it sets a flag and
                   // leaves before the first write instead of throwing.
                   if (isClassNameTaken(name, classes::namedClasses(tx, req.schoolYearId))) {
                       *nameTaken = true;
                       return;
                   }
                   const qint64 id = classrooms->createClassroom(
                       name, level, req.schoolYearId, req.colorHex.value_or(QString()), req.classNumber);
                   // From here on a failure throws, which carries it out of the transaction so
                   // that no class is left without its slots or students.
                   if (id < 1)
                       throw std::runtime_error("Échec de la création de la classe en base de données.");
                   // A class without slots is allowed; the schedule is then not saved at all.
                   if (!req.slots.isEmpty() &&
                       !classrooms->saveClassroomSchedule(id, req.slots, req.schoolYearId))
                       throw std::runtime_error("Échec de l'enregistrement des créneaux de la classe.");
                   for (const massar::StudentListRow &row : req.students) {
                       const data::StudentRecord record = studentOfNewClass(row, id);
                       if (students->insertStudent(record) < 1)
                           throw std::runtime_error(
                               QString(QStringLiteral("Échec de l'enregistrement de l'élève ") + record.name +
                                       u'.')
                                   .toStdString());
                   }
                   *created = id;
               });
           }),
                               this)
        .then([this, req, name, level, created,
               nameTaken](QFuture<void> f) -> QFuture<std::optional<data::Classroom>> {
            const QString error = errorText(f);
            // The flag counts only when the job raised no error, since a failure needs the other
            // message.
            if (error.isEmpty() && *nameTaken) {
                ClassroomsState next = m_state;
                next.isLoading = false;
                next.error = classNameTakenMessage();
                setState(next);
                return platform::readyFuture(std::optional<data::Classroom>());
            }
            if (!error.isEmpty()) {
                // The details (SQL, statement) stay in the log.
                platform::Log::line(QStringLiteral("ClassroomsNotifier.createClassroomWithStudents error: ") +
                                    error);
                ClassroomsState next = m_state;
                next.isLoading = false;
                next.error = QStringLiteral("Erreur lors de la création de la classe.");
                setState(next);
                return platform::readyFuture(std::optional<data::Classroom>());
            }
            const qint64 id = *created;
            // Registered once the transaction has succeeded, so a creation that failed leaves no
            // entry in the cache.
            if (req.colorHex && !req.colorHex->isEmpty())
                ClassNameCache::registerClass(id, name, *req.colorHex);
            return platform::onContext(loadClassrooms(req.schoolYearId), this)
                .then([this, id, name, level]() {
                    std::optional<data::Classroom> found;
                    for (const data::Classroom &c : std::as_const(m_state.classrooms)) {
                        if (c.id == id)
                            found = c;
                    }
                    // The class exists even if the reload failed or did not list it. A minimal
                    // record with id, name and level is returned then, since an empty result would
                    // mean that the creation failed.
                    if (!found) {
                        data::Classroom c;
                        c.id = id;
                        c.name = name;
                        c.level = level;
                        found = c;
                    }
                    return found;
                });
        });
}

void ClassroomsNotifier::setSearchQuery(const QString &query)
{
    ClassroomsState s = m_state;
    s.searchQuery = query;
    // Drops the error of an earlier action; loadError is left as it is.
    s.error.reset();
    setState(s);
}

void ClassroomsNotifier::selectClassroom(const std::optional<data::Classroom> &classroom)
{
    ClassroomsState s = m_state;
    s.selectedClassroom = classroom;
    s.error.reset();
    setState(s);
}

QList<data::Classroom> ClassroomsNotifier::filteredClassrooms() const
{
    // The query is matched anywhere in the name or the level, without regard to case: "bac" finds
    // a class named "2BACSH2". A blank query gives the whole list.
    const QString key = m_state.searchQuery.trimmed().toLower();
    if (key.isEmpty())
        return m_state.classrooms;
    QList<data::Classroom> out;
    for (const data::Classroom &c : m_state.classrooms) {
        if (c.name.toLower().contains(key) || c.level.toLower().contains(key))
            out.append(c);
    }
    return out;
}

QFuture<qint64> ClassroomsNotifier::activeSchoolYearId()
{
    // This read and those below leave the state alone; a failure travels in the returned future,
    // for the caller to handle.
    return m_hub->getActiveSchoolYearId();
}

QFuture<qint64> ClassroomsNotifier::exemptedStudentCount()
{
    return m_hub->run([](data::RepositoryHub &hub) {
        // The classes:: prefix is needed: inside the class, the member function of the same name
        // would hide the free one.
        return classes::exemptedStudentCount(*hub.databaseHelper().database());
    });
}

QFuture<QList<std::optional<QString>>> ClassroomsNotifier::usedClassColors()
{
    return m_hub->run(
        [](data::RepositoryHub &hub) { return classes::usedClassColors(*hub.databaseHelper().database()); });
}

QFuture<QList<QVariantMap>> ClassroomsNotifier::activeScheduleRows()
{
    return m_hub->run([](data::RepositoryHub &hub) {
        return classes::activeScheduleRows(*hub.databaseHelper().database());
    });
}

QFuture<QList<NamedClass>> ClassroomsNotifier::namedClasses(std::optional<qint64> schoolYearId)
{
    return m_hub->run([schoolYearId](data::RepositoryHub &hub) {
        // The active year is resolved in the same job as the names.
        const qint64 year = schoolYearId ? *schoolYearId : hub.databaseHelper().getActiveSchoolYearId();
        return classes::namedClasses(*hub.databaseHelper().database(), year);
    });
}

} // namespace zoz::classes
