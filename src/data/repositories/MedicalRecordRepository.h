#pragma once

#include "domain/health/StudentMedicalRecord.h"

#include <QMap>
#include <QVariantMap>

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
    // The student's record, none inside when he has no row; the outer none on a failed read.
    std::optional<std::optional<health::StudentMedicalRecord>> findMedicalRecord(qint64 studentId);
    // Replaces the student's record; false on failure.
    bool saveMedicalRecord(const health::StudentMedicalRecord &record);
    // One statement: inserts the student's row with these columns, or updates only these columns
    // of his row (updated_at set to now). Columns outside the record's own are refused; false on
    // failure.
    bool upsertMedicalColumns(qint64 studentId, const QVariantMap &columns);
    // The same for one column of many students (student id -> value), with one time for all, all
    // written or none.
    bool upsertMedicalColumn(const QString &column, const QMap<qint64, QVariant> &values);

private:
    std::shared_ptr<Database> m_db;
};

} // namespace zoz::data
