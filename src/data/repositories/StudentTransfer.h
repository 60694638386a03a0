#pragma once

#include <QtGlobal>

namespace zoz::data {

class Database;

// Moves or merges every row of a duplicate student into the student who stays; the caller
// deletes the duplicate afterwards. Runs inside the caller's transaction; each group of rows
// (measurements, medical record, test results, marks and roll calls) has its own guard, so a
// failing group leaves the others merged. Measurements are all kept: the duplicate's join the
// kept student's history.
void mergeDuplicateStudentData(Database &db, qint64 duplicateId, qint64 keptId);

// The transfer of a student between two classes of the same level, inside one transaction: his
// marks follow him to the matching cycles and his roll calls to the sessions of the same number,
// team and group memberships go, both classes are renumbered. When the target class already
// holds him (same Massar code, or same name and birth date when neither has a code), the moved
// record is merged into that student, who keeps what he already holds there; no other student
// is ever deleted. Throws
// RepositoryError or RepositoryArgumentError before writing anything when refused.
void transferStudentInTransaction(Database &tx, qint64 sourceClassroomId, qint64 studentId,
                                  qint64 targetClassroomId);

} // namespace zoz::data
