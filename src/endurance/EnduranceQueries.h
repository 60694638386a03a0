#pragma once

#include "domain/school/StudentRecord.h"

#include <QList>
#include <QString>

namespace zoz::data {
class Database;
}

namespace zoz::endurance {

// The writes of the endurance sheets outside the repositories. Each throws on failure.

// The student's stored photo becomes path; false when no student has that id.
bool setStudentPhotoPath(data::Database &db, qint64 studentId, const QString &path);

// The students whose class id is stored as the number or as its text, by numero read as a whole
// number (99999 when blank), then by name.
QList<data::StudentRecord> studentsOfClassAnyForm(data::Database &db, qint64 classroomId);

// A student with a stored run of a cycle and his class's level as stored.
struct CycleRunner
{
    data::StudentRecord student;
    QString classLevel;
};

// The students with a stored run (of any kind) of the cycle, by id.
QList<CycleRunner> runnersOfCycle(data::Database &db, qint64 cycleId);

} // namespace zoz::endurance
