#include "data/repositories/MedicalRecordRepository.h"

#include "data/repositories/RepositorySupport.h"
#include "data/sql/Database.h"

namespace zoz::data {

using health::StudentMedicalRecord;

MedicalRecordRepository::MedicalRecordRepository(std::shared_ptr<Database> db)
    : m_db(std::move(db))
{}

QMap<qint64, StudentMedicalRecord> MedicalRecordRepository::getMedicalRecordsForClassroom(qint64 classroomId)
{
    QMap<qint64, StudentMedicalRecord> out;
    try {
        const Rows rows = m_db->query(QStringLiteral("SELECT m.* FROM student_medical_record m "
                                                     "INNER JOIN student s ON m.student_id = s.id "
                                                     "WHERE s.classroom_id = ? OR s.classroom_id = ?"),
                                      {classroomId, repo::idText(classroomId)});
        for (const Row &row : rows) {
            const StudentMedicalRecord r = StudentMedicalRecord::fromMap(row);
            out.insert(r.studentId, r);
        }
    } catch (const std::exception &) {
    }
    return out;
}

std::optional<StudentMedicalRecord> MedicalRecordRepository::getMedicalRecord(qint64 studentId)
{
    try {
        const Rows rows = m_db->query(
            QStringLiteral("SELECT * FROM student_medical_record WHERE student_id = ? LIMIT 1"), {studentId});
        if (rows.isEmpty())
            return std::nullopt;
        return StudentMedicalRecord::fromMap(rows.first());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool MedicalRecordRepository::saveMedicalRecord(const StudentMedicalRecord &record)
{
    try {
        m_db->insert(QStringLiteral("student_medical_record"), record.toMap(), OnConflict::Replace);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace zoz::data
