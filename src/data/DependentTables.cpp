/*
 * Holds the tables that hang on a student, a cycle or a classroom, and builds SQL from them. Each
 * owner has one ordered list; a classroom's list names cycles and students, which are owners in
 * turn, so removal and table listing walk down by recursion. Removal follows list order, so a
 * table reached through another one must stand before it. The role of an entry decides whether it
 * is removed, descended into or counted as a mark or roll call.
 */
#include "data/DependentTables.h"

#include "data/sql/Database.h"

#include <QSet>

namespace zoz::data::dependents {

namespace {

// The merge takes a student's rows in this order: records, roll calls, then marks.
const QList<Dependent> kStudent = {
    {"student_anthropometry", "student_id", nullptr, Role::Record},
    {"student_medical_record", "student_id", nullptr, Role::Record},
    {"student_test_results", "student_id", nullptr, Role::Record},
    {"attendance", "student_id", nullptr, Role::RollCall},
    {"diagnostic_eval", "student_id", nullptr, Role::Mark},
    {"assessment_eval", "student_id", nullptr, Role::Mark},
    {"conceptual_eval", "student_id", nullptr, Role::Mark},
    {"athletics_eval", "student_id", nullptr, Role::Mark},
    {"athletics_diagnostic_eval", "student_id", nullptr, Role::Mark},
    {"gym_diagnostic_eval", "student_id", nullptr, Role::Mark},
    {"gym_routine_eval", "student_id", nullptr, Role::Mark},
    {"course_duree_eval", "student_id", nullptr, Role::Mark},
    {"ass_team_member", "student_id", nullptr, Role::Membership},
    {"classroom_custom_group_member", "student_id", nullptr, Role::Membership},
};

// Marks before the scales they point at (athletics marks name a scale without a cascade).
const QList<Dependent> kCycle = {
    {"attendance", "session_id", "session", Role::RollCall},
    {"session", "cycle_id", nullptr, Role::Part},
    {"diagnostic_eval", "cycle_id", nullptr, Role::Mark},
    {"assessment_eval", "cycle_id", nullptr, Role::Mark},
    {"conceptual_eval", "cycle_id", nullptr, Role::Mark},
    {"athletics_eval", "cycle_id", nullptr, Role::Mark},
    {"athletics_diagnostic_eval", "cycle_id", nullptr, Role::Mark},
    {"gym_diagnostic_eval", "cycle_id", nullptr, Role::Mark},
    {"gym_routine_eval", "cycle_id", nullptr, Role::Mark},
    {"course_duree_eval", "cycle_id", nullptr, Role::Mark},
    {"diagnostic_sub_criterion", "criterion_id", "diagnostic_criterion", Role::Part},
    {"diagnostic_criterion", "cycle_id", nullptr, Role::Part},
    {"assessment_sub_criterion", "criterion_id", "assessment_criterion", Role::Part},
    {"assessment_criterion", "cycle_id", nullptr, Role::Part},
    {"bareme_interval", "bareme_id", "athletics_bareme", Role::Part},
    {"athletics_bareme", "cycle_id", nullptr, Role::Part},
    {"custom_bareme_interval", "bareme_id", "custom_athletics_bareme", Role::Part},
    {"custom_athletics_bareme", "cycle_id", nullptr, Role::Part},
    {"cycle_level_legend", "cycle_id", nullptr, Role::Part},
    {"gym_cycle_config", "cycle_id", nullptr, Role::Part},
    {"course_duree_cycle_config", "cycle_id", nullptr, Role::Part},
    {"course_duree_level_config", "cycle_id", nullptr, Role::Part}, // no foreign key
    {"class_observation", "cycle_id", nullptr, Role::Note},
};

// Observations are Part here but Note under a cycle: they go with the class, while removing a
// cycle alone leaves them.
const QList<Dependent> kClassroom = {
    {"class_schedule", "classroom_id", nullptr, Role::Part},
    {"class_observation", "classroom_id", nullptr, Role::Part},
    {"class_physical_config", "classroom_id", nullptr, Role::Part},
    {"classroom_custom_group_member", "classroom_id", nullptr, Role::Part},
    {"cycle", "classroom_id", nullptr, Role::Cycles},
    {"student", "classroom_id", nullptr, Role::Students},
};

// ids is SQL text for the inside of IN (...), a placeholder or a subselect, and args holds its
// values. Each statement built here contains ids exactly once, so the same args fit at each depth.
// For a classroom with ids "?", sessions are found by cycle_id IN (SELECT id FROM cycle WHERE
// classroom_id IN (?)).
void removeIn(Database &db, const QSet<QString> &present, Owner owner, const QString &ids,
              const QVariantList &args)
{
    for (const Dependent &d : of(owner)) {
        const QString table = QString::fromLatin1(d.table);
        // A table the file does not have is skipped, as deleting from it would be an SQL error.
        if (d.role == Role::Note || !present.contains(table))
            continue;
        const QString key = QString::fromLatin1(d.key);
        if (d.role == Role::Cycles || d.role == Role::Students) {
            const QString inOwners = key + QStringLiteral(" IN (") + ids + u')';
            // The recursion comes first: its subselect reads the rows that the next statement
            // deletes.
            removeIn(db, present, d.role == Role::Cycles ? Owner::Cycle : Owner::Student,
                     QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE ") + inOwners, args);
            db.remove(table, inOwners, args);
        } else if (d.via) {
            // attendance is reached without a cycle_id of its own, by session_id IN (SELECT id
            // FROM session WHERE cycle_id IN (...)), which needs the sessions still in place.
            db.remove(table,
                      key + QStringLiteral(" IN (SELECT id FROM ") + QLatin1String(d.via) +
                          QStringLiteral(" WHERE ") + ownerKey(owner) + QStringLiteral(" IN (") + ids +
                          QStringLiteral("))"),
                      args);
        } else {
            db.remove(table, key + QStringLiteral(" IN (") + ids + u')', args);
        }
    }
}

// Adds a cycle's or a student's tables before the cycle or student table itself. A table under
// both, such as attendance, keeps its first place.
void collect(Owner owner, QStringList &out)
{
    for (const Dependent &d : of(owner)) {
        if (d.role == Role::Cycles)
            collect(Owner::Cycle, out);
        else if (d.role == Role::Students)
            collect(Owner::Student, out);
        const QString table = QString::fromLatin1(d.table);
        if (!out.contains(table))
            out.append(table);
    }
}

} // namespace

const QList<Dependent> &of(Owner owner)
{
    // An Owner added without a case here would get the cycle list.
    switch (owner) {
    case Owner::Student:
        return kStudent;
    case Owner::Classroom:
        return kClassroom;
    case Owner::Cycle:
        break;
    }
    return kCycle;
}

QString ownerTable(Owner owner)
{
    switch (owner) {
    case Owner::Student:
        return QStringLiteral("student");
    case Owner::Classroom:
        return QStringLiteral("classroom");
    case Owner::Cycle:
        break;
    }
    return QStringLiteral("cycle");
}

// Gives "cycle_id" for a cycle. A table named as via must call its owner column this way.
QString ownerKey(Owner owner)
{
    return ownerTable(owner) + QStringLiteral("_id");
}

// Leaves the owner's own row to the caller and opens no transaction, so a caller that needs all or
// nothing wraps both. The table names are read once and serve the whole recursion.
void removeDependents(Database &db, Owner owner, const QString &ids, const QVariantList &args)
{
    QSet<QString> present;
    for (const Row &row : db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        present.insert(row.value(QStringLiteral("name")).toString());
    removeIn(db, present, owner, ids, args);
}

// Builds a condition for a query on cycle, from clauses such as id NOT IN (SELECT cycle_id FROM
// diagnostic_eval) joined by AND. Roll calls are reached through session, so a cycle with sessions
// but no attendance row still counts as empty. Unlike the removal, it does not leave out absent
// tables: each one named must exist.
QString holdsNoMarkOrRollCall()
{
    QStringList clauses;
    for (const Dependent &d : of(Owner::Cycle)) {
        if (d.role != Role::Mark && d.role != Role::RollCall)
            continue;
        const QString table = QString::fromLatin1(d.table);
        if (d.via)
            clauses << QStringLiteral("id NOT IN (SELECT v.") + ownerKey(Owner::Cycle) +
                           QStringLiteral(" FROM ") + QLatin1String(d.via) + QStringLiteral(" v JOIN ") +
                           table + QStringLiteral(" t ON t.") + QLatin1String(d.key) +
                           QStringLiteral(" = v.id)");
        else
            clauses << QStringLiteral("id NOT IN (SELECT ") + QLatin1String(d.key) +
                           QStringLiteral(" FROM ") + table + u')';
    }
    return clauses.join(QStringLiteral(" AND "));
}

// Each name comes once, and classroom itself is not among them.
QStringList tablesUnderClassroom()
{
    QStringList out;
    collect(Owner::Classroom, out);
    return out;
}

} // namespace zoz::data::dependents
