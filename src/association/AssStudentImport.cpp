/*
 * Turns a typed form or a parsed list row into a student record, and writes a batch of such
 * records in one transaction. The batch writer and the counter share one test for a student who
 * already sits in another class, so a count taken beforehand judges each record by the same rule
 * as the import. Both look the student up by identity with the chosen class already set on the
 * record.
 */
#include "association/AssStudentImport.h"

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/StudentRepository.h"
#include "data/sql/Database.h"
#include "domain/massar/StudentFileParser.h"

#include <stdexcept>

namespace zoz::association {

namespace {

std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// Nobody found, or a student without a class, gives false. With classId 5, a stored class 7 gives
// true and a stored 5 gives false.
bool inOtherClass(const std::optional<data::StudentRecord> &found, qint64 classId)
{
    return found && found->classroomId && *found->classroomId != classId;
}

} // namespace

data::StudentRecord manualStudentRecord(const ManualStudentForm &form)
{
    data::StudentRecord r;
    r.name = form.name.trimmed();
    r.gender = form.gender == QStringLiteral("F") ? QStringLiteral("F") : QStringLiteral("M");
    r.massarCode = trimmedOrNone(form.massarCode);
    r.birthDate = trimmedOrNone(form.birthDate);
    r.numero = trimmedOrNone(form.numero);
    r.parentPhone = trimmedOrNone(form.parentPhone);
    return r;
}

data::StudentRecord importedStudentRecord(const massar::StudentListRow &row, std::optional<qint64> classId)
{
    data::StudentRecord r;
    r.classroomId = classId;
    r.name = row.name;
    r.numero = trimmedOrNone(row.numero);
    r.massarCode = row.massarCode;
    r.birthDate = row.birthDate;
    // A gender the list does not give keeps the stored one; a new student is a boy then.
    if (row.genderRead)
        r.gender = row.gender;
    return r;
}

AssImportResult importStudentRecords(data::RepositoryHub &hub, QList<data::StudentRecord> records,
                                     std::optional<qint64> classId)
{
    const auto repo = hub.studentRepository();
    return hub.databaseHelper().database()->transactionResult<AssImportResult>([&](data::Database &) {
        AssImportResult out;
        for (data::StudentRecord &r : records) {
            r.classroomId = classId;
            if (classId && inOtherClass(repo->findStudentByIdentity(r), *classId)) {
                // The lookup ran with the chosen class set, but the save goes without it, so the
                // upsert has no new class to give him.
                r.classroomId.reset();
                ++out.keptClass;
            }
            const data::StudentUpsertResult saved = repo->upsertStudentByIdentity(r);
            if (saved.studentId < 1)
                throw std::runtime_error("student upsert returned no id");
            // A student counted in keptClass is counted here as well, so created plus updated is
            // the number of records.
            ++(saved.created ? out.created : out.updated);
        }
        return out;
    });
}

int countInOtherClass(data::RepositoryHub &hub, const QList<data::StudentRecord> &records, qint64 classId)
{
    const auto repo = hub.studentRepository();
    int n = 0;
    for (data::StudentRecord r : records) {
        r.classroomId = classId;
        n += inOtherClass(repo->findStudentByIdentity(r), classId) ? 1 : 0;
    }
    return n;
}

} // namespace zoz::association
