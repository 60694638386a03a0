/*
 * Checks what the classroom repository and its lookup counterpart store and return, using a
 * database that the fixture sets up before each test and takes down after it. Both repositories
 * come from the same hub, so rows written through one can be read through the other. Some rows are
 * written by raw SQL instead, to give the reads NULL colours, NULL types or mixed gender spellings
 * to cope with. The tests also pin how failures surface: refused classroom writes return false or
 * -1 and leave a log line, while a failing lookup throws.
 */
#include "RepoFixture.h"

#include "data/repositories/ClassroomLookupRepository.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/sql/SqlError.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::data;

class TestClassroomRepositories : public QObject
{
    Q_OBJECT

    RepoFixture f;
    // Asks the hub again on each call rather than keeping the pointer in a member, so no test
    // holds a repository over from a fixture that has been torn down.
    std::shared_ptr<ClassroomRepository> classes() { return f.hub().classroomRepository(); }
    std::shared_ptr<ClassroomLookupRepository> lookup() { return f.hub().classroomLookupRepository(); }

private Q_SLOTS:
    // Qt Test runs init and cleanup around each test function, so row counts and ids in one test
    // do not depend on the tests before it.
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // Gender is free text in the student table, so the counts have to recognise several spellings.
    // A student with no gender counts towards the total but towards neither sex, which is why boys
    // and girls need not add up to the class size: 3 + 2 against 6.
    void headCountsReadEveryGenderSpelling()
    {
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        int i = 0;
        // M, m and Garçon make the three boys, F and fille the two girls. The last, invalid
        // QVariant is bound as NULL and makes the sixth student.
        for (const QVariant &g : {QVariant(QStringLiteral("M")), QVariant(QStringLiteral("m")),
                                  QVariant(QStringLiteral("Garçon")), QVariant(QStringLiteral("F")),
                                  QVariant(QStringLiteral("fille")), QVariant()})
            f.legacy(QStringLiteral("INSERT INTO student (classroom_id, name, gender) VALUES (?, ?, ?)"),
                     {cls, QStringLiteral("S%1").arg(++i), g});
        // A class without students must still be found and must report zeros; a query that only
        // joined classes to their students would lose it.
        const qint64 empty = f.addClass(QStringLiteral("TC2"));
        const Classroom c = *classes()->getClassroomById(cls);
        QCOMPARE(c.studentCount, 6);
        QCOMPARE(c.boyCount, 3);
        QCOMPARE(c.girlCount, 2);
        const Classroom e = *classes()->getClassroomById(empty);
        QCOMPARE(e.studentCount + e.boyCount + e.girlCount, 0);
    }

    // Covers both default colours, the order of the lists, the place of archived classes and the
    // results of refused writes. The expected sizes and positions below rest on the four classes
    // created first.
    void listsAndColours()
    {
        // Created before TC-A, so a list in creation order would put it first. The empty colour
        // makes the repository choose one itself.
        const qint64 b =
            classes()->createClassroom(QStringLiteral("TC-B"), QStringLiteral("TC"), f.year(), QString(), 2);
        const qint64 a = classes()->createClassroom(QStringLiteral("TC-A"), QStringLiteral("TC"), f.year(),
                                                    QStringLiteral("#FF0000"));
        // Archived, with a name that sorts ahead of the others: if it leaked into a list it would
        // change the size and probably the first entry.
        const qint64 archived = f.addClass(QStringLiteral("AAA"), QStringLiteral("TC"), true);
        const qint64 bare = f.addClass(QStringLiteral("Z"));
        // Clears both colour columns so that the read has to supply a colour, and the creation
        // date to show that the class is still listed without one.
        f.db().execute(
            QStringLiteral(
                "UPDATE classroom SET color = NULL, color_hex = NULL, created_at = NULL WHERE id = ?"),
            {bare});
        // In SQL, joining with NULL gives NULL, so this one comparison proves that both columns
        // were filled. The colour written on creation, #2563EB, is not the one supplied when a
        // stored colour is missing, #AED6F1.
        QCOMPARE(f.db()
                     .scalar(QStringLiteral("SELECT color || color_hex FROM classroom WHERE id = ?"), {b})
                     .toString(),
                 QStringLiteral("#2563EB#2563EB"));

        const QList<Classroom> year = classes()->getClassroomsBySchoolYear(f.year());
        // The three are TC-A, TC-B and Z; the archived class is left out here and in
        // getAllClassrooms.
        QCOMPARE(year.size(), 3);
        QCOMPARE(year[0].id, a);
        QCOMPARE(year[0].colorHex, QStringLiteral("#FF0000"));
        QCOMPARE(year[2].colorHex, QStringLiteral("#AED6F1"));
        QCOMPARE(classes()->getAllClassrooms().size(), 3);
        // Fetching by id ignores the archived state, so a screen that already holds the id can
        // still show the class. An unknown id gives nullopt, not an error.
        QCOMPARE(classes()->getClassroomById(archived)->name, QStringLiteral("AAA"));
        QCOMPARE(classes()->getClassroomById(9999), std::nullopt);

        QVERIFY(classes()->updateClassroom(a, QStringLiteral("TC-A2"), QStringLiteral("1BAC"),
                                           QStringLiteral("#00FF00")));
        QCOMPARE(classes()->getClassroomById(a)->level, QStringLiteral("1BAC"));
        // The level 4AC is refused. The repository reports this as false plus a log entry and lets
        // no exception out, so callers must look at the result.
        QVERIFY(!classes()->updateClassroom(a, QStringLiteral("x"), QStringLiteral("4AC"),
                                            QStringLiteral("#00FF00")));
        QVERIFY(f.logged(QStringLiteral("Error updating classroom: ")));
        // Creation has an id to return, so its failure value is -1 rather than false.
        QCOMPARE(classes()->createClassroom(QStringLiteral("x"), QStringLiteral("CP"), f.year(), QString()),
                 -1);
        QVERIFY(f.logged(QStringLiteral("Error creating classroom: ")));

        // The lookup follows the same rules as the full repository: archived classes are out of
        // the list but reachable by id, and Z, last again, gets the same fallback colour.
        const QList<ClassroomSummary> active = lookup()->getActiveClassrooms();
        QCOMPARE(active.size(), 3);
        QCOMPARE(active.last().color, QStringLiteral("#AED6F1"));
        QCOMPARE(lookup()->getClassroomById(archived)->name, QStringLiteral("AAA"));
        QCOMPARE(lookup()->getClassroomById(9999), std::nullopt);
    }

    // Unlike the refused writes above, a failed lookup is not turned into an empty list, which a
    // caller could not tell from a school without classes.
    void lookupErrorsReachTheCaller()
    {
        f.db().execute(QStringLiteral("ALTER TABLE classroom RENAME TO gone"));
        QVERIFY_THROWS_EXCEPTION(SqlError, lookup()->getActiveClassrooms());
    }

    // Saving a timetable replaces the class's whole set of slots. The test follows one class
    // through a first save with incomplete slots, a refused save and a clearing save.
    void weeklySlots()
    {
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        const qint64 archived = f.addClass(QStringLiteral("Old"), QStringLiteral("TC"), true);
        ScheduleSlot tuesday;
        tuesday.dayOfWeek = QStringLiteral("Mardi");
        // Gives the archived class a stored slot, so that the list of all schedules has something
        // to leave out: it must hold two slots, not three.
        QVERIFY(classes()->saveClassroomSchedule(archived, {tuesday}));
        ScheduleSlot noDay;
        noDay.startTime = QStringLiteral("10:00");
        noDay.endTime = QStringLiteral("12:00");
        ScheduleSlot noEnd;
        noEnd.id = 77; // a slot's own id and class are not written
        noEnd.classroomId = archived;
        noEnd.dayOfWeek = QStringLiteral("Jeudi");
        noEnd.startTime = QStringLiteral(" 08:00");
        noEnd.notes = QStringLiteral("terrain");
        // The slots carry gaps on purpose. The missing day comes back as Lundi and the missing end
        // time as 10:30, while the start time keeps its leading space because times are not
        // trimmed.
        QVERIFY(classes()->saveClassroomSchedule(cls, {noDay, noEnd}, f.year()));
        const QList<ScheduleSlot> slots = classes()->getClassroomSchedule(cls);
        QCOMPARE(slots.size(), 2);
        QCOMPARE(slots[0].dayOfWeek, QStringLiteral("Lundi"));
        QCOMPARE(slots[0].startTime, QStringLiteral("10:00"));
        QCOMPARE(slots[0].notes, QStringLiteral(""));
        QCOMPARE(slots[1].startTime, QStringLiteral(" 08:00"));
        QCOMPARE(slots[1].endTime, QStringLiteral("10:30"));
        const QList<ScheduleSlot> all = classes()->getAllSchedules();
        QCOMPARE(all.size(), 2);
        // The two reads do not share an order: the class's own timetable starts with Lundi at
        // 10:00, the list over all classes with Jeudi. An index from one must not be used in the
        // other.
        QCOMPARE(all[0].dayOfWeek, QStringLiteral("Jeudi"));

        // A slot refused midway leaves the old timetable whole.
        QVERIFY(!classes()->saveClassroomSchedule(cls, {tuesday}, 9999));
        QVERIFY(f.logged(QStringLiteral("Error saving classroom schedule: ")));
        // Compares the slots themselves and not just their number, so a save that had cleared the
        // old rows before failing would be noticed.
        QCOMPARE(classes()->getClassroomSchedule(cls), slots);

        // An empty list is a valid timetable: it removes the stored slots and counts as success.
        QVERIFY(classes()->saveClassroomSchedule(cls, {}));
        QVERIFY(classes()->getClassroomSchedule(cls).isEmpty());
    }

    // Covers the class journal: how a note gets its date, how a missing type is worked out from
    // the text, and in which order and for which cycle notes are listed.
    void journal()
    {
        // Must come before the note is added, since the note takes its observation date from this
        // clock.
        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        const auto added = classes()->addClassObservation(cls, QStringLiteral("  calme  "), std::nullopt);
        QVERIFY(added);
        QCOMPARE(added->content, QStringLiteral("calme"));
        QCOMPARE(added->observationDate, QStringLiteral("2025-03-10"));
        // Inserts directly, because the test needs rows with a NULL type and with chosen dates. It
        // returns the new row's id for the order checks below.
        const auto note = [&](const QVariant &cycle, const QVariant &type, const QString &date,
                              const QString &content) {
            return f.db().insert(QStringLiteral("class_observation"),
                                 {{QStringLiteral("classroom_id"), cls},
                                  {QStringLiteral("cycle_id"), cycle},
                                  {QStringLiteral("type"), type},
                                  {QStringLiteral("observation_date"), date},
                                  {QStringLiteral("content"), content}});
        };
        // No type is stored, so the [DEVOIR] mark in the text has to make it homework when read.
        // The next note becomes an alert in the same way.
        const qint64 homework =
            note(4, QVariant(), QStringLiteral("2025-03-12"), QStringLiteral("📚 [DEVOIR] lire"));
        const qint64 alert = note(4, QVariant(), QStringLiteral("2025-03-10"),
                                  QStringLiteral("⚠️ [RAPPORT D'ÉVALUATION INCOMPLÈTE] 3 élèves"));
        // Here a type is stored, and it wins: the note reads back as observation. isHomework still
        // answers true, so it does not depend on the type alone.
        note(5, QStringLiteral("observation"), QStringLiteral("2025-03-11"),
             QStringLiteral("Devoir: courir"));

        // Cycle 4's list also takes in the first note, which was saved without a cycle, but not
        // the note of cycle 5. Newest date comes first: 12 March, then the two of 10 March with
        // the higher id ahead.
        const QList<ClassObservation> of4 = classes()->getClassObservations(cls, 4);
        QCOMPARE(of4.size(), 3);
        QCOMPARE(of4[0].id, homework);
        QCOMPARE(of4[0].type, QStringLiteral("homework"));
        QCOMPARE(of4[1].id, alert); // same date as the first note, higher id
        QCOMPARE(of4[1].type, QStringLiteral("alert"));
        QVERIFY(of4[1].isIncompleteEvaluationAlert());
        QCOMPARE(of4[2].id, added->id);
        // Without a cycle all four notes appear. The note of 11 March slides into position 1 and
        // pushes the first one to position 3.
        const QList<ClassObservation> all = classes()->getClassObservations(cls);
        QCOMPARE(all.size(), 4);
        QCOMPARE(all[1].type, QStringLiteral("observation"));
        QVERIFY(all[1].isHomework());
        QVERIFY(!all[3].isHomework());

        QVERIFY(classes()->deleteClassObservation(alert));
        // A second delete finds no row and returns false, so the result tells whether something
        // was really removed.
        QVERIFY(!classes()->deleteClassObservation(alert));
    }

    // Deleting a class must also clear rows that hang on its students or its own cycle, yet spare
    // what it shares with others. A second class and a cycle without a class are there to show
    // where the deletion stops.
    void deletingAClassTakesWhatBelongsToIt()
    {
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        const qint64 other = f.addClass(QStringLiteral("TC2"));
        const qint64 student = f.addStudent(cls, QStringLiteral("Gone"));
        const qint64 stays = f.addStudent(other, QStringLiteral("Stays"));
        const qint64 ownCycle = f.addCycle(cls, 1);
        const qint64 shared = f.addCycle(std::nullopt, 2);
        // Both classes are marked in this session, which outlives the deletion. The leaving
        // student's mark in it can therefore only go by way of the student.
        const qint64 sharedSession = f.addSession(shared, 1);
        f.addAttendance(f.addSession(ownCycle, 1), student, QStringLiteral("A"));
        f.addAttendance(sharedSession, student, QStringLiteral("A"));
        f.addAttendance(sharedSession, stays, QStringLiteral("R"));
        // Tied to the shared cycle, which stays, so removing the class's own cycle would not clear
        // this row.
        f.db().execute(QStringLiteral("INSERT INTO conceptual_eval (cycle_id, student_id) VALUES (?, ?)"),
                       {shared, student});
        f.db().execute(QStringLiteral("INSERT INTO student_medical_record (student_id) VALUES (?)"),
                       {student});
        f.db().execute(QStringLiteral("INSERT INTO student_anthropometry (student_id, height_cm, weight_kg, "
                                      "bmi) VALUES (?, 1, 1, 1)"),
                       {student});
        f.db().execute(
            QStringLiteral(
                "INSERT INTO class_physical_config (classroom_id, selected_test_codes) VALUES (?, '[]')"),
            {cls});
        f.db().execute(QStringLiteral("INSERT INTO classroom_custom_group_member (classroom_id, student_id, "
                                      "group_index, group_name, group_color_value) VALUES (?, ?, 0, 'G', 1)"),
                       {cls, student});
        // The inner braces are one default slot, so each class gets one timetable row; an empty
        // outer list would store nothing.
        classes()->saveClassroomSchedule(cls, {{}});
        classes()->saveClassroomSchedule(other, {{}});
        classes()->addClassObservation(cls, QStringLiteral("note"), std::nullopt);

        QVERIFY(classes()->deleteClassroom(cls));
        // Each of these tables held at least one row of the deleted class, so zero means removed.
        // Attendance keeps one of its three marks, that of the student who stays.
        for (const char *table :
             {"attendance", "conceptual_eval", "student_medical_record", "student_anthropometry",
              "class_physical_config", "classroom_custom_group_member", "class_observation"})
            QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)),
                     qint64(QByteArray(table) == "attendance" ? 1 : 0));
        // What remains is one student and one slot of the other class, and the shared cycle.
        QCOMPARE(f.rows(QStringLiteral("student")), 1);
        QCOMPARE(f.rows(QStringLiteral("class_schedule")), 1);
        QCOMPARE(f.rows(QStringLiteral("cycle")), 1);
        QCOMPARE(classes()->getClassroomById(cls), std::nullopt);
        QCOMPARE(classes()->getClassroomById(other)->studentCount, 1);
    }
};

// The class with Q_OBJECT is declared in this source file, so the generated moc code has to be
// included here, after the declaration.
ZOZ_TEST_CLASS(TestClassroomRepositories)
#include "tst_ClassroomRepositories.moc"
