#pragma once

#include "domain/school/StudentRecord.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}
namespace zoz::massar {
struct StudentListRow;
}

namespace zoz::association {

// What the manual-add form holds, as typed.
struct ManualStudentForm
{
    QString name;
    QString gender = QStringLiteral("M");
    QString massarCode;
    QString birthDate;
    QString numero;
    QString parentPhone;
};

struct AssImportResult
{
    int created = 0;
    int updated = 0;
    // Found in another class than the chosen one, and left there.
    int keptClass = 0;
};

// The record of the manual add: trimmed texts, absent when empty, no class.
data::StudentRecord manualStudentRecord(const ManualStudentForm &form);
// The record of one imported row, in the chosen class or none.
data::StudentRecord importedStudentRecord(const massar::StudentListRow &row, std::optional<qint64> classId);

// On the worker. Every record through upsertStudentByIdentity, in one transaction: all land or
// none (the failure is thrown). With a class, new students go into it and a student found
// without a class takes it; a student found in another class keeps his, since moving him is the
// transfer's work (his marks and roll calls go with him there).
AssImportResult importStudentRecords(data::RepositoryHub &hub, QList<data::StudentRecord> records,
                                     std::optional<qint64> classId);
// On the worker: how many of the records are students already in another class than classId.
int countInOtherClass(data::RepositoryHub &hub, const QList<data::StudentRecord> &records, qint64 classId);

} // namespace zoz::association
