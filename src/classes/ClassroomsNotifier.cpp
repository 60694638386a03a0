#include "classes/ClassroomsNotifier.h"
#include "classes/ClassQueries.h"

#include "classes/ClassColorPalette.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "domain/school/SchoolLevel.h"
#include "domain/school/StudentRecord.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/StudentRepository.h"
#include "data/sql/Database.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <stdexcept>

namespace zoz::classes {

namespace {

struct Loaded
{
    QList<data::Classroom> classrooms;
    QHash<qint64, QList<data::ScheduleSlot>> slots;
};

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

std::optional<QString> textOf(const QVariantMap &row, const char *key)
{
    const QVariant v = row.value(QString::fromLatin1(key));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

} // namespace

ClassroomsNotifier::ClassroomsNotifier(std::shared_ptr<data::ClassroomRepository> repository, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
{}

bool ClassroomsNotifier::isValidLevel(const QString &level)
{
    return data::normalizeLevel(level).has_value();
}

void ClassroomsNotifier::setState(ClassroomsState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

QFuture<void> ClassroomsNotifier::loadClassrooms(qint64 schoolYearId)
{
    ClassroomsState s = m_state;
    s.isLoading = true;
    s.error.reset();
    setState(s);
    auto repo = m_repository;
    return data::RepositoryHub::instance()
        .run([repo, schoolYearId](data::RepositoryHub &) {
            Loaded out;
            out.classrooms = repo->getClassroomsBySchoolYear(schoolYearId);
            for (const data::Classroom &c : std::as_const(out.classrooms))
                out.slots.insert(c.id, repo->getClassroomSchedule(c.id));
            return out;
        })
        .then(platform::onContext(this))
        .unwrap()
        .then([this](QFuture<Loaded> f) {
            ClassroomsState next = m_state;
            next.isLoading = false;
            try {
                Loaded loaded = f.result();
                next.classrooms = loaded.classrooms;
                next.slotsByClassroom = loaded.slots;
                next.error.reset();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("ClassroomsNotifier.loadClassrooms error: ") +
                                    QString::fromUtf8(e.what()));
                next.error = QStringLiteral("Erreur lors du chargement des classes."); // previous lists stay
            }
            setState(next);
        });
}

QFuture<std::optional<data::Classroom>>
ClassroomsNotifier::createClassroomWithStudents(const NewClassroom &request)
{
    const QString name = request.name.trimmed();
    auto refuse = [this](const QString &error) {
        ClassroomsState s = m_state;
        s.error = error;
        setState(s);
        return QtFuture::makeReadyFuture(std::optional<data::Classroom>());
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("Le nom de la classe ne peut pas être vide"));
    if (!isValidLevel(request.level))
        return refuse(QStringLiteral("Niveau invalide: ") + request.level +
                      QStringLiteral(". Niveaux acceptés: ") +
                      data::schoolLevels().join(QStringLiteral(", ")));
    const QString level = request.level.trimmed().toUpper();

    ClassroomsState s = m_state;
    s.isLoading = true;
    s.error.reset();
    setState(s);

    auto repo = m_repository;
    const NewClassroom req = request;
    auto created = std::make_shared<qint64>(0);
    return data::RepositoryHub::instance()
        .run([repo, req, name, level, created](data::RepositoryHub &hub) {
            auto db = hub.databaseHelper().database();
            auto students = hub.studentRepository();
            db->transaction([&](data::Database &) {
                const qint64 id = repo->createClassroom(name, level, req.schoolYearId,
                                                        req.colorHex.value_or(QString()), req.classNumber);
                if (id < 1)
                    throw std::runtime_error("Échec de la création de la classe en base de données.");
                if (!req.slots.isEmpty() && !repo->saveClassroomSchedule(id, req.slots, req.schoolYearId))
                    throw std::runtime_error("Échec de l'enregistrement des créneaux de la classe.");
                for (const QVariantMap &row : req.importedStudents) {
                    data::StudentRecord record;
                    record.classroomId = id;
                    record.name = row.value(QStringLiteral("name")).toString();
                    record.numero = textOf(row, "numero");
                    record.massarCode = textOf(row, "massar_code");
                    record.birthDate = textOf(row, "birth_date");
                    record.gender = textOf(row, "gender").value_or(QStringLiteral("M"));
                    record.isExempted = false;
                    if (students->insertStudent(record) < 1)
                        throw std::runtime_error(
                            QString(QStringLiteral("Échec de l'enregistrement de l'élève ") + record.name +
                                    u'.')
                                .toStdString());
                }
                *created = id;
            });
        })
        .then(platform::onContext(this))
        .unwrap()
        .then([this, req, name, level, created](QFuture<void> f) {
            const QString error = errorText(f);
            if (!error.isEmpty()) {
                // The details (SQL, statement) stay in the log.
                platform::Log::line(QStringLiteral("ClassroomsNotifier.createClassroomWithStudents error: ") +
                                    error);
                ClassroomsState next = m_state;
                next.isLoading = false;
                next.error = QStringLiteral("Erreur lors de la création de la classe.");
                setState(next);
                return QtFuture::makeReadyFuture(std::optional<data::Classroom>());
            }
            const qint64 id = *created;
            if (req.colorHex && !req.colorHex->isEmpty())
                ClassNameCache::registerClass(id, name, *req.colorHex);
            return platform::onContext(loadClassrooms(req.schoolYearId), this)
                .then([this, id, name, level]() {
                    std::optional<data::Classroom> found;
                    for (const data::Classroom &c : std::as_const(m_state.classrooms)) {
                        if (c.id == id)
                            found = c;
                    }
                    if (!found) {
                        data::Classroom c;
                        c.id = id;
                        c.name = name;
                        c.level = level;
                        found = c;
                    }
                    return found;
                });
        })
        .unwrap();
}

void ClassroomsNotifier::setSearchQuery(const QString &query)
{
    ClassroomsState s = m_state;
    s.searchQuery = query;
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

QFuture<std::shared_ptr<data::ClassroomRepository>> ClassroomsNotifier::classroomRepository()
{
    return data::RepositoryHub::instance().run(
        [](data::RepositoryHub &hub) { return hub.classroomRepository(); });
}

QFuture<qint64> ClassroomsNotifier::activeSchoolYearId()
{
    return data::RepositoryHub::instance().getActiveSchoolYearId();
}

QFuture<qint64> ClassroomsNotifier::exemptedStudentCount()
{
    return data::RepositoryHub::instance().run([](data::RepositoryHub &hub) {
        return classes::exemptedStudentCount(*hub.databaseHelper().database());
    });
}

QFuture<QList<std::optional<QString>>> ClassroomsNotifier::usedClassColors()
{
    return data::RepositoryHub::instance().run(
        [](data::RepositoryHub &hub) { return classes::usedClassColors(*hub.databaseHelper().database()); });
}

QFuture<QList<QVariantMap>> ClassroomsNotifier::activeScheduleRows()
{
    return data::RepositoryHub::instance().run([](data::RepositoryHub &hub) {
        return classes::activeScheduleRows(*hub.databaseHelper().database());
    });
}

} // namespace zoz::classes
