#pragma once

#include "domain/school/Classroom.h"
#include "domain/school/ScheduleSlot.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace zoz::data {
class ClassroomRepository;
}

namespace zoz::classes {

struct ClassroomsState
{
    QList<data::Classroom> classrooms;
    QHash<qint64, QList<data::ScheduleSlot>> slotsByClassroom;
    std::optional<data::Classroom> selectedClassroom;
    bool isLoading = false;
    std::optional<QString> error;
    QString searchQuery;
};

// A new class: what the creation form gives.
struct NewClassroom
{
    QString name;
    QString level;
    std::optional<qint64> classNumber;
    std::optional<QString> colorHex;
    QList<QVariantMap> importedStudents; // "name", "numero", "massar_code", "birth_date", "gender"
    QList<QVariantMap> slots;            // "day", "startTime", "endTime"
    qint64 schoolYearId = 0;
};

// The classes of a school year with their weekly slots; creates classes.
class ClassroomsNotifier : public QObject
{
    Q_OBJECT
public:
    explicit ClassroomsNotifier(std::shared_ptr<data::ClassroomRepository> repository,
                                QObject *parent = nullptr);

    const ClassroomsState &state() const { return m_state; }

    static bool isValidLevel(const QString &level);

    QFuture<void> loadClassrooms(qint64 schoolYearId);
    // The class, its slots and its students land in one transaction; none (with the error in the
    // state) when anything fails, and then nothing is written.
    QFuture<std::optional<data::Classroom>> createClassroomWithStudents(const NewClassroom &request);

    // The reads the classes list and the class form run on the database worker, so the screens
    // never reach the database themselves.
    static QFuture<std::shared_ptr<data::ClassroomRepository>> classroomRepository();
    static QFuture<qint64> activeSchoolYearId();
    static QFuture<qint64> exemptedStudentCount();
    static QFuture<QList<std::optional<QString>>> usedClassColors();
    static QFuture<QList<QVariantMap>> activeScheduleRows();

    void setSearchQuery(const QString &query);
    void selectClassroom(const std::optional<data::Classroom> &classroom);
    QList<data::Classroom> filteredClassrooms() const;

Q_SIGNALS:
    void changed();

private:
    void setState(ClassroomsState state);

    std::shared_ptr<data::ClassroomRepository> m_repository;
    ClassroomsState m_state;
};

} // namespace zoz::classes
