#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zoz::data {

class Database;

// The rows that hang on a student, a class or a cycle, listed once: every delete, the transfer,
// the duplicate merge, the clean-up of empty cycles and the purge read these lists, so a table
// added to the schema is added here and reaches all of them.
namespace dependents {

enum class Owner { Student, Classroom, Cycle };

// What a row is to its owner; it decides the row's way through a delete, a transfer or a merge.
enum class Role {
    Record,     // the student's own whatever his class (measurements, medical record, test results)
    RollCall,   // a student's presence at one session: follows him to the session of the same number
    Mark,       // a student's mark in one cycle: follows him to the matching cycle
    Membership, // a team or custom group: dropped on a transfer, left with a merged duplicate
    Part,       // a session, criterion, scale, setting or timetable slot of its owner
    Note,       // names a cycle but belongs to its class: stays when the cycle goes
    Cycles,     // the class's own cycles, each with what hangs on it
    Students,   // the students of a class, each with what hangs on him
};

struct Dependent
{
    const char *table;
    const char *key; // the column naming the owner, or naming the row of `via`
    const char *via; // the table between (session, criterion, scale) that names the owner; or null
    Role role;
};

// The owner's tables in the order a delete takes them: a row's children before the row.
const QList<Dependent> &of(Owner owner);
// "student", "classroom" or "cycle".
QString ownerTable(Owner owner);
// The column by which a table names its owner: student_id, classroom_id or cycle_id.
QString ownerKey(Owner owner);

// Deletes every row that hangs on the owners `ids` names, an SQL list or sub-select over args
// ("?" for one id); the owners' own rows stay for the caller. Notes stay; a table the file lacks
// is passed over. Throws SqlError.
void removeDependents(Database &db, Owner owner, const QString &ids, const QVariantList &args);

// A condition on a cycle row (its id column `id`): true when no mark and no roll call hang on it.
QString holdsNoMarkOrRollCall();

// Every table that hangs on a class, its cycles and its students, children first, each once; the
// owners' own tables cycle and student included, classroom not.
QStringList tablesUnderClassroom();

} // namespace dependents
} // namespace zoz::data
