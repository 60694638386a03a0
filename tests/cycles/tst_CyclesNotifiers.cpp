/*
 * Checks how cycles, their session cards and the penalty scale are created, read and rescored by
 * three notifiers working on rows the fixture holds. A test inserts rows, awaits the future a
 * notifier returns, then compares the notifier's state with what the tables contain. A refused
 * create or delete arrives as a false result plus a message in the state, so both are read after
 * the await. FakeMutations counts announced changes, which shows that a refused creation stays
 * silent.
 */
#include "CyclesFixture.h"
#include "FakeMutations.h"
#include "cycles/CycleSessionsNotifier.h"
#include "cycles/CyclesNotifier.h"
#include "cycles/PenaltiesNotifier.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::cycles;
using testkit::await;

// The notifiers receive no database handle in their constructors, so the fixture has to exist
// before one is used and outlive its pending work.
class TestCyclesNotifiers : public QObject
{
    Q_OBJECT

    std::unique_ptr<CyclesFixture> m_f;

    // Writes the roll call row straight into the table, past any notifier. The deduction is
    // therefore exactly the number given, not one worked out from the scale, which lets a test see
    // later whether a rescoring touched it.
    void attendance(qint64 session, qint64 student, const QString &code, double deduction = 0.0)
    {
        m_f->insert(QStringLiteral("attendance"), {{QStringLiteral("session_id"), session},
                                                   {QStringLiteral("student_id"), student},
                                                   {QStringLiteral("state_code"), code},
                                                   {QStringLiteral("penalty_applied"), deduction}});
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row. The counts over
    // whole tables below, such as 48 sessions, depend on starting from a new fixture.
    void init() { m_f = std::make_unique<CyclesFixture>(); }
    void cleanup() { m_f.reset(); }

    void createRefusals_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("semester");
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("error");
        // 0 and 7 sit just outside the accepted range of 1 to 6, so a bound that is off by one
        // would let one of them through.
        QTest::newRow("number 0") << 0 << 1 << "Football"
                                  << QStringLiteral("Le numéro de cycle doit être compris entre 1 et 6.");
        QTest::newRow("number 7") << 7 << 2 << "Football"
                                  << QStringLiteral("Le numéro de cycle doit être compris entre 1 et 6.");
        QTest::newRow("semester 3") << 2 << 3 << "Football"
                                    << QStringLiteral("Le semestre doit être 1 ou 2.");
        // Two spaces are not an empty string, so this row is refused only if the name is trimmed
        // before it is tested.
        QTest::newRow("blank sport") << 2 << 1 << "  " << QStringLiteral("Le nom du sport est obligatoire.");
    }
    void createRefusals()
    {
        QFETCH(int, number);
        QFETCH(int, semester);
        QFETCH(QString, sport);
        QFETCH(QString, error);
        FakeMutations mutations;
        CyclesNotifier n(&mutations);
        auto created = n.createCycle(number, m_f->year, semester, sport, QStringLiteral("collective"));
        // The await itself succeeds on a refusal; only the result of the future tells that nothing
        // was created.
        QVERIFY(await(created));
        QVERIFY(!created.result());
        // With value_or, a missing error compares as an empty string and fails with a readable
        // difference instead of reading an empty optional.
        QCOMPARE(n.state().error.value_or(QString()), error);
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM cycle")), 0);
        QCOMPARE(mutations.count, 0);
    }

    void createInSemesterOrder()
    {
        FakeMutations mutations;
        CyclesNotifier n(&mutations);
        // The cycles are made from number 4 down to 1, semester 2 first, so a list kept in
        // insertion order would read 4, 3, 2, 1 and fail.
        const struct
        {
            int number;
            int semester;
            const char *sport;
        } made[] = {{4, 2, "Handball"}, {3, 2, "Rugby"}, {2, 1, "  Football  "}, {1, 1, "Course en durée"}};
        for (const auto &m : made) {
            // The names hold accented letters in narrow literals, hence the explicit UTF-8
            // decoding.
            auto created = n.createCycle(m.number, m_f->year, m.semester, QString::fromUtf8(m.sport),
                                         QStringLiteral("collective"));
            QVERIFY(await(created));
            QVERIFY(created.result());
        }
        QList<int> order;
        for (const data::Cycle &c : n.state().cycles)
            order.append(c.cycleNumber);
        QCOMPARE(order, (QList<int>{1, 2, 3, 4}));
        // Index 1 is cycle number 2, typed with two spaces on each side: the name is stored
        // trimmed.
        QCOMPARE(n.state().cycles.at(1).sportName, QStringLiteral("Football"));
        // Each creation also writes its twelve sessions: 4 cycles x 12 = 48.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM session")), 48);
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM cycle WHERE classroom_id IS NULL")), 4);
        QCOMPARE(mutations.count, 4);
    }

    void deleteCascades()
    {
        const qint64 cls = m_f->classroom(QStringLiteral("TC1"), QStringLiteral("TC"));
        const QList<qint64> ids = m_f->students(cls, 2, QStringLiteral("S"));
        qint64 cycle = 0, kept = 0;
        // The fixture writes the new cycle's id through the pointer and returns the ids of its
        // sessions, which the roll call rows need.
        const QList<qint64> sessions = m_f->cycle(&cycle, 1, 1);
        const QList<qint64> keptSessions = m_f->cycle(&kept, 2, 1);
        attendance(sessions[0], ids[0], QStringLiteral("A"));
        // The same student is marked in both cycles, so a deletion that went by student rather
        // than by session would remove this row as well.
        attendance(keptSessions[0], ids[0], QStringLiteral("R"));
        m_f->insert(QStringLiteral("assessment_criterion"),
                    {{QStringLiteral("cycle_id"), cycle}, {QStringLiteral("label"), QStringLiteral("Jeu")}});
        FakeMutations mutations;
        CyclesNotifier n(&mutations);
        auto deleted = n.deleteCycle(cycle, m_f->year);
        QVERIFY(await(deleted));
        QVERIFY(deleted.result());
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM session WHERE cycle_id = ?"), {cycle}), 0);
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_criterion")), 0);
        // Two rows went in, one for each cycle, and the one of the kept cycle must remain.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM attendance")), 1);
        QCOMPARE(n.state().cycles.size(), 1);
        QCOMPARE(mutations.count, 1);

        // The row is already gone, so a second deletion has nothing to remove. It must report an
        // error and leave the remaining cycle in the list.
        auto again = n.deleteCycle(cycle, m_f->year);
        QVERIFY(await(again));
        QVERIFY(!again.result());
        QCOMPARE(n.state().error.value_or(QString()),
                 QStringLiteral("Erreur lors de la suppression du cycle"));
        QCOMPARE(n.state().cycles.size(), 1);
    }

    void sessionCards()
    {
        const qint64 cls = m_f->classroom(QStringLiteral("TC1"), QStringLiteral("TC"));
        const qint64 other = m_f->classroom(QStringLiteral("TC2"), QStringLiteral("TC"));
        // One student for each mark given below: 20 present, 2 absent and 1 late make 23.
        const QList<qint64> ids = m_f->students(cls, 23, QStringLiteral("S"));
        const QList<qint64> left = m_f->students(other, 2, QStringLiteral("L"));
        qint64 cycle = 0;
        const QList<qint64> sessions = m_f->cycle(&cycle, 1, 1);
        // Sessions 6 to 12 missing: the screen creates them.
        m_f->db().execute(QStringLiteral("DELETE FROM session WHERE cycle_id = ? AND session_number > 5"),
                          {cycle});
        // Indexes 0 to 19 get P, 20 and 21 get A, and 22 gets R.
        for (int i = 0; i < 23; ++i)
            attendance(sessions[0], ids[i],
                       i < 20   ? QStringLiteral("P")
                       : i < 22 ? QStringLiteral("A")
                                : QStringLiteral("R"));
        // Rows of students of another class do not count; a session with only those is not taken.
        attendance(sessions[0], left[0], QStringLiteral("A"));
        attendance(sessions[1], left[1], QStringLiteral("A"));
        CycleSessionsNotifier n;
        // Without a cycle id the notifier picks the cycle itself; the only one there is the one
        // made above.
        QVERIFY(await(n.load(cls, std::nullopt)));
        const CycleSessionsState &s = n.state();
        QVERIFY(!s.error);
        // Five stored sessions plus the seven filled in, 6 to 12, give 12 again.
        QCOMPARE(s.sessions.size(), 12);
        QCOMPARE(s.cycle->id, cycle);
        QVERIFY(s.isTaken(sessions[0]));
        QVERIFY(!s.isTaken(sessions[1]));
        const QMap<QString, int> counts = s.counts.value(sessions[0]);
        // The total shares the map with the codes, under its own key. Counting the row of the
        // other class would give 24 here and 3 for A.
        QCOMPARE(counts.value(QStringLiteral("total")), 23);
        QCOMPARE(counts.value(QStringLiteral("P")), 20);
        QCOMPARE(counts.value(QStringLiteral("A")), 2);
        QCOMPARE(counts.value(QStringLiteral("R")), 1);
        // The sessions made to fill the gap are not planned yet: no date, like the stored ones.
        QVERIFY(!s.sessions.at(11).date.has_value());
        QVERIFY(!s.sessions.at(0).date.has_value());

        // A route cycle of another class is ignored.
        qint64 foreign = 0;
        // The last argument ties this cycle to the other class, which makes its id a wrong one to
        // ask for with the first class.
        m_f->cycle(&foreign, 2, 1, other);
        QVERIFY(await(n.load(cls, foreign)));
        QCOMPARE(n.state().cycle->id, cycle);
    }

    void missingClass()
    {
        CycleSessionsNotifier n;
        // The fixture of this test holds no such class. The load still finishes, and the message
        // quotes the id that was asked for.
        QVERIFY(await(n.load(4242, std::nullopt)));
        QCOMPARE(n.state().error.value_or(QString()), QStringLiteral("Classe #4242 introuvable"));
    }

    // Saving a level rescores this school year's roll calls of that level only.
    void rescoringKeepsLastYear()
    {
        const qint64 lastYear = m_f->insert(
            QStringLiteral("school_year"),
            {{QStringLiteral("label"), QStringLiteral("2000/2001")}, {QStringLiteral("is_active"), 0}});
        const qint64 now = m_f->classroom(QStringLiteral("TC1"), QStringLiteral("TC"));
        // Same level as the current class but another school year, so only the year can keep its
        // roll call from being rescored.
        const qint64 old = m_f->classroom(QStringLiteral("TC ancien"), QStringLiteral("TC"), lastYear);
        const qint64 otherLevel = m_f->classroom(QStringLiteral("1AC1"), QStringLiteral("1AC"));
        const qint64 student = m_f->students(now, 1, QStringLiteral("N")).first();
        const qint64 oldStudent = m_f->students(old, 1, QStringLiteral("O")).first();
        const qint64 young = m_f->students(otherLevel, 1, QStringLiteral("Y")).first();
        qint64 cycle = 0, oldCycle = 0;
        const QList<qint64> sessions = m_f->cycle(&cycle, 1, 1);
        const QList<qint64> oldSessions = m_f->cycle(&oldCycle, 1, 1, {}, lastYear);
        attendance(sessions[0], student, QStringLiteral("A"), 0.5);
        // Same session as the TC student but another level: here only the level protects the row.
        attendance(sessions[0], young, QStringLiteral("A"), 0.3);
        attendance(oldSessions[0], oldStudent, QStringLiteral("A"), 0.5);

        PenaltyScaleCache cache;
        FakeMutations mutations;
        // The notifier and the test share this cache, so the test can read the scale a roll call
        // would get at each step.
        PenaltiesNotifier n(&mutations, nullptr, &cache);
        QVERIFY(await(n.loadPenalties()));
        QCOMPARE(n.state().penalties.size(), 6);
        // 0.456 is rounded to two decimals, 0.46, and at this point only the notifier's state
        // changes.
        n.updatePenalty(QStringLiteral("TC"), QStringLiteral("A"), 0.456);
        QCOMPARE(n.state().currentLevelPenalties().value(QStringLiteral("A")), 0.46);
        // An edit that is not saved never reaches the roll call.
        QCOMPARE(cache.level(QStringLiteral("TC"))->value(QStringLiteral("A")), 0.5);
        auto saved = n.savePenaltiesForLevel(QStringLiteral("TC"));
        QVERIFY(await(saved));
        QVERIFY(saved.result());
        QCOMPARE(cache.level(QStringLiteral("TC"))->value(QStringLiteral("A")), 0.46);
        QCOMPARE(mutations.count, 1);
        // Each student has a single roll call row in this test, so the scalar is that row's
        // deduction.
        const auto deduction = [&](qint64 s) {
            return m_f->db()
                .scalar(QStringLiteral("SELECT penalty_applied FROM attendance WHERE student_id = ?"), {s})
                .toDouble();
        };
        // Of the three rows, only the one matching both level and year moves from 0.5 to 0.46.
        QCOMPARE(deduction(student), 0.46);
        QCOMPARE(deduction(oldStudent), 0.5);
        QCOMPARE(deduction(young), 0.3);

        // Restoring needs no separate save: the stored deduction goes from 0.46 back to 0.5 in the
        // same call.
        auto restored = n.restoreOfficialScale(QStringLiteral("TC"));
        QVERIFY(await(restored));
        QVERIFY(restored.result());
        QCOMPARE(n.state().currentLevelPenalties().value(QStringLiteral("A")), 0.5);
        QCOMPARE(deduction(student), 0.5);
        QCOMPARE(deduction(oldStudent), 0.5);
    }

    void editsAreClamped_data()
    {
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("stored");
        QTest::newRow("negative") << -1.0 << 0.0;
        QTest::newRow("three decimals") << 0.456 << 0.46;
        // 0.285 has no exact binary form, so rounding the raw double can fall on either side of
        // the half; the expected result is the decimal one, 0.29.
        QTest::newRow("half up") << 0.285 << 0.29;
        // Only the lower side is clamped among these rows: 7.5 passes through unchanged.
        QTest::newRow("above five kept") << 7.5 << 7.5;
    }
    void editsAreClamped()
    {
        QFETCH(double, typed);
        QFETCH(double, stored);
        PenaltyScaleCache cache;
        // No mutations object is needed, because an edit alone saves and announces nothing.
        PenaltiesNotifier n(nullptr, nullptr, &cache);
        n.updatePenalty(QStringLiteral("2AC"), QStringLiteral("R"), typed);
        QCOMPARE(n.state().penalties.value(QStringLiteral("2AC")).value(QStringLiteral("R")), stored);
        // Nothing was loaded, yet the neighbouring code already has its value, 0.4. Editing R must
        // leave it alone.
        QCOMPARE(n.state().penalties.value(QStringLiteral("2AC")).value(QStringLiteral("A")), 0.4);
    }
};

ZOZ_TEST_CLASS(TestCyclesNotifiers)
#include "tst_CyclesNotifiers.moc"
