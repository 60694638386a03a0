/*
 * Reads and writes students' health rows, one row per student_id. The two column upserts share a
 * list of permitted column names, build their SQL from it and stamp updated_at, while the full
 * save hands the record's whole map to the database. Statements that throw are turned into an
 * empty or false result here, so callers have to look at the return value to notice a failure.
 */
#include "data/repositories/MedicalRecordRepository.h"

#include "data/repositories/RepositorySupport.h"
#include "data/sql/Database.h"
#include "platform/Clock.h"

namespace zoz::data {

using health::StudentMedicalRecord;

MedicalRecordRepository::MedicalRecordRepository(std::shared_ptr<Database> db)
    : m_db(std::move(db))
{}

QMap<qint64, StudentMedicalRecord> MedicalRecordRepository::getMedicalRecordsForClassroom(qint64 classroomId)
{
    QMap<qint64, StudentMedicalRecord> out;
    // An exception while a row is being converted ends the loop, and the records gathered before
    // it are still returned.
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

// A student without a row and a failed read both come back as none; findMedicalRecord tells the
// two apart.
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

std::optional<std::optional<StudentMedicalRecord>>
MedicalRecordRepository::findMedicalRecord(qint64 studentId)
{
    try {
        const Rows rows = m_db->query(
            QStringLiteral("SELECT * FROM student_medical_record WHERE student_id = ? LIMIT 1"), {studentId});
        // The outer value is set and the inner one empty: the read worked and the student has no
        // row.
        if (rows.isEmpty())
            return std::optional<StudentMedicalRecord>();
        return std::optional<StudentMedicalRecord>(StudentMedicalRecord::fromMap(rows.first()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

namespace {

// Both column upserts paste names into SQL text, where a name cannot be bound as a parameter, so
// they accept only names found here. student_id and updated_at are left out because the upserts
// set them themselves.
const QStringList &medicalColumns()
{
    static const QStringList allowed{
        QStringLiteral("fc_repos"),
        QStringLiteral("ird"),
        QStringLiteral("vma"),
        QStringLiteral("lateralite_main"),
        QStringLiteral("lateralite_pied"),
        QStringLiteral("maladies_json"),
        QStringLiteral("has_pai"),
        QStringLiteral("pai_protocol"),
        QStringLiteral("body_injuries_json"),
        QStringLiteral("medical_report"),
        QStringLiteral("has_medical_certificate"),
        QStringLiteral("certificate_path"),
    };
    return allowed;
}

QString nowText()
{
    return platform::Clock::now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace

bool MedicalRecordRepository::upsertMedicalColumn(const QString &column, const QMap<qint64, QVariant> &values)
{
    // Checked before the empty test below: an unlisted column fails even with no values, while a
    // listed one with no values succeeds without opening a transaction.
    if (!medicalColumns().contains(column))
        return false;
    // For ird the statement inserts (student_id, ird, updated_at) and, when the student already
    // has a row, sets ird and updated_at from excluded, the row that could not be inserted.
    const QString sql =
        QStringLiteral("INSERT INTO student_medical_record (student_id, ") + column +
        QStringLiteral(", updated_at) VALUES (?, ?, ?) ON CONFLICT(student_id) DO UPDATE SET ") + column +
        QStringLiteral(" = excluded.") + column + QStringLiteral(", updated_at = excluded.updated_at");
    const QString now = nowText();
    if (values.isEmpty())
        return true;
    try {
        // One statement for every student, on the worker.
        m_db->transaction([&](Database &tx) {
            Statement upsert = tx.prepare(sql);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                upsert.run(it.key(), it.value(), now);
        });
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool MedicalRecordRepository::upsertMedicalColumns(qint64 studentId, const QVariantMap &columns)
{
    const QStringList &allowed = medicalColumns();
    QStringList names{QStringLiteral("student_id")};
    QStringList sets;
    QVariantList args{studentId};
    // names and args must grow in step, since each mark takes the value at its own position; sets
    // leaves out student_id, the conflict key. With ird and vma given, names ends as student_id,
    // ird, vma, updated_at: four marks, four values.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        if (!allowed.contains(it.key()))
            return false;
        names.append(it.key());
        sets.append(it.key() + QStringLiteral(" = excluded.") + it.key());
        args.append(it.value());
    }
    names.append(QStringLiteral("updated_at"));
    sets.append(QStringLiteral("updated_at = excluded.updated_at"));
    args.append(nowText());
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks.append(QStringLiteral("?"));
    try {
        m_db->execute(
            QStringLiteral("INSERT INTO student_medical_record (") + names.join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                QStringLiteral(") ON CONFLICT(student_id) DO UPDATE SET ") + sets.join(QStringLiteral(", ")),
            args);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool MedicalRecordRepository::saveMedicalRecord(const StudentMedicalRecord &record)
{
    try {
        // Takes the place of the whole stored row, where the upserts above leave the columns they
        // do not name as they were.
        m_db->insert(QStringLiteral("student_medical_record"), record.toMap(), OnConflict::Replace);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace zoz::data
