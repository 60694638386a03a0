/*
 * Checks two repositories that meet in the attendance table: one writes and reads roll calls, the
 * other keeps the penalty scale of a level and recomputes stored penalties when that scale
 * changes. init gives each test a class with three numbered students, one cycle and one session;
 * tests add further classes, shared cycles or earlier years where a query has to tell them apart.
 * Results are read through the repositories, or by SQL where the stored value itself matters.
 * Tests that depend on the current day pin the clock, and cleanup releases it.
 */
#include "RepoFixture.h"

#include "data/repositories/AttendanceRepository.h"
#include "data/repositories/PenaltyConfigRepository.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::data;

class TestAttendanceRepositories : public QObject
{
    Q_OBJECT

    RepoFixture f;
    std::shared_ptr<AttendanceRepository> attendance() { return f.hub().attendanceRepository(); }
    std::shared_ptr<PenaltyConfigRepository> penalties() { return f.hub().penaltyConfigRepository(); }

    // Ids of the rows made by init. Qt Test runs init before each data row as well, so they never
    // carry over from one run to the next.
    qint64 m_class = 0;
    qint64 m_cycle = 0;
    qint64 m_session = 0;
    // In the order of the class numbers: index 0 is student "1".
    QList<qint64> m_students;

    // Gives an empty string when the student has no row in the session, so it never fails by
    // itself.
    QString stateOf(qint64 session, qint64 student)
    {
        return f.db()
            .scalar(
                QStringLiteral("SELECT state_code FROM attendance WHERE session_id = ? AND student_id = ?"),
                {session, student})
            .toString();
    }

private Q_SLOTS:
    void init()
    {
        // Comes first because the inserts below need the open database and its active year.
        f.setUp();
        m_class = f.addClass(QStringLiteral("TC1"));
        m_students = f.addNumberedClass(m_class, 3);
        m_cycle = f.addCycle(m_class, 1, 1, QStringLiteral("Hand"));
        m_session = f.addSession(m_cycle, 1);
    }
    void cleanup() { f.tearDown(); }

    // The map of states decides who is in the roll call; notes and deductions are only looked up
    // for those students. A missing deduction counts as 0 and a missing note stays empty. Saving
    // again must update the rows and not replace them.
    void rollCallTakesDefaultsAndIsRewrittenInPlace()
    {
        const qint64 a = m_students[0], b = m_students[1], c = m_students[2];
        // The empty state of the first student is to be stored as "P".
        const QMap<qint64, QString> states{
            {a, QString()}, {b, QStringLiteral("A")}, {c, QStringLiteral("R")}};
        const QMap<qint64, double> deductions{{b, 0.5}};
        // 999 has a note but no state, so no row may appear for it: three records are expected,
        // not four.
        const QMap<qint64, QString> notes{{c, QStringLiteral("bus")},
                                          {999, QStringLiteral("not in the roll")}};
        QVERIFY(attendance()->saveSessionAttendance(m_session, notes, deductions, states));
        const QList<AttendanceRecord> first = attendance()->getSessionAttendance(m_session);
        QCOMPARE(first.size(), 3);
        // Keyed by student, so that the checks below do not depend on the order of the list.
        QHash<qint64, AttendanceRecord> by;
        for (const AttendanceRecord &r : first)
            by.insert(r.studentId, r);
        QCOMPARE(by[a].stateCode, QStringLiteral("P"));
        QCOMPARE(by[a].penaltyApplied, 0.0);
        QCOMPARE(by[a].notes, std::nullopt);
        QCOMPARE(by[b].penaltyApplied, 0.5);
        QCOMPARE(by[c].notes, QStringLiteral("bus"));

        QVERIFY(attendance()->saveSessionAttendance(m_session, notes, deductions, states));
        QCOMPARE(attendance()->getSessionAttendance(m_session), first);
        // The id expected here was read before the second save. If either write had deleted and
        // inserted the row, it would probably have changed.
        QCOMPARE(attendance()->upsertAttendance(m_session, a, QStringLiteral("M"), QString(), 0.25),
                 by[a].id);
        QCOMPARE(stateOf(m_session, a), QStringLiteral("M"));
    }

    // A state that is refused for one student undoes the save for the whole class. The failure is
    // logged and answered with false, not thrown.
    void refusedStudentLeavesTheSessionUntouched()
    {
        attendance()->upsertAttendance(m_session, m_students[0], QStringLiteral("A"), QString(), 0.5);
        // A QMap runs in key order, so a save walking through it can have written one student
        // before it meets the "X" of another. That the first still has "A" shows that such a write
        // does not survive.
        const QMap<qint64, QString> states{{m_students[0], QStringLiteral("P")},
                                           {m_students[1], QStringLiteral("X")},
                                           {m_students[2], QStringLiteral("R")}};
        QVERIFY(!attendance()->saveSessionAttendance(m_session, {}, {}, states));
        QVERIFY(f.logged(QStringLiteral("Error upserting attendance: ")));
        // The one row is the absence recorded before the refused save.
        QCOMPARE(f.rows(QStringLiteral("attendance")), 1);
        QCOMPARE(stateOf(m_session, m_students[0]), QStringLiteral("A"));
        // The single write reports a refusal with -1 where it would otherwise return the row's id.
        QCOMPARE(attendance()->upsertAttendance(m_session, m_students[1], QStringLiteral("X"), QString(), 0),
                 -1);
    }

    void statesOfTodayElseLatestSheet_data()
    {
        QTest::addColumn<QStringList>("dates"); // one per session 1..3; "-" = no roll call
        QTest::addColumn<int>("expected");      // session number whose states come back, 0 = none
        // Session 1 is dated today and wins, although sessions 2 and 3 have higher numbers.
        QTest::newRow("today wins over later")
            << QStringList{QStringLiteral("2025-03-10"), QStringLiteral("2025-03-01"),
                           QStringLiteral("2025-02-01")}
            << 1;
        // A date with a time part still counts as today. Session 3 has a roll call without a date
        // and must not win.
        QTest::newRow("date-time of today")
            << QStringList{QStringLiteral("2025-03-01"), QStringLiteral("2025-03-10T09:00:00.000"), QString()}
            << 2;
        // Session 3 is today's but has no roll call, so the choice falls to session 2, the latest
        // one that has.
        QTest::newRow("latest with roll call")
            << QStringList{QStringLiteral("2025-03-01"), QStringLiteral("2025-03-02"), QStringLiteral("-")}
            << 2;
        QTest::newRow("today without roll call")
            << QStringList{QStringLiteral("2025-03-01"), QStringLiteral("-"), QStringLiteral("-")} << 1;
        QTest::newRow("no roll call")
            << QStringList{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")} << 0;
    }
    // The sheet to open is today's if it has a roll call, otherwise the latest with one, otherwise
    // none.
    void statesOfTodayElseLatestSheet()
    {
        QFETCH(QStringList, dates);
        QFETCH(int, expected);
        // Stands for "today" in the data rows, whatever day the test is run.
        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
        // A different code per session, so the state that comes back tells which session was read:
        // "A" for 1, "R" for 2, "M" for 3.
        const char *codes[] = {"A", "R", "M"};
        // init has already made a session 1 in this cycle, which would compete with the three made
        // here.
        f.db().execute(QStringLiteral("DELETE FROM session"));
        for (int n = 1; n <= 3; ++n) {
            const bool hasRollCall = dates[n - 1] != u"-";
            // A session marked "-" is still created, and dated today, so that the query has to
            // pass over an empty sheet of the current day.
            const qint64 s = f.addSession(
                m_cycle, n, hasRollCall ? QVariant(dates[n - 1]) : QVariant(QStringLiteral("2025-03-10")));
            if (hasRollCall)
                f.addAttendance(s, m_students[0], QString::fromLatin1(codes[n - 1]));
        }
        const QMap<qint64, QString> states = attendance()->getCycleAttendanceStatesByDate(m_cycle, m_class);
        if (expected == 0) {
            QVERIFY(states.isEmpty());
            return;
        }
        QCOMPARE(states.value(m_students[0]), QString::fromLatin1(codes[expected - 1]));
    }

    // Class A's roll call of session 3 is the cycle's latest; class B's roll call opens on its
    // own sheet, session 2, with its own states only.
    void statesComeFromTheClassSheet_data()
    {
        // Both rows expect the same answers: the limit to the class must hold when today's sheet
        // is looked for and when the latest one is.
        QTest::addColumn<bool>("today");
        QTest::newRow("latest sheet") << false;
        QTest::newRow("today's sheet") << true;
    }
    void statesComeFromTheClassSheet()
    {
        QFETCH(bool, today);
        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
        // Without dates no session is of today, and the session number is what orders them.
        const QVariant date = today ? QVariant(QStringLiteral("2025-03-10")) : QVariant();
        const qint64 classB = f.addClass(QStringLiteral("TC2"));
        const qint64 b = f.addStudent(classB, QStringLiteral("B1"), QStringLiteral("1"));
        const qint64 shared = f.addCycle(std::nullopt, 2);
        const qint64 s2 = f.addSession(shared, 2, date);
        const qint64 s3 = f.addSession(shared, 3, date);
        f.addAttendance(s2, b, QStringLiteral("R"));
        // A student of class A also stands on sheet 2. His "M" must neither show up for class B
        // nor replace the "A" of sheet 3 for his own class.
        f.addAttendance(s2, m_students[0], QStringLiteral("M"));
        f.addAttendance(s3, m_students[0], QStringLiteral("A"));
        QCOMPARE(attendance()->getCycleAttendanceStatesByDate(shared, classB),
                 (QMap<qint64, QString>{{b, QStringLiteral("R")}}));
        QCOMPARE(attendance()->getCycleAttendanceStatesByDate(shared, m_class),
                 (QMap<qint64, QString>{{m_students[0], QStringLiteral("A")}}));
        // A class with no roll call in the shared cycle gets an empty map, not the states of the
        // others.
        QVERIFY(attendance()
                    ->getCycleAttendanceStatesByDate(shared, f.addClass(QStringLiteral("TC3")))
                    .isEmpty());
    }

    // The sum runs over the sessions of the cycle: 0.5 + 0.25 = 0.75 for the first student. A
    // penalty stored as NULL counts as 0, and a student without any row is left out of the map.
    void penaltiesAreSummedPerStudent()
    {
        const qint64 second = f.addSession(m_cycle, 2);
        f.addAttendance(m_session, m_students[0], QStringLiteral("A"), 0.5);
        f.addAttendance(second, m_students[0], QStringLiteral("R"), 0.25);
        // Written by hand because addAttendance takes a double and cannot store NULL.
        f.db().execute(
            QStringLiteral("INSERT INTO attendance (session_id, student_id, state_code, penalty_applied) "
                           "VALUES (?, ?, 'P', NULL)"),
            {m_session, m_students[1]});
        const QMap<qint64, double> sums = attendance()->getCycleStudentPenalties(m_cycle);
        // This is the check that the second student is present: value() would return 0.0 for a
        // missing key too.
        QCOMPARE(sums.size(), 2);
        QCOMPARE(sums.value(m_students[0]), 0.75);
        QCOMPARE(sums.value(m_students[1]), 0.0);
    }

    // The list holds the cycle of the class, the shared one and the one of another class in which
    // the student was present, here in the order of their numbers.
    void summariesCountEveryCycleOfTheStudent()
    {
        const qint64 shared = f.addCycle(std::nullopt, 2, 1, {});
        const qint64 elsewhere = f.addCycle(f.addClass(QStringLiteral("TC2")), 3, 1, QStringLiteral("Foot"));
        const qint64 student = m_students[0];
        const qint64 s2 = f.addSession(m_cycle, 2);
        const qint64 s3 = f.addSession(m_cycle, 3);
        f.addAttendance(m_session, student, QStringLiteral("A"));
        // The lower-case state with a leading blank is meant to be refused by the schema, so it
        // goes in through legacy().
        f.legacy(
            QStringLiteral("INSERT INTO attendance (session_id, student_id, state_code) VALUES (?, ?, ' a')"),
            {s2, student});
        f.addAttendance(s3, student, QStringLiteral("D"));
        f.addAttendance(f.addSession(elsewhere, 1), student, QStringLiteral("P"));

        const QList<CycleAttendanceSummary> list =
            attendance()->getStudentAttendanceSummaries(m_class, student);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].cycleId, m_cycle);
        // "A" and " a" both count as absent. "D" adds to the total of 3 but not to the absences.
        QCOMPARE(list[0].absent, 2);
        QCOMPARE(list[0].total, 3);
        QCOMPARE(list[1].cycleId, shared);
        // The cycle has no sport name, so its number supplies the label. It is listed even though
        // the student has no roll call there.
        QCOMPARE(list[1].sportName, QStringLiteral("Cycle 2"));
        QCOMPARE(list[1].total, 0);
        QCOMPARE(list[2].cycleId, elsewhere);
        QCOMPARE(list[2].present, 1);

        // A class with no cycle of its own and none of its year: every cycle of the file.
        const qint64 lonely =
            f.db().insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("X")},
                                                        {QStringLiteral("level"), QStringLiteral("TC")}});
        // The student has no attendance at all and still gets the three cycles.
        QCOMPARE(attendance()->getStudentAttendanceSummaries(lonely, m_students[2]).size(), 3);
    }

    // Saving a scale rewrites penalties already stored, but only where both the level and the
    // state code match. The students cover the cases: a changed code, a code not in the save, a
    // shared cycle and another level.
    void savingAScaleRecomputesThatLevelOnly()
    {
        const qint64 other = f.addClass(QStringLiteral("1AC1"), QStringLiteral("1AC"));
        const qint64 pupil = f.addStudent(other, QStringLiteral("Other"));
        const qint64 otherSession = f.addSession(f.addCycle(other, 1), 1);
        const qint64 shared = f.addSession(f.addCycle(std::nullopt, 2), 1);
        f.addAttendance(m_session, m_students[0], QStringLiteral("A"), 0.5);
        f.addAttendance(m_session, m_students[1], QStringLiteral("R"), 0.25);
        f.addAttendance(shared, m_students[2], QStringLiteral("A"), 0.5);
        f.addAttendance(otherSession, pupil, QStringLiteral("A"), 0.3);

        QVERIFY(penalties()->savePenaltiesForLevel(QStringLiteral("TC"),
                                                   {{QStringLiteral("A"), 2.0}, {QStringLiteral("D"), 1.5}}));
        // Reads a single value, which is enough because each student here has one roll call.
        const auto penalty = [&](qint64 student) {
            return f.db()
                .scalar(QStringLiteral("SELECT penalty_applied FROM attendance WHERE student_id = ?"),
                        {student})
                .toDouble();
        };
        QCOMPARE(penalty(m_students[0]), 2.0);
        // "R" was not among the saved codes, so its penalty stays as it was.
        QCOMPARE(penalty(m_students[1]), 0.25);
        QCOMPARE(penalty(m_students[2]), 2.0); // shared cycle, reached through the student's class
        QCOMPARE(penalty(pupil), 0.3);
        QCOMPARE(penalties()->getPenaltiesByLevel(QStringLiteral("TC")).size(), 8);

        // A refused code rolls the whole save back.
        QVERIFY(!penalties()->savePenaltiesForLevel(
            QStringLiteral("TC"), {{QStringLiteral("A"), 9.0}, {QStringLiteral("ZZ"), 1.0}}));
        QVERIFY(f.logged(QStringLiteral("Error saving penalties for level TC: ")));
        // Still 2.0 and not 9.0: the valid "A" was undone together with the refused code.
        QCOMPARE(penalty(m_students[0]), 2.0);

        QVERIFY(penalties()->restoreDefaultPenaltiesForLevel(QStringLiteral("TC")));
        // Restoring the defaults recomputes the stored penalties as well, from 2.0 back to 0.5.
        QCOMPARE(penalty(m_students[0]), 0.5);
        QVERIFY(penalties()->restoreDefaultPenaltiesForLevel(QStringLiteral("4AC")));
        // A new database has 42 rows, as scaleIsReadInOrder shows. The one more fits the "D" saved
        // for TC above, which restoring does not remove.
        QCOMPARE(penalties()->getAllPenaltyConfigs().size(), 43);
    }

    // Last year's roll calls are closed records: a scale edited today leaves them as they were.
    void savingAScaleLeavesEarlierYears()
    {
        const qint64 lastYear = f.db().insert(
            QStringLiteral("school_year"),
            {{QStringLiteral("label"), QStringLiteral("2019/2020")}, {QStringLiteral("is_active"), 0}});
        // Inserted by hand because addClass uses the active year. Name and level equal those of
        // the current class, so the year alone separates the two.
        const qint64 oldClass =
            f.db().insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("TC1")},
                                                        {QStringLiteral("level"), QStringLiteral("TC")},
                                                        {QStringLiteral("school_year_id"), lastYear}});
        const qint64 oldPupil = f.addStudent(oldClass, QStringLiteral("Old"));
        // addCycle would attach the cycle to the active year, so it is written out here too.
        const qint64 oldCycle =
            f.db().insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), lastYear},
                                                    {QStringLiteral("classroom_id"), oldClass},
                                                    {QStringLiteral("cycle_number"), 1},
                                                    {QStringLiteral("semester"), 1}});
        f.addAttendance(f.addSession(oldCycle, 1), oldPupil, QStringLiteral("A"), 0.5);
        f.addAttendance(m_session, m_students[0], QStringLiteral("A"), 0.5);

        QVERIFY(penalties()->savePenaltiesForLevel(QStringLiteral("TC"), {{QStringLiteral("A"), 2.0}}));
        const auto penalty = [&](qint64 student) {
            return f.db()
                .scalar(QStringLiteral("SELECT penalty_applied FROM attendance WHERE student_id = ?"),
                        {student})
                .toDouble();
        };
        // Both students had 0.5 for the same state; after the save the current one has 2.0 and
        // last year's keeps his.
        QCOMPARE(penalty(m_students[0]), 2.0);
        QCOMPARE(penalty(oldPupil), 0.5);
    }

    // With the attendance table gone the recomputation cannot succeed, and that must make the
    // whole call answer false, even though the scale's own table is still there.
    void restoreReportsTheRealOutcome()
    {
        f.db().execute(QStringLiteral("DROP TABLE attendance"));
        QVERIFY(!penalties()->restoreDefaultPenaltiesForLevel(QStringLiteral("TC")));
    }

    // The order is by level, then by state code, as the two ends of the list show. The count holds
    // for a database in which no scale has been saved yet.
    void scaleIsReadInOrder()
    {
        const QList<PenaltyConfig> all = penalties()->getAllPenaltyConfigs();
        QCOMPARE(all.size(), 42);
        QCOMPARE(all.first().level, QStringLiteral("1AC"));
        QCOMPARE(all.first().stateCode, QStringLiteral("A"));
        QCOMPARE(all.last().level, QStringLiteral("TC"));
        QCOMPARE(all.last().stateCode, QStringLiteral("ST"));
    }
};

ZOZ_TEST_CLASS(TestAttendanceRepositories)
#include "tst_AttendanceRepositories.moc"
