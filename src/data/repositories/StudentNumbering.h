#pragma once

#include "domain/school/StudentRecord.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace zoz::data {

class Database;

// Class order: numero as an integer, a missing or blank numero last (99999), ties by name.
extern const QString kClassOrderByNumero;

// Gives the students of a class the numeros "1" to "n" in class order; writes only the rows
// whose number changes, all in one transaction (a savepoint inside the caller's).
void renumberClassStudents(Database &db, qint64 classroomId);

// Whether the class's numeros have a gap, a duplicate or a student without a readable number:
// only then does renumbering change anything a teacher would see. Throws on failure.
bool classNumbersNeedRenumbering(Database &db, qint64 classroomId);

// The class's students (classroom_id stored as a number or as its text) in class order, read
// without renumbering; a student without a number gets his position in that order, without a
// gender "M". Throws on failure.
QList<StudentRecord> classStudentsInOrder(Database &db, qint64 classroomId);

// The numero to store for a student being inserted or edited in a class, after making room for
// it: numbers missing in the class are filled first; a requested number already taken moves
// everyone from it on up by one; no usable request gives the next free number at the end.
// Without a class, the requested text trimmed. The excluded student neither counts nor moves.
std::optional<QString> resolveStudentNumero(std::optional<qint64> classroomId,
                                            const std::optional<QString> &requested, Database &db,
                                            std::optional<qint64> excludedId = std::nullopt);

// A numero text as a positive decimal integer, or none.
std::optional<qint64> parseNumero(const QVariant &numero);

} // namespace zoz::data
