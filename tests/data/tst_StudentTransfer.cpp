/*
 * Runs student transfers against a database seeded row by row, then reads the tables back to see
 * where class, number, marks and attendance ended up. Most tests build a source and a target class
 * of one level through the shared fixture, call transferStudent and query by the ids they kept.
 * Two of them are driven by data tables whose rows pair a starting layout with its expected
 * outcome. The last test skips the transfer and calls the merge routine directly inside a
 * transaction, on two students of one class.
 */
#include "RepoFixture.h"

#include "data/repositories/RepositorySupport.h"
#include "data/repositories/StudentRepository.h"
#include "data/repositories/StudentTransfer.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::data;

class TestStudentTransfer : public QObject
{
    Q_OBJECT

    RepoFixture f;
    std::shared_ptr<StudentRepository> students() { return f.hub().studentRepository(); }

    // Writes the row directly, without going through the repository. A second mark for the same
    // student in the same cycle takes another sub, as the merge test does with 2 and 3.
    qint64 markIn(qint64 cycle, qint64 student, double points, qint64 sub = 1)
    {
        return f.db().insert(QStringLiteral("assessment_eval"), {{QStringLiteral("cycle_id"), cycle},
                                                                 {QStringLiteral("student_id"), student},
                                                                 {QStringLiteral("sub_criterion_id"), sub},
                                                                 {QStringLiteral("points_earned"), points}});
    }
    QVariant markOf(qint64 cycle, qint64 student)
    {
        return f.db().scalar(
            QStringLiteral("SELECT points_earned FROM assessment_eval WHERE cycle_id = ? AND student_id = ?"),
            {cycle, student});
    }
    // Only the height varies. The bmi is a constant and doesn't follow from it (50 kg at 150 cm
    // would give about 22.2), so these rows are fit for counting, not for checking computed
    // values.
    void measure(qint64 student, double height)
    {
        f.db().insert(QStringLiteral("student_anthropometry"), {{QStringLiteral("student_id"), student},
                                                                {QStringLiteral("height_cm"), height},
                                                                {QStringLiteral("weight_kg"), 50.0},
                                                                {QStringLiteral("bmi"), 20.0}});
    }
    // count() is used here to read a single integer: the result is the class id, not a number of
    // rows.
    qint64 classOf(qint64 student)
    {
        return f.count(QStringLiteral("SELECT classroom_id FROM student WHERE id = ?"), {student});
    }

private Q_SLOTS:
    // Qt Test calls init and cleanup around each test function and around each row of a
    // data-driven one, so the rows can all create TC1 and TC2 again.
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void refusedTransfersWriteNothing()
    {
        const qint64 from = f.addClass(QStringLiteral("2AC1"), QStringLiteral("2AC"));
        const qint64 to = f.addClass(QStringLiteral("1AC1"), QStringLiteral("1AC"));
        // ids[1] is the middle student, number 2. Had he left in spite of the refusal, the numbers
        // would show it, which moving the last one would not.
        const QList<qint64> ids = f.addNumberedClass(from, 3);
        try {
            // A hand-written try block is used because the text of the error is compared too,
            // while QVERIFY_THROWS_EXCEPTION looks at the type alone.
            students()->transferStudent(from, ids[1], to);
            QFAIL("a transfer between two levels went through");
        } catch (const RepositoryArgumentError &e) {
            // The message names the level of the source class first, then that of the target.
            QCOMPARE(
                e.message(),
                QStringLiteral(
                    "Le transfert n'est autorisé qu'entre classes de même niveau scolaire (2AC != 1AC)."));
        }
        // The second refusal has another cause: no class has the id 9999. The state is checked
        // after both attempts, so either one leaving a trace fails the test.
        QVERIFY_THROWS_EXCEPTION(RepositoryError, students()->transferStudent(from, ids[1], 9999));
        QCOMPARE(classOf(ids[1]), from);
        // The parentheses around the list keep the preprocessor from splitting it at its commas
        // into extra macro arguments.
        QCOMPARE(f.numeros(from), (QStringList{"1", "2", "3"}));
    }

    void transferNumbersAndRenumbers_data()
    {
        QTest::addColumn<int>("targetSize");
        QTest::addColumn<QString>("given");
        // Numbers are stored as text, and 12 students are enough to tell a numeric maximum from a
        // textual one: as text "9" is the highest and the newcomer would get 10 instead of 13.
        QTest::newRow("after 12") << 12 << "13";
        // With nobody in the target there is no highest number to continue from, and numbering
        // starts at 1.
        QTest::newRow("empty class") << 0 << "1";
    }
    void transferNumbersAndRenumbers()
    {
        QFETCH(int, targetSize);
        QFETCH(QString, given);
        const qint64 from = f.addClass(QStringLiteral("TC1"));
        const qint64 to = f.addClass(QStringLiteral("TC2"));
        const QList<qint64> ids = f.addNumberedClass(from, 4);
        // Names are padded to two digits, T01 to T12, so alphabetical order agrees with the
        // numbers; unpadded, T10 would sort before T2.
        for (int i = 1; i <= targetSize; ++i)
            f.addStudent(to, QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i));
        // Number 2 of four leaves. The others hold 1, 3 and 4 at that point and must close up to
        // 1, 2, 3.
        QVERIFY(students()->transferStudent(from, ids[1], to));
        QCOMPARE(classOf(ids[1]), to);
        QCOMPARE(students()->getStudentById(ids[1])->numero, given);
        QCOMPARE(f.numeros(from), (QStringList{"1", "2", "3"}));
    }

    void marksAndRollCallsFollowTheStudent()
    {
        const qint64 from = f.addClass(QStringLiteral("TC1"));
        const qint64 to = f.addClass(QStringLiteral("TC2"));
        const qint64 student = f.addStudent(from, QStringLiteral("Ali"), QStringLiteral("1"));
        // Both handball cycles are in semester 1 but have different numbers, 1 and 3, and differ
        // in the case of the sport name. The mark of 4 must still find its way from one to the
        // other.
        const qint64 handFrom = f.addCycle(from, 1, 1, QStringLiteral("Handball"));
        // This cycle and the Volley one below share number 2 and semester 1, and its mark of 5 is
        // expected there.
        const qint64 blankFrom = f.addCycle(from, 2, 1, QStringLiteral(""));
        // Nothing in the target matches number 5, semester 2 or Rugby, so the mark of 6 has to
        // stay on the old class's cycle instead of being dropped.
        const qint64 lonelyFrom = f.addCycle(from, 5, 2, QStringLiteral("Rugby"));
        const qint64 handTo = f.addCycle(to, 3, 1, QStringLiteral("handball"));
        const qint64 secondTo = f.addCycle(to, 2, 1, QStringLiteral("Volley"));
        markIn(handFrom, student, 4);
        markIn(blankFrom, student, 5);
        markIn(lonelyFrom, student, 6);
        // Session 7 exists in both handball cycles, session 8 only in the source. The first
        // attendance row can therefore move to its counterpart, while the second has nowhere to go
        // and keeps its session.
        const qint64 s7From = f.addSession(handFrom, 7);
        const qint64 s7To = f.addSession(handTo, 7);
        const qint64 s8From = f.addSession(handFrom, 8);
        f.addAttendance(s7From, student, QStringLiteral("A"));
        f.addAttendance(s8From, student, QStringLiteral("R"));
        // The team membership is the one thing here that doesn't follow the student: the table
        // must be empty after the transfer.
        const qint64 team =
            f.db().insert(QStringLiteral("ass_team"), {{QStringLiteral("name"), QStringLiteral("T")},
                                                       {QStringLiteral("sport"), QStringLiteral("Hand")},
                                                       {QStringLiteral("school_year_id"), f.year()}});
        f.db().execute(QStringLiteral("INSERT INTO ass_team_member (team_id, student_id) VALUES (?, ?)"),
                       {team, student});

        QVERIFY(students()->transferStudent(from, student, to));
        QCOMPARE(markOf(handTo, student).toDouble(), 4.0);
        QCOMPARE(markOf(secondTo, student).toDouble(), 5.0);
        QCOMPARE(markOf(lonelyFrom, student).toDouble(), 6.0);
        // No student filter is needed, since each state code was written once. The value read is a
        // session id, compared with the session expected to hold the row.
        QCOMPARE(f.count(QStringLiteral("SELECT session_id FROM attendance WHERE state_code = 'A'")), s7To);
        QCOMPARE(f.count(QStringLiteral("SELECT session_id FROM attendance WHERE state_code = 'R'")), s8From);
        QCOMPARE(f.rows(QStringLiteral("ass_team_member")), 0);
    }

    // A pupil with Football marks in both semesters: each semester's marks go to the target's
    // cycle of that semester, or stay where they are; one never replaces the other.
    void eachSemesterKeepsItsMarks_data()
    {
        QTest::addColumn<QList<int>>("targets"); // semester * 10 + cycle number of each Football cycle
        QTest::addColumn<QList<int>>("landing"); // the target index of the S1 and S2 marks, -1: stays
        // The sources are number 1 in S1 and number 3 in S2, while the targets are 2 and 4: with
        // no number in common, sport and semester alone must pair them.
        QTest::newRow("both semesters, other numbers") << QList<int>{12, 24} << QList<int>{0, 1};
        // The same layout created in reverse, so taking the first Football cycle found would put
        // the S1 mark into semester 2.
        QTest::newRow("listed S2 first") << QList<int>{24, 12} << QList<int>{1, 0};
        // The only target has number 3, like the S2 source, but lies in semester 1. The S2 mark
        // must not follow the number across semesters.
        QTest::newRow("only S1 in the target") << QList<int>{13} << QList<int>{0, -1};
        // The mirror case: the target shares number 1 with the S1 source but belongs to semester
        // 2, so only the S2 mark moves.
        QTest::newRow("only S2 in the target") << QList<int>{21} << QList<int>{-1, 0};
        // Both targets suit the S2 mark by sport and semester. Its source has number 3, so 23, at
        // index 1, is chosen over 21.
        QTest::newRow("two S2 cycles: the same number wins") << QList<int>{21, 23} << QList<int>{-1, 1};
    }
    void eachSemesterKeepsItsMarks()
    {
        QFETCH(QList<int>, targets);
        QFETCH(QList<int>, landing);
        const qint64 from = f.addClass(QStringLiteral("TC1"));
        const qint64 to = f.addClass(QStringLiteral("TC2"));
        const qint64 student = f.addStudent(from, QStringLiteral("Ali"), QStringLiteral("1"));
        // Index 0 is S1 and index 1 is S2, the order that landing and notebook rely on.
        const QList<qint64> sources{f.addCycle(from, 1, 1, QStringLiteral("Football")),
                                    f.addCycle(from, 3, 2, QStringLiteral("Football"))};
        QList<qint64> targetIds;
        // Unpacks the code from the data table: 24 gives cycle number 4 in semester 2.
        for (int t : targets)
            targetIds.append(f.addCycle(to, t % 10, t / 10, QStringLiteral("football")));
        // The two scores differ, so marks that changed places would be noticed.
        const QList<double> notebook{6.5, 4.0};
        for (int i = 0; i < 2; ++i)
            f.db().insert(QStringLiteral("conceptual_eval"),
                          {{QStringLiteral("cycle_id"), sources[i]},
                           {QStringLiteral("student_id"), student},
                           {QStringLiteral("notebook_score"), notebook[i]}});

        QVERIFY(students()->transferStudent(from, student, to));
        // The total is checked first: the lookups below would find both marks in place and still
        // miss a leftover copy in a source cycle.
        QCOMPARE(
            f.count(QStringLiteral("SELECT count(*) FROM conceptual_eval WHERE student_id = ?"), {student}),
            2);
        for (int i = 0; i < 2; ++i) {
            // A landing of -1 means the mark is looked for in the cycle it started from.
            const qint64 cycle = landing[i] < 0 ? sources[i] : targetIds[landing[i]];
            QCOMPARE(f.db()
                         .scalar(QStringLiteral("SELECT notebook_score FROM conceptual_eval "
                                                "WHERE cycle_id = ? AND student_id = ?"),
                                 {cycle, student})
                         .toDouble(),
                     notebook[i]);
        }
    }

    // The target class already holds an imported copy of the pupil, with marks and measurements
    // of its own: the moved record is merged into that copy, which keeps its own marks.
    void movedRecordIsMergedIntoTheCopy()
    {
        const qint64 from = f.addClass(QStringLiteral("TC1"));
        const qint64 to = f.addClass(QStringLiteral("TC2"));
        const qint64 student = f.addStudent(from, QStringLiteral("Ali"), QStringLiteral("1"),
                                            QStringLiteral("M"), QStringLiteral("J1"));
        // The code matches J1 only once spaces are trimmed and case is ignored. The copy has
        // number 2 here, so it isn't simply the first student of the class.
        const qint64 copy = f.addStudent(to, QStringLiteral("ALI"), QStringLiteral("2"), QStringLiteral("M"),
                                         QStringLiteral(" j1 "));
        f.addStudent(to, QStringLiteral("Other"), QStringLiteral("1"));
        const qint64 cycleFrom = f.addCycle(from, 1, 1, QStringLiteral("Hand"));
        const qint64 cycleTo = f.addCycle(to, 1, 1, QStringLiteral("Hand"));
        // The two students overlap on sub-criterion 1 only: the moved one has 4 there and 7 on 3,
        // the copy has 9 there and 3 on 2. The merge keeps 9, leaves 3 and adds 7.
        markIn(cycleFrom, student, 4);
        markIn(cycleFrom, student, 7, 3);
        markIn(cycleTo, copy, 9);
        markIn(cycleTo, copy, 3, 2);
        measure(student, 150);
        measure(copy, 152);
        // Only the moved student has a medical record, so it must pass whole to the copy.
        f.db().execute(
            QStringLiteral("INSERT INTO student_medical_record (student_id, vma) VALUES (?, 11.5)"),
            {student});
        // The phone is known for the moved student alone and fills the gap in the copy. Birth
        // dates are set on both sides and differ, and the copy's must survive.
        f.db().execute(
            QStringLiteral("UPDATE student SET phone = '0600', birth_date = '2009-01-02' WHERE id = ?"),
            {student});
        f.db().execute(QStringLiteral("UPDATE student SET birth_date = '2009-02-01' WHERE id = ?"), {copy});

        QVERIFY(students()->transferStudent(from, student, to));
        // The id that was transferred disappears and the copy's id lives on, so an id held from
        // before the call may be stale after it.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM student WHERE id = ?"), {student}), 0);
        QCOMPARE(classOf(copy), to);
        const Row details =
            f.db().query(QStringLiteral("SELECT * FROM student WHERE id = ?"), {copy}).first();
        QCOMPARE(details.value(QStringLiteral("phone")).toString(), QStringLiteral("0600"));
        QCOMPARE(details.value(QStringLiteral("birth_date")).toString(), QStringLiteral("2009-02-01"));
        // The inner query fixes the order, because group_concat by itself promises none. Sorted by
        // sub-criterion, the marks read 9, 3, 7.
        QCOMPARE(f.db()
                     .scalar(QStringLiteral("SELECT group_concat(points_earned) FROM (SELECT points_earned "
                                            "FROM assessment_eval WHERE cycle_id = ? AND student_id = ? "
                                            "ORDER BY sub_criterion_id)"),
                             {cycleTo, copy})
                     .toString(),
                 QStringLiteral("9.0,3.0,7.0"));
        // Measurements don't replace one another as marks do: the 150 cm and 152 cm rows are both
        // kept.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM student_anthropometry WHERE student_id = ?"),
                         {copy}),
                 2);
        QCOMPARE(
            f.db()
                .scalar(QStringLiteral("SELECT vma FROM student_medical_record WHERE student_id = ?"), {copy})
                .toDouble(),
            11.5);
        // A plain move would have made a third student; the merge leaves the target with the two
        // it had.
        QCOMPARE(f.numeros(to), (QStringList{"1", "2"}));
        QCOMPARE(f.numeros(from), QStringList());
    }

    // Only the same child is merged: a namesake of the target class keeps his id, his roll calls
    // and his marks, and the moved pupil arrives as one more student.
    void onlyTheSameChildIsMerged_data()
    {
        QTest::addColumn<QString>("movedName");
        QTest::addColumn<QVariant>("movedCode");
        QTest::addColumn<QVariant>("movedBirth");
        QTest::addColumn<QVariant>("otherCode");
        QTest::addColumn<QVariant>("otherBirth");
        QTest::addColumn<bool>("merged");
        // An invalid QVariant stands for a missing code or birth date.
        const QVariant none;
        QTest::newRow("namesakes born apart")
            << "Ali Benali" << none << QVariant("2009-03-01") << none << QVariant("2010-07-12") << false;
        // An equal name is not enough: with no date on either side, nothing confirms that it is
        // the same child.
        QTest::newRow("namesakes without birth dates")
            << "Ali Benali" << none << none << none << none << false;
        // Name and birth date agree, yet a code on one side only prevents the merge. The next row
        // turns this round, with the text "null" counting as no code.
        QTest::newRow("only the moved one has a code")
            << "Ali Benali" << QVariant("J1") << QVariant("2009-03-01") << none << QVariant("2009-03-01")
            << false;
        QTest::newRow("only the other one has a code")
            << "Ali Benali" << QVariant("null") << QVariant("2009-03-01") << QVariant("J1")
            << QVariant("2009-03-01") << false;
        QTest::newRow("different codes")
            << "Ali Benali" << QVariant("J1") << none << QVariant("J2") << none << false;
        // Without codes, name and birth date decide together, compared after evening out case and
        // spaces: " ali  benali " equals "Ali Benali", and the trailing space of the date is
        // ignored.
        QTest::newRow("same name and birth date, no codes")
            << " ali  benali " << none << QVariant("2009-03-01") << QVariant("") << QVariant("2009-03-01 ")
            << true;
        // Equal codes settle it alone, even though the names differ and only one birth date is
        // known.
        QTest::newRow("same code, another spelling")
            << "Ali Ben Ali" << QVariant("j1") << none << QVariant(" J1") << QVariant("2010-07-12") << true;
    }
    void onlyTheSameChildIsMerged()
    {
        QFETCH(QString, movedName);
        QFETCH(QVariant, movedCode);
        QFETCH(QVariant, movedBirth);
        QFETCH(QVariant, otherCode);
        QFETCH(QVariant, otherBirth);
        QFETCH(bool, merged);
        const qint64 from = f.addClass(QStringLiteral("TC1"));
        const qint64 to = f.addClass(QStringLiteral("TC2"));
        const qint64 moved = f.addStudent(from, movedName, QStringLiteral("1"), {}, movedCode);
        const qint64 other =
            f.addStudent(to, QStringLiteral("Ali Benali"), QStringLiteral("1"), {}, otherCode);
        f.db().execute(QStringLiteral("UPDATE student SET birth_date = ? WHERE id = ?"), {movedBirth, moved});
        f.db().execute(QStringLiteral("UPDATE student SET birth_date = ? WHERE id = ?"), {otherBirth, other});
        const qint64 cycleFrom = f.addCycle(from, 1, 1, QStringLiteral("Hand"));
        const qint64 cycleTo = f.addCycle(to, 1, 1, QStringLiteral("Hand"));
        // Both students have a mark and an attendance row in matching places. After a merge the
        // other student's 9 and P must win; without one, each student keeps his own.
        markIn(cycleFrom, moved, 4);
        markIn(cycleTo, other, 9);
        const qint64 sessionFrom = f.addSession(cycleFrom, 1);
        const qint64 sessionTo = f.addSession(cycleTo, 1);
        f.addAttendance(sessionFrom, moved, QStringLiteral("A"));
        f.addAttendance(sessionTo, other, QStringLiteral("P"));

        QVERIFY(students()->transferStudent(from, moved, to));
        QCOMPARE(classOf(other), to);
        // These checks stand before the branch because the student already in the target must come
        // out unchanged either way.
        QCOMPARE(markOf(cycleTo, other).toDouble(), 9.0);
        QCOMPARE(
            f.db()
                .scalar(QStringLiteral("SELECT state_code FROM attendance WHERE student_id = ?"), {other})
                .toString(),
            QStringLiteral("P"));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM student WHERE id = ?"), {moved}),
                 merged ? 0 : 1);
        // Both start as number 1 in their own class, so a moved student who isn't merged becomes
        // 2.
        QCOMPARE(f.numeros(to), merged ? QStringList{"1"} : (QStringList{"1", "2"}));
        if (!merged) {
            QCOMPARE(classOf(moved), to);
            QCOMPARE(markOf(cycleTo, moved).toDouble(), 4.0);
            QCOMPARE(
                f.db()
                    .scalar(QStringLiteral("SELECT state_code FROM attendance WHERE student_id = ?"), {moved})
                    .toString(),
                QStringLiteral("A"));
        }
    }

    // Both students share class, cycle and sessions, so no cycle matching is involved and only the
    // rules for conflicting rows are tested.
    void mergeKeepsWhatTheKeptStudentHolds()
    {
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        const qint64 kept = f.addStudent(cls, QStringLiteral("Kept"));
        const qint64 dup = f.addStudent(cls, QStringLiteral("Dup"));
        const qint64 cycle = f.addCycle(cls, 1);
        const qint64 s1 = f.addSession(cycle, 1);
        const qint64 s2 = f.addSession(cycle, 2);
        // Session 1 has a row for both, session 2 only for the duplicate: the first must stay P
        // and the second must be handed over as R.
        f.addAttendance(s1, kept, QStringLiteral("P"));
        f.addAttendance(s1, dup, QStringLiteral("A"));
        f.addAttendance(s2, dup, QStringLiteral("R"));
        // Medical records are merged column by column. Both rows have fc_repos and a report, where
        // the kept values 70 and 'ok' win, but only the duplicate has a vma, so 12 is taken over.
        f.db().execute(QStringLiteral("INSERT INTO student_medical_record (student_id, fc_repos, ird, "
                                      "medical_report) VALUES (?, 70, 3.5, 'ok')"),
                       {kept});
        f.db().execute(QStringLiteral("INSERT INTO student_medical_record (student_id, fc_repos, vma, "
                                      "medical_report) VALUES (?, 90, 12, 'dup')"),
                       {dup});
        f.db().execute(QStringLiteral("INSERT INTO physical_tests (test_code, test_name, quality, unit) "
                                      "VALUES ('T1', 'Test', 'q', 's')"));
        // The values are written as 1.0, 2.0 and 3.0 so that the tuples deduce one common type,
        // which the braced list needs.
        for (const auto &[student, session, value] :
             {std::tuple{kept, s1, 1.0}, std::tuple{dup, s1, 2.0}, std::tuple{dup, s2, 3.0}})
            f.db().execute(QStringLiteral("INSERT INTO student_test_results (student_id, session_id, "
                                          "test_code, result_value) VALUES (?, ?, 'T1', ?)"),
                           {student, session, value});

        // The order of the arguments matters: the first student is emptied into the second.
        // Swapped, the values of dup would win.
        f.db().transaction([&](Database &tx) { mergeDuplicateStudentData(tx, dup, kept); });
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM attendance WHERE student_id = ?"), {dup}), 0);
        QCOMPARE(f.db()
                     .scalar(QStringLiteral(
                                 "SELECT state_code FROM attendance WHERE student_id = ? AND session_id = ?"),
                             {kept, s1})
                     .toString(),
                 QStringLiteral("P"));
        QCOMPARE(f.db()
                     .scalar(QStringLiteral(
                                 "SELECT state_code FROM attendance WHERE student_id = ? AND session_id = ?"),
                             {kept, s2})
                     .toString(),
                 QStringLiteral("R"));
        const Row record =
            f.db()
                .query(QStringLiteral("SELECT * FROM student_medical_record WHERE student_id = ?"), {kept})
                .first();
        QCOMPARE(record.value(QStringLiteral("vma")).toDouble(), 12.0);
        QCOMPARE(record.value(QStringLiteral("fc_repos")).toInt(), 70);
        QCOMPARE(record.value(QStringLiteral("medical_report")).toString(), QStringLiteral("ok"));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM student_medical_record WHERE student_id = ?"),
                         {dup}),
                 0);
        // The duplicate's 2.0 for session 1 loses to the existing 1.0, while its 3.0 for session 2
        // is taken over.
        QCOMPARE(f.db()
                     .scalar(QStringLiteral("SELECT group_concat(result_value) FROM (SELECT result_value "
                                            "FROM student_test_results "
                                            "WHERE student_id = ? ORDER BY session_id)"),
                             {kept})
                     .toString(),
                 QStringLiteral("1.0,3.0"));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its .moc has to be included here, after the
// definition.
ZOZ_TEST_CLASS(TestStudentTransfer)
#include "tst_StudentTransfer.moc"
