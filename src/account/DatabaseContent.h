#pragma once

#include <QString>
#include <QStringList>

namespace zoz::data {
class Database;
}

namespace zoz::account {

// Whether a database holds anything of the teacher's own: classes, students, cycles, timetable
// slots, association teams or pool students (the built-in school year and deduction scale do not
// count). With the profile, a filled-in professor profile counts as well. Throws SqlError.
bool holdsTeacherData(data::Database &db, bool countProfile = false);

// The tables every database of the program holds, whatever its version; a file without one of
// them is not ours.
const QStringList &requiredTables();
// The tables of requiredTables() that db lacks. Throws SqlError.
QStringList missingRequiredTables(data::Database &db);

} // namespace zoz::account
