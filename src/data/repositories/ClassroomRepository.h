#pragma once

#include "domain/school/ClassObservation.h"
#include "domain/school/Classroom.h"
#include "domain/school/ScheduleSlot.h"

#include <QList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace zoz::data {

class Database;

// Classes with their counts, their weekly slots and their journal, on the connection it was
// built with. Failures are logged and give the neutral result.
class ClassroomRepository
{
public:
    explicit ClassroomRepository(std::shared_ptr<Database> db);

    QList<Classroom> getClassroomsBySchoolYear(qint64 schoolYearId);
    // As getClassroomsBySchoolYear, but none when the read failed (logged), so a screen can tell
    // a failure from a year without classes.
    std::optional<QList<Classroom>> findClassroomsBySchoolYear(qint64 schoolYearId);
    std::optional<Classroom> getClassroomById(qint64 id); // archived classes too
    QList<Classroom> getAllClassrooms();
    // A null colour is "#2563EB"; -1 on failure.
    qint64 createClassroom(const QString &name, const QString &level, qint64 schoolYearId,
                           const QString &colorHex, std::optional<qint64> classNumber = std::nullopt);
    bool updateClassroom(qint64 id, const QString &name, const QString &level, const QString &colorHex);
    // The class with its students and everything that hangs on them, in one transaction.
    bool deleteClassroom(qint64 id);

    QList<ScheduleSlot> getAllSchedules();
    QList<ScheduleSlot> getClassroomSchedule(qint64 classroomId);
    // Replaces every slot of the class in one transaction, in list order. A slot's id and class are
    // not read; an absent day is "Lundi", start "08:30", end "10:30", notes empty.
    bool saveClassroomSchedule(qint64 classroomId, const QList<ScheduleSlot> &slots,
                               std::optional<qint64> schoolYearId = std::nullopt);

    // Without a cycle: every note of the class; with one: that cycle's and the notes of no cycle.
    QList<ClassObservation> getClassObservations(qint64 classroomId,
                                                 std::optional<qint64> cycleId = std::nullopt);
    std::optional<ClassObservation> addClassObservation(qint64 classroomId, const QString &content,
                                                        std::optional<qint64> cycleId,
                                                        const QString &type = QStringLiteral("observation"));
    bool deleteClassObservation(qint64 id);

private:
    QList<Classroom> readClassrooms(const QString &tail, const QVariantList &args);

    std::shared_ptr<Database> m_db;
};

} // namespace zoz::data
