#pragma once

#include "domain/school/StudentRecord.h"

#include <QList>

#include <optional>

namespace zoz::data {

class Database;
class DatabaseHelper;

// The students of table student with their measurements; reaches the connection through
// DatabaseHelper at every call. Errors reach the caller; every write that touches several rows
// runs in one transaction.
class StudentRepository
{
public:
    explicit StudentRepository(DatabaseHelper &helper);

    // Reads show the latest measurement (highest id) in place of the student's own columns.
    QList<StudentRecord> getAllStudentsWithAnthropometry();
    // In class order, after closing any gap in the class's numbers.
    QList<StudentRecord> getStudentsByClassroom(qint64 classroomId);
    std::optional<StudentRecord> getStudentById(qint64 id);

    qint64 insertStudent(const StudentRecord &student);
    bool updateStudent(const StudentRecord &student);
    // The student that is the same pupil (data::isSameStudent; one of the given class first)
    // updated with what is known of him, else a new student ("M" when no gender is given).
    StudentUpsertResult upsertStudentByIdentity(const StudentRecord &student);
    // The stored student upsertStudentByIdentity would update, if any.
    std::optional<StudentRecord> findStudentByIdentity(const StudentRecord &student);
    bool deleteStudent(qint64 id);
    bool setExempted(qint64 id, bool exempted);

    // To another class of the same level, with his marks and roll calls; throws RepositoryError
    // ("Classe source ou classe cible introuvable.") or RepositoryArgumentError (two levels).
    bool transferStudent(qint64 sourceClassroomId, qint64 studentId, qint64 targetClassroomId);

    static std::optional<QString> resolveStudentNumero(std::optional<qint64> classroomId,
                                                       const std::optional<QString> &requested, Database &db,
                                                       std::optional<qint64> excludedId = std::nullopt);

private:
    DatabaseHelper &m_helper;
};

} // namespace zoz::data
