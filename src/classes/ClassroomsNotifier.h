#pragma once

#include "domain/school/Classroom.h"
#include "domain/school/ScheduleSlot.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::classes {

struct NamedClass;
struct NewClassroom;

struct ClassroomsState
{
    QList<data::Classroom> classrooms;
    QHash<qint64, QList<data::ScheduleSlot>> slotsByClassroom;
    std::optional<data::Classroom> selectedClassroom;
    bool isLoading = false;
    // The last failure, of a load or of a creation.
    std::optional<QString> error;
    // Set when the list could not be read: the screen shows it instead of the list, until a load
    // succeeds.
    std::optional<QString> loadError;
    QString searchQuery;
};

// The classes of a school year with their weekly slots; creates classes. Its reads run on the
// database worker of the hub it was given (the program's one by default).
class ClassroomsNotifier : public QObject
{
    Q_OBJECT
public:
    explicit ClassroomsNotifier(QObject *parent = nullptr, data::RepositoryHub *hub = nullptr);

    const ClassroomsState &state() const { return m_state; }

    static bool isValidLevel(const QString &level);

    QFuture<void> loadClassrooms(qint64 schoolYearId);
    // Reads the active school year, then its classes as loadClassrooms does; gives the year, 0
    // when it could not be read (the load error is then set).
    QFuture<qint64> loadActiveClassrooms();
    // The class, its slots and its students land in one transaction; none (with the error in the
    // state) when anything fails or another class holds the name, and then nothing is written.
    QFuture<std::optional<data::Classroom>> createClassroomWithStudents(const NewClassroom &request);

    // The reads the classes list and the class form run on the database worker, so the screens
    // never reach the database themselves.
    QFuture<qint64> activeSchoolYearId();
    QFuture<qint64> exemptedStudentCount();
    QFuture<QList<std::optional<QString>>> usedClassColors();
    QFuture<QList<QVariantMap>> activeScheduleRows();
    // The classes of one school year (the active one when none is given), for the name rule.
    QFuture<QList<NamedClass>> namedClasses(std::optional<qint64> schoolYearId = std::nullopt);

    void setSearchQuery(const QString &query);
    void selectClassroom(const std::optional<data::Classroom> &classroom);
    QList<data::Classroom> filteredClassrooms() const;

Q_SIGNALS:
    void changed();

private:
    QFuture<qint64> load(std::optional<qint64> schoolYearId);
    void setState(ClassroomsState state);

    data::RepositoryHub *m_hub;
    ClassroomsState m_state;
};

} // namespace zoz::classes
