/*
 * Holds the dependents list against the schema SQLite reports, then deletes owners to see that
 * their rows go too. The first test goes both ways, from the list to the tables and from the
 * tables' columns and foreign keys back to the list, so a new table that names an owner fails
 * until it is listed. The second inserts one row per case, deletes its class, cycle or student
 * through the repository and counts what is left. Both work on the fixture's database, set up anew
 * for each case, with the late table created in init().
 */
#include "RepoFixture.h"

#include "data/DependentTables.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CourseDureeRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/StudentRepository.h"
#include "testkit/TestMain.h"

#include <QSet>
#include <QTest>

using namespace zoz::data;
using dependents::Dependent;
using dependents::Owner;

namespace {

// Both directions of the list check go through these owners; one missing here would go unchecked.
const Owner kOwners[] = {Owner::Student, Owner::Classroom, Owner::Cycle};

// The owner a column names by its name: ..student_id, ..classroom_id or ..class_id, ..cycle_id.
std::optional<Owner> ownerNamedBy(const QString &column)
{
    if (column.endsWith(u"student_id"))
        return Owner::Student;
    // Both endings are needed, since "classroom_id" does not end in "class_id". Matching the end
    // also catches a prefixed column, such as a made-up "former_class_id".
    if (column.endsWith(u"classroom_id") || column.endsWith(u"class_id"))
        return Owner::Classroom;
    if (column.endsWith(u"cycle_id"))
        return Owner::Cycle;
    return std::nullopt;
}

// Without a key, any entry for the table matches, including one that reaches the owner through
// another table. With a key, entries with a via are passed over, because their key names a row of
// that other table and not the owner. The callers here use the result as a yes or no.
const Dependent *listed(Owner owner, const QString &table, const QString &key = {})
{
    for (const Dependent &d : dependents::of(owner)) {
        if (table == QLatin1String(d.table) && (key.isEmpty() || (key == QLatin1String(d.key) && !d.via)))
            return &d;
    }
    return nullptr;
}

} // namespace

class TestDependentTables : public QObject
{
    Q_OBJECT

    RepoFixture f;

    QStringList tables()
    {
        QStringList out;
        // Names starting with sqlite_ belong to SQLite itself, such as sqlite_sequence, which it
        // keeps for AUTOINCREMENT; they hang on no owner.
        for (const Row &row : f.db().query(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")))
            out << row.value(QStringLiteral("name")).toString();
        return out;
    }
    QStringList columns(const QString &table)
    {
        QStringList out;
        for (const Row &row : f.db().query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
            out << row.value(QStringLiteral("name")).toString();
        return out;
    }
    // The table made again without its cascades, as a file of another release may hold it.
    void withoutCascade(const QString &table)
    {
        // The statement has to be read before the drop, which takes it out of sqlite_master as
        // well.
        QString sql =
            f.db().scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table}).toString();
        // The match is on this exact text, so a clause written with other case or spacing would
        // stay in. The rest of the foreign key remains.
        sql.remove(QStringLiteral(" ON DELETE CASCADE"));
        // Dropping loses the table's rows and indexes, and only the table is made again, so call
        // this before inserting anything into it.
        f.db().execute(QStringLiteral("DROP TABLE ") + table);
        f.db().execute(sql);
    }

private Q_SLOTS:
    void init()
    {
        f.setUp();
        f.hub().courseDureeRepository()->ensureCourseDureeSchema(); // the table it creates late
    }
    void cleanup() { f.tearDown(); }

    // Every column that names a student, a class or a cycle is in that owner's list; a foreign key
    // onto an owner or onto a row listed under one is listed or cascades; every listed table and
    // column exists.
    void everyTableThatNamesAnOwnerIsListed()
    {
        const QStringList all = tables();
        for (const Owner owner : kOwners) {
            // From the list to the schema: a table or column that was renamed or removed without
            // its entry fails here.
            for (const Dependent &d : dependents::of(owner)) {
                const QString table = QString::fromLatin1(d.table);
                QVERIFY2(all.contains(table), d.table);
                QVERIFY2(columns(table).contains(QLatin1String(d.key)), d.key);
                // An entry that goes through another table is of use only if that table names the
                // owner directly. listed() with a key ignores via entries, so a chain has one
                // table in between and no more.
                if (d.via) {
                    QVERIFY2(listed(owner, QString::fromLatin1(d.via), dependents::ownerKey(owner)), d.via);
                }
            }
        }
        // From the schema to the list, over every table, so that a table nobody thought of is
        // found too.
        for (const QString &table : all) {
            QSet<QString> cascades; // the columns whose foreign key cascades
            QList<std::pair<QString, QString>> references;
            for (const Row &fk : f.db().query(
                     QStringLiteral("SELECT \"from\", \"table\", on_delete FROM pragma_foreign_key_list(?)"),
                     {table})) {
                const QString from = fk.value(QStringLiteral("from")).toString();
                const QString parent = fk.value(QStringLiteral("table")).toString();
                references.append({from, parent});
                // SQLite reports the action in capitals, however the schema spells it.
                if (fk.value(QStringLiteral("on_delete")).toString() == u"CASCADE")
                    cascades.insert(from);
            }
            // A column that names an owner is listed, cascade or not: the transfer and the merge
            // only move what the list names.
            for (const QString &column : columns(table)) {
                const auto owner = ownerNamedBy(column);
                // An owner's own table is not its dependent, so a column there that names the same
                // owner is let through.
                if (owner && table != dependents::ownerTable(*owner))
                    QVERIFY2(listed(*owner, table, column), qPrintable(table + u'.' + column));
            }
            for (const auto &[column, parent] : std::as_const(references)) {
                for (const Owner owner : kOwners) {
                    const bool namesOwner = parent == dependents::ownerTable(owner);
                    // A parent that is neither this owner nor listed under it says nothing about
                    // this owner, but may matter for another one in the loop.
                    if (!namesOwner && !listed(owner, parent))
                        continue;
                    // A direct reference must have that very column listed. For a reference to a
                    // dependent row any entry of the table will do, since its key may be a
                    // different column. In both cases a cascade on the column is enough.
                    const bool ok = namesOwner ? listed(owner, table, column) || cascades.contains(column)
                                               : listed(owner, table) || cascades.contains(column);
                    QVERIFY2(ok, qPrintable(table + u'.' + column + QStringLiteral(" -> ") + parent));
                }
            }
        }
    }

    // A row that hangs on the owner goes with it, even where the table lacks the cascade (a
    // copy from another release) or has no foreign key at all.
    void deletingAnOwnerTakesWhatHangsOnIt_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("table");
        // False has the table rebuilt without its cascades, so the row must go by other means than
        // its own foreign key; true leaves the table as the schema made it.
        QTest::addColumn<bool>("cascade");
        QTest::addColumn<QString>("rows"); // statements; {class}, {student}, {cycle} are the owners' ids
        const QString gymRoutine = QStringLiteral(
            "INSERT INTO gym_routine_eval (cycle_id, student_id, performed_element_ids) VALUES ({cycle}, "
            "{student}, '[]')");
        const QString medical =
            QStringLiteral("INSERT INTO student_medical_record (student_id) VALUES ({student})");
        const QString levelConfig = QStringLiteral(
            "INSERT INTO course_duree_level_config (cycle_id, school_level, config_json) VALUES ({cycle}, "
            "'TC', '{}')");
        const QString mark = QStringLiteral("INSERT INTO assessment_eval (cycle_id, student_id, "
                                            "sub_criterion_id) VALUES ({cycle}, {student}, 1)");
        QTest::newRow("class, gym routine mark") << "class"
                                                 << "gym_routine_eval" << false << gymRoutine;
        QTest::newRow("class, medical record") << "class"
                                               << "student_medical_record" << false << medical;
        QTest::newRow("class, endurance level settings")
            << "class"
            << "course_duree_level_config" << true << levelConfig;
        QTest::newRow("cycle, mark") << "cycle"
                                     << "assessment_eval" << false << mark;
        // The row names the session and the student but not the cycle, so deleting the cycle has
        // to reach it through the session.
        QTest::newRow("cycle, roll call")
            << "cycle"
            << "attendance" << false
            << QStringLiteral(
                   "INSERT INTO attendance (session_id, student_id) VALUES ({session}, {student})");
        // The fixed id 900 lets the second statement name its parent. The cycle is two steps away
        // from the sub-criterion, and the row counted is the sub-criterion.
        QTest::newRow("cycle, sub-criterion")
            << "cycle"
            << "assessment_sub_criterion" << false
            << QStringLiteral(
                   "INSERT INTO assessment_criterion (id, cycle_id, label) VALUES (900, {cycle}, 'c');"
                   "INSERT INTO assessment_sub_criterion (criterion_id, label) VALUES (900, 's')");
        QTest::newRow("cycle, endurance level settings")
            << "cycle"
            << "course_duree_level_config" << true << levelConfig;
        QTest::newRow("student, gym routine mark") << "student"
                                                   << "gym_routine_eval" << false << gymRoutine;
    }
    void deletingAnOwnerTakesWhatHangsOnIt()
    {
        QFETCH(QString, owner);
        QFETCH(QString, table);
        QFETCH(bool, cascade);
        QFETCH(QString, rows);
        // Done before any owner or row is added, as the rebuild empties the table.
        if (!cascade)
            withoutCascade(table);
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        const qint64 student = f.addStudent(cls, QStringLiteral("S"));
        const qint64 cycle = f.addCycle(cls, 1);
        const qint64 session = f.addSession(cycle, 1);
        // Each statement is executed by itself. The split knows nothing of quotes, so the texts
        // must hold no semicolon inside a literal and none at the end, which would leave an empty
        // statement.
        for (QString sql : rows.split(u';')) {
            sql.replace(QStringLiteral("{class}"), QString::number(cls))
                .replace(QStringLiteral("{student}"), QString::number(student))
                .replace(QStringLiteral("{cycle}"), QString::number(cycle))
                .replace(QStringLiteral("{session}"), QString::number(session));
            f.db().execute(sql);
        }
        // Without this check a zero after the deletion could just mean that nothing had been
        // inserted.
        QCOMPARE(f.rows(table), 1);

        bool deleted = false;
        // The class cases are the longest way: the inserted rows name a cycle or a student, and
        // those in turn belong to the class.
        if (owner == u"class")
            deleted = f.hub().classroomRepository()->deleteClassroom(cls);
        else if (owner == u"cycle")
            deleted = f.hub().cycleRepository()->deleteCycle(cycle);
        else
            deleted = f.hub().studentRepository()->deleteStudent(student);
        QVERIFY(deleted);
        QCOMPARE(f.rows(table), 0);
    }
};

ZOZ_TEST_CLASS(TestDependentTables)
#include "tst_DependentTables.moc"
