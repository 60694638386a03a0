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

// The transfer of a student between two classes of the same level, inside one transaction:
// copies of him in the target class are merged into him, his marks follow him to the matching
// cycles and his roll calls to the sessions of the same number (replacing what a merged copy
// held there), team and group memberships go, both classes are renumbered. Throws
// RepositoryError or RepositoryArgumentError before writing anything when refused.
void transferStudentInTransaction(Database &tx, qint64 sourceClassroomId, qint64 studentId,
                                  qint64 targetClassroomId);

} // namespace zoz::data
