#pragma once

#include "domain/school/StudentRecord.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace zoz::data {
class Database;
}

namespace zoz::livetests {

// The reads of the live tests that no repository holds. Each throws on a failed read.

// The class's students (id, name, number, gender, exemption, photo), in number order.
QList<data::StudentRecord> classStudents(data::Database &db, qint64 classroomId);
// Which of these students have a result of that test.
QSet<qint64> studentsWithResult(data::Database &db, const QList<data::StudentRecord> &students,
                                const QString &testCode);
// The stored photo path of each student that has one.
QHash<qint64, QString> photoPaths(data::Database &db, const QList<qint64> &studentIds);

} // namespace zoz::livetests
