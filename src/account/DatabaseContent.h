#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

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

// How many classes the database bytes hold, read through a scratch file at scratchPath (removed
// after); nothing when they cannot be read as one of ours. Runs on the database worker.
std::optional<int> classCountOf(const QByteArray &database, const QString &scratchPath);

} // namespace zoz::account
