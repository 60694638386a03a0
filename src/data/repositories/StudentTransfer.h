#pragma once

#include <QSet>
#include <QtGlobal>

namespace zoz::data {

class Database;

// Moves or merges every row of a duplicate student into the student who stays; the caller
// deletes the duplicate afterwards. Runs inside the caller's transaction; each group of rows
// (measurements, medical record, test results, marks and roll calls) has its own guard, so a
// failing group leaves the others merged. Measurements are all kept: the duplicate's join the
// kept student's history.
void mergeDuplicateStudentData(Database &db, qint64 duplicateId, qint64 keptId);

// How a moved student's marks find their cycle in the target class; two former cycles never share
// one target, since the mark tables hold one row per cycle and student.
enum class CycleMatch {
    // The same sport in the same semester in any letter case (the same number first), a cycle
    // without a sport by number and semester; a former cycle without a target keeps its marks.
    Loose,
    // The very same sport and semester; without a free one, a class cycle is made with the former
    // one's number, semester, school year, sport and kind, and missing sessions with their dates.
    SameSportAndSemester,
};

// Moves a student's marks to the target class's cycles and his roll calls to their sessions of the
// same number, drops his team and group memberships, and, when the target class already holds him
// (same Massar code, or same name and birth date when neither has a code; never one of
// notCopies), merges the moved record into that copy and deletes the moved one. The caller sets
// the student row's class and numbers both classes. Gives the id that now holds his records.
// Runs inside the caller's transaction; throws on any failure.
qint64 moveStudentRecords(Database &tx, qint64 studentId, qint64 sourceClassroomId, qint64 targetClassroomId,
                          CycleMatch rule, const QSet<qint64> &notCopies = {});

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
