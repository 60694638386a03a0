#pragma once

#include "domain/health/StudentMedicalRecord.h"

#include <QMap>

#include <memory>
#include <optional>

namespace zoz::data {

class Database;

// The health records of table student_medical_record, on the connection it was built with.
// Failures are not logged: the screens show their own messages.
class MedicalRecordRepository
{
public:
    explicit MedicalRecordRepository(std::shared_ptr<Database> db);

    // Student id -> record, for the students of the class (class id stored as a number or as text).
    QMap<qint64, health::StudentMedicalRecord> getMedicalRecordsForClassroom(qint64 classroomId);
    std::optional<health::StudentMedicalRecord> getMedicalRecord(qint64 studentId);
    // Replaces the student's record; false on failure.
    bool saveMedicalRecord(const health::StudentMedicalRecord &record);

private:
    std::shared_ptr<Database> m_db;
};

} // namespace zoz::data
