/*
 * Drives the association teams notifier against a fixture database and compares what it holds in
 * memory with the rows actually stored. Each test seeds rows through the shared fixture, builds a
 * notifier, usually waits for its load, then acts and checks the outcome. The load has to come
 * first because the school year passed to the write calls is read from the notifier. Students from
 * classes and rows from the pool end up in one directory, and much of the checking is that nobody
 * appears there twice.
 */
#include "AssFixture.h"

#include "association/AssTeamsNotifier.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::association;
using testkit::await;

class TestAssTeamsNotifier : public QObject
{
    Q_OBJECT

    AssFixture f;

    // Searches the merged directory by id and gives null when the id is absent, which is how the
    // tests prove a duplicate was folded away. Callers use the pointer at once, before any further
    // load or write.
    const data::StudentRecord *listed(const AssTeamsNotifier &n, qint64 id)
    {
        for (const data::StudentRecord &s : n.directory().students) {
            if (s.id == id)
                return &s;
        }
        return nullptr;
    }

private Q_SLOTS:
    // Qt Test calls this pair around every test function and around every data row, so each row of
    // actions() gets its own set-up and tear-down.
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // An orphan and two duplicates, loaded with the foreign keys off as an older file may hold them.
    void loadingDeletesNothing()
    {
        const qint64 tc1 = f.addClass(QStringLiteral("TC1"));
        const qint64 kept = f.addStudent(tc1, QStringLiteral("Amine"), QStringLiteral("AB123456"));
        // The code differs from the one above only in case and outer spaces, so the load has to
        // normalise it to see one student.
        const qint64 twin = f.addStudent(tc1, QStringLiteral("Amine bis"), QStringLiteral(" ab123456 "));
        // This pair has no code at all, so only the name, ignoring case and outer spaces, and the
        // birth date can match them.
        const qint64 same = f.addStudent(tc1, QStringLiteral("amine"), {}, QStringLiteral("2010-01-01"));
        const qint64 sameTwin = f.addStudent(tc1, QStringLiteral("Amine "), {}, QStringLiteral("2010-01-01"));
        f.db().execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        const qint64 orphan = f.addStudent(999, QStringLiteral("Zineb"));
        f.db().execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        const qint64 teamA = f.addTeam(QStringLiteral("A"));
        const qint64 teamB = f.addTeam(QStringLiteral("B"));
        f.addMember(teamA, kept);
        f.addMember(teamB, twin);
        f.addMember(teamA, orphan);
        const qint64 pool1 = f.addPool(QStringLiteral("P1"), QStringLiteral("Ali"), QStringLiteral("3AC1"));
        const qint64 pool2 = f.addPool({}, QStringLiteral("Badr"), QStringLiteral("3AC2"));
        f.addPool(QStringLiteral("AB123456"), QStringLiteral("Amine"), QStringLiteral("3AC1"));
        const QMap<QString, qint64> before = f.tableCounts();

        AssTeamsNotifier n;
        QVERIFY(await(n.loadData()));
        QCOMPARE(f.tableCounts(), before);
        QVERIFY(!n.loadError());

        QCOMPARE(n.schoolYearId(), f.year());
        QVERIFY(listed(n, kept));
        QVERIFY(!listed(n, twin));
        // Either row of the pair may stand for the student, but exactly one must; the two checks
        // together say so without fixing which.
        QVERIFY(listed(n, same) || listed(n, sameTwin));
        QVERIFY(!(listed(n, same) && listed(n, sameTwin)));
        QVERIFY(listed(n, orphan));
        // The missing class 999 is reported as no class, while the student stays listed.
        QVERIFY(!listed(n, orphan)->classroomId);
        const data::StudentRecord *ali = listed(n, poolStudentId(pool1));
        QVERIFY(ali);
        QCOMPARE(n.directory().classNames.value(*ali->classroomId), QStringLiteral("3AC1"));
        // Classes known only from pool rows get negative ids counting down from -100, which keeps
        // them apart from the positive ids of stored classes: 3AC1 gets -100 and 3AC2 gets -101.
        QCOMPARE(*ali->classroomId, qint64(-100));
        QCOMPARE(*listed(n, poolStudentId(pool2))->classroomId, qint64(-101));
        // The five are kept, one of the same-name pair, the orphan, Ali and Badr.
        QCOMPARE(n.directory().students.size(), 5); // the pool row of Amine's code is not listed again

        const auto memberships = n.membershipsByStudent();
        // The twin's place in team B is counted under the student who stands for both, giving
        // teams A and B, though the stored member row is untouched.
        QCOMPARE(memberships.value(kept).size(), 2);
        QCOMPARE(n.state().teams.size(), 2);
        QCOMPARE(n.state().yearMembers.size(), 3);
        QVERIFY(!n.state().isLoading);
    }

    // Each action over team A (members m1 captain, m2) and team B; the port counts saves.
    void actions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("notified");
        QTest::addColumn<int>("teamsAfter");
        QTest::addColumn<int>("membersAfter");
        // Every row starts from two teams and two members, so a refused action must end at 2 and 2
        // with no notification.
        QTest::newRow("create") << "create" << true << 1 << 3 << 2;
        QTest::newRow("create without a name") << "create blank" << false << 0 << 2 << 2;
        // Both members belong to team A, so deleting it takes the member count from 2 to 0.
        QTest::newRow("delete") << "delete" << true << 1 << 1 << 0;
        QTest::newRow("delete a team already gone") << "delete gone" << false << 0 << 2 << 2;
        QTest::newRow("assign a class student") << "assign" << true << 1 << 2 << 3;
        QTest::newRow("assign a pool student") << "assign pool" << true << 1 << 2 << 3;
        QTest::newRow("assign a missing pool row") << "assign missing" << false << 0 << 2 << 2;
        QTest::newRow("edit and take the armband") << "edit" << true << 1 << 2 << 2;
        QTest::newRow("edit a membership already gone") << "edit gone" << false << 0 << 2 << 2;
        QTest::newRow("remove") << "remove" << true << 1 << 2 << 1;
        QTest::newRow("remove twice") << "remove gone" << false << 0 << 2 << 2;
    }
    void actions()
    {
        QFETCH(QString, action);
        QFETCH(bool, result);
        QFETCH(int, notified);
        QFETCH(int, teamsAfter);
        QFETCH(int, membersAfter);
        const qint64 c = f.addClass(QStringLiteral("TC1"));
        const qint64 a = f.addTeam(QStringLiteral("A"));
        f.addTeam(QStringLiteral("B"), QStringLiteral("Basketball"));
        const qint64 m1 = f.addMember(a, f.addStudent(c, QStringLiteral("Amine")), 10, true);
        const qint64 m2 = f.addMember(a, f.addStudent(c, QStringLiteral("Badr")), 7);
        const qint64 free = f.addStudent(c, QStringLiteral("Chaima"));
        const qint64 pool = f.addPool(QStringLiteral("P1"), QStringLiteral("Douae"), QStringLiteral("3AC1"));

        RecordingMutations port;
        AssTeamsNotifier n(nullptr, nullptr, &port);
        QVERIFY(await(n.loadData()));
        const qint64 year = n.schoolYearId();
        bool answer = false;
        // QVERIFY returns from the lambda only, not from the test; a failed wait leaves answer at
        // false.
        auto run = [&](QFuture<bool> future) {
            QVERIFY(await(future));
            answer = future.result();
        };
        if (action == u"create" || action == u"create blank") {
            // The name is trimmed before it is judged and stored: " Cadets " becomes "Cadets", and
            // two spaces count as no name.
            QFuture<std::optional<AssTeam>> created =
                n.createTeam(action == u"create" ? QStringLiteral(" Cadets ") : QStringLiteral("  "), {},
                             year, QStringLiteral("Handball"));
            QVERIFY(await(created));
            answer = created.result().has_value();
            if (answer) {
                QCOMPARE(created.result()->name, QStringLiteral("Cadets"));
                // A successful create also selects the new team.
                QCOMPARE(n.state().selectedTeam->id, created.result()->id);
            } else {
                QCOMPARE(n.state().errorText.value_or(QString()),
                         QStringLiteral("Le nom et le sport de l'équipe sont requis."));
            }
        } else if (action == u"delete") {
            run(n.deleteTeam(a, year));
        } else if (action == u"delete gone") {
            run(n.deleteTeam(a + 100, year));
        } else if (action == u"assign") {
            run(n.assignMember(false, 4, QStringLiteral("Pivot"), year, free, a));
        } else if (action == u"assign pool") {
            run(n.assignMember(true, 4, QStringLiteral("Pivot"), year, poolStudentId(pool), a));
            // m1 already wore the armband, so the team must still have a single captain after this
            // call asks for one.
            QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM ass_team_member WHERE is_captain = 1")), 1);
        } else if (action == u"assign missing") {
            run(n.assignMember(false, 4, QStringLiteral("Pivot"), year, poolStudentId(pool + 50), a));
            QVERIFY(n.state().errorText);
        } else if (action == u"edit") {
            run(n.saveMemberDetails(true, m2, std::nullopt, QStringLiteral("Ailier"), year, a));
            QCOMPARE(f.count(QStringLiteral("SELECT id FROM ass_team_member WHERE is_captain = 1")), m2);
            // An empty shirt number leaves the stored 7 alone instead of clearing it.
            QCOMPARE(f.count(QStringLiteral("SELECT numero_maillot FROM ass_team_member WHERE id = ?"), {m2}),
                     7);
        } else if (action == u"edit gone") {
            run(n.saveMemberDetails(true, m2 + 100, 3, QStringLiteral("Ailier"), year, a));
            // The armband must not be taken from m1 when the membership to receive it does not
            // exist.
            QCOMPARE(f.count(QStringLiteral("SELECT id FROM ass_team_member WHERE is_captain = 1")), m1);
        } else if (action == u"remove") {
            run(n.removeMember(m1, year));
        } else if (action == u"remove gone") {
            run(n.removeMember(m2 + 100, year));
        }
        QCOMPARE(answer, result);
        QCOMPARE(port.count, notified);
        QCOMPARE(n.state().teams.size(), teamsAfter);
        QCOMPARE(n.state().yearMembers.size(), membersAfter);
        // The stored count is checked beside the in-memory one, so a state that was not refreshed
        // after the write would show up here.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM ass_team")), qint64(teamsAfter));
        QVERIFY(!n.state().isLoading);
    }

    void assignedPoolStudentIsListedOnce()
    {
        const qint64 a = f.addTeam(QStringLiteral("A"));
        const qint64 pool =
            f.addPool({}, QStringLiteral("Douae"), QStringLiteral("3AC1"), QStringLiteral("2011-02-03"));
        AssTeamsNotifier n;
        QVERIFY(await(n.loadData()));
        QCOMPARE(n.directory().students.size(), 1);
        QFuture<bool> assigned = n.assignMember(false, {}, {}, n.schoolYearId(), poolStudentId(pool), a);
        QVERIFY(await(assigned));
        QVERIFY(assigned.result());
        // The new student stands for the pool row, and the talent window's form gives the same one.
        QCOMPARE(n.directory().students.size(), 1);
        // A positive id shows that the entry is now a real student row and no longer the pool row.
        QVERIFY(n.directory().students.first().id.value_or(0) > 0);
        QCOMPARE(n.directory().classNames.value(*n.directory().students.first().classroomId),
                 QStringLiteral("Vivier ASS"));
        const qint64 b = f.addTeam(QStringLiteral("B"));
        // The pool id is used again after the student was created; the call must find that
        // student, so two memberships share one student row.
        QFuture<bool> again = n.assignMember(false, {}, {}, n.schoolYearId(), -pool, b);
        QVERIFY(await(again));
        QCOMPARE(f.count(QStringLiteral("SELECT count(DISTINCT student_id) FROM ass_team_member")), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM student")), 1);
    }

    void writeWithoutYearIsRefused()
    {
        RecordingMutations port;
        AssTeamsNotifier n(nullptr, nullptr, &port);
        // No load has run, so the notifier has no year to give. Name and sport are both filled in,
        // which rules out the refusal for blank fields.
        QFuture<std::optional<AssTeam>> created =
            n.createTeam(QStringLiteral("Cadets"), {}, n.schoolYearId(), QStringLiteral("Football"));
        QVERIFY(await(created));
        QVERIFY(!created.result());
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM ass_team")), 0);
        QCOMPARE(port.count, 0);
    }
};

// The Q_OBJECT class lives in a .cpp file, so the moc output has to be included after it.
ZOZ_TEST_CLASS(TestAssTeamsNotifier)
#include "tst_AssTeamsNotifier.moc"
