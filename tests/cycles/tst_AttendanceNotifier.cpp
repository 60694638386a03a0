/*
 * Drives AttendanceNotifier against a real temporary database, without a screen. A test inserts
 * its classes, students and cycle through CyclesFixture, loads one session for a roster, changes
 * states with setStatus() and saves; the outcome is read from the notifier's state, from the
 * attendance table and from the count in FakeMutations. Loading has to come before saving, and
 * both are asynchronous, so each future is awaited before its result is used.
 */
#include "CyclesFixture.h"
#include "FakeMutations.h"
#include "cycles/AttendanceNotifier.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::cycles;
using testkit::await;

namespace {

// Lists the students in the order of the ids, none of them exempted; a test that needs an
// exemption sets the flag on the returned list.
QList<RosterStudent> roster(const QList<qint64> &ids)
{
    QList<RosterStudent> out;
    for (qint64 id : ids)
        out.append({id, false});
    return out;
}

} // namespace

class TestAttendanceNotifier : public QObject
{
    Q_OBJECT

    std::unique_ptr<CyclesFixture> m_f;

private Q_SLOTS:
    // Runs before each test function and before each data row, so every case starts with a fresh
    // profile and an empty attendance table.
    void init() { m_f = std::make_unique<CyclesFixture>(); }
    void cleanup() { m_f.reset(); }

    // The teacher's road: four states chosen, saved, the roll call opened again.
    void saveAndReopen()
    {
        const qint64 cls = m_f->classroom(QStringLiteral("TC1"), QStringLiteral("TC"));
        const QList<qint64> ids = m_f->students(cls, 30, QStringLiteral("Élève "));
        qint64 cycle = 0;
        const QList<qint64> sessions = m_f->cycle(&cycle, 1, 1);
        FakeMutations mutations;
        PenaltyScaleCache cache;
        AttendanceNotifier n(&mutations, nullptr, &cache);
        // Nothing is saved for this session yet, so each student on the roster starts as present,
        // which gives the 30 checked next.
        QVERIFY(await(n.loadSessionAttendance(cls, QStringLiteral("TC"), cycle, sessions[0], roster(ids))));
        QCOMPARE(n.state().presentCount(), 30);
        const QStringList codes{QStringLiteral("A"), QStringLiteral("R"), QStringLiteral("ST"),
                                QStringLiteral("M")};
        for (int i = 0; i < 4; ++i)
            n.setStatus(ids[i], codes[i]);
        auto saved = n.saveAttendance();
        QVERIFY(await(saved));
        QVERIFY(saved.result());
        // The sync is told once per save, not once per row, though 30 rows were written.
        QCOMPARE(mutations.count, 1);

        // A second notifier shares only the penalty cache with the first, so the states it shows
        // must have come from the database.
        AttendanceNotifier reopened(nullptr, nullptr, &cache);
        QVERIFY(await(
            reopened.loadSessionAttendance(cls, QStringLiteral("TC"), cycle, sessions[0], roster(ids))));
        // Same order as codes: A 0.5, R 0.25, ST 0.5, M 0.25.
        const double expected[] = {0.5, 0.25, 0.5, 0.25};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(reopened.state().states.value(ids[i]), codes[i]);
            QCOMPARE(reopened.state().penalties.value(ids[i]), expected[i]);
        }
        // Four of the 30 were changed and none of the four codes counts as present: 30 - 4 = 26.
        QCOMPARE(reopened.state().presentCount(), 26);
        // Present students are written too, one row for each student of the roster.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM attendance")), 30);
    }

    // Each refused save writes nothing at all and says so.
    void refusedSaves_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("a failing row rolls the whole roll call back") << "failingRow";
        QTest::newRow("a session of another cycle") << "otherCycle";
        QTest::newRow("a cycle of another class") << "otherClassCycle";
    }
    void refusedSaves()
    {
        QFETCH(QString, scenario);
        const qint64 a = m_f->classroom(QStringLiteral("TC1"), QStringLiteral("TC"));
        const qint64 b = m_f->classroom(QStringLiteral("TC2"), QStringLiteral("TC"));
        // The roster is made of class B's students in all three scenarios; only the row, the
        // session or the cycle is made wrong.
        QList<qint64> ids = m_f->students(b, 5, QStringLiteral("B"));
        qint64 shared = 0, other = 0, ofA = 0;
        // The first two cycles have no classroom and are open to both classes; the third belongs
        // to class A.
        const QList<qint64> sharedSessions = m_f->cycle(&shared, 1, 1);
        const QList<qint64> otherSessions = m_f->cycle(&other, 2, 1);
        const QList<qint64> aSessions = m_f->cycle(&ofA, 3, 1, a);
        // Starts from a valid pair, so that each branch below spoils exactly one condition.
        qint64 cycle = shared;
        qint64 session = sharedSessions[0];
        if (scenario == QLatin1String("failingRow"))
            ids.append(999999); // no such student: the row is refused by the database
        else if (scenario == QLatin1String("otherCycle"))
            session = otherSessions[0];
        else {
            // Cycle and session fit each other here. What is wrong is the owner: the cycle is
            // class A's while the roll call is loaded for class B.
            cycle = ofA;
            session = aSessions[0];
        }
        FakeMutations mutations;
        PenaltyScaleCache cache;
        AttendanceNotifier n(&mutations, nullptr, &cache);
        // The load completes even with the wrong ids; the refusal comes only with the save.
        QVERIFY(await(n.loadSessionAttendance(b, QStringLiteral("TC"), cycle, session, roster(ids))));
        n.setStatus(ids[0], QStringLiteral("A"));
        auto saved = n.saveAttendance();
        QVERIFY(await(saved));
        QVERIFY(!saved.result());
        // The three causes end in the same message, so the text alone does not tell them apart.
        QCOMPARE(n.state().error.value_or(QString()), QStringLiteral("Erreur lors de l'enregistrement"));
        QVERIFY(!n.state().isLoading);
        // In the failing row case five good students precede the bad one, so a count of 0 shows
        // that their rows were undone as well.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM attendance")), 0);
        // The sync hears only of saves that succeeded.
        QCOMPARE(mutations.count, 0);
    }

    // Cycles are shared by every class: class B's roll call leaves class A's rows as they were.
    void sharedCycleKeepsOtherClassRows()
    {
        const qint64 a = m_f->classroom(QStringLiteral("TC1"), QStringLiteral("TC"));
        const qint64 b = m_f->classroom(QStringLiteral("1BAC1"), QStringLiteral("1BAC"));
        const QList<qint64> aIds = m_f->students(a, 3, QStringLiteral("A"));
        const QList<qint64> bIds = m_f->students(b, 3, QStringLiteral("B"));
        qint64 cycle = 0;
        const QList<qint64> sessions = m_f->cycle(&cycle, 1, 1);
        // Class A's roll call is put straight into the table for the very session that class B
        // will use.
        for (qint64 id : aIds)
            m_f->insert(QStringLiteral("attendance"), {{QStringLiteral("session_id"), sessions[0]},
                                                       {QStringLiteral("student_id"), id},
                                                       {QStringLiteral("state_code"), QStringLiteral("A")},
                                                       {QStringLiteral("penalty_applied"), 0.5}});
        PenaltyScaleCache cache;
        AttendanceNotifier n(nullptr, nullptr, &cache);
        QVERIFY(await(n.loadSessionAttendance(b, QStringLiteral("1BAC"), cycle, sessions[0], roster(bIds))));
        QCOMPARE(n.state().states.size(), 3);
        QCOMPARE(n.state().presentCount(), 3); // A's rows are not B's roll call
        n.setStatus(bIds[1], QStringLiteral("AV"));
        // The deduction follows the state at once, before any save: AV costs 0.8 at this level.
        QCOMPARE(n.state().penalties.value(bIds[1]), 0.8);
        auto saved = n.saveAttendance();
        QVERIFY(await(saved));
        QVERIFY(saved.result());
        // Both the code and the deduction are matched, so a row of class A that was rewritten in
        // either column would drop out of the count of 3.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM attendance WHERE state_code = 'A' AND "
                                           "penalty_applied = 0.5")),
                 3);
        // Three rows of class A plus three of class B; a save that cleared the whole session first
        // would leave 3.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM attendance")), 6);
    }

    void statusRules()
    {
        const qint64 cls = m_f->classroom(QStringLiteral("1AC1"), QStringLiteral("1AC"));
        const QList<qint64> ids = m_f->students(cls, 3, QStringLiteral("S"));
        qint64 cycle = 0;
        const QList<qint64> sessions = m_f->cycle(&cycle, 1, 1);
        // Done before the load, which reads the level's scale. The value 0.9 differs from the 0.5
        // that A costs in the other tests, so it can only come from this row.
        m_f->db().execute(
            QStringLiteral("UPDATE penalty_config SET deduction_value = 0.9 WHERE level = '1AC' AND "
                           "state_code = 'A'"));
        PenaltyScaleCache cache;
        AttendanceNotifier n(nullptr, nullptr, &cache);
        QList<RosterStudent> list = roster(ids);
        // An exempted student gets no state at all, not even "P", as the check after the load
        // shows.
        list[2].isExempted = true;
        QVERIFY(await(n.loadSessionAttendance(cls, QStringLiteral("1AC"), cycle, sessions[0], list)));
        QVERIFY(!n.state().states.contains(ids[2]));
        QVERIFY(cache.level(QStringLiteral("1AC"))); // the saved rows of the level are shared
        n.setStatus(ids[0], QStringLiteral("A"));
        QCOMPARE(n.state().penalties.value(ids[0]), 0.9);
        // Choosing the code a student already has takes it back: the state returns to "P" and the
        // deduction to 0.
        n.setStatus(ids[0], QStringLiteral("A"));
        QCOMPARE(n.state().states.value(ids[0]), QStringLiteral("P"));
        QCOMPARE(n.state().penalties.value(ids[0]), 0.0);
        n.setStatus(ids[1], QStringLiteral("R"));
        n.markAllPresent();
        // Two and not three: the exempted student is not turned into a present one.
        QCOMPARE(n.state().presentCount(), 2);
    }

    // With no session loaded the save fails at once. The future is already finished when it is
    // returned, so there is nothing to await, and the null arguments do no harm on this path.
    void saveBeforeLoad()
    {
        AttendanceNotifier n(nullptr, nullptr, nullptr);
        auto saved = n.saveAttendance();
        QVERIFY(saved.isFinished());
        QVERIFY(!saved.result());
        QCOMPARE(n.state().error.value_or(QString()), QStringLiteral("Session non initialisée"));
    }
};

ZOZ_TEST_CLASS(TestAttendanceNotifier)
#include "tst_AttendanceNotifier.moc"
