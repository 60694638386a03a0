#pragma once

#include "domain/massar/MassarClassDiff.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoz::data {
class Database;
}

namespace zoz::massar {

// What a sheet is compared with: the class's students in class order, and the students of the
// other classes of its school year and of no class. Throws data::RepositoryError (French) when
// the class does not exist, data::SqlError on a failing read.
struct ClassComparison
{
    QList<data::StudentRecord> classStudents;
    SchoolYearStudents year;
};
ClassComparison readClassComparison(data::Database &db, qint64 classroomId);
// The same for several classes read together, in their order: classes of one school year share
// one read of its students.
QList<ClassComparison> readClassComparisons(data::Database &db, const QList<qint64> &classroomIds);

// The changes of a difference, in order: struck-off students deleted with every row that hangs on
// them, transferred students moved in with their records (their former classes renumbered), kept
// students updated, newcomers inserted, then the class numbered in the sheet's order. Every
// statement runs on tx; any failure throws, and the caller's transaction takes nothing. A
// difference that no longer fits the class (a student gone or moved since) is refused whole.
void applyClassDiffStatements(data::Database &tx, const MassarClassDiff &diff,
                              const QList<StudentListRow> &rows, qint64 classroomId);

} // namespace zoz::massar

namespace zoz::massar {

// Sets only the given columns of one student (height_cm, weight_kg, birth_date); throws on
// failure.
void updateImportedStudent(data::Database &tx, qint64 studentId, std::optional<double> heightCm,
                           std::optional<double> weightKg, const std::optional<QString> &birthDate);

// The tests the class has chosen; none when it has saved no choice. Throws on a failing read.
std::optional<QStringList> readChosenTests(data::Database &tx, qint64 classroomId);
// Replaces the class's chosen tests; throws on failure.
void writeChosenTests(data::Database &tx, qint64 classroomId, const QStringList &codes);

} // namespace zoz::massar
